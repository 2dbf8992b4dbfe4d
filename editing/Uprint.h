#pragma once
// The print engine: a range of the original text page by page, each page with
// the interlinear rows at printer resolution, the translation columns beside
// them, a heading where a book begins, a header naming the chapters on the
// page and a footer with the line legend, the translation names and the
// notice line. The same engine renders single pages into an image for the
// print preview, and the PDF chapter batch runs one job per chapter.
//
// Page coordinates are printer device pixels with the origin at the printable
// corner, which lies (OffsetX, OffsetY) from the paper's corner. Everything on
// the page is drawn in those units; the preview scales the whole page once on
// its painter, so the preview is the printed page, scaled.
//
// What is easy to get wrong:
// - The geometry is a pure function (ComputePageGeometry); the job only
//   copies it into the view area the layout engine reads.
// - A job changes shared state (view options 4, 12 and 37, font set 0, the
//   job flags, busy) and must give it back on every way out, a RangeError
//   and a device that cannot begin included.
// - A job always advances: a page that leaves the layout position where it
//   was ends the job, and the rows' bottom limit lies at least one row below
//   the text top.
// - Sheets are begun lazily: the device at the first printed page, a new
//   sheet only before each further printed page.
#include "platform/qt/PageDevice.h"
#include "render/cShared.h"

#include <QImage>
#include <QSize>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gfx {
class Canvas;
}

namespace vlk {

// The printer metrics, in printer device pixels.
struct TPrintMetrics {
    std::int32_t PhysHeight = 0, PhysWidth = 0;
    std::int32_t PrintableHeight = 0, PrintableWidth = 0;
    std::int32_t OffsetX = 0, OffsetY = 0;
    std::int32_t RightLimit = 0, BottomLimit = 0;
    std::int32_t PpiX = 600, PpiY = 600;
    bool operator==(const TPrintMetrics&) const = default;
};

// The sizes of a print preset, in 600-dpi units: X0..X6, Y0..Y3 and the
// share F of PageRight given to the translation area.
struct TPageSizes {
    std::array<std::int32_t, 7> X{};
    std::array<std::int32_t, 4> Y{};
    double F = 0.0;
};

struct TPageGeometry {
    TPrintMetrics M;
    double PrintScale = 1.0;
    TRect Page;                  // PageLeft, PageTop, PageRight, PageBottom
    std::int32_t TextLeft = 0, TextRight = 0;
    std::int32_t TextTop = 0;    // top of the first row
    std::int32_t TrnLeft = 0;    // left edge of the translation area
    std::int32_t ColWidth = 0;
    std::int32_t ColCount = 0;
    std::int32_t ColGapFirst = 0, ColGap = 0;  // rnd(X4 · PS), rnd(X5 · PS)

    // Column i = 1..ColCount.
    std::int32_t ColLeft(int i) const { return TrnLeft + ColGapFirst + (ColGap + ColWidth) * (i - 1); }
    std::int32_t ColRight(int i) const { return ColLeft(i) + ColWidth; }
    // The rows' bottom limit: whole rows below the text top, at least one.
    std::int32_t RowBottom(std::int32_t rowHeight) const;
};

// Metrics of a printer of dpi x/y with a sheet of w × h device pixels. The
// offsets of the printable corner are 1/4 inch and 1/8 inch at every
// resolution (150 and 75 at 600 dpi).
TPrintMetrics MeasurePrinter(int dpiX, int dpiY, std::int32_t physWidth, std::int32_t physHeight);
TPrintMetrics MeasurePrinter(const gfx::PageMetrics& m);
// The page of a job: metrics, preset sizes, N translation columns, right to left.
TPageGeometry ComputePageGeometry(const TPrintMetrics& m, const TPageSizes& s, int n, bool rightToLeft);
// The sizes of output target t (1 or 2) from the scaled tables and MarginFraction(t, 0).
TPageSizes PresetSizes(int target);

// (pos − first) · 100 div (last − first); 100 for an empty range.
int JobProgress(std::int32_t pos, std::int32_t first, std::int32_t last);
// "Pages": 0 "Even", 1 "Uneven", 2 "Both".
bool SkipPage(int pageNo, int pagesChoice);

// What the print dialog and the preview install; empty members do nothing.
struct TPrintClient {
    std::function<void(int percent)> Progress;
    std::function<void(int pageNo)> PageShown;
    std::function<int()> PagesChoice;  // 2 "Both" when empty
    // Places the preview window for a job and returns the room for the page:
    // the client width right of the layout grid and the client height.
    std::function<QSize()> PlacePreview;
    // The preview image is ready to be shown.
    std::function<void()> ShowPreviewPage;
    // Hides the preview and the print dialog.
    std::function<void()> HideForms;
};

enum class TJobResult { Printed, NothingPrinted, DeviceFailed, Failed };

// The output flags of a job.
extern std::uint8_t PdfBatchMode;
extern std::uint8_t PreviewMode;
// The page number of the job (1 for its first page) and its first position.
extern std::int32_t PageNo;
extern std::int32_t DrawStartPos;

class TPrint1 {
public:
    TPrint1();
    ~TPrint1();

    // --- the job's inputs: the caller sets them before BeginJob
    std::int32_t FirstPos = 0;
    std::int32_t LastPos = 0;
    // The translation columns beside the rows (the interlinear window's count).
    int TrnLines = 0;
    // The output in printer mode, and the metrics of the page in either mode.
    std::unique_ptr<gfx::PageDevice> Device;
    // Target 1 or 2 (the print presets) and the page geometry of the job.
    TViewArea Area;
    TPrintClient Client;

    void BeginJob();
    // The page loop; in preview mode the first page only. The result of the job.
    TJobResult PrintPages();
    // The preview's next page, from where the last one ended.
    void PreviewNextPage();
    void ResetPages();
    // Fonts, line layout and, with restartColumns, the translation columns at LayoutPos.
    void BeginPage(bool restartColumns = true);
    void RenderPage();
    void EndJob();
    void RestoreZoom();
    void RestoreAfterPrint();
    void CreatePageBitmap(int width, int height);
    void DrawPreview();

    // --- state
    TPageGeometry Geo;
    std::uint8_t PageFull = 0;
    std::int32_t RowPosition = 0;
    std::uint8_t Busy = 0;
    std::uint8_t PreviewStep = 0;
    std::int32_t ColWidth = 0;
    std::int32_t ColCount = 0;
    // Kept for the preview's grid: target, translation-area left, row height.
    int LastTarget = 1;
    std::int32_t RowHeight = 0;
    // Pages that reached the device in the last job, and the page renders of
    // the engine (the preview counts them to avoid needless work).
    int PrintedPages = 0;
    int RenderCount = 0;
    // The preview's page bitmap (the printable area) and the page image
    // (the whole sheet, framed), both at PreviewScale.
    std::unique_ptr<gfx::ImageDevice> PageBitmap;
    QImage PreviewImage;
    QRect PreviewPrintable;  // the printable area on PreviewImage
    // Set when the device could not begin or end.
    bool DeviceFailed = false;

private:
    void PageBody(gfx::Canvas& canvas, bool skip);
    void SetUpColumns(gfx::Canvas& canvas, bool skip, std::int32_t bottom);
    void DrawHeading(gfx::Canvas& canvas, std::int32_t y, bool skip);
    void DrawHeader(gfx::Canvas& canvas);
    void DrawFooter(gfx::Canvas& canvas);
    void OpenColumnsAtChapter();
    bool StartSheet();
    TJobResult RunPrinterJob();
    bool stopped_ = false;
    bool anyPrinted_ = false;
};

// The engine in use; the application owns it.
extern TPrint1* Print1;

} // namespace vlk
