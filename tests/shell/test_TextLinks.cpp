// Text links made, seen and saved in the program on the sample the way Help
// tells it: the "Text links" window, "TxtLink Edit", a Ctrl-click on an
// original word and a click on its translation word in the interlinear
// window's margin, File > Save; then "TxtLink" marks both sides of the link
// in both views, also after a restart.
#include "editing/ufTxtLinkE.h"
#include "platform/qt/Colors.h"
#include "render/CIntLinWin.h"
#include "render/CpaintboxX.h"
#include "render/cRenderTxt.h"
#include "render/cShared.h"
#include "render/cTrnNote.h"
#include "render/cTrnNoteWin.h"
#include "shell/Ufmain.h"
#include "store/cIntLin.h"
#include "store/cTxtLink.h"
#include "tests/search/SearchDriver.h"
#include "tests/support/StartedProgram.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace vlk {
namespace {

using test::CellPoint;
using test::StartedProgram;
using test::VerseAt;
using test::WordCellOf;

const std::string kSample = VLK_SAMPLE_DATA_DIR;

QRgb Rgb(TColor c) { return gfx::ToQColor(static_cast<gfx::TColor>(c)).rgb(); }

bool HasColour(const QImage& image, const QRect& box, TColor colour) {
    const QRect r = box.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (image.pixel(x, y) == Rgb(colour)) return true;
    return false;
}

// Where the `n`-th whole word `word` of a verse's translation text was drawn
// in column 1 of a group: the run holding it (empty when it was not drawn).
struct TDrawnWord {
    QRect Run;            // the run's box, from above the letters to below the bar
    std::int32_t Start = 0; // 1-based in the cell's text
    QPoint Middle() const { return {Run.center().x(), Run.top() + Run.height() / 3}; }
};
TDrawnWord DrawnWord(int group, int verse, const std::string& word, int n = 1) {
    TDrawnWord out;
    const int cell = test::VerseCellOf(group, verse);
    if (cell < 0) return out;
    const TtrnNote& column = TrnNotes[group][1];
    const TCellVsItem& c = column.Cells.Item(cell);
    for (int i = c.FirstPlaced; i < c.FirstPlaced + c.PlacedCount; ++i) {
        const TPlacedRun& p = column.Placed[static_cast<std::size_t>(i)];
        const std::string text = c.CellText.substr(static_cast<std::size_t>(p.Start - 1), p.Length);
        if (text.rfind(word, 0) != 0 || (text.size() > word.size() && std::isalpha(static_cast<unsigned char>(text[word.size()]))))
            continue;
        if (--n > 0) continue;
        out.Run = QRect(p.X, p.Baseline - c.CellAscent, p.Width, c.CellAscent + 5);
        out.Start = p.Start;
        return out;
    }
    return out;
}

// The first visible line of a word cell of the interlinear window, with the bar below it.
QRect WordBox(int cell) {
    const TLayoutCell& c = LayoutCells[0][cell];
    const TLineLayout& lay = IntLin->Lines.Layout;
    return QRect(c.X, c.Y, c.Width, lay.dyLine[0] + lay.VisibleLines[1].Top + 4);
}

// Opens the "Text links" window on the KJV; its slot.
int OpenOnKjv() {
    FrmVLKMain->findChild<QAction*>("actTranslationLinking")->trigger();
    EXPECT_TRUE(frmTxtLinkE && frmTxtLinkE->isVisible());
    if (!frmTxtLinkE) return -1;
    const int at = frmTxtLinkE->ComboBox1->findText("KJV.trn");
    EXPECT_GE(at, 0);
    frmTxtLinkE->ComboBox1->setCurrentIndex(at);
    return frmTxtLinkE->SelectedSlot();
}

void SaveImage(QWidget& w, const char* name) {
    QDir dir(QCoreApplication::applicationDirPath() + "/../../test-images");
    dir.mkpath(".");
    w.grab().save(dir.filePath(QString::fromLatin1(name) + ".png"));
}

// Left of the words, level with a word cell's row: on no word and no translation.
QPoint Beside(int cell) { return {2, CellPoint(cell, 0).y()}; }

void PointAt(QWidget* w, QPoint p) {
    QTest::mouseMove(w, p);
    QCoreApplication::processEvents();
}

void ClickAt(QWidget* w, QPoint p, Qt::KeyboardModifiers m = Qt::NoModifier) {
    PointAt(w, p);
    QTest::mouseClick(w, Qt::LeftButton, m, p);
    QCoreApplication::processEvents();
}

TLinkInfo VerseOf(int slot, const char* verse) {
    TtxtData* data = TextLinkSet->DataAt(slot);
    TLinkInfo info;
    info.Verse = data ? LocateTxtKey(data->Index, {"JHN", "1", verse}) : -1;
    info.FirstWord = Shared.VerseFirstWord(slot, info.Verse);
    return info;
}

// Both sides of the link of ἄνθρωπος (John 1:6) are marked in red: the word,
// "man" in the margin and "man" in the translations window.
void ExpectManMarked(const char* when) {
    SCOPED_TRACE(when);
    const QImage& inter = FrmVLKMain->IntLinWin->PaintBox->Image();
    const QImage& trans = FrmVLKMain->TrnNoteWin->PaintBox->Image();
    EXPECT_TRUE(HasColour(inter, WordBox(WordCellOf("JHN 1:6.2")), BarH1)) << "ἄνθρωπος";
    EXPECT_FALSE(HasColour(inter, WordBox(WordCellOf("JHN 1:6.3")), BarH1)) << "ἀπεσταλμένος";
    EXPECT_TRUE(HasColour(inter, DrawnWord(1, 6, "man").Run, BarH1)) << "the margin's man";
    EXPECT_FALSE(HasColour(inter, DrawnWord(1, 6, "sent").Run, BarH1)) << "the margin's sent";
    EXPECT_TRUE(HasColour(trans, DrawnWord(2, 6, "man").Run, BarH1)) << "the translations window's man";
    EXPECT_FALSE(HasColour(trans, DrawnWord(2, 6, "sent").Run, BarH1)) << "the translations window's sent";
}

TEST(TextLinks, MadeByTheGesturesSeenOnBothSidesSavedAndThereAfterARestart) {
    StartedProgram first(kSample);
    std::string linkFile;
    const int code = first.Run([&] {
        TFrmVLKMain& m = *FrmVLKMain;
        test::LargeMainWindow();
        Settings.AutoPresetLoad = false;
        ASSERT_EQ(TrnNotes[1][1].Kind, 'T') << "the margin shows no translation";
        const int slot = OpenOnKjv();
        ASSERT_GE(slot, 1);
        TfrmTxtLinkE& e = *frmTxtLinkE;
        e.RadioEdit->click();
        ASSERT_EQ(Shared.LinkEdit, 1);
        TTxtLink* l = TextLinkSet->LinksAt(slot);
        ASSERT_NE(l, nullptr) << "the sample's links were not opened";
        linkFile = TextLinkSet->Dir + l->FileName;
        QWidget* inter = m.IntLinWin->PaintBox;

        // John 1:1 as the sample has it: pointing at the first λόγος marks "Word" too.
        m.GotoPosition(VerseAt("JHN", 1, 1), 3, true, true);
        e.RadioLink->click();
        PointAt(inter, CellPoint(WordCellOf("JHN 1:1.5"), 0));
        EXPECT_TRUE(HasColour(m.IntLinWin->PaintBox->Image(), DrawnWord(1, 1, "Word").Run, BarH1));
        EXPECT_FALSE(HasColour(m.IntLinWin->PaintBox->Image(), DrawnWord(1, 1, "Word", 2).Run, BarH1));
        EXPECT_TRUE(HasColour(m.TrnNoteWin->PaintBox->Image(), DrawnWord(2, 1, "Word").Run, BarH1));
        e.RadioEdit->click();

        // John 1:6: Ctrl-click ἄνθρωπος, then "man" in the margin.
        m.GotoPosition(VerseAt("JHN", 1, 6), 3, true, true);
        const int man = WordCellOf("JHN 1:6.2");
        ASSERT_GE(man, 0);
        ClickAt(inter, CellPoint(man, 0), Qt::ControlModifier);
        ASSERT_TRUE(IsLinkId(l->NewLink.Id)) << e.Memo1->toPlainText().toStdString();
        const std::int16_t id = l->NewLink.Id;
        EXPECT_TRUE(HasColour(m.IntLinWin->PaintBox->Image(), WordBox(man), BarH3)) << "the word being linked";
        const TDrawnWord margin = DrawnWord(1, 6, "man");
        ASSERT_FALSE(margin.Run.isEmpty());
        ClickAt(inter, margin.Middle());
        SaveImage(m, "vlk-textlink-jhn1-6-made");
        const TLinkInfo v6 = VerseOf(slot, "6");
        EXPECT_EQ(l->FindIntWordRel(v6, LayoutCells[0][man].WordPos), id);
        EXPECT_EQ(l->FindTransSpan(v6, margin.Start).Id, id);
        EXPECT_EQ(l->FindTransSpan(v6, margin.Start).Len, 3);
        EXPECT_TRUE(HasColour(m.IntLinWin->PaintBox->Image(), DrawnWord(1, 6, "man").Run, BarH3));
        EXPECT_TRUE(HasColour(m.TrnNoteWin->PaintBox->Image(), DrawnWord(2, 6, "man").Run, BarH3));
        // A click beside the words ends the link; with both sides it stays.
        ClickAt(inter, Beside(man));
        EXPECT_EQ(l->NewLink.Id, 0);
        EXPECT_EQ(l->FindTransSpan(v6, margin.Start).Id, id);

        // Shown: both sides, from either side.
        e.RadioLink->click();
        PointAt(inter, CellPoint(man, 0));
        ExpectManMarked("pointing at the original word");
        SaveImage(m, "vlk-textlink-jhn1-6");
        PointAt(inter, Beside(man));
        EXPECT_FALSE(HasColour(m.IntLinWin->PaintBox->Image(), DrawnWord(1, 6, "man").Run, BarH1));
        PointAt(m.TrnNoteWin->PaintBox, DrawnWord(2, 6, "man").Middle());
        ExpectManMarked("pointing at the translations window's man");

        // The last verse, from the translation side: Ctrl-click "God", then θεὸν.
        e.RadioEdit->click();
        m.GotoPosition(VerseAt("JHN", 1, 18), 3, true, true);
        const int god = WordCellOf("JHN 1:18.1");
        ASSERT_GE(god, 0);
        const TDrawnWord god18 = DrawnWord(1, 18, "God");
        ASSERT_FALSE(god18.Run.isEmpty());
        ClickAt(inter, god18.Middle(), Qt::ControlModifier);
        ClickAt(inter, CellPoint(god, 0));
        ClickAt(inter, Beside(god));
        const TLinkInfo v18 = VerseOf(slot, "18");
        const std::int16_t id18 = l->FindTransSpan(v18, god18.Start).Id;
        EXPECT_TRUE(IsLinkId(id18));
        EXPECT_EQ(l->FindIntWordRel(v18, LayoutCells[0][god].WordPos), id18);

        // File > Save writes them.
        e.Save1->trigger();
        EXPECT_FALSE(l->Modified);
        TTxtLink saved;
        saved.Dir = TextLinkSet->Dir;
        saved.FileName = l->FileName;
        saved.Data = TextLinkSet->DataAt(slot);
        ASSERT_EQ(saved.Load(), TLinkLoad::Ok);
        EXPECT_EQ(saved.FindTransSpan(v6, margin.Start).Id, id);
        EXPECT_EQ(saved.FindTransSpan(v18, god18.Start).Id, id18);
        EXPECT_EQ(saved.ALast, l->ALast);
        EXPECT_EQ(saved.BLast, l->BLast);

        // The other testament: the Hebrew text has a link set of its own,
        // which the sample lacks; one started by "Init" counts its verses from
        // Matthew 1:1 as every link set does, so Genesis takes no link, and the
        // window's list says so.
        Settings.AutoPresetLoad = true;
        m.GotoPosition(VerseAt("GEN", 1, 1), 3, true, true);
        ASSERT_EQ(IntLin->TextName, "WLC");
        EXPECT_EQ(TextLinkSet->LinksAt(slot), nullptr);
        e.Button1->click();
        l = TextLinkSet->LinksAt(slot);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->FileName, "KJV_WLC.tlk");
        const std::int32_t aLast = l->ALast, bLast = l->BLast;
        const int bereshit = WordCellOf("GEN 1:1.1");
        ASSERT_GE(bereshit, 0);
        e.Memo1->clear();
        ClickAt(inter, CellPoint(bereshit, 0), Qt::ControlModifier);
        const TDrawnWord in = DrawnWord(1, 1, "In");
        if (!in.Run.isEmpty()) ClickAt(inter, in.Middle());
        ClickAt(inter, Beside(bereshit));
        EXPECT_EQ(l->ALast, aLast);
        EXPECT_EQ(l->BLast, bLast);
        EXPECT_FALSE(l->Modified);
        EXPECT_FALSE(e.Memo1->toPlainText().isEmpty());
        SaveImage(m, "vlk-textlink-gen1-1");
    });
    ASSERT_EQ(code, 0);
    EXPECT_TRUE(first.notes.messages.empty());

    StartedProgram again(first.dir);
    const int code2 = again.Run([&] {
        TFrmVLKMain& m = *FrmVLKMain;
        test::LargeMainWindow();
        m.GotoPosition(VerseAt("JHN", 1, 6), 3, true, true);
        const int slot = OpenOnKjv();
        ASSERT_GE(slot, 1);
        frmTxtLinkE->RadioLink->click();
        const int word = WordCellOf("JHN 1:6.2");
        PointAt(m.IntLinWin->PaintBox, CellPoint(word, 0));
        ExpectManMarked("after a restart");

        // Delete takes the word under the pointer out of its link.
        TTxtLink* l = TextLinkSet->LinksAt(slot);
        ASSERT_NE(l, nullptr);
        const TLinkInfo v6 = VerseOf(slot, "6");
        ASSERT_TRUE(IsLinkId(l->FindIntWordRel(v6, LayoutCells[0][word].WordPos)));
        QTest::keyClick(m.IntLinWin->PaintBox, Qt::Key_Delete);
        EXPECT_EQ(l->FindIntWordRel(v6, LayoutCells[0][word].WordPos), kNoLinkId);
        EXPECT_FALSE(HasColour(m.IntLinWin->PaintBox->Image(), DrawnWord(1, 6, "man").Run, BarH1));
    });
    EXPECT_EQ(code2, 0);
    // The change is offered for saving at exit.
    ASSERT_EQ(again.notes.messages.size(), 1u);
    EXPECT_NE(again.notes.messages[0].text.find("were changed"), std::string::npos) << again.notes.messages[0].text;
}

} // namespace
} // namespace vlk
