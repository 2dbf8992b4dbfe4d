// The print preview as a real widget: the page as it will print, the layout
// grid with its read-back, the dimension lines, the next page and closing.
#include "editing/ufpreview.h"

#include "editing/ufprint.h"
#include "platform/core/Numeric.h"
#include "render/CRangePanel.h"
#include "tests/editing/PrintFixture.h"
#include "tests/render/GrabImage.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

using namespace vlk;
using namespace vlk::test;

namespace {

// Computes the expected pixels with the same scale factors and rounding helper for each check,
// then compares them with the preview's image and its reported span. The fixture builds the print
// dialog and the preview, fixes the printer to PDF on a known sheet, picks MAT 1:1 to 2:4 and
// clicks the preview button, so a test begins with page one on show. Tests then edit or click rows
// of the layout grid; the preview reads the grid back into the settings and draws again if
// something changed. Results are read from Settings, store, engine and the preview itself.
std::int32_t Rnd(double v) { return static_cast<std::int32_t>(RoundHalfEven(v)); }

class Preview : public PrintFixture {
protected:
    void SetUp() override {
        PrintFixture::SetUp();
        dlg.emplace();
        // The global form pointers are set as soon as each form exists and before the dialog is
        // used. Holding the forms in optionals delays their construction until the base fixture is
        // ready.
        FrmPrint = &*dlg;
        pv.emplace();
        frmPreview = &*pv;
        // A PDF target with fixed paper and 600 dpi makes the page geometry independent of the
        // printers installed on the machine.
        dlg->Printer.setOutputFormat(QPrinter::PdfFormat);
        dlg->Printer.setPageLayout(Paper());
        dlg->Printer.setResolution(600);
        dlg->show();
        // The first pick fills the start of the range and the second the end, so the order of
        // these two calls matters.
        dlg->RangePanel1->SetRef(Ref("MAT", 1, 1));
        dlg->RangePanel1->SetRef(Ref("MAT", 2, 4));
        QTest::mouseClick(dlg->BBpreview, Qt::LeftButton);
    }
    void TearDown() override {
        // Undone in reverse: preview, then dialog, then the base fixture on which both were built.
        pv.reset();
        dlg.reset();
        PrintFixture::TearDown();
    }
    // The first word cell of the page.
    const TLayoutCell& FirstWord() {
        for (int i = 0; i < LastCell[0]; ++i)
            if (LayoutCells[0][i].Kind == ckWord) return LayoutCells[0][i];
        // Keeps the reference valid when the page has no word cell. The reference points into the
        // shared layout table, so a new layout changes what it shows; copy the value to compare
        // before and after.
        return LayoutCells[0][0];
    }
    void EditCell(int row, const QString& text) {
        pv->StringGrid1->setCurrentCell(row, 1);
        pv->StringGrid1->editItem(pv->StringGrid1->item(row, 1));
        // editItem opens a line edit as a child of the table, and typing goes through it as a
        // user's would. A failed ASSERT leaves only this helper, not the calling test.
        auto* editor = pv->StringGrid1->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        // The delegate commits and closes the editor from the event loop.
        QCoreApplication::processEvents();
    }
    // Clicks the name column. The preview answers a row click by reading the whole grid back and
    // showing the dimension of that row.
    void ClickRow(int row) {
        const QRect r = pv->StringGrid1->visualItemRect(pv->StringGrid1->item(row, 0));
        QTest::mouseClick(pv->StringGrid1->viewport(), Qt::LeftButton, {}, r.center());
    }

    ScriptedDialogs dialogs;
    std::optional<TFrmPrint> dlg;
    std::optional<TfrmPreview> pv;
};

TEST_F(Preview, ShowsTheFirstPageAndTheGridOfPresetA) {
    EXPECT_TRUE(pv->isVisible());
    // One hide and no restore: the host's windows stay away as long as the preview is open.
    EXPECT_EQ(host.Count("hide"), 1);
    EXPECT_EQ(host.Count("restore"), 0);
    ASSERT_EQ(pv->StringGrid1->rowCount(), 15);
    const TLayoutValues values = LayoutValues(1);
    for (int r = 0; r < 15; ++r) {
        EXPECT_EQ(pv->StringGrid1->item(r, 0)->text().toStdString(), LayoutRowName(r));
        EXPECT_EQ(pv->StringGrid1->item(r, 1)->text().toInt(), values[static_cast<std::size_t>(r)]);
    }
    EXPECT_EQ(pv->StringGrid1->item(14, 0)->text(), QString("X separator in promile"));
    EXPECT_EQ(pv->StringGrid1->item(14, 1)->text(), QString("400"));
    // The page image: the sheet at the preview's scale, the printable area framed yellow.
    const double s = engine.Area.LengthScale;
    const TPrintMetrics& m = engine.Geo.M;
    EXPECT_EQ(pv->Shown.size(), QSize(Rnd(m.PhysWidth * s), Rnd(m.PhysHeight * s)));
    const QRect printable = engine.PreviewPrintable;
    EXPECT_EQ(printable.topLeft(), QPoint(Rnd(m.OffsetX * s), Rnd(m.OffsetY * s)));
    // bottomRight of a QRect is the last pixel inside it, so both corners and the middle of the
    // top edge lie on the frame itself.
    for (QPoint p : {printable.topLeft(), printable.bottomRight(), QPoint(printable.center().x(), printable.top())})
        EXPECT_EQ(pv->Shown.pixelColor(p), QColor(0xFF, 0xFF, 0x00)) << p.x() << "," << p.y();
    // The first row band holds ink.
    const int top = printable.top() + Rnd(engine.Geo.TextTop * s);
    const int bottom = printable.top() + Rnd((engine.Geo.TextTop + engine.RowHeight) * s);
    int ink = 0;
    // Starts one pixel inside so that the frame is not counted. Lightness runs from 0 to 255, and
    // anything under 128 counts as dark.
    for (int y = top + 1; y < bottom; ++y)
        for (int x = printable.left() + 1; x < printable.right(); ++x) {
            const QColor c = pv->Shown.pixelColor(x, y);
            ink += c.lightness() < 128;
        }
    EXPECT_GT(ink, 20);
}

TEST_F(Preview, NewLeftMarginMovesTheRowsAndShowsItsSpan) {
    const std::int32_t before = FirstWord().X;
    const std::int32_t x0 = Settings.Wxa[0][1];
    EditCell(0, QString::number(x0 + 100));
    EXPECT_EQ(Settings.Wxa[0][1], x0 + 100);
    // The grid value is in layout units: 100 more must move the word by 100 times PrintScale,
    // rounded to a whole printer unit.
    EXPECT_EQ(FirstWord().X - before, Rnd(100 * engine.Geo.PrintScale));
    // The X0 span, red, from the page offset to the new left margin.
    const double s = engine.Area.LengthScale;
    const TLayoutSpan expected{true, true, Rnd(engine.Geo.M.OffsetX * s),
                               Rnd((engine.Geo.M.OffsetX + engine.Geo.Page.Left) * s)};
    EXPECT_EQ(pv->ShownSpan, expected);
    const QColor red(0xFF, 0x00, 0x00);
    EXPECT_EQ(pv->Shown.pixelColor(expected.A, 110), red);
    EXPECT_EQ(pv->Shown.pixelColor(expected.B, 80), red);
    // Three pixels left of A must be red as well, so the drawing reaches outside the span it
    // measures.
    EXPECT_EQ(pv->Shown.pixelColor(expected.A - 3, 100), red);
    SaveGrab(*pv, "print-preview-x0-span");
    SaveGrab(*dlg, "print-dialog");
}

TEST_F(Preview, UnchangedRowDoesNotRenderAgainAndBadCellsWriteNothing) {
    // Clicking a row with no value changed must show that row's span, here a vertical one, without
    // rendering the page again.
    const int renders = engine.RenderCount;
    ClickRow(8);
    EXPECT_EQ(engine.RenderCount, renders);
    EXPECT_TRUE(pv->ShownSpan.Valid);
    EXPECT_FALSE(pv->ShownSpan.Horizontal);
    // A bad cell: the message, and nothing is taken, not even the good rows before it.
    pv->StringGrid1->item(0, 1)->setText("555");
    // Row 0 holds a good number and row 3 a bad one. Reading must check all rows before storing
    // any, or 555 would already be in Wxa when "abc" is met.
    pv->StringGrid1->item(3, 1)->setText("abc");
    const TSettings before = Settings;
    ClickRow(1);
    ASSERT_EQ(notes.messages.size(), 1u);
    EXPECT_EQ(notes.messages[0].text, "'abc' is not a valid integer value");
    EXPECT_EQ(Settings.Wxa, before.Wxa);
    EXPECT_EQ(engine.RenderCount, renders);
}

TEST_F(Preview, DyRowsGoIntoBothLineTablesAndTheSeparatorIsTaken) {
    pv->StringGrid1->item(12, 1)->setText("33");
    pv->StringGrid1->item(14, 1)->setText("250");
    ClickRow(14);
    EXPECT_EQ(store->Lines.Layout.dyFirst[1], 33);
    EXPECT_EQ(store->PendingLines.Layout.dyFirst[1], 33);
    // The grid gives the separator in thousandths, so 250 is stored as 0.25.
    EXPECT_DOUBLE_EQ(MarginFraction[1][0], 0.25);
    // The separator's span is the translation area as the engine places it.
    const double s = engine.Area.LengthScale;
    const auto& g = engine.Geo;
    // With a fraction of 0.25 the area begins at 0.75 of Page.Right. That edge is rounded in
    // printer units first and again after scaling to pixels; leaving out the inner rounding could
    // move the result by a pixel.
    EXPECT_EQ(pv->ShownSpan.A, Rnd((g.M.OffsetX + Rnd(g.Page.Right * 0.75)) * s));
    EXPECT_EQ(pv->ShownSpan.B, Rnd((g.M.OffsetX + g.Page.Right) * s));
}

TEST_F(Preview, NextPageContinuesAndClosingBringsTheWindowsBack) {
    const std::int32_t end1 = LayoutPos;
    // Page one must end before the range does, or there would be no next page to test.
    ASSERT_LT(end1, engine.LastPos);
    QTest::mouseClick(pv->ToolButton2, Qt::LeftButton);
    // The second page starts exactly where the first stopped, so no word is skipped or printed
    // twice.
    EXPECT_EQ(RenderStartPos, end1);
    EXPECT_GT(LayoutPos, end1);
    pv->close();
    // Closing the preview also ends the print dialog: the host's windows come back once and
    // neither form stays visible.
    EXPECT_EQ(host.Count("restore"), 1);
    EXPECT_EQ(host.Count("show 3"), 1);
    EXPECT_FALSE(pv->isVisible());
    EXPECT_FALSE(dlg->isVisible());
}

} // namespace
