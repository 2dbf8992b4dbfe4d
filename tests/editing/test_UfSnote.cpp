// The Strong's note window on a small program folder: lookups, one section per
// ticked folder, stepping, and own notes edited and saved with their formats,
// through the real widgets and a recording host.
#include "editing/UfSnote.h"

#include "platform/core/Files.h"
#include "platform/core/Notifier.h"
#include "platform/qt/Colors.h"
#include "render/CIntLinWin.h"
#include "render/Ufnt.h"
#include "store/UmemoNote.h"
#include "tests/render/GrabImage.h"
#include "tests/support/Fixture.h"
#include "tests/support/NotesFixture.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <filesystem>

using namespace vlk;
using namespace vlk::test;
namespace fs = std::filesystem;

namespace {

// Stands in for the main window. The folder list is live state: the note window reads it and
// changes the ticks through this host, and a bad index throws because of at().
struct Host : TViewHost {
    std::vector<TStrongNoteFolder> folders;
    std::string verseNotes;
    std::vector<std::pair<int, int>> clicks;
    std::vector<std::string> concordances;
    std::vector<TStrongNoteFolder> StrongNoteFolders() const override { return folders; }
    void SetStrongNoteFolderTicked(int i, bool on) override { folders.at(static_cast<std::size_t>(i)).Ticked = on; }
    std::string VerseNoteFolder() const override { return verseNotes; }
    void SetClickAction(int mode, int code) override { clicks.emplace_back(mode, code); }
    void ShowStrongInConcView(const std::string& text, const std::string& label) override {
        concordances.push_back(text + "|" + label);
    }
};

// The entry of 3056 is missing between two others; 3058 holds a formatted note.
const std::vector<NoteEntry> kMine = {
    {"0003055", {"Before."}},
    {"0003057", {"After."}},
    {"0003058", {"\\@logos\\@ (\\noun\\) from G3004", "plain line", ""}},
};

// Holds one program folder with own notes in Mine.S and two dictionaries below verse. A file is
// named after the first number of its block, so 3056 belongs to G03050 and 3105 to G03100.
class SNote : public ::testing::Test {
protected:
    void SetUp() override {
        SetNotifier(&notifier);
        NoteFonts[0].Name = "DejaVu Sans";
        IntLinRefreshGate = 1;
        mine = dir.File("Mine.S/G03/G03050.txt");
        WriteNoteFile(mine, kMine);
        host.verseNotes = dir.MakeDir("verse");
        // Dictionary files have no extension and use five-digit keys, while the own notes have
        // .txt and seven digits.
        WriteNoteFile(dir.File("verse/GREEK03/G03050"), {{"03056", {"logos: word"}}});
        WriteNoteFile(dir.File("verse/HEBREW00/H00000"), {{"00012", {"ab: father"}}});
        host.folders = {{"Mine", 'S', true}, {"GREEK", 'G', true}, {"HEBREW", 'H', true}};
        SetViewHost(&host);
        // The host must be set by now, because BuildFolderMenu takes its entries from the host's
        // folders.
        f = std::make_unique<TFrmSNote>();
        f->resize(500, 400);
        f->BuildFolderMenu();
        f->show();
    }
    void TearDown() override {
        // The window goes first, while the host and the notifier it works with are still set.
        f.reset();
        SetViewHost(nullptr);
        SetNotifier(nullptr);
    }

    std::string View() const { return f->Richedit1->toPlainText().toStdString(); }
    // Reads the disk anew on each call, so it shows what a save really wrote and not what the
    // editor holds.
    std::string File() const {
        std::string s;
        ReadWholeFile(mine, s);
        return s;
    }
    // The format of the first character of `text` in document doc.
    static QTextCharFormat FormatOf(QTextDocument* doc, const QString& text) {
        QTextCursor c = doc->find(text);
        EXPECT_FALSE(c.isNull()) << text.toStdString();
        QTextCursor at(doc);
        // charFormat gives the format of the character before the cursor, so the cursor has to
        // stand one place behind the first character.
        at.setPosition(c.selectionStart() + 1);
        return at.charFormat();
    }
    static bool Green(const QTextCharFormat& fmt) {
        return fmt.foreground().color() == gfx::ToQColor(TmemoNote::StrongColour);
    }
    // A right click in the section of folder `name`, then "Edit <name>".
    void EditSection(const std::string& name) {
        // The brackets mark an own notes section; dictionary headings have none. An ASSERT failing
        // in here leaves just this helper, and the calling test runs on.
        const QString heading = QString::fromStdString("____ [ " + name + " ] ____");
        QTextCursor c = f->Richedit1->document()->find(heading);
        ASSERT_FALSE(c.isNull());
        const QPoint at = f->Richedit1->cursorRect(c).center();
        QTest::mouseClick(f->Richedit1->viewport(), Qt::RightButton, {}, at);
        // The right click has already picked the section and named it in the menu, so the action
        // can be triggered without using the open menu.
        ASSERT_EQ(f->EditAction->text().toStdString(), "Edit " + name);
        f->PopupMenu->close();
        f->EditAction->trigger();
        ASSERT_TRUE(f->Editing());
    }
    void TypeAtEnd(const QString& text) {
        f->Richedit2->moveCursor(QTextCursor::End);
        QTest::keyClicks(f->Richedit2, text);
    }

    TempProgramDir dir;
    RecordingNotifier notifier;
    Host host;
    std::string mine;
    std::unique_ptr<TFrmSNote> f;
};

// Without a folder on disk the name gets ".S"; once "Mine.s" exists, its own spelling is returned,
// which matters where file names are case-sensitive.
TEST(SNoteRules, OwnNotesFolderIsFoundWithoutRegardToCase) {
    TempProgramDir dir;
    EXPECT_EQ(StrongNotesDir(dir.Path(), "Mine"), dir.Path() + "Mine.S/") << "a new folder is spelled as the dialog does";
    dir.MakeDir("Mine.s");
    EXPECT_EQ(StrongNotesDir(dir.Path(), "Mine"), dir.Path() + "Mine.s/");
    EXPECT_TRUE(IsLexiconFolder("GREEK", 'G'));
    EXPECT_FALSE(IsLexiconFolder("GREEK", 'H'));
    // The letter S alone does not make a folder editable: "Strongs" is excluded by name.
    EXPECT_FALSE(IsNoteSection({"Strongs", 'S', true}));
    EXPECT_FALSE(IsNoteSection({"GREEK", 'G', true}));
    // Of the seven characters only the lambda is refused, and it is listed once though it occurs
    // twice. The accented letter, the euro sign and the paragraph separator pass.
    EXPECT_EQ(UnstorableNoteChars(u"a\u03BB\u00E9\u20AC\u03BBb\u2029"), u"\u03BB");
}

// The letter must be G or H, and the green ends with the digits: in "H12a" the "a" stays plain.
TEST(SNoteRules, TypedNumbersTurnGreenAsTheLoaderShowsThem) {
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText("See G2316, H12a and X9 and G");
    EXPECT_TRUE(GreenTypedStrongNumbers(doc));
    for (const auto& [text, green] : std::vector<std::pair<QString, bool>>{
             {"G2316", true}, {"H12", true}, {"a and", false}, {"X9", false}, {"See", false}}) {
        QTextCursor f = doc.find(text);
        QTextCursor at(&doc);
        at.setPosition(f.selectionStart() + 1);
        EXPECT_EQ(at.charFormat().foreground().color() == gfx::ToQColor(TmemoNote::StrongColour), green)
            << text.toStdString();
    }
    // The result tells whether a format was changed, so a second run over the same text gives
    // false.
    EXPECT_FALSE(GreenTypedStrongNumbers(doc)) << "nothing left to change";
}

// A small letter counts as a capital, a bare number is taken as Greek, and of two numbers in the
// text the first wins.
TEST_F(SNote, LookupsOfNumbers) {
    struct Row {
        const char* typed;
        int number;
        char letter;
    } const rows[] = {{"G3056", 3056, 'G'}, {"h12", 12, 'H'}, {"3056", 3056, 'G'}, {"see G3056 and H12", 3056, 'G'}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.typed);
        // Setting the text is enough to start the lookup; no key or button is needed.
        f->Edit2->setText(r.typed);
        EXPECT_EQ(f->StrongNumber, r.number);
        EXPECT_EQ(f->StrongLetter, r.letter);
        // A folder without an entry for the number still gets its section, so the count follows
        // the ticks and not the hits.
        ASSERT_EQ(f->SectionTable.size(), 3u) << "one section per ticked folder";
        EXPECT_EQ(f->SectionTable[0].Number, r.number);
    }
    // H12: the Hebrew dictionary has it, the Greek one stays empty.
    f->Edit2->setText("H12");
    EXPECT_NE(View().find("ab: father"), std::string::npos);
    EXPECT_EQ(View().find("logos: word"), std::string::npos);
    SaveGrab(*f, "snote_h12");
}

TEST_F(SNote, SectionsFollowTheTicksOfTheNotesMenu) {
    f->Edit2->setText("G3056");
    const std::string v = View();
    // Mine has no entry for 3056 and HEBREW none for a Greek number, so both show a bare heading.
    EXPECT_EQ(v, "____ [ Mine ] ____\n\n\n_____GREEK_____\n\nlogos: word\n\n_____HEBREW_____\n\n");
    const QTextCharFormat mineHead = FormatOf(f->Richedit1->document(), "[ Mine ]");
    EXPECT_EQ(gfx::FromQColor(mineHead.foreground().color()), 0x009900u);
    EXPECT_EQ(gfx::FromQColor(FormatOf(f->Richedit1->document(), "GREEK").foreground().color()), 0xFF0000u);

    // The menu lists the folders in the host's order, so action 1 belongs to folders[1].
    QAction* greek = f->NotesMenu->actions().at(1);
    ASSERT_EQ(greek->text(), "GREEK");
    // The untick goes to the host and the view is rebuilt at once, without a new lookup.
    greek->trigger();  // unticks
    EXPECT_FALSE(host.folders[1].Ticked);
    EXPECT_EQ(View().find("GREEK"), std::string::npos);
    EXPECT_EQ(f->SectionTable.size(), 2u);
}

// Numbers run from 0 to 9999. A step beyond either end leaves the text as it was, and it never
// crosses from one letter to the other.
TEST_F(SNote, StepsStayWithinTheNumbers) {
    for (const auto& [start, delta, expected] : std::vector<std::tuple<const char*, int, const char*>>{
             {"G9999", 1, "G9999"}, {"H0", -1, "H0"}, {"G3056", 1, "G3057"}, {"G3056", -1, "G3055"}}) {
        f->Edit2->setText(start);
        (delta > 0 ? f->PlusAction : f->MinusAction)->trigger();
        EXPECT_EQ(f->Edit2->text().toStdString(), expected) << start;
    }
    // The loop ended on G3055, so the number is set again before the concordance is asked for.
    f->Edit2->setText("G3056");
    f->CVAction->trigger();
    EXPECT_EQ(host.concordances, std::vector<std::string>{"G3056|G3056"});
}

TEST_F(SNote, EmptyNoteStartsWithItsLabelAndLandsBetweenTheKeys) {
    f->Edit2->setText("G3056");
    EditSection("Mine");
    // A number without a note opens with its own label as the text, here because kMine has no
    // 3056.
    EXPECT_EQ(f->Richedit2->toPlainText().toStdString(), "G3056");
    TypeAtEnd(" is new");
    f->SaveAction->trigger();
    EXPECT_TRUE(notifier.messages.empty());
    // The new entry is put in key order between 3055 and 3057, and its neighbours are written back
    // unchanged.
    EXPECT_EQ(File(), NoteFileText({kMine[0], {"0003056", {"G3056 is new", ""}}, kMine[1], kMine[2]}));
    f->EndEditAction->trigger();
    EXPECT_FALSE(f->Editing());
    EXPECT_TRUE(Green(FormatOf(f->Richedit1->document(), "G3056 is")));
}

// Lines loaded, edited without a change and saved keep their bytes; typed
// lines load back as they were typed.
TEST_F(SNote, NoteLinesRoundTripThroughTheEditor) {
    const std::string before = File();
    f->Edit2->setText("G3058");
    EditSection("Mine");
    f->SaveAction->trigger();
    // Guards against a save that rewrites the format codes in another form, which would alter
    // notes that nobody edited.
    EXPECT_EQ(File(), before) << "a saved note loads, edits and saves to the same bytes";
    f->EndEditAction->trigger();
    // This pointer is used again after the next edit, so the window must refill its document and
    // not replace it.
    QTextDocument* view = f->Richedit1->document();
    EXPECT_TRUE(FormatOf(view, "logos").fontWeight() >= QFont::Bold);
    EXPECT_TRUE(FormatOf(view, "noun").fontItalic());
    EXPECT_TRUE(Green(FormatOf(view, "G3004")));

    // The first four lines contain backslashes that could be read as format codes. Saving has to
    // escape them, or they would come back as bold or italic text or lose characters.
    const QString typed[] = {"a\\@b", "x\\\\y", "(\\ open", "ends\\", "see H12 too"};
    EditSection("Mine");
    for (const QString& t : typed) {
        TypeAtEnd(t);
        QTest::keyClick(f->Richedit2, Qt::Key_Return);
    }
    f->SaveAction->trigger();
    f->EndEditAction->trigger();
    for (const QString& t : typed) {
        SCOPED_TRACE(t.toStdString());
        // Three characters are enough to find each line, and its first one must carry no format.
        const QTextCharFormat fmt = FormatOf(view, t.left(3));
        EXPECT_LT(fmt.fontWeight(), QFont::Bold);
        EXPECT_FALSE(fmt.fontItalic());
        EXPECT_NE(View().find(t.toStdString() + "\n"), std::string::npos);
    }
    EXPECT_TRUE(Green(FormatOf(view, "H12 too")));
    // The match begins at the "s" of "see", so this checks that the green does not spread to the
    // words before the number.
    EXPECT_FALSE(Green(FormatOf(view, "see H12")));
    // Saved once more without a change: the same bytes again.
    const std::string saved = File();
    // Escaped text must be stable too: a second save may not escape the backslashes again.
    EditSection("Mine");
    f->SaveAction->trigger();
    EXPECT_EQ(File(), saved);
    SaveGrab(*f, "snote_edited");
}

TEST_F(SNote, RefusedCharactersAndFailedSavesKeepTheEditorOpen) {
    const std::string before = File();
    f->Edit2->setText("G3058");
    EditSection("Mine");
    f->Richedit2->moveCursor(QTextCursor::End);
    // Typed as a Greek keyboard sends it: key events carrying the text.
    for (int i = 0; i < 2; ++i) {
        // Key code 0 with the text attached brings in a character that has no key of its own. It
        // is sent twice, yet the message names it once.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUtf16(u"\u03BB"));
        QApplication::sendEvent(f->Richedit2, &press);
    }
    f->SaveAction->trigger();
    ASSERT_EQ(notifier.messages.size(), 1u);
    EXPECT_EQ(notifier.messages[0].text,
              "The note was not saved: these characters cannot be stored in a Strong's note file: \xCE\xBB.");
    // The refusal comes before anything is written, so the old file stays whole and the typed text
    // remains in the editor.
    EXPECT_EQ(File(), before);
    EXPECT_TRUE(f->Editing());

    // A block file that cannot be written: a folder stands in its place.
    f->LeaveEditMode();  // the question answered with No
    // Leaving the editor recorded its question, so the list is emptied to count just the message
    // of the next save.
    notifier.Clear();
    f->Edit2->setText("G3105");
    EditSection("Mine");
    // Made after the editor is open, so that the lookup is not disturbed and it is the save that
    // meets a folder in place of its file.
    fs::create_directories(dir.Path() + "Mine.S/G03/G03100.txt");
    TypeAtEnd("x");
    f->SaveAction->trigger();
    ASSERT_EQ(notifier.messages.size(), 1u);
    EXPECT_EQ(notifier.messages[0].text, "The Strong's note could not be saved to " + dir.Path() + "Mine.S/G03/G03100.txt.");
    EXPECT_TRUE(f->Editing());
}

TEST_F(SNote, ALookupAsksBeforeAnEditIsDropped) {
    for (MsgResult answer : {MsgResult::No, MsgResult::Yes}) {
        SCOPED_TRACE(answer == MsgResult::Yes ? "yes" : "no");
        // Both rounds start from the same file; otherwise text saved in one round could be found
        // in the next.
        WriteNoteFile(mine, kMine);
        notifier.Clear();
        notifier.answer = answer;
        f->Edit2->setText("G3057");
        EditSection("Mine");
        TypeAtEnd(" More.");
        f->Edit2->setText("G3056");  // a lookup leaves edit mode
        ASSERT_EQ(notifier.messages.size(), 1u);
        // The question names the number being edited, G3057, although the field already holds
        // G3056.
        EXPECT_EQ(notifier.messages[0].text, "The note of G3057 in Mine was changed. Save it?");
        EXPECT_FALSE(f->Editing());
        // Editing ends with either answer, but the typed text reaches the file only after Yes.
        EXPECT_EQ(File().find(" More.") != std::string::npos, answer == MsgResult::Yes);
    }
    // Unchanged: no question.
    notifier.Clear();
    f->Edit2->setText("G3057");
    EditSection("Mine");
    f->EndEditAction->trigger();
    EXPECT_TRUE(notifier.messages.empty());
}

TEST_F(SNote, DictionaryAndStrongsSectionsOpenNoEditor) {
    host.folders.push_back({"Strongs", 'S', true});
    // The folder was added after SetUp built the menu, so the menu has to be built again before
    // the lookup.
    f->BuildFolderMenu();
    f->Edit2->setText("G3056");
    for (const QString& heading : {QStringLiteral("_____GREEK_____"), QStringLiteral("_____Strongs_____")}) {
        // A marker text: a right click that picks a section would overwrite it with "Edit" and the
        // folder's name, so finding "none" afterwards shows that no section was picked.
        f->EditAction->setText("none");
        QTextCursor c = f->Richedit1->document()->find(heading);
        ASSERT_FALSE(c.isNull());
        QTest::mouseClick(f->Richedit1->viewport(), Qt::RightButton, {}, f->Richedit1->cursorRect(c).center());
        EXPECT_EQ(f->EditAction->text(), "none");
        EXPECT_FALSE(f->PopupMenu->isVisible());
    }
}

} // namespace
