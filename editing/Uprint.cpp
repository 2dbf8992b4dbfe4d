// The print engine's geometry and its job control; the page itself is
// UprintPage.cpp.
#include "editing/Uprint.h"

#include "platform/core/Checked.h"
#include "platform/core/Notifier.h"
#include "platform/core/Numeric.h"
#include "render/Csettings.h"
#include "render/UTxtDrw.h"
#include "render/UViewHost.h"
#include "render/UViewTables.h"
#include "render/UWtext.h"
#include "render/cRenderTxt.h"
#include "render/cTrnNote.h"
#include "store/UVerseRef.h"
#include "store/cIntLin.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vlk {

// Works out the page layout from printer resolution and size tables, then draws a text range page
// by page to a printer or a preview image. BeginJob must come first: it sets the geometry and, for
// a preview, the bitmap that the later steps read. PrintPages then runs either a whole printer job
// or one preview page, and PreviewNextPage continues from the position that page left. Both go
// through BeginPage, RenderPage and EndJob, with LayoutPos carrying the progress between pages.
// Guard objects put back the options, flags and view fonts, because the drawing state is shared
// with the views.
std::uint8_t PdfBatchMode = 0;
std::uint8_t PreviewMode = 0;
std::int32_t PageNo = 1;
std::int32_t DrawStartPos = 0;
TPrint1* Print1 = nullptr;

namespace {

std::int32_t Rnd(double v) { return static_cast<std::int32_t>(RoundHalfEven(v)); }

// Sets a value for the scope and puts the old one back on every way out.
template <typename T>
class Keep {
public:
    // old_ must be copied before v_ is assigned, or the destructor would restore the new value.
    // The variable has to outlive this object, which holds only a reference.
    Keep(T& v, T now) : v_(v), old_(v) { v_ = now; }
    ~Keep() { v_ = old_; }
    Keep(const Keep&) = delete;
    Keep& operator=(const Keep&) = delete;

private:
    T& v_;
    T old_;
};

// Options 4 and 37 on for the job; the whole record comes back however it ends.
class JobOptions {
public:
    // Dereferences IntLin unchecked, so callers test it for null before creating this guard.
    JobOptions() : saved_(IntLin->Options) {
        IntLin->Options.LayoutSwitch4 = true;
        IntLin->Options.LayoutSwitch37 = true;
    }
    ~JobOptions() { IntLin->Options = saved_; }
    JobOptions(const JobOptions&) = delete;
    JobOptions& operator=(const JobOptions&) = delete;

private:
    TViewOptions saved_;
};

} // namespace

// ---- geometry

std::int32_t TPageGeometry::RowBottom(std::int32_t rowHeight) const {
    // Ends the columns on a whole row. With TextTop 100, Page.Bottom 1000 and height 70, 900 / 70
    // gives 12 rows and a bottom of 940. At least one row is granted, so on a very short page the
    // result can lie below Page.Bottom.
    const std::int32_t h = std::max<std::int32_t>(1, rowHeight);
    const std::int32_t rows = std::max<std::int32_t>(1, (Page.Bottom - TextTop) / h);
    return TextTop + rows * h;
}

TPrintMetrics MeasurePrinter(int dpiX, int dpiY, std::int32_t physWidth, std::int32_t physHeight) {
    TPrintMetrics m;
    m.PpiX = std::max(1, dpiX);
    m.PpiY = std::max(1, dpiY);
    // Distances are stored in units of 1/600 inch; this converts them to device pixels. At 600 dpi
    // a sheet of 4961 by 7016 gets offsets 150 and 75, leaving a printable area of 4661 by 6866.
    const double ps = m.PpiX / 600.0;
    m.PhysWidth = physWidth;
    m.PhysHeight = physHeight;
    m.OffsetX = Rnd(150 * ps);
    m.OffsetY = Rnd(75 * ps);
    m.RightLimit = physWidth - m.OffsetX;
    m.BottomLimit = physHeight - m.OffsetY;
    m.PrintableWidth = m.RightLimit - m.OffsetX;
    m.PrintableHeight = m.BottomLimit - m.OffsetY;
    return m;
}

TPrintMetrics MeasurePrinter(const gfx::PageMetrics& m) {
    return MeasurePrinter(m.DpiX, m.DpiY, m.FullPage.width(), m.FullPage.height());
}

TPageGeometry ComputePageGeometry(const TPrintMetrics& m, const TPageSizes& s, int n, bool rightToLeft) {
    TPageGeometry g;
    g.M = m;
    const double ps = m.PpiX / 600.0;
    g.PrintScale = ps;
    const auto& X = s.X;
    const auto& Y = s.Y;
    // Page coordinates start at the corner of the printable area, not of the sheet; RenderPage
    // adds the offsets by moving the painter.
    g.Page.Left = Rnd(X[0] * ps);
    g.Page.Top = Rnd(Y[0] * ps);
    g.Page.Right = m.PrintableWidth - Rnd(X[6] * ps);
    g.Page.Bottom = m.PrintableHeight - Rnd(Y[3] * ps);
    // Zero columns is valid: the text then runs to the right page edge and no division by n takes
    // place.
    n = std::clamp(n, 0, 10);
    g.ColCount = n;
    g.ColGapFirst = Rnd(X[4] * ps);
    g.ColGap = Rnd(X[5] * ps);
    if (n == 0) {
        g.TrnLeft = g.Page.Right;
        g.ColWidth = 0;
    } else {
        g.TrnLeft = Rnd(g.Page.Right * (1.0 - s.F));
        // A column is never narrower than a pixel, whatever the grid holds.
        g.ColWidth = std::max(1, Rnd((g.Page.Right * s.F - (X[4] + X[5] * (n - 1)) * ps) / n));
    }
    // The space X[1] + X[2] lies left of the text for left-to-right reading and moves to its right
    // side otherwise.
    if (!rightToLeft) {
        g.TextLeft = Rnd((X[0] + X[1] + X[2]) * ps);
        g.TextRight = g.TrnLeft - Rnd(X[3] * ps);
    } else {
        g.TextLeft = Rnd(X[0] * ps);
        g.TextRight = g.TrnLeft - Rnd((X[1] + X[2] + X[3]) * ps);
    }
    // Wide columns can leave no room for the text; this keeps the rectangle at least one pixel
    // wide.
    g.TextRight = std::max(g.TextRight, g.TextLeft + 1);
    g.TextTop = g.Page.Top + Rnd((Y[1] + Y[2]) * ps);
    return g;
}

TPageSizes PresetSizes(int target) {
    // Target indexes the columns of the preset tables, so it is checked before the first read.
    CheckIndex(target, 0, 2, "output target");
    TPageSizes s;
    for (int r = 0; r <= 6; ++r) s.X[static_cast<std::size_t>(r)] = Wxa[r][target];
    for (int r = 0; r <= 3; ++r) s.Y[static_cast<std::size_t>(r)] = Wya[r][target];
    s.F = MarginFraction[target][0];
    return s;
}

int JobProgress(std::int32_t pos, std::int32_t first, std::int32_t last) {
    // An empty or reversed range counts as finished, which also avoids dividing by zero.
    if (last <= first) return 100;
    // The 64-bit product keeps long texts from overflowing. Position 150 in 100 to 300 gives 50 *
    // 100 / 200 = 25.
    const long long p = (static_cast<long long>(pos) - first) * 100 / (static_cast<long long>(last) - first);
    return static_cast<int>(std::clamp<long long>(p, 0, 100));
}

// Choice 0 leaves out odd pages, choice 1 even pages, and other values none. Page 3 is skipped
// under 0 and printed under 1.
bool SkipPage(int pageNo, int pagesChoice) {
    if (pagesChoice == 0) return pageNo % 2 != 0;
    if (pagesChoice == 1) return pageNo % 2 == 0;
    return false;
}

// ---- the engine

TPrint1::TPrint1() {
    Area.Target = 1;
    Area.LengthScale = 1.0;
}

TPrint1::~TPrint1() = default;

void TPrint1::CreatePageBitmap(int width, int height) {
    gfx::PageMetrics metrics;
    if (Device) metrics = Device->Metrics();
    PageBitmap = std::make_unique<gfx::ImageDevice>(metrics, QSize(width, height));
}

void TPrint1::BeginJob() {
    Shared.Plane = 0;
    // Narrower than the check in PresetSizes: target 0, which RestoreZoom uses for the view fonts,
    // is refused for a job.
    CheckIndex(Area.Target, 1, 2, "print target");
    // Without a device a fixed page size at 600 dpi stands in, so a preview can still be laid out.
    const gfx::PageMetrics pm = Device ? Device->Metrics() : gfx::PageMetrics{600, 600, QRect(0, 0, 4961, 7016)};
    const TPrintMetrics m = MeasurePrinter(pm);
    PrintScale = m.PpiX / 600.0;
    const bool rtl = IntLin && IntLin->Options.right2left;
    Geo = ComputePageGeometry(m, PresetSizes(Area.Target), TrnLines, rtl);
    ColWidth = Geo.ColWidth;
    ColCount = Geo.ColCount;
    if (!PreviewMode) {
        Area.LengthScale = 1.0;
    } else {
        const QSize room = Client.PlacePreview ? Client.PlacePreview() : QSize(800, 1000);
        const double sy = m.PhysHeight > 0 ? static_cast<double>(room.height()) / m.PhysHeight : 1.0;
        const double sx = m.PhysWidth > 0 ? static_cast<double>(room.width()) / m.PhysWidth : 1.0;
        // The smaller ratio makes the whole sheet fit. A room of 800 by 1000 for 4961 by 7016
        // gives 0.161 and 0.143; with 0.143 the image becomes about 707 by 1000.
        Area.LengthScale = std::max(0.001, std::min(sx, sy));
        CreatePageBitmap(std::max(1, Rnd(m.PrintableWidth * Area.LengthScale)),
                         std::max(1, Rnd(m.PrintableHeight * Area.LengthScale)));
        const double s = Area.LengthScale;
        PreviewImage = QImage(std::max(1, Rnd(m.PhysWidth * s)), std::max(1, Rnd(m.PhysHeight * s)), QImage::Format_RGB32);
        PreviewImage.fill(Qt::white);
        // A QRect built from two points includes both corners, hence the - 1 on the right and
        // bottom limits.
        PreviewPrintable = QRect(QPoint(Rnd(m.OffsetX * s), Rnd(m.OffsetY * s)),
                                 QPoint(Rnd(m.RightLimit * s) - 1, Rnd(m.BottomLimit * s) - 1));
    }
    Area.PageRect = Geo.Page;
    Area.TextRect = TRect{Geo.TextLeft, Geo.TextTop, Geo.TextRight, Geo.Page.Bottom};
    LastTarget = Area.Target;
    if (IntLin) {
        IntLin->LayoutState.at(RptBookEnd) = 0;
        IntLin->LayoutState.at(RptHold) = 0;
    }
    DeviceFailed = false;
    // Reset here and not in ResetPages, so each printer job needs its own BeginJob; otherwise
    // StartSheet would ask for a further sheet instead of beginning the document.
    anyPrinted_ = false;
    PrintedPages = 0;
}

void TPrint1::ResetPages() {
    // Puts the layout and drawing positions back to the start of the range, so a job repeated
    // after a preview begins at page 1 again.
    RenderStartPos = DrawStartPos = LayoutPos = VerseStartPos = FirstPos;
    LayoutEndPos = LastPos;
    PageNo = 1;
    stopped_ = false;
}

void TPrint1::BeginPage(bool restartColumns) {
    if (!TxtDrw || !IntLin) return;
    // Must be cleared before RenderPage, which returns at once while it is set.
    TxtDrw->EndReached = 0;
    const int t = Area.Target;
    PrintScale = Geo.PrintScale;
    if (RenderTxt) RenderTxt->SetupViewFonts(0, t, PrintScale);
    Shared.Area = Area;
    // The layout works on the shared copy of Area; the factors it yields are copied back below,
    // and its cell height becomes the row height that sets the column bottoms.
    Shared.ComputeLineLayout(IntLin->Lines.Count() - 1, Shared.Area);
    Area.PrintFactor = Shared.Area.PrintFactor;
    Area.Zoom = Shared.Area.Zoom;
    RowHeight = Shared.CellHeight;
    const int n = Geo.ColCount;
    // Without a restart the columns keep their reading state, so text unfinished on one page
    // continues on the next.
    if (n < 1 || !restartColumns) return;
    std::int32_t pos = LayoutPos;
    TVerseRef verse;
    IntLin->VerseStartBefore(pos, verse);
    RowPosition = pos;
    TVerseRef ref = PosToRef(0, pos);
    // The verse and its part come from the verse start search, the rest of the reference from
    // PosToRef. The number is limited to 0 to 255 before narrowing.
    ref.Verse = static_cast<std::int16_t>(std::clamp<int>(verse.Verse, 0, 255));
    ref.VersePart = verse.VersePart;
    TxtDrw->CurrentVerse = ref.Verse;
    for (int i = 1; i <= n; ++i) {
        TtrnNote& c = TrnNotes[1][i];
        // A column without a table entry keeps the kind, block size and name it already has.
        if (c.EntryNo >= 1) {
            const TTrnNoteEntry& e = TrnNoteTable[c.EntryNo];
            c.Kind = e.Kind;
            c.BlockSize = e.BlockSize;
            c.ColName = e.Name;
        }
        c.ColFont = c.Kind == 'T' ? TranslationFonts[t] : NoteFonts[t];
        c.RowGap = Rnd(c.ColFont.LineSpace * PrintScale);
        c.ColLeft = Geo.ColLeft(i);
        c.ColRight = Geo.ColRight(i);
        c.ColTop = Geo.TextTop;
        c.ColBottom = Geo.RowBottom(RowHeight);
        // Left and right fill edges coincide, so the filled area starts out empty.
        c.ColFillLeft = c.ColFillRight = c.ColLeft;
        c.ColFillTop = Geo.TextTop;
        c.ColIndent = 0;
        c.ShowNumbers = 1;
        c.ScrollLines = 0;
        c.FirstRun = 1;
        c.NextRun = 0;
        c.ReadText = 1;
        c.Ref = ref;
        c.StartColumn(0);
        c.FirstOfText = 1;
        // Only the first of several translation columns with the same TrnNo keeps the mark:
        // numbers 5, 7, 5 give 1, 1, 0. Earlier columns already have their current Kind because
        // the loop runs upwards.
        for (int u = 1; u < i; ++u) {
            const TtrnNote& earlier = TrnNotes[1][u];
            if (c.Kind == 'T' && earlier.Kind == 'T' && earlier.TrnNo == c.TrnNo) c.FirstOfText = 0;
        }
    }
}

bool TPrint1::StartSheet() {
    gfx::PageDevice* dev = Device.get();
    if (!dev) return false;
    // The document begins at its first printed page; every further printed
    // page takes a new sheet, so no blank sheet is ever sent.
    if (!anyPrinted_) {
        if (!dev->Begin()) return false;
    } else if (!dev->NewPage()) {
        return false;
    }
    // Set only after the device accepted the sheet, so a failed start is not counted as a printed
    // page.
    anyPrinted_ = true;
    ++PrintedPages;
    return true;
}

void TPrint1::RenderPage() {
    if (!TxtDrw || !IntLin || TxtDrw->EndReached || stopped_) return;
    ++RenderCount;
    const int choice = Client.PagesChoice ? Client.PagesChoice() : 2;
    const bool skip = SkipPage(PageNo, choice);
    IntLin->Options.LayoutSwitch12 = skip;
    // Stays null for a skipped page. PageBody still runs then, because LayoutPos must advance past
    // that page's text for the next one to start correctly.
    QPainter* painter = nullptr;
    if (PreviewMode) {
        if (PageBitmap && PageBitmap->Begin()) {
            PageBitmap->NewPage();
            if (!skip) painter = PageBitmap->Painter();
        }
    } else if (!skip) {
        if (!StartSheet()) {
            // Both flags are needed: stopped_ ends the loop in RunPrinterJob, DeviceFailed decides
            // the result it returns.
            DeviceFailed = true;
            stopped_ = true;
            return;
        }
        painter = Device->Painter();
    }
    if (Client.PageShown) Client.PageShown(PageNo);
    if (painter) {
        // Clears any mapping left by the previous page, so scales and offsets do not add up.
        painter->resetTransform();
        // One mapping for the whole page: page units to the device.
        if (PreviewMode) painter->scale(Area.LengthScale, Area.LengthScale);
        else painter->translate(Geo.M.OffsetX, Geo.M.OffsetY);
    }
    {
        gfx::Canvas canvas;
        if (painter) canvas.Begin(painter);
        const std::int32_t before = LayoutPos;
        PageBody(canvas, skip);
        canvas.End();
        // A page that consumed no text would repeat forever; this ends the loop.
        if (LayoutPos == before) stopped_ = true;
    }
    if (PreviewMode) DrawPreview();
    ++PageNo;
    // After the last page the start position is kept, so it still names the beginning of that
    // page.
    if (!TxtDrw->EndReached) RenderStartPos = LayoutPos;
}

void TPrint1::DrawPreview() {
    if (!PageBitmap || PreviewImage.isNull()) return;
    // The bitmap's painting must be finished before its image is read.
    PageBitmap->End();
    PreviewImage.fill(Qt::white);
    QPainter p(&PreviewImage);
    p.drawImage(PreviewPrintable.topLeft(), PageBitmap->Image());
    p.setPen(QColor(0xFF, 0xFF, 0x00));
    p.setBrush(Qt::NoBrush);
    // QPainter outlines one pixel past a QRect's right and bottom.
    p.drawRect(PreviewPrintable.adjusted(0, 0, -1, -1));
    // The painter is closed before the client is told, so the image is no longer being painted
    // when it is shown.
    p.end();
    if (Client.ShowPreviewPage) Client.ShowPreviewPage();
}

void TPrint1::EndJob() {
    if (Client.Progress) Client.Progress(100);
    for (int i = 1; i <= Geo.ColCount; ++i) TrnNotes[1][i].FinishColumn();
    if (!PreviewMode && Device && Device->IsBegun()) {
        if (!Device->End()) DeviceFailed = true;
    }
    if (PreviewMode && PageBitmap) PageBitmap->End();
    if (IntLin) IntLin->Options.LayoutSwitch12 = false;
    // Cleared only after the tests above, which use it to choose between closing the device and
    // closing the bitmap.
    PreviewMode = 0;
    // Nothing the job drew through is left to the views.
    if (RenderTxt) RenderTxt->canvas = nullptr;
    if (Wtext) Wtext->TextCanvas = nullptr;
    Shared.Area.Canvas = nullptr;
    Area.Canvas = nullptr;
}

void TPrint1::RestoreZoom() {
    if (RenderTxt) RenderTxt->SetupViewFonts(0, 0, ZoomFactor);
}

void TPrint1::RestoreAfterPrint() {
    ViewHost->RestoreMainWindows();
    if (Client.HideForms) Client.HideForms();
    ViewHost->ShowPassage(3, true, true);
}

TJobResult TPrint1::RunPrinterJob() {
    ResetPages();
    BeginPage(true);
    while (!TxtDrw->EndReached && !stopped_) RenderPage();
    EndJob();
    // Tested after EndJob, since closing the document can fail too. If the page choice skipped
    // each page, the result is NothingPrinted.
    if (DeviceFailed) return TJobResult::DeviceFailed;
    return anyPrinted_ ? TJobResult::Printed : TJobResult::NothingPrinted;
}

TJobResult TPrint1::PrintPages() {
    if (Busy || !IntLin || !TxtDrw) return TJobResult::Failed;
    TJobResult result = TJobResult::Failed;
    // Remembered now because EndJob and the guard below clear PreviewMode before the final test.
    const bool printer = !PreviewMode;
    {
        Keep<std::uint8_t> busy(Busy, 1);
        // Assigns the flag its own value; the purpose is to restore it should the job change it.
        Keep<std::uint8_t> batch(PdfBatchMode, PdfBatchMode);
        JobOptions options;
        // Declared last and so destroyed first: the fonts and flags are reset, then JobOptions
        // restores the saved record over LayoutSwitch12.
        struct ZoomBack {
            TPrint1& p;
            ~ZoomBack() {
                p.RestoreZoom();
                PreviewMode = 0;
                if (IntLin) IntLin->Options.LayoutSwitch12 = false;
            }
        } zoomBack{*this};
        try {
            if (!PreviewMode) {
                result = RunPrinterJob();
            } else if (!PreviewStep) {
                // Marks the single preview step as running, so PreviewNextPage returns if called
                // during it.
                Keep<std::uint8_t> step(PreviewStep, 1);
                ResetPages();
                BeginPage(true);
                RenderPage();
                EndJob();
                result = TJobResult::Printed;
            }
        } catch (const RangeError&) {
            // A broken table ends the job; the guards above give everything back.
            if (Device && Device->IsBegun()) Device->End();
            result = TJobResult::Failed;
        }
    }
    // Runs outside the guarded block, so the views are redrawn with the user's own options and
    // Busy released. Batch mode gets neither the message nor the redraw.
    if (printer && !PdfBatchMode) {
        if (result == TJobResult::DeviceFailed)
            ShowMessage("Cannot print to " + (Device ? Device->Name().toStdString() : std::string()) + ".");
        RestoreAfterPrint();
    }
    return result;
}

void TPrint1::PreviewNextPage() {
    if (Busy || PreviewStep || !IntLin || !TxtDrw) return;
    // The last page was shown: there is no next one.
    if (LayoutPos >= LayoutEndPos) return;
    Keep<std::uint8_t> busy(Busy, 1);
    Keep<std::uint8_t> step(PreviewStep, 1);
    JobOptions options;
    // Has to be set again because the previous page's EndJob cleared it. ResetPages is not called,
    // so page number and position go on from there.
    PreviewMode = 1;
    struct ZoomBack {
        TPrint1& p;
        ~ZoomBack() {
            p.RestoreZoom();
            PreviewMode = 0;
        }
    } zoomBack{*this};
    try {
        // The columns carry over as in a printer job: the page shows what will print.
        BeginPage(false);
        RenderPage();
        EndJob();
    } catch (const RangeError&) {
    }
}

} // namespace vlk
