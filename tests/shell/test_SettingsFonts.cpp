// The settings dialog's fonts, colours and note folders.
#include "editing/UfSnote.h"
#include "platform/qt/Colors.h"
#include "platform/qt/DialogServices.h"
#include "render/Csettings.h"
#include "render/Ufnt.h"
#include "shell/UStartUp.h"
#include "shell/ufSettings.h"
#include "store/cIntLin.h"
#include "tests/support/Fixture.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/StartedProgram.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace vlk {
namespace {

using test::StartedProgram;
namespace fs = std::filesystem;

const std::string kSample = VLK_SAMPLE_DATA_DIR;

TEST(SettingsFonts, PointsAt96DotsPerInch) {
    const struct {
        int height, points;
    } cases[] = {{-10, 8}, {-11, 8}, {-12, 9}, {-13, 10}, {-14, 10}, {-15, 11},
                 {-16, 12}, {-17, 13}, {-18, 14}, {-19, 14}, {-20, 15}};
    for (const auto& c : cases) {
        EXPECT_EQ(gfx::PointsFromHeight(c.height), c.points) << c.height;
        // Back from the points: the height of that point size, never further than a pixel.
        EXPECT_LE(std::abs(gfx::HeightFromPoints(c.points) - c.height), 1) << c.height;
    }
    EXPECT_EQ(gfx::HeightFromPoints(9), -12);
    EXPECT_EQ(gfx::HeightFromPoints(12), -16);
    EXPECT_EQ(FontExampleText(""), "AaBbCcDdEeFfGgHhIiJjKkLlMmNn");
    EXPECT_EQ(FontExampleText("abg"), "abg");
}

TEST(SettingsFonts, NoteFoldersOwnAndForeign) {
    test::TempProgramDir dir;
    const std::string prg = dir.Path();
    for (const char* d : {"Mine.N", "other.n", "Lex.S", "lex2.s", "Plain", "X.Nt"}) fs::create_directories(prg + d);
    const std::string olb = dir.MakeDir("olb");
    auto block = [&](const char* folder, std::initializer_list<const char*> files) {
        fs::create_directories(olb + folder);
        for (const char* f : files) std::ofstream(olb + folder + "/" + f) << "x";
    };
    block("Commentary00", {"C00001.dat", "C00040.dat"});  // verse notes, block size 40 from the second file
    block("Single00", {"Q00001.dat"});                    // one file: 50
    block("Zero00", {"Y00002.dat", "Z00000.dat"});       // a size of 0: 50
    block("Letters00", {"L00001.dat", "L000ab.dat"});    // not a number: 50
    block("Greek00", {"G00001.dat", "G00002.dat"});      // Strong's notes
    block("Hebrew00", {"H00001.dat"});
    block("Texts00", {"T00001.dat"});                    // a text database: not listed
    block("A100", {"A00001.dat"});                       // a digit second: not a note folder
    block("Empty00", {"readme.txt"});
    block("NoEnd", {"N00001.dat"});
    const TNoteFolders f = ScanNoteFolders(prg, olb);
    EXPECT_EQ(f.Verse, (std::vector<TNoteFolder>{{"Mine", 'N', 0},
                                                  {"other", 'N', 0},
                                                  {"Commentary", 'C', 40},
                                                  {"Letters", 'L', 50},
                                                  {"Single", 'Q', 50},
                                                  {"Zero", 'Y', 50}}));
    EXPECT_EQ(f.Strong, (std::vector<TNoteFolder>{{"Lex", 'S', 0}, {"lex2", 'S', 0}, {"Greek", 'G', 0}, {"Hebrew", 'H', 0}}));

    // The caps: 31 verse-note and 21 Strong's-note folders.
    for (int i = 0; i < 40; ++i) {
        fs::create_directories(prg + "v" + std::to_string(100 + i) + ".N");
        fs::create_directories(prg + "s" + std::to_string(100 + i) + ".S");
    }
    const TNoteFolders many = ScanNoteFolders(prg, "");
    EXPECT_EQ(many.Verse.size(), 31u);
    EXPECT_EQ(many.Strong.size(), 21u);
}

TEST(SettingsFonts, TargetsFontsColoursAndNoteFoldersOnTheDialog) {
    StartedProgram p(kSample);
    test::ScriptedDialogs dialogs;
    ASSERT_EQ(p.Run([&] {
                  TfrmSettings& d = *frmSettings;
                  d.show();
                  TWl& w = IntLin->PendingLines;
                  const int n = w.Count();
                  ASSERT_EQ(d.StringGrid1->rowCount(), n + 2);
                  EXPECT_EQ(d.StringGrid1->item(n, 0)->text(), "tn  Translation");
                  EXPECT_EQ(d.StringGrid1->item(n + 1, 0)->text(), "tn  Notes");
                  // Filling changes no height.
                  const TWl before = w;
                  d.RefreshFontGrids();
                  for (int L = 0; L < n; ++L) EXPECT_EQ(w.Line(L).Fonts, before.Line(L).Fonts) << L;
                  EXPECT_EQ(d.StringGrid1->item(1, 2)->text().toInt(), gfx::PointsFromHeight(w.Line(1).Fonts[0].Height));

                  // Each target shows its own values; a typed value survives the switch of targets.
                  EXPECT_EQ(d.StringGrid2->item(0, 1)->text().toInt(), w.Layout.dyFirst[0]);
                  d.StringGrid1->item(1, 4)->setText("7");
                  d.StringGrid2->item(3, 1)->setText("abc");  // not a number: 0
                  emit d.TabControl1->tabBarClicked(1);
                  d.TabControl1->setCurrentIndex(1);
                  EXPECT_EQ(d.FontTarget, 1);
                  EXPECT_EQ(w.Line(1).Fonts[0].dyH, 7);
                  EXPECT_EQ(w.Layout.spcWdth[0], 0);
                  EXPECT_EQ(d.StringGrid2->item(0, 1)->text().toInt(), w.Layout.dyFirst[1]);
                  EXPECT_EQ(d.StringGrid1->item(1, 4)->text().toInt(), w.Line(1).Fonts[1].dyH);

                  // The font dialog on a line row: the target's font takes face, points and colour.
                  dialogs.fonts = {gfx::FontChoice{"DejaVu Sans", gfx::HeightFromPoints(12), 0x0000FF, false, false},
                                   std::nullopt};
                  emit d.StringGrid1->cellClicked(2, 1);
                  EXPECT_EQ(w.Line(2).Fonts[1].Name, "DejaVu Sans");
                  EXPECT_EQ(w.Line(2).Fonts[1].Height, -16);
                  EXPECT_EQ(w.Line(2).Fonts[1].Color, 0x0000FF);
                  EXPECT_EQ(d.StringGrid1->item(2, 2)->text(), "12");
                  const TslFont kept = w.Line(3).Fonts[1];
                  emit d.StringGrid1->cellClicked(3, 0);  // cancelled
                  EXPECT_EQ(w.Line(3).Fonts[1], kept);
                  // Both font dialogs belong to the settings dialog, so they come up in front of it.
                  EXPECT_EQ(dialogs.parents, (std::vector<QWidget*>{&d, &d}));

                  // A picture of the grid for a person to look at.
                  d.Tabs->setCurrentIndex(1);
                  QDir().mkpath(QCoreApplication::applicationDirPath() + "/../../test-output");
                  d.grab().save(QCoreApplication::applicationDirPath() + "/../../test-output/settings-fonts.png");

                  // Reset fonts without a factory copy of the chosen preset changes nothing.
                  fs::remove(p.dir.Path() + "Default.ini/NT.pre");
                  const TWl now = w;
                  d.BitBtn4->click();
                  EXPECT_EQ(p.notes.messages.back().text, "Default.ini/NT.pre could not be found.");
                  EXPECT_EQ(w, now);

                  // Colours: the dialog opens at the row's colour, which the clicked
                  // cell goes on showing (no selection over it); a cancelled dialog
                  // keeps the colour; "Default" resets exactly one.
                  d.Tabs->setCurrentIndex(2);
                  Settings.EditColors[3] = 0x3399FF;
                  d.FillColorNames();
                  const TColorTable colours = Settings.EditColors;
                  dialogs.colors = {std::nullopt};
                  const QRect swatch = d.StringGrid3->visualItemRect(d.StringGrid3->item(3, 1));
                  QTest::mouseClick(d.StringGrid3->viewport(), Qt::LeftButton, {}, swatch.center());
                  ASSERT_EQ(dialogs.colorsAsked.size(), 1u);
                  EXPECT_EQ(dialogs.colorsAsked[0], 0x3399FFu);
                  EXPECT_EQ(Settings.EditColors, colours);
                  EXPECT_TRUE(d.StringGrid3->selectedItems().isEmpty());
                  EXPECT_EQ(d.StringGrid3->item(3, 1)->background().color(), gfx::ToQColor(0x3399FF));
                  // Nor does the focus shade it.
                  d.activateWindow();
                  d.StringGrid3->setFocus();
                  QCoreApplication::processEvents();
                  EXPECT_EQ(d.StringGrid3->viewport()->grab().toImage().pixelColor(swatch.center()), gfx::ToQColor(0x3399FF))
                      << "the swatch clicked is shaded";
                  ASSERT_EQ(dialogs.parents.size(), 3u);
                  EXPECT_EQ(dialogs.parents.back(), &d);
                  Settings.EditColors[3] = 0x010203;
                  Settings.EditColors[4] = 0x040506;
                  emit d.StringGrid3->cellClicked(3, 2);
                  EXPECT_EQ(Settings.EditColors[3], Settings.DefaultColors[3]);
                  EXPECT_EQ(Settings.EditColors[4], 0x040506);
                  d.BitBtn1->click();

                  // New note folders in the program folder, listed at once.
                  dialogs.names = {std::string("Study"), std::string("Words")};
                  d.findChild<QAction*>("NewVerseNote")->trigger();
                  d.findChild<QAction*>("NewStrongNote")->trigger();
                  EXPECT_TRUE(fs::is_directory(ProgramFolder + "Study.N"));
                  EXPECT_TRUE(fs::is_directory(ProgramFolder + "Words.S"));
                  EXPECT_FALSE(d.LBnotes->findItems("Study", Qt::MatchExactly).isEmpty());
                  EXPECT_FALSE(d.CheckListBox1->findItems("Words", Qt::MatchExactly).isEmpty());
                  // The Strong's note window's folder menu lists it too.
                  ASSERT_NE(FrmSNote, nullptr);
                  QStringList menu;
                  for (QAction* a : FrmSNote->NotesMenu->actions()) menu << a->text();
                  EXPECT_TRUE(menu.contains("Words")) << menu.join(",").toStdString();
                  // A folder that exists already cannot be created.
                  dialogs.names = {std::string("Study")};
                  d.findChild<QAction*>("NewVerseNote")->trigger();
                  EXPECT_EQ(p.notes.messages.back().text, "Cannot create directory");
              }),
              0);
}

} // namespace
} // namespace vlk
