// One printed page: the rows through the layout engine with the translation
// columns beside them, book headings, the header and the footer. Everything
// is drawn in page units; the device's painter maps them.
//
// What is easy to get wrong:
// - A skipped page is laid out in full on a canvas without a painter, so the
//   next page starts where it would have, and nothing of it is drawn.
// - A row that kept no cell because a book begins leaves its place to the
//   heading; every other row advances, and a row that does not move the
//   layout position ends the page.
// - The header's second chapter is that of the last position laid out on the
//   page, so a page that ends at a chapter's end names that chapter only.
#include "editing/Uprint.h"

#include "platform/core/Numeric.h"
#include "platform/qt/Canvas.h"
#include "platform/qt/Fonts.h"
#include "render/Csettings.h"
#include "render/UTxtDrw.h"
#include "render/UWtext.h"
#include "render/Ufnt.h"
#include "render/cRenderTxt.h"
#include "render/cTrnNote.h"
#include "store/UConvert.h"
#include "store/UTypes.h"
#include "store/cCalcPos.h"
#include "store/cIntLin.h"

#include <algorithm>

namespace vlk {

namespace {

constexpr gfx::TColor kBlack = 0x000000;
constexpr gfx::TColor kGrey = 0x808080;
constexpr gfx::TColor kRule = 0xEAEAEA;
constexpr gfx::TColor kNumber = 0x888888;

std::int32_t Rnd(double v) { return static_cast<std::int32_t>(RoundHalfEven(v)); }

std::uint8_t& Report(TLayoutReport r) { return IntLin->LayoutState.at(static_cast<std::size_t>(r)); }

// A font of the page furniture: cell height in page pixels, design metrics.
gfx::FontSlot PageFont(const char* face, std::int32_t height) {
    gfx::LogFontSpec s;
    s.Face = face;
    s.Height = std::max(1, height);
    s.NoHinting = true;
    return gfx::MakeFontSlot(s);
}

QString Text(const std::string& s) { return QString::fromStdString(s); }

// "<book name> <chapter>" of the chapter holding pos.
std::string ChapterName(TCalcpos& cp, std::int32_t pos) {
    cp.SetPosition(pos);
    const std::string name = cp.Bkn().empty() ? cp.Bks() : cp.Bkn();
    return name + " " + std::to_string(cp.Chapter());
}

} // namespace

void TPrint1::SetUpColumns(gfx::Canvas& canvas, bool skip, std::int32_t bottom) {
    const int t = Area.Target;
    const int n = Geo.ColCount;
    if (n < 1) return;
    const std::int32_t q = ItemHeight[2][t] * 3 / 4;
    canvas.SetFont(PageFont("Arial", Rnd(q * Geo.PrintScale)));
    std::int32_t top = Geo.TextTop;
    for (int i = 1; i <= n; ++i) {
        TtrnNote& c = TrnNotes[1][i];
        c.ColFont = c.Kind == 'T' ? TranslationFonts[t] : NoteFonts[t];
        c.RowGap = Rnd(c.ColFont.LineSpace * Geo.PrintScale);
        c.ColLeft = Geo.ColLeft(i);
        c.ColRight = Geo.ColRight(i);
        c.ColTop = Geo.TextTop;
        c.ColBottom = bottom;
        // No bands on paper: the fill edges meet.
        c.ColFillLeft = c.ColFillRight = c.ColLeft;
        c.ColFillTop = Geo.TextTop;
        c.ColBackColor = 0xFFFFFF;
        c.NumberColor = kNumber;
        c.DrawEnabled = skip ? 0 : 1;
        c.NextY = Geo.TextTop;
        c.TextBottom = Geo.TextTop;
        c.FillY = Geo.TextTop;
        // The rest of a verse text the last page could not hold comes first.
        if (c.NextRun > 0) {
            c.FirstRun = c.NextRun;
            c.ReadText = 0;
            c.Paint();
            c.FirstRun = 1;
            c.ReadText = 1;
            top = std::max(top, c.NextY);
        }
    }
    TxtDrw->MarginTop = top;
}

void TPrint1::OpenColumnsAtChapter() {
    TCalcpos* cp = CalcPos[0];
    if (!cp) return;
    cp->SetPosition(LayoutPos);
    for (int i = 1; i <= Geo.ColCount; ++i) {
        TtrnNote& c = TrnNotes[1][i];
        c.Ref.BookCode = cp->Bks();
        c.Ref.Chapter = cp->Chapter();
        c.Ref.Verse = static_cast<std::int16_t>(TxtDrw->CurrentVerse);
        c.OpenSource();
    }
}

void TPrint1::DrawHeading(gfx::Canvas& canvas, std::int32_t y, bool skip) {
    Report(RptBookEnd) = 0;
    Report(RptNewRow) = 0;
    Report(RptHold) = 1;
    std::string text;
    if (LayoutPos > IntLin->StreamLast) {
        text = "~";
        stopped_ = true;
    } else if (TCalcpos* cp = CalcPos[0]) {
        cp->SetPosition(LayoutPos);
        text = cp->Bkn().empty() ? cp->Bks() : cp->Bkn();
    }
    if (skip) return;
    const std::int32_t rowH = std::max(1, RowHeight);
    const std::int32_t h = std::min(2 * Rnd(ItemHeight[4][Area.Target] * Geo.PrintScale), rowH * 4 / 5);
    canvas.SetFont(PageFont("Times New Roman", h));
    canvas.SetTextColor(kBlack);
    canvas.SetBkMode(gfx::BkMode::Transparent);
    canvas.SetTextAlign(gfx::TA_LEFT | gfx::TA_TOP);
    const QString s = Text(text);
    const std::int32_t w = canvas.TextWidth(s);
    const std::int32_t x = Geo.TextLeft + (Geo.TextRight - Geo.TextLeft - w) / 2;
    canvas.TextOut(x, y + rowH / 2 - canvas.TextHeight() / 2, s);
    canvas.SetTextAlign(gfx::TA_BASELINE);
}

void TPrint1::DrawHeader(gfx::Canvas& canvas) {
    TCalcpos* cp = CalcPos[0];
    if (!cp) return;
    const std::int32_t pageStart = RenderStartPos;
    std::string text = ChapterName(*cp, pageStart);
    const std::int32_t firstChapter = cp->BkCr();
    const std::int32_t last = std::max(pageStart, LayoutPos - 1);
    cp->SetPosition(last);
    if (cp->BkCr() != firstChapter && cp->Chapter() > 0) text += "  -  " + ChapterName(*cp, last);
    canvas.SetFont(PageFont("Arial", Rnd(ItemHeight[4][Area.Target] * Geo.PrintScale)));
    canvas.SetTextColor(kBlack);
    canvas.SetBkMode(gfx::BkMode::Transparent);
    canvas.SetTextAlign(gfx::TA_LEFT | gfx::TA_TOP);
    const QString s = Text(text);
    const std::int32_t y = Geo.Page.Top + Rnd(Wya[1][Area.Target] * Geo.PrintScale) / 2 - canvas.TextHeight() / 2;
    canvas.TextOut(Geo.Page.Right - canvas.TextWidth(s), y, s);
    canvas.SetTextAlign(gfx::TA_BASELINE);
}

void TPrint1::DrawFooter(gfx::Canvas& canvas) {
    const int t = Area.Target;
    const std::int32_t H = Rnd(ItemHeight[6][t] * Geo.PrintScale);
    const std::int32_t small = Rnd(ItemHeight[6][t] * Geo.PrintScale * 2.0 / 3.0);
    const std::int32_t fy = Geo.M.PrintableHeight - Rnd(H * 1.5);
    const gfx::FontSlot big = PageFont("Arial", H);
    const gfx::FontSlot little = PageFont("Arial", small);
    canvas.SetBkMode(gfx::BkMode::Transparent);
    canvas.SetTextAlign(gfx::TA_LEFT | gfx::TA_TOP);
    canvas.SetTextColor(kGrey);
    std::int32_t x = Geo.TextLeft;
    auto put = [&](const gfx::FontSlot& f, const std::string& s, bool draw = true) {
        canvas.SetFont(f);
        const QString q = Text(s);
        if (draw) canvas.TextOut(x, fy, q);
        x += canvas.TextWidth(q);
    };
    // 1. The legend: the text in effect, its visible sublinear lines with their versions.
    put(big, IntLin->TextName + "  :  ");
    const TWl& lines = IntLin->Lines;
    bool first = true;
    for (int L = 1; L < lines.Count(); ++L) {
        const Tsubl& line = lines.Line(L);
        if (!line.Visible) continue;
        if (!first) put(big, "  /  ");
        first = false;
        put(big, line.Id);
        const auto& v = line.Header.Version;
        put(little, " " + VersionToTextB(v[0], v[1], v[2], v[3]));
    }
    const int n = Geo.ColCount;
    if (n >= 1) {
        put(big, "     ", false);
        for (int i = 1; i <= n; ++i) {
            const TtrnNote& c = TrnNotes[1][i];
            if (i > 1) put(big, " / ");
            put(big, c.Kind == 'T' ? c.ColName.str() : "[" + c.ColName.str() + "]");
        }
    }
    // 2. The notice line, right-aligned.
    canvas.SetFont(big);
    const QString notice = Text(AppInfo.NoticeLine);
    canvas.TextOut(Geo.Page.Right - canvas.TextWidth(notice), fy, notice);
    // 3. The rule.
    const std::int32_t ry = Geo.M.PrintableHeight - Rnd(2.0 * H);
    canvas.SetPen(kRule);
    canvas.MoveTo(Geo.TextLeft, ry);
    canvas.LineTo(n >= 1 ? Geo.ColRight(n) : Geo.Page.Right, ry);
    canvas.SetTextAlign(gfx::TA_BASELINE);
}

void TPrint1::PageBody(gfx::Canvas& canvas, bool skip) {
    const int t = Area.Target;
    const int n = Geo.ColCount;
    const std::int32_t rowH = std::max(1, Shared.CellHeight);
    RowHeight = rowH;
    const std::int32_t bottom = Geo.RowBottom(rowH);

    Area.Canvas = &canvas;
    Shared.Area = Area;
    canvas.SetTextAlign(gfx::TA_BASELINE);
    if (RenderTxt) {
        RenderTxt->canvas = &canvas;
        RenderTxt->textAlign = gfx::TA_BASELINE;
    }
    if (Wtext) {
        Wtext->TextCanvas = &canvas;
        Wtext->BandColor = 0xFFFFFF;
        Wtext->GapColor = 0xFFFFFF;
    }
    TxtDrw->PageBottom = bottom;
    TxtDrw->MarginHold = 0;
    SetUpColumns(canvas, skip, bottom);

    LastCell[0] = 0;
    TxtDrw->ResetLayout();
    const std::int32_t dyFirst = Rnd(IntLin->Lines.Layout.dyFirst[t] * Geo.PrintScale);
    std::int32_t y = Geo.TextTop;
    PageFull = 0;
    while (!PageFull && !TxtDrw->EndReached && !stopped_) {
        bool stalled = false;
        if (Report(RptBookEnd)) {
            DrawHeading(canvas, y, skip);
            y += rowH;
        } else {
            const std::int32_t before = LayoutPos;
            const std::int32_t firstCell = LastCell[0];
            TxtDrw->DrawText(Geo.TextLeft, Geo.TextRight, y);
            stalled = LayoutPos == before;
            const bool bookEnded = Report(RptBookEnd) != 0;
            const bool kept = LastCell[0] > firstCell;
            if (n >= 1 && VerseLabels.Count > 0) TxtDrw->SyncTranslationLines(y + dyFirst, 1, static_cast<std::uint8_t>(n));
            if (Report(RptRowByFlag)) {
                OpenColumnsAtChapter();
                Report(RptRowByFlag) = 0;
                TxtDrw->MarginHold = 1;
            }
            if (kept || !bookEnded) y += rowH;
            // A row that moved nothing and heads nowhere would repeat for ever.
            if (stalled && !bookEnded) stopped_ = true;
        }
        if (Client.Progress) Client.Progress(JobProgress(LayoutPos, DrawStartPos, LayoutEndPos));
        PageFull = y + rowH > bottom;
    }
    if (!skip) {
        DrawHeader(canvas);
        DrawFooter(canvas);
    }
    if (Wtext) Wtext->SuperOn = Wtext->ItalicOn = Wtext->BoldOn = Wtext->RedOn = 0;
}

} // namespace vlk
