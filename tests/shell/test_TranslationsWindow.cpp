// The translations window in the program started on the sample folder: the
// KJV of John 1 beside the interlinear window, following passage changes, and
// moving the interlinear window with its clicks, page key and thumb.
#include "platform/core/IniStore.h"
#include "platform/qt/Colors.h"
#include "render/CIntLinWin.h"
#include "render/CLabelX.h"
#include "render/CpaintboxX.h"
#include "render/Csettings.h"
#include "render/cTrnNote.h"
#include "render/cTrnNoteWin.h"
#include "render/cShared.h"
#include "render/UViewTables.h"
#include "shell/UApplySettings.h"
#include "shell/ULoadTexts.h"
#include "shell/UDockHost.h"
#include "shell/Ufmain.h"
#include "store/UConvert.h"
#include "store/cIntLin.h"
#include "store/cTxtLink.h"
#include "store/UTypes.h"
#include "tests/support/StartedProgram.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QScrollBar>
#include <QTest>

#include <string>

namespace vlk {
namespace {

using test::StartedProgram;
using test::VerseAt;
using test::VerseText;

const std::string kSample = VLK_SAMPLE_DATA_DIR;

// A point of the band beside the cell's first line, left of its text.
QRgb BandPixel(const TTrnNoteWin& w, int cell) {
    const TCellVsItem& c = TrnNotes[2][1].Cells.Item(cell);
    return const_cast<TTrnNoteWin&>(w).PaintBox->Image().pixel(c.CellRight - 1, c.CellTop + 1);
}

void Save(QWidget& w, const char* name) {
    QDir dir(QCoreApplication::applicationDirPath() + "/../../test-images");
    dir.mkpath(".");
    w.grab().save(dir.filePath(QString::fromLatin1(name) + ".png"));
}

TEST(TranslationsWindow, ShowsJohnOneAndMovesTheInterlinearWindow) {
    StartedProgram p(kSample);
    const int code = p.Run([&] {
        TFrmVLKMain& m = *FrmVLKMain;
        ASSERT_NE(m.TrnNoteWin, nullptr);
        TTrnNoteWin& w = *m.TrnNoteWin;
        Settings.AutoPresetLoad = false;
        const QRgb band = gfx::ToQColor(static_cast<gfx::TColor>(ColorToRGB(Settings.Color(clVsSelect)))).rgb();

        // Docked at the right of the interlinear window.
        ASSERT_TRUE(m.DPanel_TN->isVisible());
        EXPECT_EQ(m.DPanel_TN->Content(), &w);
        EXPECT_GE(m.DPanel_TN->mapTo(&m, QPoint(0, 0)).x(),
                  m.DPanel_Int->mapTo(&m, QPoint(m.DPanel_Int->width(), 0)).x());
        // At the docked width the current dock layout keeps for it.
        EXPECT_EQ(m.DPanel_TN->width(), Settings.DockLayouts[Settings.DpanelMode].Panels[SlotTrn].Width);

        // The KJV of John 1 from the start passage, its title, the band at the passage.
        EXPECT_EQ(w.LineCount, 1);
        EXPECT_EQ(VerseText(w.TopRef), "JHN 1:1");
        EXPECT_EQ(w.TitleLabel->text().toStdString(), "John 1");
        EXPECT_EQ(w.TrnLabels[1]->text().toStdString(), "  KJV");
        const TtrnNote& col = TrnNotes[2][1];
        ASSERT_GE(col.Cells.Count, 3);
        EXPECT_EQ(VerseText(col.Cells.Item(1).CellRef), "JHN 1:1");
        EXPECT_EQ(col.Cells.Item(1).CellText.rfind("In the beginning was the Word", 0), 0u)
            << col.Cells.Item(1).CellText;
        EXPECT_EQ(col.Cells.Item(2).CellRef.Verse, 2);
        EXPECT_EQ(BandPixel(w, 1), band);
        EXPECT_NE(BandPixel(w, 2), band);
        Save(m, "vlk-translations-jhn1");

        // The text links follow the loaded texts: slot n holds translation n's file.
        ASSERT_NE(TextLinkSet, nullptr);
        ASSERT_EQ(TextLinkSet->FileNames.size(), 11u);
        EXPECT_EQ(TextLinkSet->FileNames[0], "");
        EXPECT_EQ(TextLinkSet->FileNames[1], "KJV.trn");
        EXPECT_EQ(TextLinkSet->FileNames[2], "");
        EXPECT_EQ(TextLinkSet->SetName, IntLin->TextName);
        EXPECT_EQ(TextLinkSet->SetName, "TR");
        EXPECT_EQ(TextLinkSet->Dir, p.dir.Path() + "translations/");

        // The passage road moves the window.
        m.GotoPosition(VerseAt("JHN", 1, 14), 3, true, true);
        EXPECT_EQ(VerseText(w.TopRef), "JHN 1:14");
        EXPECT_EQ(VerseText(w.PassageRef), "JHN 1:14");
        EXPECT_EQ(VerseText(col.Cells.Item(1).CellRef), "JHN 1:14");

        // A click on 1:16 moves the interlinear window there; the window keeps its first verse.
        const int v16 = test::VerseCellOf(2, 16);
        ASSERT_GT(v16, 0);
        QTest::mouseClick(w.PaintBox, Qt::LeftButton, {}, test::VerseCellMiddle(2, v16));
        EXPECT_EQ(VerseText(m.IntLinWin->PassageRef), "JHN 1:16");
        EXPECT_EQ(VerseText(CurrentRef), "JHN 1:16");
        EXPECT_EQ(VerseText(w.TopRef), "JHN 1:14");
        EXPECT_EQ(VerseText(w.PassageRef), "JHN 1:16");
        EXPECT_EQ(BandPixel(w, test::VerseCellOf(2, 16)), band);
        EXPECT_NE(BandPixel(w, test::VerseCellOf(2, 14)), band);
        Save(m, "vlk-translations-jhn1-16");

        // Page down moves both windows (a lower window: the chapter fills more than a page).
        m.resize(m.width(), 420);
        QCoreApplication::processEvents();
        m.GotoPosition(VerseAt("JHN", 1, 1), 3, true, true);
        const int lastPainted = col.Cells.Item(col.Cells.Count).CellRef.Verse;
        ASSERT_LT(lastPainted, 18);
        w.KeySink->setFocus();
        QTest::keyClick(w.KeySink, Qt::Key_PageDown);
        EXPECT_EQ(w.TopRef.Verse, lastPainted - 1);
        EXPECT_EQ(VerseText(m.IntLinWin->PassageRef), VerseText(w.TopRef));
        EXPECT_EQ(VerseText(CurrentRef), VerseText(w.TopRef));

        // So does a thumb drag, once the thumb is let go.
        m.GotoPosition(VerseAt("JHN", 1, 3), 3, true, true);
        QScrollBar& bar = *w.ScrollBar;
        bar.setSliderDown(true);
        bar.setSliderPosition(4);
        bar.triggerAction(QAbstractSlider::SliderMove);
        EXPECT_EQ(w.TitleLabel->text().toStdString(), "John 1:7");
        EXPECT_EQ(VerseText(m.IntLinWin->PassageRef), "JHN 1:3");
        bar.setSliderDown(false);
        EXPECT_EQ(bar.sliderPosition(), 0);
        EXPECT_EQ(VerseText(w.TopRef), "JHN 1:7");
        EXPECT_EQ(VerseText(m.IntLinWin->PassageRef), "JHN 1:7");
        EXPECT_EQ(VerseText(CurrentRef), "JHN 1:7");
        EXPECT_EQ(ScrolledApart, 0);
    });
    EXPECT_EQ(code, 0);
    // The window's first verse is kept as the second start passage.
    EXPECT_EQ(IniStore(p.UserDir() + "VLK.ini").ReadString("Passage", "vs1", ""), "7");
}

// The settings dialog's notes folders follow the translations in the table and
// the translation menu, so a column can show a notes text.
TEST(TranslationsWindow, NotesFoldersJoinTheTranslationMenu) {
    StartedProgram p(kSample);
    const int code = p.Run([&] {
        TFrmVLKMain& m = *FrmVLKMain;
        ASSERT_EQ(TrnNoteTableCount, TranslationCount + 2);
        EXPECT_EQ(TrnNoteTable[TranslationCount + 1].Kind, '-');
        EXPECT_EQ(TrnNoteTable[TranslationCount + 2], (TTrnNoteEntry{"Notes", 'N', 0}));
        EXPECT_EQ(TranslationTableNotesCount, 1);

        QAction* notes = nullptr;
        for (QAction* a : m.TranslationItems)
            if (a->text() == QStringLiteral("Notes")) notes = a;
        ASSERT_NE(notes, nullptr);
        Shared.PointerWindow = 2;
        Shared.LastTrnLine = 1;
        notes->trigger();
        const TtrnNote& col = TrnNotes[2][1];
        EXPECT_EQ(col.Kind, 'N');
        EXPECT_EQ(col.ColName.str(), "Notes");
        EXPECT_EQ(col.EntryNo, TranslationCount + 2);
        Save(*m.TrnNoteWin, "translations-notes-column");
    });
    EXPECT_EQ(code, 0);
}

} // namespace
} // namespace vlk
