// The print engine: the page geometry as a pure function, and jobs on a small
// text printed to PDF files read back with poppler's tools.
#include "editing/Uprint.h"

#include "platform/core/Numeric.h"
#include "tests/editing/PrintFixture.h"

#include <gtest/gtest.h>

#include <QPageLayout>
#include <QPageSize>
#include <QRegularExpression>

#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include <sys/resource.h>

using namespace vlk;
using namespace vlk::test;

namespace {

std::int32_t Rnd(double v) { return static_cast<std::int32_t>(RoundHalfEven(v)); }

// ---- geometry

TEST(PageGeometry, TableOfResolutionsColumnsDirectionsAndPapers) {
    TPageSizes s;
    s.X = {200, 100, 10, 50, 50, 75, 100};
    s.Y = {0, 100, 50, 300};
    s.F = 0.4;
    for (QPageSize::PageSizeId paper : {QPageSize::A4, QPageSize::Letter}) {
        for (int dpi : {300, 600, 1200}) {
            for (int n : {0, 1, 3}) {
                for (bool rtl : {false, true}) {
                    SCOPED_TRACE(testing::Message() << paper << " " << dpi << " dpi, N=" << n << ", rtl=" << rtl);
                    const QRect full = QPageLayout(QPageSize(paper), QPageLayout::Portrait, QMarginsF()).fullRectPixels(dpi);
                    const TPrintMetrics m = MeasurePrinter(dpi, dpi, full.width(), full.height());
                    const double ps = dpi / 600.0;
                    EXPECT_DOUBLE_EQ(m.PpiX / 600.0, ps);
                    // The printable corner lies 1/4 and 1/8 inch in, at every resolution.
                    EXPECT_EQ(m.OffsetX, Rnd(150 * ps));
                    EXPECT_EQ(m.OffsetY, Rnd(75 * ps));
                    EXPECT_EQ(m.PrintableWidth, full.width() - 2 * m.OffsetX);
                    EXPECT_EQ(m.PrintableHeight, full.height() - 2 * m.OffsetY);
                    const TPageGeometry g = ComputePageGeometry(m, s, n, rtl);
                    EXPECT_DOUBLE_EQ(g.PrintScale, ps);
                    EXPECT_EQ(g.Page.Left, Rnd(200 * ps));
                    EXPECT_EQ(g.Page.Top, 0);
                    EXPECT_EQ(g.Page.Right, m.PrintableWidth - Rnd(100 * ps));
                    EXPECT_EQ(g.Page.Bottom, m.PrintableHeight - Rnd(300 * ps));
                    EXPECT_EQ(g.TextTop, Rnd(150 * ps));
                    if (n == 0) {
                        EXPECT_EQ(g.TrnLeft, g.Page.Right);
                        EXPECT_EQ(g.ColWidth, 0);
                    } else {
                        EXPECT_EQ(g.TrnLeft, Rnd(g.Page.Right * 0.6));
                        // The last column ends at PageRight, up to the rounding steps.
                        EXPECT_NEAR(g.ColRight(n), g.Page.Right, n);
                        EXPECT_EQ(g.ColLeft(1), g.TrnLeft + Rnd(50 * ps));
                    }
                    if (!rtl) {
                        EXPECT_EQ(g.TextLeft, Rnd(310 * ps));
                        EXPECT_EQ(g.TextRight, g.TrnLeft - Rnd(50 * ps));
                    } else {
                        // X1 + X2 stand at the right of the text, before the X3 gap.
                        EXPECT_EQ(g.TextLeft, Rnd(200 * ps));
                        EXPECT_EQ(g.TextRight, g.TrnLeft - Rnd(160 * ps));
                    }
                }
            }
        }
    }
}

TEST(PageGeometry, NarrowGridValuesStillLeaveATextAreaAndColumns) {
    TPageSizes s;
    s.X = {3000, 3000, 0, 3000, 5000, 5000, 100};
    s.Y = {0, 100, 50, 300};
    s.F = 0.9;
    const TPrintMetrics m = MeasurePrinter(600, 600, 4961, 7016);
    const TPageGeometry g = ComputePageGeometry(m, s, 3, false);
    EXPECT_GE(g.ColWidth, 1);
    EXPECT_GE(g.TextRight - g.TextLeft, 1);
}

TEST(PageGeometry, RowsEndOnWholeRowsAndAtLeastOneFits) {
    TPageGeometry g;
    g.TextTop = 150;
    g.Page.Bottom = 1000;
    EXPECT_EQ(g.RowBottom(100), 950);
    EXPECT_EQ(g.RowBottom(850), 1000);
    // A row taller than the body still gets its row.
    EXPECT_EQ(g.RowBottom(2000), 2150);
    EXPECT_EQ(g.RowBottom(0), 1000);
}

TEST(PageGeometry, ProgressAndSkippedPages) {
    EXPECT_EQ(JobProgress(50, 0, 200), 25);
    EXPECT_EQ(JobProgress(10, 10, 10), 100);
    EXPECT_EQ(JobProgress(5, 10, 0), 100);
    struct Case {
        int page, choice;
        bool skip;
    };
    for (const Case c : {Case{1, 0, true}, Case{2, 0, false}, Case{1, 1, false}, Case{2, 1, true}, Case{3, 1, false},
                         Case{1, 2, false}, Case{2, 2, false}})
        EXPECT_EQ(SkipPage(c.page, c.choice), c.skip) << c.page << " " << c.choice;
}

// ---- jobs

class PrintJob : public PrintFixture {};

TEST_F(PrintJob, BothUnevenAndEvenPrintTheirPagesWithoutBlankSheets) {
    const std::string both = dir.File("both.pdf");
    ASSERT_EQ(PrintToPdf(both, 1, End()), TJobResult::Printed);
    const int n = PdfPages(both);
    ASSERT_GE(n, 3) << "the fixture should fill a few pages";
    EXPECT_EQ(engine.PrintedPages, n);
    const std::string uneven = dir.File("uneven.pdf");
    ASSERT_EQ(PrintToPdf(uneven, 1, End(), 1), TJobResult::Printed);
    EXPECT_EQ(PdfPages(uneven), (n + 1) / 2);
    const std::string even = dir.File("even.pdf");
    ASSERT_EQ(PrintToPdf(even, 1, End(), 0), TJobResult::Printed);
    EXPECT_EQ(PdfPages(even), n / 2);
    // "Even" of the same page 2 as "Both" prints it: the skipped page 1 moved the layout on.
    EXPECT_EQ(PdfWords(even, 1), PdfWords(both, 2));
    // A range of one page printed "Even" sends nothing and writes no file.
    const std::string none = dir.File("none.pdf");
    EXPECT_EQ(PrintToPdf(none, Pos(1, 1), Pos(1, 2), 0), TJobResult::NothingPrinted);
    EXPECT_FALSE(std::filesystem::exists(none));
    // Every printer job ends with the windows back and the passage redisplayed.
    EXPECT_EQ(host.Count("restore"), 4);
    EXPECT_EQ(host.Count("show 3"), 4);
}

TEST_F(PrintJob, HeaderNamesTheChaptersOfThePage) {
    // A page from Matthew 1 into Matthew 2.
    const std::string across = dir.File("across.pdf");
    ASSERT_EQ(PrintToPdf(across, Pos(0, 10), Pos(1, 2)), TJobResult::Printed);
    ASSERT_EQ(PdfPages(across), 1);
    const QString words = PdfWords(across, 1).join(' ');
    EXPECT_TRUE(words.contains("Matthew 1 - Matthew 2")) << words.toStdString();
    // A page that ends at its chapter's end names that chapter only.
    const std::string one = dir.File("one.pdf");
    ASSERT_EQ(PrintToPdf(one, Pos(1, 1), Pos(2, 1)), TJobResult::Printed);
    const QStringList page = PdfWords(one, PdfPages(one));
    EXPECT_TRUE(page.join(' ').contains("Matthew 2")) << page.join(' ').toStdString();
    EXPECT_FALSE(page.contains("Mark"));
    EXPECT_FALSE(page.join(' ').contains("Matthew 2 -"));
}

TEST_F(PrintJob, BookHeadingRowAndTheEndOfTheText) {
    const std::string file = dir.File("books.pdf");
    ASSERT_EQ(PrintToPdf(file, Pos(1, 1), End()), TJobResult::Printed);
    QStringList all;
    for (int k = 1; k <= PdfPages(file); ++k) all += PdfWords(file, k);
    // The heading stands between Matthew's last word and Mark's first.
    const std::int32_t lastOfMatthew = Pos(2, 1) - 1;
    const std::int32_t firstOfMark = Pos(2, 1) + 2;
    const int mark = all.indexOf("Mark");
    ASSERT_GE(mark, 0) << all.join(QChar(32)).toStdString();
    EXPECT_LT(all.indexOf(QString("w%1").arg(store->Stream[lastOfMatthew])), mark);
    EXPECT_GT(all.indexOf(QString("w%1").arg(store->Stream[firstOfMark])), mark);
    // "~" marks the end of the text, after its last word.
    const int tilde = all.indexOf("~");
    ASSERT_GE(tilde, 0);
    EXPECT_GT(tilde, all.indexOf(QString("w%1").arg(store->Stream[store->StreamLast])));
}

TEST_F(PrintJob, FooterCarriesTheLegendTheColumnsAndTheNotice) {
    LoadedTranslation tr(TinyTranslation(), 1, "Tiny");
    ASSERT_TRUE(tr.initialized);
    TtrnNote& c = TrnNotes[1][1];
    c.Kind = 'T';
    c.TrnNo = 1;
    c.ColName = "Tiny";
    TtrnNote& n = TrnNotes[1][2];
    n.Kind = 'N';
    n.ColName = "MyNotes";
    engine.TrnLines = 2;
    const std::string file = dir.File("footer.pdf");
    ASSERT_EQ(PrintToPdf(file, Pos(0, 1), Pos(0, 2)), TJobResult::Printed);
    const QString words = PdfWords(file, 1).join(' ');
    for (const char* token : {"TINY : GL 1.2", "Tiny / [MyNotes]", "Printed by Velkor"})
        EXPECT_TRUE(words.contains(token)) << token << " in " << words.toStdString();
    // The translation's verse text stands beside its row.
    EXPECT_FALSE(tr.VerseText(Ref("MAT", 1, 1)).empty());
}

TEST_F(PrintJob, DeviceThatCannotBeginGivesEverythingBack) {
    // A file stands where the folder should be.
    std::ofstream(dir.File("blocked")) << "x";
    const TViewOptions before = store->Options;
    const gfx::FontSlot* screen = RenderTxt->fonts[0].Slot(0, 0);
    ASSERT_NE(screen, nullptr);
    const int screenHeight = screen->Spec.Height;
    EXPECT_EQ(PrintToPdf(dir.File("blocked") + "/x.pdf", 1, End()), TJobResult::DeviceFailed);
    ASSERT_EQ(notes.messages.size(), 1u);
    EXPECT_EQ(notes.messages[0].text, "Cannot print to x.pdf.");
    EXPECT_EQ(host.Count("restore"), 1);
    EXPECT_EQ(store->Options, before);
    EXPECT_EQ(RenderTxt->fonts[0].Slot(0, 0)->Spec.Height, screenHeight);
    EXPECT_EQ(engine.Busy, 0);
    EXPECT_EQ(PreviewMode, 0);
}

// A PDF that cannot be written whole (a file-size limit, as a full disk) is a
// failed job, and the PDF of an earlier print stays as it was.
TEST_F(PrintJob, PdfThatCannotBeWrittenWholeFailsAndKeepsTheOldFile) {
    const std::string whole = dir.File("whole.pdf");
    ASSERT_EQ(PrintToPdf(whole, 1, End()), TJobResult::Printed);
    const auto size = static_cast<rlim_t>(std::filesystem::file_size(whole));
    const std::string file = dir.File("job.pdf");
    const std::string before = "%PDF-1.4 the old print\n%%EOF\n";
    // Limits that cut the file at a block boundary (the writer's buffer) and within one.
    for (const rlim_t limit : {rlim_t{16384}, size / 2, size - 1}) {
        if (limit >= size) continue;
        SCOPED_TRACE(limit);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << before;
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit small = old;
        small.rlim_cur = limit;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        const TJobResult r = PrintToPdf(file, 1, End());
        setrlimit(RLIMIT_FSIZE, &old);
        EXPECT_EQ(r, TJobResult::DeviceFailed);
        std::ifstream in(file, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        EXPECT_TRUE(bytes.str() == before) << "the old PDF was replaced by " << bytes.str().size() << " bytes";
    }
}

TEST_F(PrintJob, RowTallerThanThePageIsPrintedClippedAndTheJobEnds) {
    Settings.Wya[3][1] = 6500;  // bottom margin: the body holds less than a row
    Settings.ApplyZoom(1, 1.0);
    const std::string file = dir.File("tall.pdf");
    ASSERT_EQ(PrintToPdf(file, Pos(0, 1), Pos(0, 3)), TJobResult::Printed);
    const int pages = PdfPages(file);
    EXPECT_GE(pages, 2);
    // One row a page: every word of the range is on some page, each once.
    QStringList all;
    for (int k = 1; k <= pages; ++k) all += PdfWords(file, k);
    for (std::int32_t p = Pos(0, 1) + 2; p < Pos(0, 3); ++p) {
        if (store->Stream[static_cast<std::size_t>(p)] >= 65000) {
            ++p;
            continue;
        }
        EXPECT_EQ(all.count(QString("w%1").arg(store->Stream[static_cast<std::size_t>(p)])), 1) << p;
    }
}

TEST_F(PrintJob, PreviewPageIsThePrintedPageScaled) {
    LoadedTranslation tr(TinyTranslation(), 1, "Tiny");
    TtrnNote& c = TrnNotes[1][1];
    c.Kind = 'T';
    c.TrnNo = 1;
    c.ColName = "Tiny";
    engine.TrnLines = 1;
    auto cells = [] {
        std::vector<std::pair<std::int32_t, std::int32_t>> out;
        for (int i = 0; i < LastCell[0]; ++i) out.emplace_back(LayoutCells[0][i].WordPos, LayoutCells[0][i].X);
        return out;
    };
    auto columnCells = [] {
        std::vector<std::int32_t> out;
        const TtrnNote& col = TrnNotes[1][1];
        for (int i = 1; i <= col.CellIndex; ++i) out.push_back(col.Cells.Item(i).CellTop);
        return out;
    };
    // The printed pages, one by one, as a printer job runs them (with its options).
    store->Options.LayoutSwitch4 = true;
    store->Options.LayoutSwitch37 = true;
    engine.FirstPos = Pos(0, 1);
    engine.LastPos = End();
    engine.Device = std::make_unique<gfx::PdfDevice>(QString::fromStdString(dir.File("p.pdf")), Paper(), 600);
    engine.BeginJob();
    engine.ResetPages();
    engine.BeginPage(true);
    std::vector<std::vector<std::pair<std::int32_t, std::int32_t>>> printed;
    std::vector<std::vector<std::int32_t>> printedColumns;
    for (int k = 0; k < 2; ++k) {
        engine.RenderPage();
        printed.push_back(cells());
        printedColumns.push_back(columnCells());
    }
    engine.EndJob();
    engine.RestoreZoom();
    // The preview of the same job: page 1, then "Next Pg".
    PreviewMode = 1;
    engine.Client.PlacePreview = [] { return QSize(600, 800); };
    engine.Device = std::make_unique<gfx::PdfDevice>(QString::fromStdString(dir.File("q.pdf")), Paper(), 600);
    engine.BeginJob();
    EXPECT_EQ(engine.PrintPages(), TJobResult::Printed);
    EXPECT_EQ(cells(), printed[0]);
    EXPECT_EQ(columnCells(), printedColumns[0]);
    engine.PreviewNextPage();
    EXPECT_EQ(cells(), printed[1]);
    EXPECT_EQ(columnCells(), printedColumns[1]);
    // The page image fits the room and frames the printable area.
    const double s = engine.Area.LengthScale;
    EXPECT_DOUBLE_EQ(s, std::min(600.0 / engine.Geo.M.PhysWidth, 800.0 / engine.Geo.M.PhysHeight));
    EXPECT_EQ(engine.PreviewImage.width(), Rnd(engine.Geo.M.PhysWidth * s));
    EXPECT_EQ(engine.PreviewImage.pixelColor(engine.PreviewPrintable.topLeft()), QColor(0xFF, 0xFF, 0x00));
    // No preview shows the main window: only printer jobs bring it back.
    EXPECT_EQ(host.Count("restore"), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.File("q.pdf")));
}

} // namespace
