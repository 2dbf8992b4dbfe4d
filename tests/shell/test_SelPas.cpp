// The passage selector on the started program: book lists, typed and clicked
// passages, bookmarks across restarts, the held bookmarks press and the
// automatic testament preset.
#include "platform/core/Files.h"
#include "platform/core/IniStore.h"
#include "render/CIntLinWin.h"
#include "render/Csettings.h"
#include "shell/UStartUp.h"
#include "shell/Ufmain.h"
#include "shell/ufSelPas.h"
#include "render/CRangePanel.h"
#include "search/ufSrchText.h"
#include "store/UTypes.h"
#include "tests/render/GrabImage.h"
#include "tests/shell/SelectorDriver.h"
#include "tests/support/StartedProgram.h"
#include "tests/support/WholeText.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <tuple>

namespace vlk {
namespace {

using test::StartedProgram;
using test::VerseAt;
using test::ClickItem;
using test::Trigger;
using test::TypeReference;
namespace fs = std::filesystem;

const std::string kSample = VLK_SAMPLE_DATA_DIR;

bool SameVerse(const TVerseRef& a, const TVerseRef& b) { return TPassageHistory::SameVerse(a, b); }

QString Current(QListWidget* l) { return l->currentItem() ? l->currentItem()->text() : QString(); }

TEST(SelPas, TypedAndClickedPassagesAndBookmarksAcrossRestarts) {
    StartedProgram p(kSample);
    ASSERT_EQ(p.Run([&] {
                  TFrmVLKMain& m = *FrmVLKMain;
                  TFrmSelPas& s = *FrmSelPas;
                  ASSERT_TRUE(SameVerse(m.IntLinWin->PassageRef, VerseAt("JHN", 1, 1)));

                  Trigger("actNT");
                  EXPECT_TRUE(s.isVisible());
                  // The books of the selector's text (translation 1): the sample holds John and Genesis.
                  EXPECT_EQ(Current(s.ListBox1), " John");
                  EXPECT_EQ(s.ListBox1->count(), 1);
                  TypeReference(s, "jn 1:14");
                  EXPECT_FALSE(s.isVisible());
                  EXPECT_TRUE(SameVerse(m.IntLinWin->PassageRef, VerseAt("JHN", 1, 14)));
                  EXPECT_TRUE(SameVerse(CurrentRef, VerseAt("JHN", 1, 14)));
                  EXPECT_EQ(ClickMode, 7);
                  ASSERT_EQ(s.BookmarkRefs().size(), 1u);
                  EXPECT_TRUE(SameVerse(s.BookmarkRefs()[0], VerseAt("JHN", 1, 14)));
                  EXPECT_TRUE(s.ListBox4->item(0)->text().startsWith("And the Word was made flesh"))
                      << s.ListBox4->item(0)->text().toStdString();

                  // Chapter and verse by clicks.
                  Trigger("actNT");
                  ClickItem(s.ListBox2, "1");
                  EXPECT_EQ(s.Edit1->text(), "John 1:");
                  ClickItem(s.ListBox3, "3");
                  EXPECT_FALSE(s.isVisible());
                  EXPECT_TRUE(SameVerse(m.IntLinWin->PassageRef, VerseAt("JHN", 1, 3)));

                  // Accepting a passage already listed puts it at the top again.
                  Trigger("actNT");
                  TypeReference(s, "john 1:14");
                  const std::vector<TVerseRef> marks = s.BookmarkRefs();
                  ASSERT_EQ(marks.size(), 3u);
                  EXPECT_TRUE(SameVerse(marks[0], VerseAt("JHN", 1, 14)));
                  EXPECT_TRUE(SameVerse(marks[1], VerseAt("JHN", 1, 3)));
                  EXPECT_TRUE(SameVerse(marks[2], VerseAt("JHN", 1, 14)));

                  // A click on a bookmark goes there and keeps its place.
                  Trigger("actBookMarks");
                  EXPECT_TRUE(s.ListBox4->isVisible());
                  EXPECT_FALSE(s.ListBox1->isVisible());
                  ClickItem(s.ListBox4, s.ListBox4->item(1)->text());
                  EXPECT_TRUE(SameVerse(m.IntLinWin->PassageRef, VerseAt("JHN", 1, 3)));
                  EXPECT_EQ(s.BookmarkRefs().size(), 3u);
              }),
              0);
    const IniStore ini(p.UserDir() + "VLK.ini");
    EXPECT_EQ(ini.ReadString("Bookmarks", "1bks", ""), "JHN");
    EXPECT_EQ(ini.ReadInteger("Bookmarks", "1vs", 0), 14);
    EXPECT_EQ(ini.ReadInteger("Bookmarks", "2vs", 0), 3);

    // A second start lists them again, with their texts.
    ASSERT_EQ(p.Run([&] {
                  const std::vector<TVerseRef> marks = FrmSelPas->BookmarkRefs();
                  ASSERT_EQ(marks.size(), 3u);
                  EXPECT_TRUE(SameVerse(marks[1], VerseAt("JHN", 1, 3)));
                  EXPECT_EQ(marks[1].BookAbbrev.str(), "John");
                  EXPECT_TRUE(FrmSelPas->ListBox4->item(1)->text().startsWith("All things were made by him"));
              }),
              0);
}

TEST(SelPas, OtherTestamentOneChapterBooksAndUnknownBooks) {
    StartedProgram p(kSample);
    ASSERT_EQ(p.Run([&] {
                  TFrmSelPas& s = *FrmSelPas;
                  Trigger("actOT");
                  EXPECT_EQ(Current(s.ListBox1), " Genesis");
                  EXPECT_EQ(s.ListBox1->count(), 1);
                  EXPECT_EQ(s.ListMode, 1);

                  // A book of the other testament switches the lists first.
                  s.Edit1->setFocus();
                  s.Edit1->clear();
                  QTest::keyClicks(s.Edit1, "jn 1:5");
                  EXPECT_EQ(s.ListMode, 2);
                  EXPECT_EQ(Current(s.ListBox1), " John");
                  EXPECT_EQ(Current(s.ListBox2), "1");
                  EXPECT_EQ(Current(s.ListBox3), "5");
                  EXPECT_EQ(s.Label1->text(), "John");

                  // An unknown book: lists unchanged, empty name label; Enter takes
                  // nothing from the lists in its place and says why.
                  s.Edit1->clear();
                  QTest::keyClicks(s.Edit1, "Mat5:3");
                  EXPECT_EQ(s.Label1->text(), "");
                  EXPECT_EQ(Current(s.ListBox1), " John");
                  QTest::keyClick(s.Edit1, Qt::Key_Return);
                  EXPECT_TRUE(SameVerse(FrmVLKMain->IntLinWin->PassageRef, VerseAt("JHN", 1, 1)));
                  EXPECT_EQ(s.Label1->text(), "No book is called \"Mat5:3\".");
                  EXPECT_TRUE(s.isVisible());
                  // Corrected, it goes there.
                  s.Edit1->clear();
                  QTest::keyClicks(s.Edit1, "jn 1:5");
                  QTest::keyClick(s.Edit1, Qt::Key_Return);
                  EXPECT_TRUE(SameVerse(FrmVLKMain->IntLinWin->PassageRef, VerseAt("JHN", 1, 5)));

                  // Enter on a book of one chapter (the sample's John) goes straight to the verse box.
                  Trigger("actNT");
                  s.ListBox1->setFocus();
                  QTest::keyClick(s.ListBox1, Qt::Key_Return);
                  EXPECT_EQ(s.ListBox2->count(), 1);
                  EXPECT_EQ(s.focusWidget(), s.ListBox3);
                  EXPECT_TRUE(s.ListBox3->isVisible());
                  s.hide();
              }),
              0);
}

// A typed reference that names no verse the lists hold moves nothing, says
// why in the name label and keeps the typed text for correction, whether the
// passage goes to the main view or into a tool form's range field.
TEST(SelPas, ATypedPassageTheTextLacksMovesNothingAndSaysWhy) {
    StartedProgram p(kSample);
    ASSERT_EQ(p.Run([&] {
                  TFrmVLKMain& m = *FrmVLKMain;
                  TFrmSelPas& s = *FrmSelPas;
                  TFrmSearchText& w = *FrmSearchText;
                  struct Case {
                      const char* typed;
                      const char* why;
                  };
                  const Case cases[] = {
                      {"jn 1:51", "John 1 has 18 verses."},
                      {"jn 1:0", "John 1 has 18 verses."},
                      {"jn 3:16", "John has 1 chapter."},
                      {"mat 5:3", "Matthew is not in this text."},
                      {"Mat5:3", "No book is called \"Mat5:3\"."},
                      // Once went to 1:5 without a word.
                      {"jn 1:5x", "John 1:5 has no part x."},
                      {"jn 1:5-7", "\"-7\" after John 1:5 is not understood."},
                  };
                  const auto open = [&](bool rangeField) {
                      if (rangeField)
                          test::OpenForRangeField(w);
                      else
                          Trigger("actNT");
                  };
                  for (const bool rangeField : {false, true}) {
                      SCOPED_TRACE(rangeField ? "range field" : "passage");
                      const TVerseRef start = w.RangePanel1->StartRef;
                      for (const Case& c : cases) {
                          SCOPED_TRACE(c.typed);
                          open(rangeField);
                          ASSERT_TRUE(s.isVisible());
                          const std::size_t marks = s.BookmarkRefs().size();
                          TypeReference(s, c.typed);
                          EXPECT_TRUE(s.isVisible());
                          EXPECT_EQ(s.Label1->text().toStdString(), c.why);
                          EXPECT_TRUE(test::ShowsWholeText(*s.Label1));
                          EXPECT_EQ(s.Edit1->text().toStdString(), c.typed);
                          EXPECT_TRUE(SameVerse(m.IntLinWin->PassageRef, VerseAt("JHN", 1, 1)));
                          EXPECT_TRUE(SameVerse(w.RangePanel1->StartRef, start));
                          EXPECT_EQ(s.BookmarkRefs().size(), marks);
                          if (!rangeField && &c == &cases[0]) test::SaveGrab(s, "selector-verse-the-chapter-lacks");
                          if (!rangeField && c.typed == std::string("jn 1:5-7")) test::SaveGrab(s, "selector-not-understood");
                          s.hide();
                      }
                      // A verse the chapter holds is taken.
                      open(rangeField);
                      TypeReference(s, "jn 1:17");
                      EXPECT_FALSE(s.isVisible());
                      if (rangeField) EXPECT_TRUE(SameVerse(w.RangePanel1->StartRef, VerseAt("JHN", 1, 17)));
                      else EXPECT_TRUE(SameVerse(m.IntLinWin->PassageRef, VerseAt("JHN", 1, 17)));
                      m.GotoPosition(VerseAt("JHN", 1, 1), 3, true, true);
                  }
                  w.hide();

                  // Numbers are read as written, in either testament (the Hebrew
                  // text's preset comes with Genesis) and up to the last verse.
                  for (const auto& [typed, code, verse] : {std::tuple{"jn 1:07", "JHN", 7}, {"jn 01:018", "JHN", 18},
                                                           {"gen 1:03", "GEN", 3}, {"gen 1:5 ", "GEN", 5}}) {
                      SCOPED_TRACE(typed);
                      Trigger(code == std::string("JHN") ? "actNT" : "actOT");
                      TypeReference(s, typed);
                      EXPECT_FALSE(s.isVisible());
                      EXPECT_TRUE(SameVerse(m.IntLinWin->PassageRef, VerseAt(code, 1, verse)));
                  }
                  Trigger("actOT");
                  TypeReference(s, "gen 1:3z");
                  EXPECT_EQ(s.Label1->text().toStdString(), "Genesis 1:3 has no part z.");
                  EXPECT_TRUE(SameVerse(m.IntLinWin->PassageRef, VerseAt("GEN", 1, 5)));
                  s.hide();
              }),
              0);
}

// Fault: opened from a range field's passage menu, the selector showed without
// the keyboard, so the keys typed next went to the form below (and on to the
// main window's passage).
TEST(SelPas, TheRangeFieldsMenuGivesTheSelectorTheKeyboard) {
    StartedProgram p(kSample);
    ASSERT_EQ(p.Run([&] {
                  TFrmSelPas& s = *FrmSelPas;
                  auto* menu = FrmVLKMain->findChild<QMenu*>(QStringLiteral("pmPassage"));
                  ASSERT_NE(menu, nullptr);
                  for (const char* item : {"&NT", "&OT"}) {
                      SCOPED_TRACE(item);
                      FrmVLKMain->activateWindow();
                      QApplication::processEvents();
                      for (QAction* a : menu->actions())
                          if (a->text() == QLatin1String(item)) a->trigger();
                      QApplication::processEvents();
                      EXPECT_TRUE(s.isVisible());
                      EXPECT_EQ(QApplication::activeWindow(), &s);
                      EXPECT_EQ(QApplication::focusWidget(), s.ListBox1);
                      s.hide();
                  }
              }),
              0);
}

TEST(SelPas, HeldBookmarksPressJumpsOnlyAfterMovingIntoTheList) {
    StartedProgram p(kSample);
    ASSERT_EQ(p.Run([&] {
                  TFrmVLKMain& m = *FrmVLKMain;
                  TFrmSelPas& s = *FrmSelPas;
                  for (const TVerseRef& r : {VerseAt("JHN", 1, 10), VerseAt("JHN", 1, 12)}) {
                      s.ChosenRef = r;
                      s.ChosenRef.BookAbbrev = "John";
                      s.AddBookmarkEntry(true);
                  }
                  Trigger("actBookMarks");
                  QApplication::processEvents();
                  s.ListBox4->doItemsLayout();
                  const QPoint second = s.ListBox4->visualItemRect(s.ListBox4->item(1)).center();

                  // Released at once: the gesture that opened the menu ends, nothing happens.
                  s.StartHeldPress();
                  QTest::mouseRelease(s.ListBox4->viewport(), Qt::LeftButton, {}, second);
                  EXPECT_TRUE(SameVerse(m.IntLinWin->PassageRef, VerseAt("JHN", 1, 1)));
                  EXPECT_TRUE(s.isVisible());

                  // Moved into the list and released on an entry: goes there.
                  s.StartHeldPress();
                  QTest::mouseMove(s.ListBox4->viewport(), second);
                  QMouseEvent move(QEvent::MouseMove, second, s.ListBox4->viewport()->mapToGlobal(second),
                                   Qt::NoButton, Qt::LeftButton, {});
                  QApplication::sendEvent(s.ListBox4->viewport(), &move);
                  QTest::mouseRelease(s.ListBox4->viewport(), Qt::LeftButton, {}, second);
                  EXPECT_TRUE(SameVerse(m.IntLinWin->PassageRef, VerseAt("JHN", 1, 10)));
                  EXPECT_FALSE(s.isVisible());

                  // F10 bookmarks the passage shown, at the top.
                  m.GotoPosition(VerseAt("JHN", 1, 9), 3, true, true);
                  QTest::keyClick(m.IntLinWin->PaintBox, Qt::Key_F10);
                  ASSERT_EQ(s.BookmarkRefs().size(), 3u);
                  EXPECT_TRUE(SameVerse(s.BookmarkRefs()[0], VerseAt("JHN", 1, 9)));
              }),
              0);
}

TEST(SelPas, OtherTestamentLoadsItsPresetOnce) {
    StartedProgram p(kSample);
    ASSERT_EQ(p.Run([&] {
                  TFrmVLKMain& m = *FrmVLKMain;
                  TFrmSelPas& s = *FrmSelPas;
                  ASSERT_EQ(Settings.ActivePreset, "NT");
                  ASSERT_TRUE(Settings.AutoPresetLoad);
                  int loads = 0;
                  const auto load = m.LoadPresetByName;
                  m.LoadPresetByName = [&](const std::string& n, bool t) {
                      ++loads;
                      load(n, t);
                  };
                  Trigger("actOT");
                  TypeReference(s, "gen 1:3");
                  EXPECT_EQ(loads, 1);
                  EXPECT_EQ(Settings.ActivePreset, "OT");
                  EXPECT_EQ(IntLin->TextName, "WLC");
                  EXPECT_TRUE(SameVerse(m.IntLinWin->PassageRef, VerseAt("GEN", 1, 3)));
                  EXPECT_FALSE(PresetLoadRunning);

                  Trigger("actOT");
                  TypeReference(s, "gen 1:5");
                  EXPECT_EQ(loads, 1);
                  EXPECT_TRUE(SameVerse(m.IntLinWin->PassageRef, VerseAt("GEN", 1, 5)));
              }),
              0);
}

// A testament preset named in other letters than its file is loaded once;
// the names compared exactly then agree, so the next passages load nothing.
TEST(SelPas, TestamentPresetInOtherLettersLoadsOnce) {
    StartedProgram p(kSample);
    const std::string factory = p.dir.Path() + "Default.ini/VLK.ini";
    std::string ini = StartedProgram::Read(factory);
    const std::size_t at = ini.find("presetOT=OT");
    ASSERT_NE(at, std::string::npos);
    ini.replace(at, 11, "presetOT=ot");
    std::ofstream(factory, std::ios::binary | std::ios::trunc) << ini;
    ASSERT_EQ(p.Run([&] {
                  TFrmVLKMain& m = *FrmVLKMain;
                  TFrmSelPas& s = *FrmSelPas;
                  int loads = 0;
                  const auto load = m.LoadPresetByName;
                  m.LoadPresetByName = [&](const std::string& n, bool t) {
                      ++loads;
                      load(n, t);
                  };
                  for (const char* passage : {"gen 1:3", "gen 1:5", "gen 1:4"}) {
                      Trigger("actOT");
                      TypeReference(s, passage);
                  }
                  EXPECT_EQ(loads, 1);
                  EXPECT_TRUE(EqualsNoCase(Settings.ActivePreset, "OT")) << Settings.ActivePreset;
                  EXPECT_EQ(Settings.ActiveOTPreset, Settings.ActivePreset);
                  EXPECT_EQ(IntLin->TextName, "WLC");
                  EXPECT_TRUE(SameVerse(m.IntLinWin->PassageRef, VerseAt("GEN", 1, 4)));
              }),
              0);
}

// John 1:1, 1:14 and Genesis 1:1 picked with the selector, Back twice, then
// Genesis again: Back leads at once to the passage it was picked from, not only
// once the pick has been shown long enough to become an entry; the entries
// newer than the one it was picked from stay ahead. Back pressed before a pick
// became an entry leads to the entry the pick was made from, and the pick is
// not recorded later at another place.
TEST(SelPas, BackAndForwardAfterAPickInTheMiddleOfTheHistory) {
    StartedProgram p(kSample);
    ASSERT_EQ(p.Run([&] {
                  TFrmVLKMain& m = *FrmVLKMain;
                  TFrmSelPas& s = *FrmSelPas;
                  // The passage stays on the screen until it is an entry.
                  auto dwell = [&] {
                      if (m.TimerAddHistory->isActive()) m.TimerAddHistoryTimer();
                  };
                  auto shown = [&](const char* code, int c, int v) {
                      return SameVerse(CurrentRef, VerseAt(code, c, v)) &&
                             SameVerse(m.IntLinWin->PassageRef, VerseAt(code, c, v));
                  };
                  dwell();
                  Trigger("actNT");
                  TypeReference(s, "jn 1:14");
                  dwell();
                  Trigger("actOT");
                  TypeReference(s, "gen 1:1");
                  dwell();
                  m.tb_Back->trigger();
                  m.tb_Back->trigger();
                  ASSERT_TRUE(shown("JHN", 1, 1));
                  EXPECT_FALSE(m.tb_Back->isEnabled());
                  EXPECT_TRUE(m.tb_Forward->isEnabled());

                  Trigger("actOT");
                  TypeReference(s, "gen 1:1");
                  ASSERT_TRUE(shown("GEN", 1, 1));
                  EXPECT_TRUE(m.tb_Back->isEnabled());
                  EXPECT_TRUE(m.tb_Forward->isEnabled());
                  m.tb_Back->trigger();
                  EXPECT_TRUE(shown("JHN", 1, 1));
                  m.tb_Forward->trigger();
                  EXPECT_TRUE(shown("GEN", 1, 1));
                  m.tb_Forward->trigger();
                  EXPECT_TRUE(shown("JHN", 1, 14));  // the forward part was kept
                  const int entries = m.History.Count();

                  // Back right after a pick.
                  Trigger("actNT");
                  TypeReference(s, "jn 1:5");
                  m.tb_Back->trigger();
                  EXPECT_TRUE(shown("JHN", 1, 14));
                  dwell();
                  EXPECT_EQ(m.History.Count(), entries + 1);
                  EXPECT_TRUE(SameVerse(m.History.At(m.History.Index()), VerseAt("JHN", 1, 14)));
                  m.tb_Forward->trigger();
                  EXPECT_TRUE(shown("JHN", 1, 5));
              }),
              0);
}

} // namespace
} // namespace vlk
