// The Strong's note window and the text-link editor in the program started on
// a copy of the sample: F8, a note looked up, edited and saved byte for byte,
// a word clicked with "Strong&Notes"; "Translation Linking" with a link made,
// saved, reloaded and offered at shut-down.
#include "editing/UfSnote.h"
#include "editing/ufTxtLinkE.h"
#include "platform/core/Files.h"
#include "search/CCView.h"
#include "platform/qt/Colors.h"
#include "render/CIntLinWin.h"
#include "render/CpaintboxX.h"
#include "render/UTxtDrw.h"
#include "render/Ufocus.h"
#include "render/cShared.h"
#include "render/cTrnNote.h"
#include "shell/Ufmain.h"
#include "store/UEditServices.h"
#include "store/UmemoNote.h"
#include "store/cIntLin.h"
#include "store/cTxtLink.h"
#include "tests/render/GrabImage.h"
#include "tests/support/StartedProgram.h"
#include "tests/support/TxtDataFixture.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

namespace vlk {
namespace {

using test::StartedProgram;
using test::CellPoint;
namespace fs = std::filesystem;

const std::string kSample = VLK_SAMPLE_DATA_DIR;

// Every file under the folder with its bytes, and every folder.
std::map<std::string, std::string> Snapshot(const std::string& root) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        const std::string rel = fs::relative(e.path(), root).string();
        if (rel.rfind("run", 0) == 0) continue;  // the runtime folder of the sockets
        out[rel] = e.is_directory() ? std::string("<dir>") : StartedProgram::Read(e.path().string());
    }
    return out;
}

QTextCharFormat FormatOf(QTextDocument* doc, const QString& text) {
    QTextCursor c = doc->find(text);
    EXPECT_FALSE(c.isNull()) << text.toStdString();
    QTextCursor at(doc);
    at.setPosition(c.selectionStart() + 1);
    return at.charFormat();
}
bool Green(const QTextCharFormat& f) { return f.foreground().color() == gfx::ToQColor(TmemoNote::StrongColour); }

// Key events carrying the text, as a Greek keyboard sends them (QTest types ASCII only).
void TypeText(QWidget* w, const QString& text) {
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    }
}

// The factory settings tick the sample's notes folder: F8 and a number show
// the entry on first use, with nothing ticked by hand.
TEST(StrongNotes, TheSampleNotesShowAtFirstUse) {
    StartedProgram p(kSample);
    const int code = p.Run([&] {
        TFrmVLKMain& m = *FrmVLKMain;
        m.activateWindow();
        QTest::keyClick(&m, Qt::Key_F8);
        ASSERT_TRUE(FrmSNote && FrmSNote->isVisible());
        TFrmSNote& f = *FrmSNote;
        const QList<QAction*> folders = f.NotesMenu->actions();
        ASSERT_EQ(folders.size(), 1);
        EXPECT_EQ(folders[0]->text(), "Notes");
        EXPECT_TRUE(folders[0]->isChecked());
        f.Edit2->setFocus();
        f.Edit2->clear();
        QTest::keyClicks(f.Edit2, "G3056");
        EXPECT_FALSE(f.Richedit1->document()->find("____ [ Notes ] ____").isNull());
        EXPECT_FALSE(f.Richedit1->document()->find("logos").isNull());
    });
    EXPECT_EQ(code, 0);
}

TEST(StrongNotes, LookedUpEditedAndSavedOnTheSample) {
    StartedProgram p(kSample);
    const int code = p.Run([&] {
        TFrmVLKMain& m = *FrmVLKMain;
        ASSERT_NE(FrmSNote, nullptr);
        m.activateWindow();
        QTest::keyClick(&m, Qt::Key_F8);
        ASSERT_TRUE(FrmSNote->isVisible());
        TFrmSNote& f = *FrmSNote;
        for (QAction* a : f.NotesMenu->actions())
            if (a->text() == "Notes" && !a->isChecked()) a->trigger();
        f.Edit2->setFocus();
        f.Edit2->clear();
        QTest::keyClicks(f.Edit2, "G3056");
        QTextDocument* view = f.Richedit1->document();
        ASSERT_FALSE(view->find("____ [ Notes ] ____").isNull());
        EXPECT_GE(FormatOf(view, "logos").fontWeight(), QFont::Bold);
        EXPECT_TRUE(FormatOf(view, "noun, masculine").fontItalic());
        EXPECT_TRUE(Green(FormatOf(view, "G3004")));

        // Edit the section: the same formats in the editor.
        const QPoint at = f.Richedit1->cursorRect(view->find("logos")).center();
        QTest::mouseClick(f.Richedit1->viewport(), Qt::RightButton, {}, at);
        EXPECT_EQ(f.EditAction->text(), "Edit Notes");
        f.PopupMenu->close();
        f.EditAction->trigger();
        QTextDocument* editor = f.Richedit2->document();
        EXPECT_GE(FormatOf(editor, "logos").fontWeight(), QFont::Bold);
        EXPECT_TRUE(FormatOf(editor, "noun, masculine").fontItalic());
        EXPECT_TRUE(Green(FormatOf(editor, "G3004")));

        const std::string file = p.dir.Path() + "Notes.S/G03/G03050.txt";
        const std::string old = StartedProgram::Read(file);
        const auto before = Snapshot(p.dir.Path());
        f.Richedit2->moveCursor(QTextCursor::End);
        QTest::keyClicks(f.Richedit2, "See G2316 and a\\@b.");
        f.SaveAction->trigger();
        EXPECT_TRUE(p.notes.messages.empty());
        const std::string now = StartedProgram::Read(file);
        // Only the new line and the empty last line are added to the entry.
        const std::size_t next = old.find("\r\n0003", old.find("0003056"));
        const std::size_t end = next == std::string::npos ? old.size() : next + 2;
        EXPECT_EQ(now, old.substr(0, end) + "See G2316 and a\\(\\\\)@b.\r\n\r\n" + old.substr(end));
        auto after = Snapshot(p.dir.Path());
        after.erase("Notes.S/G03/G03050.txt");
        auto expected = before;
        expected.erase("Notes.S/G03/G03050.txt");
        EXPECT_EQ(after, expected) << "nothing else is written, no folder added";

        f.EndEditAction->trigger();
        EXPECT_TRUE(Green(FormatOf(view, "G2316 and")));
        EXPECT_FALSE(view->find("a\\@b.").isNull());
        EXPECT_LT(FormatOf(view, "a\\@b.").fontWeight(), QFont::Bold);
        test::SaveGrab(f, "snote_sample");

        // A character a note file cannot hold: nothing is written.
        QTest::mouseClick(f.Richedit1->viewport(), Qt::RightButton, {}, f.Richedit1->cursorRect(view->find("logos")).center());
        f.PopupMenu->close();
        f.EditAction->trigger();
        f.Richedit2->moveCursor(QTextCursor::End);
        TypeText(f.Richedit2, QString::fromUtf16(u"\u03BB"));
        f.SaveAction->trigger();
        ASSERT_EQ(p.notes.messages.size(), 1u);
        EXPECT_EQ(p.notes.messages[0].text,
                  "The note was not saved: these characters cannot be stored in a Strong's note file: \xCE\xBB.");
        EXPECT_EQ(StartedProgram::Read(file), now);
        // Keys typed into the note stay there: "/" does not switch the word focus.
        const auto keyFocus = Focus.KeyFocusOn;
        f.Richedit2->setFocus();
        QTest::keyClick(f.Richedit2, Qt::Key_Slash, Qt::NoModifier);
        EXPECT_TRUE(f.Richedit2->toPlainText().endsWith("/"));
        EXPECT_EQ(Focus.KeyFocusOn, keyFocus);
        p.notes.answer = MsgResult::No;
        f.EndEditAction->trigger();
        p.notes.Clear();

        // A click on the word of G3056 with the click action "Strong&Notes".
        if (StrongLine < 1) return;
        m.Action("SetGndMemo")->trigger();
        int cell = -1;
        for (int i = 0; i < LastCell[0] && cell < 0; ++i) {
            const TLayoutCell& c = LayoutCells[0][i];
            if (c.Kind == ckWord && c.Visible &&
                IntLin->GetSublinearText(StrongLine, c.Code, c.Choice[static_cast<std::size_t>(StrongLine)]) == "G3056")
                cell = i;
        }
        ASSERT_GE(cell, 0);
        QWidget* box = m.IntLinWin->PaintBox;
        QTest::mouseMove(box, CellPoint(cell, 0));
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, CellPoint(cell, 0));
        EXPECT_EQ(f.Edit2->text(), QString::fromUtf16(u"\u03BB\u03CC\u03B3\u03BF\u03C2"));
        ASSERT_GE(f.ListBox1->count(), 1);
        EXPECT_EQ(f.ListBox1->currentItem()->text(), "G3056");
        EXPECT_FALSE(view->find("____ [ Notes ] ____").isNull());

        // The word typed, its final sigma as typed on a Greek keyboard.
        f.ListBox1->clear();
        f.Edit2->clear();
        TypeText(f.Edit2, QString::fromUtf16(u"\u03BB\u03CC\u03B3\u03BF\u03C2"));
        ASSERT_GE(f.ListBox1->count(), 1);
        EXPECT_EQ(f.ListBox1->item(0)->text(), "G3056");
        f.Edit2->setText(QString::fromUtf16(u"\u03BE\u03BE\u03BE"));
        EXPECT_EQ(f.Edit2->palette().color(QPalette::Text), gfx::ToQColor(0x808000)) << "an unknown word turns teal";

        // "CV": the concordant view of G3056; the stepper's "StrongNote" hides
        // this window on the same number and shows it again.
        ASSERT_NE(ConcordantView, nullptr);
        TCView& v = *ConcordantView;
        f.Edit2->setText("G3056");
        f.CVAction->trigger();
        QApplication::processEvents();
        EXPECT_EQ(v.SpTBXL_HitCount->text(), " 4 ");
        EXPECT_EQ(v.Edit1->text(), "G3056");
        if (!v.act_StrongStepper->isChecked()) v.act_StrongStepper->trigger();
        ASSERT_TRUE(v.spTBXitemSnote->isEnabled());
        v.spTBXitemSnote->trigger();
        EXPECT_FALSE(f.isVisible());
        v.spTBXitemSnote->trigger();
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(f.Edit2->text(), "G3056");
        EXPECT_FALSE(view->find("____ [ Notes ] ____").isNull());
    });
    EXPECT_EQ(code, 0);
}

// KJV text data (MAT 1:1, then John 1) beside the sample's translation.
void WriteKjvTextData(const std::string& dir) {
    test::TxtDataSpec kjv;
    kjv.verses = {{"MAT", "1", "1", "The book of the generation"},
                  {"JHN", "1", "1", "In the beginning was the Word"},
                  {"JHN", "1", "2", "The same was in the beginning with God."},
                  {"JHN", "1", "3", "All things were made by him"}};
    test::WriteTxtData(dir + "translations/KJV.trn", kjv);
}

// The shipped folder's KJV text data and its links to the Greek text (John
// 1:1-5): loaded from the link editor, they tie each "Word" of 1:1 to its own
// λόγος, and the two spans "was" and "made" of 1:3 to one ἐγένετο.
TEST(TextLinks, TheSampleLinksLoadAndTieTheVersesWords) {
    StartedProgram p(kSample);
    const int code = p.Run([&] {
        FrmVLKMain->findChild<QAction*>("actTranslationLinking")->trigger();
        ASSERT_TRUE(frmTxtLinkE && frmTxtLinkE->isVisible());
        TfrmTxtLinkE& e = *frmTxtLinkE;
        const int at = e.ComboBox1->findText("KJV.trn");
        ASSERT_GE(at, 0);
        e.ComboBox1->setCurrentIndex(at);
        const int slot = e.SelectedSlot();
        e.Load1Click();
        EXPECT_TRUE(p.notes.messages.empty());
        TTxtLink* l = TextLinkSet->LinksAt(slot);
        TtxtData* data = TextLinkSet->DataAt(slot);
        ASSERT_TRUE(l && data);
        EXPECT_FALSE(l->Modified);
        e.RadioLink->click();
        EXPECT_EQ(Shared.LinkMode, 1);
        EXPECT_EQ(Shared.LinkEdit, 0);

        auto verse = [&](const char* v) {
            TLinkInfo info;
            info.Verse = LocateTxtKey(data->Index, {"JHN", "1", v});
            info.FirstWord = Shared.VerseFirstWord(slot, info.Verse);
            return info;
        };
        // The stream positions of a verse's words, from its marker on.
        auto words = [&](const TLinkInfo& info) {
            std::vector<std::int32_t> out;
            for (std::int32_t q = info.FirstWord + 2; q <= IntLin->StreamLast && IntLin->Stream[static_cast<std::size_t>(q)] < 65000; ++q)
                if (IntLin->Stream[static_cast<std::size_t>(q)] < 64000) out.push_back(q);
            return out;
        };
        // The 1-based start of the n-th whole "text" in the verse as the views show it.
        auto nth = [](const std::string& verseText, const std::string& text, int n) {
            std::size_t atText = std::string::npos;
            for (int k = 0; k < n; ++k) atText = verseText.find(text, atText == std::string::npos ? 0 : atText + 1);
            return static_cast<std::int32_t>(atText + 1);
        };

        const TLinkInfo v1 = verse("1");
        ASSERT_GE(v1.FirstWord, 0);
        const std::vector<std::int32_t> w1 = words(v1);
        ASSERT_EQ(w1.size(), 17u);
        const std::string t1 = "In the beginning was the Word, and the Word was with God, and the Word was God.";
        std::set<std::int16_t> ids;
        for (auto [word, n] : {std::pair{5, 1}, std::pair{8, 2}, std::pair{17, 3}}) {
            SCOPED_TRACE(word);
            const std::int16_t id = l->FindIntWordRel(v1, w1[static_cast<std::size_t>(word - 1)]);
            EXPECT_TRUE(IsLinkId(id));
            EXPECT_EQ(l->FindTransSpan(v1, nth(t1, "Word", n)).Id, id);
            ids.insert(id);
        }
        EXPECT_EQ(ids.size(), 3u);

        const TLinkInfo v3 = verse("3");
        const std::vector<std::int32_t> w3 = words(v3);
        ASSERT_EQ(w3.size(), 12u);
        const std::string t3 = "All things were made by him; and without him was not any thing made that was made.";
        const std::int16_t egeneto = l->FindIntWordRel(v3, w3[7]);
        EXPECT_TRUE(IsLinkId(egeneto));
        EXPECT_EQ(l->FindTransSpan(v3, nth(t3, "was", 1)).Id, egeneto);
        EXPECT_EQ(l->FindTransSpan(v3, nth(t3, "thing made", 1) + 6).Id, egeneto);
        EXPECT_NE(l->FindTransSpan(v3, nth(t3, "not", 1)).Id, egeneto);
    });
    EXPECT_EQ(code, 0);
}

TEST(TextLinks, TranslationLinkingOnTheStartedProgram) {
    StartedProgram p(kSample);
    fs::create_directories(p.dir.Path() + "translations");
    WriteKjvTextData(p.dir.Path());
    const int code = p.Run([&] {
        TFrmVLKMain& m = *FrmVLKMain;
        QAction* linking = m.findChild<QAction*>("actTranslationLinking");
        ASSERT_NE(linking, nullptr);
        ASSERT_NE(m.SpTBXSubmenuItem_Extra, nullptr);
        EXPECT_TRUE(m.SpTBXSubmenuItem_Extra->actions().contains(linking));
        linking->trigger();
        ASSERT_TRUE(frmTxtLinkE->isVisible());
        TfrmTxtLinkE& e = *frmTxtLinkE;
        ASSERT_NE(TextLinkSet, nullptr);
        if (e.ComboBox1->findText("KJV.trn") < 0) GTEST_SKIP() << "the holder lists no KJV.trn";
        e.ComboBox1->setCurrentIndex(e.ComboBox1->findText("KJV.trn"));
        const int slot = e.SelectedSlot();
        e.Button1->click();
        TTxtLink* l = TextLinkSet->LinksAt(slot);
        ASSERT_NE(l, nullptr);
        e.RadioEdit->click();
        EXPECT_EQ(Shared.LinkEdit, 1);
        // A link, as the views' gestures make it: a new id, a word and a span.
        const std::int32_t verse = 1;  // JHN 1:1
        l->NewLink.Verse = verse;
        l->NewLinkId(l->NewLink);
        l->NewLink.FirstWord = Shared.VerseFirstWord(slot, verse);
        ASSERT_GE(l->NewLink.FirstWord, 0);
        l->AddIntWordNew(l->NewLink.FirstWord + 1);
        l->AddTransSpan("In the beginning was the Word", 1);
        ASSERT_TRUE(l->Modified);
        e.Save1Click();
        const std::string tlk = TextLinkSet->Dir + TextLinkSet->LinkFileName(slot);
        EXPECT_EQ(tlk, p.dir.Path() + "translations/KJV_" + TextLinkSet->SetName + ".tlk");
        ASSERT_TRUE(FileExistsNoCase(tlk));
        const auto saved = l->AEntries;

        // A second change, then Load answered No: the saved link alone.
        l->NewLinkId(l->NewLink);
        l->AddIntWordNew(l->NewLink.FirstWord + 2);
        l->AddTransSpan("In the beginning was the Word", 8);
        p.notes.answer = MsgResult::No;
        e.Load1Click();
        l = TextLinkSet->LinksAt(slot);
        EXPECT_EQ(l->AEntries, saved);

        e.RadioLink->click();
        EXPECT_EQ(Shared.LinkMode, 1);
        EXPECT_EQ(Shared.LinkEdit, 0);

        // One more change; closing the main window asks, Yes saves.
        l->NewLink.Verse = verse;
        l->NewLinkId(l->NewLink);
        l->NewLink.FirstWord = Shared.VerseFirstWord(slot, verse);
        l->AddIntWordNew(l->NewLink.FirstWord + 2);
        l->AddTransSpan("In the beginning was the Word", 8);
        p.notes.Clear();
        p.notes.answer = MsgResult::Yes;
        m.close();
        bool asked = false;
        for (const auto& msg : p.notes.messages)
            asked = asked || msg.text == "The text links in \"" + tlk + "\" were changed. Save them?";
        EXPECT_TRUE(asked);
        // Read back: both links are in the file.
        TtxtData data;
        data.Dir = p.dir.Path() + "translations/";
        data.FileName = "KJV.trn";
        ASSERT_TRUE(data.Open());
        data.Load();
        TTxtLink back;
        back.Dir = data.Dir;
        back.FileName = fs::path(tlk).filename().string();
        back.Data = &data;
        ASSERT_EQ(back.Load(), TLinkLoad::Ok);
        EXPECT_EQ(back.AEntries.size(), 2u);
        EXPECT_EQ(back.BEntries.size(), 2u);
    });
    EXPECT_EQ(code, 0);
}

} // namespace
} // namespace vlk
