// The settings dialog on the started program: the line lists driven through
// the widgets, new sublinear lines, the line switches, cancel / apply / revert
// over the kinds of change, presets against the files of the settings folder,
// and presets that are missing or damaged.
#include "editing/UfSnote.h"
#include "platform/core/IniStore.h"
#include "render/CIntLinWin.h"
#include "render/Csettings.h"
#include "render/Ufnt.h"
#include "render/cShared.h"
#include "render/cTrnNote.h"
#include "render/cTrnNoteWin.h"
#include "shell/UStartUp.h"
#include "shell/Ufmain.h"
#include "shell/ufSettings.h"
#include "store/UTypes.h"
#include "store/cIntLin.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/StartedProgram.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

namespace vlk {
namespace {

using test::StartedProgram;
using test::VerseAt;
namespace fs = std::filesystem;

const std::string kSample = VLK_SAMPLE_DATA_DIR;

std::vector<std::string> Items(const QListWidget* l) {
    std::vector<std::string> r;
    for (int i = 0; i < l->count(); ++i) r.push_back(l->item(i)->text().toStdString());
    return r;
}

std::vector<bool> Checks(const QListWidget* l) {
    std::vector<bool> r;
    for (int i = 0; i < l->count(); ++i) r.push_back(l->item(i)->checkState() == Qt::Checked);
    return r;
}

QPoint At(QListWidget* l, int row) {
    QApplication::processEvents();
    l->doItemsLayout();
    return l->visualItemRect(l->item(row)).center();
}

void Click(QListWidget* l, int row) {
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, At(l, row));
}

void ClickText(QListWidget* l, const char* text) {
    const auto hits = l->findItems(QString::fromLatin1(text), Qt::MatchExactly);
    ASSERT_FALSE(hits.isEmpty()) << text;
    Click(l, l->row(hits.first()));
}

// A drag with the mouse from a row of one list to a row of another (or past the last: row -1).
void Drag(QListWidget* from, int row, QListWidget* to, int targetRow) {
    const QPoint a = At(from, row);
    const QPoint b = targetRow >= 0 ? At(to, targetRow) : QPoint(5, to->viewport()->height() - 3);
    QTest::mousePress(from->viewport(), Qt::LeftButton, {}, a);
    for (const QPoint p : {a + QPoint(0, 4), a + QPoint(0, 12)}) {
        QMouseEvent move(QEvent::MouseMove, p, from->viewport()->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(from->viewport(), &move);
    }
    const QPoint g = to->viewport()->mapToGlobal(b);
    const QPoint local = from->viewport()->mapFromGlobal(g);
    QMouseEvent release(QEvent::MouseButtonRelease, local, g, Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(from->viewport(), &release);
}

std::map<std::string, std::string> Snapshot(const std::string& folder) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file()) out[e.path().filename().string()] = StartedProgram::Read(e.path().string());
    return out;
}

// The pending line read from name (without extension), or -1.
int LineNamedPending(const char* name) {
    for (int L = 0; L < IntLin->PendingLines.Count(); ++L)
        if (IntLin->PendingLines.Line(L).FileName == std::string(name) + ".wl") return L;
    return -1;
}

TEST(Settings, SelectedLinesThroughTheWidgets) {
    StartedProgram p(kSample);
    ASSERT_EQ(p.Run([&] {
                  TfrmSettings& d = *frmSettings;
                  d.show();
                  const std::vector<std::string> six = {"TR", "gloss", "strong", "Lemma", "Parsing", "transliteration"};
                  ASSERT_EQ(Items(d.CLBselected), six);
                  EXPECT_EQ(Items(d.LBorgtexts), (std::vector<std::string>{"TR", "WLC"}));
                  EXPECT_TRUE(d.BtnSettingsOK->isEnabled());

                  // The same text keeps the lines; another empties them to its main list.
                  ClickText(d.LBorgtexts, "TR");
                  EXPECT_EQ(Items(d.CLBselected), six);
                  ClickText(d.LBorgtexts, "WLC");
                  EXPECT_EQ(Items(d.CLBselected), (std::vector<std::string>{"WLC"}));
                  EXPECT_EQ(IntLin->PendingLines.Count(), 1);
                  EXPECT_EQ(IntLin->PendingLines.Line(0).FileName, "WLC.wl0");
                  EXPECT_EQ(Items(d.ListBox4),
                            (std::vector<std::string>{"gloss", "Lemma", "P_WHM", "strong", "transliteration"}));
                  ClickText(d.LBorgtexts, "TR");
                  ASSERT_EQ(Items(d.CLBselected), (std::vector<std::string>{"TR"}));

                  // Drops from the available lines, a second copy refused.
                  Drag(d.ListBox4, 0, d.CLBselected, -1);  // gloss
                  Drag(d.ListBox4, 3, d.CLBselected, -1);  // strong
                  Drag(d.ListBox4, 0, d.CLBselected, -1);  // gloss again
                  QTest::mouseDClick(d.ListBox4->viewport(), Qt::LeftButton, {}, At(d.ListBox4, 0));
                  EXPECT_EQ(Items(d.CLBselected), (std::vector<std::string>{"TR", "gloss", "strong"}));
                  Drag(d.ListBox4, 1, d.CLBselected, 0);  // Lemma over the main line: refused
                  EXPECT_EQ(Items(d.CLBselected), (std::vector<std::string>{"TR", "gloss", "strong"}));
                  QTest::mouseDClick(d.ListBox4->viewport(), Qt::LeftButton, {}, At(d.ListBox4, 1));
                  EXPECT_EQ(Items(d.CLBselected), (std::vector<std::string>{"TR", "gloss", "strong", "Lemma"}));
                  EXPECT_EQ(IntLin->PendingLines.Count(), 4);
                  EXPECT_EQ(IntLin->PendingLines.Line(3).FileName, "Lemma.wl");

                  // Reordering; the main line neither moves, is dropped over nor goes.
                  Drag(d.CLBselected, 3, d.CLBselected, 1);
                  EXPECT_EQ(Items(d.CLBselected), (std::vector<std::string>{"TR", "Lemma", "gloss", "strong"}));
                  EXPECT_EQ(IntLin->PendingLines.Line(1).FileName, "Lemma.wl");
                  Drag(d.CLBselected, 0, d.CLBselected, 2);
                  Drag(d.CLBselected, 2, d.CLBselected, 0);
                  Drag(d.CLBselected, 0, d.ListBox4, 0);
                  d.CLBselected->setCurrentRow(0);
                  QTest::keyClick(d.CLBselected, Qt::Key_Delete);
                  EXPECT_EQ(Items(d.CLBselected), (std::vector<std::string>{"TR", "Lemma", "gloss", "strong"}));
                  // A selected line dropped on the available lines goes; so does Delete.
                  Drag(d.CLBselected, 1, d.ListBox4, 0);
                  d.CLBselected->setCurrentRow(2);
                  QTest::keyClick(d.CLBselected, Qt::Key_Delete);
                  EXPECT_EQ(Items(d.CLBselected), (std::vector<std::string>{"TR", "gloss"}));

                  // Unchecking every line leaves the first checked.
                  d.CLBselected->item(0)->setCheckState(Qt::Unchecked);
                  d.CLBselected->item(1)->setCheckState(Qt::Unchecked);
                  EXPECT_EQ(Checks(d.CLBselected), (std::vector<bool>{true, false}));

                  // Cancel: nothing in effect changed; shown again, the dialog shows what is in effect.
                  d.BitBtn1->click();
                  EXPECT_FALSE(d.isVisible());
                  EXPECT_EQ(IntLin->Lines.Count(), 6);
                  d.show();
                  EXPECT_EQ(Items(d.CLBselected), six);
                  d.hide();
              }),
              0);
}

TEST(Settings, NewSublinearAndLineSwitches) {
    StartedProgram p(kSample);
    test::ScriptedDialogs dialogs;
    ASSERT_EQ(p.Run([&] {
                  TfrmSettings& d = *frmSettings;
                  TFrmVLKMain& m = *FrmVLKMain;
                  // The switches: exactly the active lines.
                  int shown = 0;
                  for (QAction* a : m.LineActions) shown += a->isVisible() ? 1 : 0;
                  EXPECT_EQ(shown, IntLin->Lines.Count());
                  EXPECT_EQ(m.LineActions[1]->text(), QString::fromStdString(IntLin->Lines.Line(1).Id));

                  d.show();
                  // A switch acts at once, without OK, and the dialog's line follows by name.
                  m.LineActions[1]->trigger();
                  EXPECT_FALSE(IntLin->Lines.Line(1).Visible);
                  EXPECT_FALSE(m.LineActions[1]->isChecked());
                  EXPECT_EQ(d.CLBselected->item(1)->checkState(), Qt::Unchecked);
                  m.LineActions[1]->trigger();
                  EXPECT_TRUE(IntLin->Lines.Line(1).Visible);

                  const std::string dir = IntLin->TextDir;
                  const auto before = Snapshot(dir);
                  // An existing word list is never written over and nothing is refreshed.
                  dialogs.names = {std::string("gloss")};
                  d.findChild<QAction*>("NewSublinear1")->trigger();
                  EXPECT_EQ(Snapshot(dir), before);
                  EXPECT_EQ(dialogs.nameCaptions.back(), "Name Sublinear");

                  dialogs.names = {std::string("mine")};
                  d.findChild<QAction*>("NewSublinear2")->trigger();
                  const std::string wlx = StartedProgram::Read(dir + "mine.wlx");
                  EXPECT_FALSE(wlx.empty());
                  EXPECT_TRUE(fs::exists(dir + "mine.wl"));
                  EXPECT_NE(std::find(Items(d.ListBox4).begin(), Items(d.ListBox4).end(), "mine"), Items(d.ListBox4).end());
                  const auto items = Items(d.ListBox4);
                  EXPECT_NE(std::find(items.begin(), items.end(), "mine"), items.end());
                  // Not selected by itself; added by name (the word editor's way), applied at once,
                  // and loaded by the store with every choice unset.
                  EXPECT_EQ(Items(d.CLBselected).size(), 6u);
                  AddSublinearByName("mine");
                  for (const auto& msg : p.notes.messages) ADD_FAILURE() << msg.text;
                  ASSERT_EQ(IntLin->Lines.Count(), 7);
                  EXPECT_EQ(IntLin->Lines.Line(6).FileName, "mine.wl");
                  ASSERT_EQ(static_cast<std::int32_t>(IntLin->Choices[6].size()), IntLin->StreamLast + 1);
                  EXPECT_TRUE(std::all_of(IntLin->Choices[6].begin(), IntLin->Choices[6].end(),
                                          [](std::uint8_t c) { return c == 255; }));
                  shown = 0;
                  for (QAction* a : m.LineActions) shown += a->isVisible() ? 1 : 0;
                  EXPECT_EQ(shown, 7);
                  // The preset in effect names the new line.
                  EXPECT_EQ(IniStore(p.UserDir() + "NT.pre").ReadString("WL", "6Name", ""), "mine.wl");

                  // Another main text chosen and not yet applied: no name is asked, nothing is
                  // written, and the user is told why.
                  const auto wlc = d.LBorgtexts->findItems("WLC", Qt::MatchExactly);
                  ASSERT_EQ(wlc.size(), 1);
                  d.LBorgtexts->setCurrentItem(wlc[0]);
                  d.SelectMainText();
                  ASSERT_EQ(IntLin->PendingTextName, "WLC");
                  const std::string wlcDir = IntLin->PendingTextDir;
                  const auto wlcBefore = Snapshot(wlcDir);
                  const std::size_t asked = dialogs.nameCaptions.size();
                  const std::size_t told = p.notes.messages.size();
                  d.findChild<QAction*>("NewSublinear1")->trigger();
                  EXPECT_EQ(dialogs.nameCaptions.size(), asked);
                  EXPECT_EQ(Snapshot(wlcDir), wlcBefore);
                  ASSERT_EQ(p.notes.messages.size(), told + 1);
                  EXPECT_NE(p.notes.messages.back().text.find("\"WLC\""), std::string::npos)
                      << p.notes.messages.back().text;
                  d.hide();
              }),
              0);
}

// One kind of change made through the dialog, its check in effect, and the
// keys of the files that hold it.
struct Change {
    const char* what;
    std::function<void(TfrmSettings&, test::ScriptedDialogs&)> make;
    std::function<bool()> inEffect;
};

TEST(Settings, CancelApplyAndRevertOverTheKindsOfChange) {
    StartedProgram p(kSample);
    test::ScriptedDialogs dialogs;
    const Change changes[] = {
        {"colour",
         [](TfrmSettings& d, test::ScriptedDialogs& s) {
             s.colors = {0x123456u};
             d.StringGrid3->setCurrentCell(0, 1);
             emit d.StringGrid3->cellClicked(0, 1);
         },
         [] { return Settings.Colors[0] == 0x123456u; }},
        {"check mark",
         [](TfrmSettings& d, test::ScriptedDialogs&) { d.CLBselected->item(2)->setCheckState(Qt::Unchecked); },
         [] { return !IntLin->Lines.Line(2).Visible; }},
        {"line order",
         [](TfrmSettings& d, test::ScriptedDialogs&) { Drag(d.CLBselected, 5, d.CLBselected, 1); },
         [] { return IntLin->Lines.Line(1).FileName == "transliteration.wl"; }},
        {"removed line",
         [](TfrmSettings& d, test::ScriptedDialogs&) {
             d.CLBselected->setCurrentRow(4);
             QTest::keyClick(d.CLBselected, Qt::Key_Delete);
         },
         [] { return IntLin->Lines.Count() == 5; }},
    };
    ASSERT_EQ(p.Run([&] {
                  TfrmSettings& d = *frmSettings;
                  for (const Change& c : changes) {
                      SCOPED_TRACE(c.what);
                      const auto files = Snapshot(p.UserDir());
                      const IniStore vlkBefore(p.UserDir() + "VLK.ini");
                      const IniStore ntBefore(p.UserDir() + "NT.pre");
                      // (a) cancelled: nothing in effect, no file written.
                      d.show();
                      c.make(d, dialogs);
                      d.BitBtn1->click();
                      EXPECT_FALSE(c.inEffect());
                      EXPECT_EQ(Snapshot(p.UserDir()), files);
                      d.show();
                      EXPECT_EQ(IntLin->PendingLines, IntLin->Lines);
                      EXPECT_EQ(Settings.EditColors, Settings.Colors);
                      // (b) applied.
                      c.make(d, dialogs);
                      d.BtnSettingsOK->click();
                      EXPECT_FALSE(d.isVisible());
                      EXPECT_TRUE(c.inEffect());
                      EXPECT_NE(Snapshot(p.UserDir()), files);
                      EXPECT_FALSE(PresetLoadRunning);
                      EXPECT_TRUE(FrmVLKMain->IntLinWin->PaintReady);
                      // (c) reverted and applied: the keys read back as before.
                      d.show();
                      if (std::string(c.what) == "colour") {
                          emit d.StringGrid3->cellClicked(0, 2);  // "Default" of that one colour
                      } else if (std::string(c.what) == "check mark") {
                          d.CLBselected->item(2)->setCheckState(Qt::Checked);
                      } else if (std::string(c.what) == "line order") {
                          Drag(d.CLBselected, 1, d.CLBselected, -1);
                      } else {
                          ClickText(d.ListBox4, "Parsing");  // the description of the line
                          QTest::mouseDClick(d.ListBox4->viewport(), Qt::LeftButton, {}, At(d.ListBox4, 2));
                          Drag(d.CLBselected, 5, d.CLBselected, 4);
                      }
                      d.BtnSettingsOK->click();
                      EXPECT_FALSE(c.inEffect());
                      const IniStore vlk(p.UserDir() + "VLK.ini");
                      const IniStore nt(p.UserDir() + "NT.pre");
                      for (const auto& [k, v] : vlkBefore.ReadSectionValues("Colors"))
                          EXPECT_EQ(vlk.ReadString("Colors", k, "?"), v) << k;
                      for (const auto& [k, v] : ntBefore.ReadSectionValues("WL"))
                          EXPECT_EQ(nt.ReadString("WL", k, "?"), v) << k;
                  }
              }),
              0);
}

TEST(Settings, PresetsAddSelectDeleteAndTheMenu) {
    StartedProgram p(kSample);
    test::ScriptedDialogs dialogs;
    fs::create_directories(p.UserDir());
    // Left by hand in the settings folder: listed by the part before ".pre".
    ASSERT_EQ(p.Run([&] {
                  TfrmSettings& d = *frmSettings;
                  TFrmVLKMain& m = *FrmVLKMain;
                  EXPECT_EQ(d.PresetNames(), (std::vector<std::string>{"NT", "OT"}));
                  EXPECT_EQ(d.LBpreset->currentItem()->text(), "NT");
                  std::ofstream(p.UserDir() + "a.pre.old") << "[OrgTxt]\n1=WLC\n";
                  d.BuildPresetList();
                  EXPECT_EQ(d.PresetNames(), (std::vector<std::string>{"a", "NT", "OT"}));
                  // The menu follows, the preset in effect checked.
                  const QList<QAction*> menu = m.Menus[5]->actions();
                  ASSERT_EQ(menu.size(), 3);
                  EXPECT_TRUE(menu[1]->isChecked());
                  EXPECT_FALSE(menu[0]->isChecked());

                  d.show();
                  // Add: the name box at the list; an empty file at once, kept after Cancel.
                  dialogs.names = {std::string("Mine")};
                  d.findChild<QAction*>("PresetAdd")->trigger();
                  EXPECT_EQ(dialogs.nameCaptions.back(), "New PreSet");
                  EXPECT_TRUE(fs::exists(p.UserDir() + "Mine.pre"));
                  EXPECT_EQ(StartedProgram::Read(p.UserDir() + "Mine.pre"), "");
                  EXPECT_EQ(d.LBpreset->currentItem()->text(), "Mine");
                  EXPECT_TRUE(d.BtnSettingsOK->isEnabled());
                  d.BitBtn1->click();
                  EXPECT_EQ(StartedProgram::Read(p.UserDir() + "Mine.pre"), "");
                  EXPECT_EQ(Settings.ActivePreset, "NT");

                  // A name already listed (any case) is chosen, never emptied.
                  d.show();
                  const std::string ot = StartedProgram::Read(p.UserDir() + "OT.pre");
                  dialogs.names = {std::string("ot")};
                  d.findChild<QAction*>("PresetAdd")->trigger();
                  EXPECT_EQ(d.LBpreset->currentItem()->text(), "OT");
                  EXPECT_EQ(StartedProgram::Read(p.UserDir() + "OT.pre"), ot);
                  EXPECT_EQ(Items(d.CLBselected)[0], "WLC");

                  // Delete: never the preset in effect; the automatic name it held is cleared.
                  // Added names are appended.
                  EXPECT_EQ(d.PresetNames(), (std::vector<std::string>{"a", "NT", "OT", "Mine"}));
                  QAction* del = d.findChild<QAction*>("PresetDelete");
                  d.SelectPresetByName("NT");  // in effect
                  d.SelectPreset(false);
                  EXPECT_FALSE(del->isEnabled());
                  d.DeletePreset();
                  EXPECT_TRUE(fs::exists(p.UserDir() + "NT.pre"));
                  d.SelectPresetByName("OT");  // the automatic OT preset
                  d.SelectPreset(false);
                  EXPECT_TRUE(del->isEnabled());
                  del->trigger();
                  EXPECT_FALSE(fs::exists(p.UserDir() + "OT.pre"));
                  EXPECT_EQ(d.PresetNames(), (std::vector<std::string>{"a", "NT", "Mine"}));
                  EXPECT_EQ(Settings.PendingOTPreset, "");
                  // Selecting and filling the boxes later creates no file again.
                  d.FillAutoPresetCombos();
                  d.SelectPresetByName("Mine");
                  d.SelectPreset(false);
                  EXPECT_FALSE(fs::exists(p.UserDir() + "OT.pre"));
                  // "a" has no file of its own: after it, Mine (empty) takes no text until one is chosen.
                  EXPECT_FALSE(d.BtnSettingsOK->isEnabled());
                  ClickText(d.LBorgtexts, "TR");
                  EXPECT_TRUE(d.BtnSettingsOK->isEnabled());

                  // Mine applied with OK: its file filled, in effect, checked in the menu. With the
                  // automatic change on, OK would go on to the testament's preset at once.
                  d.CBautoload->click();
                  EXPECT_FALSE(Settings.PendingAutoPresetLoad);
                  d.BtnSettingsOK->click();
                  EXPECT_EQ(Settings.ActivePreset, "Mine");
                  EXPECT_EQ(IniStore(p.UserDir() + "Mine.pre").ReadString("OrgTxt", "1", ""), "TR");
                  EXPECT_FALSE(fs::exists(p.UserDir() + "OT.pre"));
                  for (QAction* a : m.Menus[5]->actions()) EXPECT_EQ(a->isChecked(), a->text() == "Mine");

                  // The Preset menu loads a preset at once (and builds the menu anew:
                  // its old actions are gone after the trigger).
                  QAction* nt = nullptr;
                  for (QAction* a : m.Menus[5]->actions())
                      if (a->text() == "NT") nt = a;
                  ASSERT_NE(nt, nullptr);
                  nt->trigger();
                  EXPECT_EQ(Settings.ActivePreset, "NT");
                  EXPECT_FALSE(PresetLoadRunning);
              }),
              0);
    const IniStore ini(p.UserDir() + "VLK.ini");
    EXPECT_EQ(ini.ReadString("misc", "presetName", ""), "NT");
    EXPECT_EQ(ini.ReadString("misc", "presetOT", "?"), "");
}

// Adding and deleting act on the files at once, Cancel or not; the Preset
// menu lists what is on disk with one tick, on the preset in use.
TEST(Settings, ThePresetMenuFollowsAddAndDeleteWithOneTick) {
    StartedProgram p(kSample);
    test::ScriptedDialogs dialogs;
    ASSERT_EQ(p.Run([&] {
                  TfrmSettings& d = *frmSettings;
                  TFrmVLKMain& m = *FrmVLKMain;
                  QAction* add = d.findChild<QAction*>("PresetAdd");
                  QAction* del = d.findChild<QAction*>("PresetDelete");
                  // The menu's names, then the ticked ones.
                  auto menu = [&] {
                      std::vector<std::string> names, ticked;
                      for (QAction* a : m.Menus[5]->actions()) {
                          names.push_back(a->text().toStdString());
                          if (a->isChecked()) ticked.push_back(a->text().toStdString());
                      }
                      return std::pair{names, ticked};
                  };
                  using Menu = std::pair<std::vector<std::string>, std::vector<std::string>>;
                  auto choose = [&](const char* name) {
                      for (QAction* a : m.Menus[5]->actions())
                          if (a->text() == QLatin1String(name)) return a->trigger();
                      ADD_FAILURE() << "no menu item " << name;
                  };
                  auto told = [&](const std::string& text) {
                      return std::any_of(p.notes.messages.begin(), p.notes.messages.end(),
                                         [&](const auto& n) { return n.text.find(text) != std::string::npos; });
                  };

                  // Study added and applied; OK goes on to the testament's preset, NT.
                  d.show();
                  dialogs.names = {std::string("Study")};
                  add->trigger();
                  EXPECT_EQ(menu(), (Menu{{"NT", "OT", "Study"}, {"NT"}}));
                  d.BtnSettingsOK->click();
                  EXPECT_EQ(Settings.ActivePreset, "NT");
                  EXPECT_EQ(IniStore(p.UserDir() + "Study.pre").ReadString("OrgTxt", "1", ""), "TR");

                  // Deleted, then Cancel: the file and its item are gone at once.
                  d.show();
                  ClickText(d.LBpreset, "Study");
                  del->trigger();
                  d.BitBtn1->click();
                  EXPECT_FALSE(fs::exists(p.UserDir() + "Study.pre"));
                  EXPECT_EQ(menu(), (Menu{{"NT", "OT"}, {"NT"}}));

                  // The automatic OT preset deleted, then Cancel: the testament switch no
                  // longer goes for it.
                  d.show();
                  ClickText(d.LBpreset, "OT");
                  del->trigger();
                  d.BitBtn1->click();
                  EXPECT_EQ(menu(), (Menu{{"NT"}, {"NT"}}));
                  m.GotoPosition(VerseAt("GEN", 1, 1), 3, true, true);
                  EXPECT_FALSE(told(".pre")) << p.notes.messages.back().text;
                  EXPECT_EQ(Settings.ActivePreset, "NT");

                  // A preset whose file went outside the program: told, the tick stays on NT.
                  d.show();
                  dialogs.names = {std::string("Gone")};
                  add->trigger();
                  d.BitBtn1->click();
                  fs::remove(p.UserDir() + "Gone.pre");
                  choose("Gone");
                  EXPECT_TRUE(told("Gone.pre could not be found."));
                  EXPECT_EQ(menu().second, std::vector<std::string>{"NT"});
                  // The preset in use chosen again: reloaded, still ticked alone.
                  choose("NT");
                  EXPECT_EQ(menu().second, std::vector<std::string>{"NT"});
                  EXPECT_FALSE(PresetLoadRunning);
              }),
              0);
}

TEST(Settings, MissingAndDamagedPresetsLoseNothing) {
    StartedProgram p(kSample);
    ASSERT_EQ(p.Run([&] {
                  TFrmVLKMain& m = *FrmVLKMain;
                  const std::string nul(64, '\0');
                  {
                      std::ofstream(p.UserDir() + "OT.pre", std::ios::binary) << nul;
                  }
                  const auto files = Snapshot(p.UserDir());
                  // The automatic switch to a damaged preset: told once, nothing applied or written.
                  m.GotoPosition(VerseAt("GEN", 1, 2), 3, true, true);
                  ASSERT_FALSE(p.notes.messages.empty());
                  EXPECT_EQ(p.notes.messages.back().text, "OT.pre is damaged and was not loaded.");
                  EXPECT_EQ(Settings.ActivePreset, "NT");
                  EXPECT_EQ(IntLin->TextName, "TR");
                  EXPECT_EQ(Snapshot(p.UserDir()), files);
                  EXPECT_FALSE(PresetLoadRunning);
                  const std::size_t told = p.notes.messages.size();
                  m.GotoPosition(VerseAt("GEN", 1, 3), 3, true, true);
                  EXPECT_EQ(p.notes.messages.size(), told);
                  // The next change still redisplays: no guard left set.
                  m.GotoPosition(VerseAt("JHN", 1, 4), 3, true, true);
                  EXPECT_TRUE(TPassageHistory::SameVerse(m.IntLinWin->PassageRef, VerseAt("JHN", 1, 4)));

                  // A folder in the preset's place, and a preset removed while running, from the menu.
                  fs::create_directories(p.UserDir() + "Odd.pre");
                  LoadPresetByName("Odd", true);
                  EXPECT_EQ(p.notes.messages.back().text, "Odd.pre is damaged and was not loaded.");
                  std::ofstream(p.UserDir() + "Gone.pre") << "[OrgTxt]\n1=TR\n";
                  frmSettings->BuildPresetList();
                  fs::remove(p.UserDir() + "Gone.pre");
                  preSetClick("Gone");
                  EXPECT_EQ(p.notes.messages.back().text, "Gone.pre could not be found.");
                  EXPECT_EQ(Settings.ActivePreset, "NT");

                  // A name not listed, and a load while one runs, do nothing.
                  const std::size_t n = p.notes.messages.size();
                  std::ofstream(p.UserDir() + "Nobody.pre") << "[OrgTxt]\n1=TR\n";
                  LoadPresetByName("Nobody", true);
                  EXPECT_EQ(Settings.ActivePreset, "NT");
                  {
                      TFlagScope<bool> running(PresetLoadRunning, true);
                      LoadPresetByName("NT", true);
                  }
                  EXPECT_EQ(p.notes.messages.size(), n);
                  EXPECT_EQ(StartedProgram::Read(p.UserDir() + "OT.pre"), nul);
              }),
              0);
    EXPECT_EQ(StartedProgram::Read(p.UserDir() + "OT.pre"), std::string(64, '\0'));
}

// What the user applied in each page of the dialog (and the translation column
// that shows a new notes folder) after Exit and a new start, twice.
TEST(Settings, WhatWasAppliedComesBackAtEveryLaterStart) {
    StartedProgram first(kSample);
    test::ScriptedDialogs dialogs;
    const gfx::FontChoice glossFont{"DejaVu Serif", gfx::HeightFromPoints(14), 0x0000FF, false, false};
    const gfx::FontChoice noteFont{"DejaVu Sans Mono", gfx::HeightFromPoints(11), 0x008000, false, false};
    ASSERT_EQ(first.Run([&] {
                  TfrmSettings& d = *frmSettings;
                  TFrmVLKMain& m = *FrmVLKMain;
                  // File > Preferences: every page.
                  d.show();
                  ClickText(d.CLBselected, "Lemma");
                  d.CLBselected->item(3)->setCheckState(Qt::Unchecked);
                  Drag(d.CLBselected, 5, d.CLBselected, 1);  // transliteration second
                  d.CBautoload->click();
                  d.Tabs->setCurrentIndex(1);
                  const int n = IntLin->PendingLines.Count();
                  dialogs.fonts = {glossFont, noteFont};
                  emit d.StringGrid1->cellClicked(LineNamedPending("gloss"), 1);
                  emit d.StringGrid1->cellClicked(n + 1, 1);  // "tn  Notes"
                  d.StringGrid1->item(LineNamedPending("gloss"), 4)->setText("5");  // UpSpc
                  d.StringGrid2->item(0, 1)->setText("6");                          // "Int Top VSpace"
                  dialogs.colors = {0x123456u};
                  emit d.StringGrid3->cellClicked(0, 1);
                  dialogs.names = {std::string("Study"), std::string("Mine")};
                  d.findChild<QAction*>("NewVerseNote")->trigger();
                  d.findChild<QAction*>("NewStrongNote")->trigger();
                  const auto mine = d.CheckListBox1->findItems("Mine", Qt::MatchExactly);
                  ASSERT_EQ(mine.size(), 1);
                  mine.first()->setCheckState(Qt::Checked);
                  d.BtnSettingsOK->click();
                  // Shown again before the exit, the dialog still shows the tick applied;
                  // a tick taken away and cancelled is not kept.
                  d.show();
                  EXPECT_EQ(d.CheckListBox1->findItems("Mine", Qt::MatchExactly).first()->checkState(), Qt::Checked);
                  d.CheckListBox1->findItems("Notes", Qt::MatchExactly).first()->setCheckState(Qt::Unchecked);
                  d.BitBtn1->click();

                  // The translations window's "+" and the new notes folder in the new column.
                  m.TrnNoteWin->AddTrnItem->trigger();
                  QAction* study = nullptr;
                  for (QAction* a : m.TranslationItems)
                      if (a->text() == "Study") study = a;
                  ASSERT_NE(study, nullptr);
                  Shared.PointerWindow = 2;
                  Shared.LastTrnLine = 2;
                  study->trigger();
                  m.Action("actExit")->trigger();
              }),
              0);
    for (int start = 2; start <= 3; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        StartedProgram again(first.dir);
        ASSERT_EQ(again.Run([&] {
                      TFrmVLKMain& m = *FrmVLKMain;
                      EXPECT_EQ(Settings.ActivePreset, "NT");
                      std::vector<std::string> lines;
                      std::vector<bool> shown;
                      for (int L = 0; L < IntLin->Lines.Count(); ++L) {
                          const std::string& f = IntLin->Lines.Line(L).FileName;
                          lines.push_back(f.substr(0, f.find('.')));
                          shown.push_back(IntLin->Lines.Line(L).Visible);
                      }
                      EXPECT_EQ(lines, (std::vector<std::string>{"TR", "transliteration", "gloss", "strong", "Lemma",
                                                                 "Parsing"}));
                      EXPECT_EQ(shown, (std::vector<bool>{true, true, true, true, false, true}));
                      const TslFont& f = IntLin->Lines.Line(test::LineNamed("gloss.wl")).Fonts[0];
                      EXPECT_EQ(f.Name, glossFont.Name);
                      EXPECT_EQ(f.Height, glossFont.Height);
                      EXPECT_EQ(f.Color, glossFont.Color);
                      EXPECT_EQ(f.dyH, 5);
                      EXPECT_EQ(IntLin->Lines.Layout.dyFirst[0], 6);
                      EXPECT_FALSE(Settings.AutoPresetLoad);
                      EXPECT_EQ(NoteFonts[0].Name.str(), noteFont.Name);
                      EXPECT_EQ(NoteFonts[0].Color, noteFont.Color);
                      EXPECT_EQ(Settings.Colors[0], 0x123456u);
                      // The Strong's-notes folder ticked, in the dialog and in the note window's menu.
                      for (const char* folder : {"Mine", "Notes"}) {
                          const auto item = frmSettings->CheckListBox1->findItems(folder, Qt::MatchExactly);
                          ASSERT_EQ(item.size(), 1) << folder;
                          EXPECT_EQ(item.first()->checkState(), Qt::Checked) << folder;
                      }
                      bool ticked = false;
                      for (QAction* a : FrmSNote->NotesMenu->actions()) ticked = ticked || (a->text() == "Mine" && a->isChecked());
                      EXPECT_TRUE(ticked);
                      // The second column of the translations window shows the notes folder.
                      EXPECT_EQ(m.TrnNoteWin->LineCount, 2);
                      EXPECT_EQ(TrnNotes[2][2].ColName.str(), "Study");
                      EXPECT_EQ(TrnNotes[2][2].Kind, 'N');
                      m.Action("actExit")->trigger();
                  }),
                  0);
    }
}

// Applied under the Old Testament's preset (loaded for Genesis): back with it
// at the next starts, whichever testament the start passage is in, and the
// New Testament's preset keeps its own lines.
TEST(Settings, WhatWasAppliedUnderTheOtherTestamentsPresetComesBackWithIt) {
    StartedProgram first(kSample);
    auto lemmaShown = [] {
        const int L = test::LineNamed("Lemma.wl");
        return L > 0 && IntLin->Lines.Line(L).Visible;
    };
    ASSERT_EQ(first.Run([&] {
                  FrmVLKMain->GotoPosition(VerseAt("GEN", 1, 1), 3, true, true);
                  ASSERT_EQ(Settings.ActivePreset, "OT");
                  TfrmSettings& d = *frmSettings;
                  d.show();
                  const auto lemma = d.CLBselected->findItems("Lemma", Qt::MatchExactly);
                  ASSERT_EQ(lemma.size(), 1);
                  lemma.first()->setCheckState(Qt::Unchecked);
                  d.BtnSettingsOK->click();
                  EXPECT_EQ(IntLin->TextName, "WLC");
                  EXPECT_FALSE(lemmaShown());
                  FrmVLKMain->Action("actExit")->trigger();
              }),
              0);
    for (const char* startIn : {"GEN", "JHN"}) {
        SCOPED_TRACE(startIn);
        StartedProgram again(first.dir);
        ASSERT_EQ(again.Run([&] {
                      TFrmVLKMain& m = *FrmVLKMain;
                      if (std::string(startIn) == "GEN") {
                          EXPECT_EQ(Settings.ActivePreset, "OT");
                          EXPECT_EQ(IntLin->TextName, "WLC");
                          EXPECT_FALSE(lemmaShown());
                          m.GotoPosition(VerseAt("JHN", 1, 1), 3, true, true);
                          EXPECT_EQ(IntLin->TextName, "TR");
                          EXPECT_TRUE(lemmaShown());
                      } else {
                          EXPECT_EQ(Settings.ActivePreset, "NT");
                          EXPECT_TRUE(lemmaShown());
                          m.GotoPosition(VerseAt("GEN", 1, 1), 3, true, true);
                          EXPECT_EQ(IntLin->TextName, "WLC");
                          EXPECT_FALSE(lemmaShown());
                          m.GotoPosition(VerseAt("JHN", 1, 1), 3, true, true);
                      }
                      m.Action("actExit")->trigger();
                  }),
                  0);
    }
}

} // namespace
} // namespace vlk
