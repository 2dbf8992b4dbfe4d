// The Memo window: copies, note saves (only a changed note, never a "?",
// failures reported, in the folder the note came from), check items and the
// passage rows.
#include "editing/ufrichedit.h"

#include "editing/cREShare.h"
#include "platform/core/Notifier.h"
#include "platform/qt/RichEdit.h"
#include "platform/qt/RtfWriter.h"
#include "render/UTxtDrw.h"
#include "render/UViewHost.h"
#include "render/UWtext.h"
#include "store/Unotes.h"
#include "store/cCalcPos.h"
#include "tests/render/GrabImage.h"
#include "tests/render/TextFixture.h"
#include "tests/support/Fixture.h"
#include "tests/support/NotesFixture.h"
#include "tests/support/RtfReader.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>

using namespace vlk;
using namespace vlk::test;
namespace fs = std::filesystem;

namespace {

// Chapter and verse are narrowed without a check, to an unsigned 8-bit and a signed 16-bit field,
// so callers must stay within chapter 255 and verse 32767.
TVerseRef Ref(const char* code, int chapter, int verse) {
    TVerseRef r;
    r.BookCode = code;
    r.Chapter = static_cast<std::uint8_t>(chapter);
    r.Verse = static_cast<std::int16_t>(verse);
    return r;
}

// The main window as far as the Memo asks it: the passage redisplays.
struct PassageHost : TViewHost {
    // The host is registered for as long as it lives. Copying is deleted because the destructor of
    // a copy would unregister the original while that is still in use.
    PassageHost() { SetViewHost(this); }
    ~PassageHost() override { SetViewHost(nullptr); }
    PassageHost(const PassageHost&) = delete;
    PassageHost& operator=(const PassageHost&) = delete;
    // Keeps the mode and drops both flags. The length of the list tells how often a redisplay was
    // asked for, so an empty list proves that none was.
    void ShowPassage(int mode, bool, bool) override { shown.push_back(mode); }
    std::vector<int> shown;
};

// The save tests write notes to disk, load one through Notes[1] into the editor with OpenNote,
// edit the document and trigger a save action. The outcome is then read from three places: the
// disk (NoteOf), the recorded messages and the modes the host collected.
class Memo : public TextFixture {
protected:
    void SetUp() override {
        TextFixture::SetUp();
        SetNotifier(&notifier);
        WriteBk(dir.File("t/t.bk"), SampleBooks());
        ASSERT_EQ(books.LoadBookFile(dir.Path() + "t/t.bk"), 0);
        root = dir.MakeDir("Notes.N");
        other = dir.MakeDir("Other.N");
        // Column 1 starts from a default-built object, so no folder or reference set earlier
        // carries over; the book table has to be given to it again after that.
        Notes[1] = Tnotes();
        Notes[1].BookTable = &books;
        QFont f("DejaVu Sans");
        f.setPixelSize(16);
        m.RichEdit1->document()->setDefaultFont(f);
    }
    // The recorder is a member and dies with the fixture, so it is unregistered before that
    // happens.
    void TearDown() override { SetNotifier(nullptr); }

    // What the main window does for an own-notes column.
    void OpenNote(const std::string& folder, const TVerseRef& ref) {
        Tnotes& n = Notes[1];
        // Folder, kind and reference are changed while the object is shut; SetOpen(true) then
        // starts from the new values.
        n.SetOpen(false);
        n.DBDir = folder;
        n.DBDirW = folder;
        n.Kind = 'N';
        n.Ref = ref;
        n.SetOpen(true);
        // Stays empty when the file does not open or has no note for the verse. The Memo then
        // starts blank, with an empty kept note.
        std::string text;
        if (n.Open()) {
            n.ReadNote();
            if (n.Found) text = n.NoteText;
        }
        n.SetOpen(false);
        m.ClearText();
        // The drawing object gets the address of this local string, so WriteToRichEdit must run
        // before the function returns. The length goes into 16 bits, which limits the helper to
        // notes below 65536 bytes.
        w->Text = &text;
        w->TextLength = static_cast<std::uint16_t>(text.size());
        w->FirstLine = 0;
        w->FontRow = RowTranslation;
        w->BoxLeft = 0;
        w->BoxRight = 100000;
        w->BoxTop = 0;
        w->BoxBottom = 100000;
        QTextCursor c(m.RichEdit1->document());
        w->WriteToRichEdit(c);
        // The text as read from disk, not as the editor shows it, becomes the kept note, together
        // with its folder. This is what a later save goes by, whatever Notes[1] points to by then.
        m.SetKeptNote(text, TMemoNoteSource{folder, 'N', 50});
        MemoColumn = 1;
        MemoRef = ref;
        m.SetSaveVisible(true);
        m.show();
    }
    // The first position is the anchor and the second the caret; equal values leave a bare caret.
    // The cursor built here is separate from the editor's own, which changes only through
    // setTextCursor.
    void Select(int from, int to) {
        QTextCursor c(m.RichEdit1->document());
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        m.RichEdit1->setTextCursor(c);
    }
    // An index into the plain text can serve as a cursor position because a paragraph break counts
    // as one character in both. A word that is not there gives -1.
    int Find(const char* word) { return static_cast<int>(m.RichEdit1->toPlainText().indexOf(word)); }
    // Reads with an object of its own, so the answer comes from disk and not from the state of
    // Notes[1]. The text "(none)" keeps a missing note apart from an empty one.
    std::string NoteOf(const std::string& folder, const TVerseRef& ref) {
        Tnotes n;
        n.BookTable = &books;
        n.DBDir = folder;
        n.Ref = ref;
        n.SetOpen(true);
        n.ReadNote();
        return n.Found ? n.NoteText : std::string("(none)");
    }

    // Members are destroyed from the bottom up: the host unregisters itself before the Memo goes,
    // and the folder goes last. The reference to the host's list has to stay below the host.
    TempProgramDir dir;
    TCalcpos books;
    std::string root, other;
    RecordingNotifier notifier;
    TWtextScope w;
    TfrmRichEdit m;
    PassageHost host;
    std::vector<int>& shown = host.shown;
};

} // namespace

TEST_F(Memo, UnchangedNoteWritesNothingButRedisplays) {
    // The literals are split after \x02 and \x14 because a hex escape takes in every hex digit
    // that follows: the "be" of "beginning" would become part of the number.
    const std::string path =
        WriteChapterNotes(root, "JHN", 1, {{"00001", {"In the \x02" "beginning\x02", "was the @Word@", "\x14" "a\x14 b"}}});
    const auto before = ReadFile(path);
    // The time is compared as well as the bytes, since rewriting the file with the same content
    // would pass the byte check.
    const auto mtime = fs::last_write_time(path);
    OpenNote(root, Ref("JHN", 1, 1));
    ASSERT_EQ(m.RichEdit1->document()->blockCount(), 3);
    m.TBXsave->trigger();
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_EQ(fs::last_write_time(path), mtime);
    EXPECT_FALSE(fs::exists(root + "/log.txt"));
    EXPECT_EQ(shown, std::vector<int>{3});
    EXPECT_FALSE(m.isVisible());
}

TEST_F(Memo, ChangedNoteIsWrittenWithTogglesAndLineEnds) {
    WriteChapterNotes(root, "JHN", 1, {{"00001", {"first line @red@", "second"}}, {"00002", {"other"}}});
    OpenNote(root, Ref("JHN", 1, 1));
    SaveGrab(m, "memo-jhn1-1");
    // Positions found before a format change stay valid after it, because formatting adds no
    // characters to the document; the toggles appear only in the saved text.
    Select(Find("first"), Find("first") + 5);
    m.BoldButton->trigger();
    Select(Find("second"), Find("second") + 1);
    m.SuperscriptButton->trigger();
    m.mnuSave->trigger();
    // Red ends and superscript starts at the line's first character: both
    // toggles go before the line break.
    EXPECT_EQ(NoteOf(root, Ref("JHN", 1, 1)), "\x02" "first\x02 line @red\x14@\rs\x14" "econd");
    // Both verses live in the same chapter file, so the save has to carry the neighbouring note
    // over untouched.
    EXPECT_EQ(NoteOf(root, Ref("JHN", 1, 2)), "other");
    EXPECT_TRUE(fs::exists(root + "/log.txt"));
    EXPECT_EQ(shown, std::vector<int>{3});
    EXPECT_TRUE(notifier.messages.empty());
}

TEST_F(Memo, CharacterTheNoteCannotHoldIsRefused) {
    const std::string path = WriteChapterNotes(root, "JHN", 1, {{"00001", {"logos"}}});
    const auto before = ReadFile(path);
    OpenNote(root, Ref("JHN", 1, 1));
    m.RichEdit1->moveCursor(QTextCursor::End);
    // The two bytes are the UTF-8 form of U+03BB, a Greek letter that code page 1252 lacks. A
    // plain conversion would store "?" in its place, which is why the save has to stop.
    m.RichEdit1->insertPlainText(QString::fromUtf8(" \xCE\xBB"));
    m.TBXsave->trigger();
    ASSERT_EQ(notifier.messages.size(), 1u);
    EXPECT_EQ(notifier.messages[0].text, "The note cannot hold the character \xCE\xBB.");
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_TRUE(m.isVisible());
    EXPECT_TRUE(m.RichEdit1->toPlainText().endsWith(QString::fromUtf8("\xCE\xBB")));
    EXPECT_TRUE(shown.empty());
}

// "@" is the note format's red switch, the others its toggles: typed as text
// they would come back as formatting, so the save stops and names them all.
TEST_F(Memo, ControlCharactersAreRefusedByName) {
    const std::string path = WriteChapterNotes(root, "JHN", 1, {{"00001", {"logos"}}});
    const auto before = ReadFile(path);
    // The second case has "@" and the Greek letter twice: a repeated character is named once, in
    // the order of first appearance, and more than one name turns the message to the plural.
    const std::pair<QString, std::string> cases[] = {
        {QStringLiteral(" mail@home"), "The note cannot hold the character @."},
        {QString::fromUtf8(" a@b\xCE\xBB c@\xCE\xBB"), "The note cannot hold the characters @ \xCE\xBB."},
        {QString::fromUtf8(" \x19"), "The note cannot hold the character \x19."},
    };
    for (const auto& [typed, message] : cases) {
        notifier.messages.clear();
        // Reopening reloads the note from disk, so the characters typed in the case before are
        // gone and cannot show up in this message.
        OpenNote(root, Ref("JHN", 1, 1));
        m.RichEdit1->moveCursor(QTextCursor::End);
        m.RichEdit1->insertPlainText(typed);
        m.TBXsave->trigger();
        ASSERT_EQ(notifier.messages.size(), 1u) << message;
        EXPECT_EQ(notifier.messages[0].text, message);
        EXPECT_EQ(ReadFile(path), before);
        EXPECT_TRUE(m.isVisible());
        EXPECT_TRUE(m.RichEdit1->toPlainText().endsWith(typed));
    }
    // Checked before the accepted save below, which may ask for a redisplay itself.
    EXPECT_TRUE(shown.empty());
    // What the note can hold still goes through: "?" and the letters of the code page.
    notifier.messages.clear();
    OpenNote(root, Ref("JHN", 1, 1));
    m.RichEdit1->moveCursor(QTextCursor::End);
    // The last two characters are U+00E9 and U+20AC. They take two and three bytes in UTF-8 but
    // one each in the code page, E9 and 80, which is what the saved note must hold.
    m.RichEdit1->insertPlainText(QString::fromUtf8(" why? \xC3\xA9\xE2\x82\xAC"));
    m.TBXsave->trigger();
    EXPECT_TRUE(notifier.messages.empty());
    EXPECT_EQ(NoteOf(root, Ref("JHN", 1, 1)), "logos why? \xE9\x80");
}

TEST_F(Memo, FailedSaveIsReportedAndTheTextKept) {
    WriteChapterNotes(root, "JHN", 1, {{"00001", {"short"}}});
    OpenNote(root, Ref("JHN", 1, 1));
    m.RichEdit1->moveCursor(QTextCursor::End);
    m.RichEdit1->insertPlainText(QString(400, 'x'));
    // Without this the write past the limit would kill the test process; with the signal ignored,
    // the write returns an error that the save can report.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // The soft limit alone is lowered, so it may be raised again afterwards. The 400 added
    // characters cannot fit into 64 bytes. The old limit comes back right after the save, before
    // any check that could leave the test early.
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    m.TBXsave->trigger();
    setrlimit(RLIMIT_FSIZE, &old);
    ASSERT_EQ(notifier.messages.size(), 1u);
    EXPECT_EQ(notifier.messages[0].text, "The note could not be saved.");
    EXPECT_EQ(notifier.messages[0].kind, MsgKind::Error);
    EXPECT_TRUE(m.isVisible());
    EXPECT_TRUE(m.RichEdit1->toPlainText().startsWith("short"));
    EXPECT_EQ(NoteOf(root, Ref("JHN", 1, 1)), "short");
}

// The shared notes object may have been pointed elsewhere by a column painted
// since the note was opened: the save still goes where the note came from.
TEST_F(Memo, SaveGoesToTheFolderTheNoteCameFrom) {
    WriteChapterNotes(root, "JHN", 1, {{"00001", {"mine"}}});
    WriteChapterNotes(other, "JHN", 1, {{"00001", {"theirs"}}});
    OpenNote(root, Ref("JHN", 1, 1));
    // Both folders have a note for the same verse, so a save that followed Notes[1] would
    // overwrite "theirs" and leave "mine" without its "!".
    Notes[1].DBDir = other;  // a repaint of another group's column 1
    Notes[1].DBDirW = other;
    m.RichEdit1->moveCursor(QTextCursor::End);
    m.RichEdit1->insertPlainText("!");
    m.TBXsave->trigger();
    EXPECT_EQ(NoteOf(root, Ref("JHN", 1, 1)), "mine!");
    EXPECT_EQ(NoteOf(other, Ref("JHN", 1, 1)), "theirs");
}

TEST_F(Memo, CheckItemsFollowTheCaretAndSetTheRaise) {
    WriteChapterNotes(root, "JHN", 1, {{"00001", {"plain \x02" "bold\x02 \x14" "up\x14"}}});
    OpenNote(root, Ref("JHN", 1, 1));
    // The caret sits inside the word, not at its edge, because a cursor reports the format of the
    // character before it.
    Select(Find("bold") + 2, Find("bold") + 2);
    EXPECT_TRUE(m.BoldButton->isChecked());
    EXPECT_FALSE(m.SuperscriptButton->isChecked());
    Select(Find("up") + 1, Find("up") + 1);
    EXPECT_TRUE(m.SuperscriptButton->isChecked());
    EXPECT_FALSE(m.BoldButton->isChecked());

    Select(Find("plain"), Find("plain") + 5);
    m.SuperscriptButton->trigger();
    // A second cursor reads the format without moving the editor's selection, so the next trigger
    // still acts on "plain".
    QTextCursor c(m.RichEdit1->document());
    c.setPosition(Find("plain") + 1);
    EXPECT_GT(c.charFormat().baselineOffset(), 0);
    // The division is done in integers: 16 * 15 * 10 is 2400, by 14 gives 171, and 171 / 20.0 is
    // 8.55 points. Doing it in floating point would give about 8.57 and fail.
    EXPECT_DOUBLE_EQ(c.charFormat().fontPointSize(), (16 * 15 * 10 / 14) / 20.0);
    m.SuperscriptButton->trigger();  // unchecked: back on the line
    c.setPosition(Find("plain") + 1);
    EXPECT_EQ(c.charFormat().baselineOffset(), 0);
    // Bold with nothing selected sets what typing goes on with.
    Select(0, 0);
    m.BoldButton->trigger();
    m.RichEdit1->insertPlainText("B");
    c.setPosition(1);
    EXPECT_EQ(c.charFormat().fontWeight(), QFont::Bold);
}

TEST_F(Memo, CopyCommandPutsRtfAndPlainText) {
    QTextCursor c(m.RichEdit1->document());
    c.insertText("one");
    c.insertBlock();
    c.insertText("two");
    m.RichEdit1->selectAll();
    // Emptied first, so that data left by an earlier copy cannot satisfy the checks.
    QApplication::clipboard()->clear();
    m.actCopy->trigger();
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(data && data->hasFormat("text/rtf"));
    EXPECT_EQ(data->text(), "one\ntwo");
    EXPECT_TRUE(ParseRtf(data->data("text/rtf").toStdString()).Balanced);
    m.actClear->trigger();
    EXPECT_TRUE(m.RichEdit1->document()->isEmpty());
}

// CR, LF and CRLF each end a line and count as the same. A line end after the last text makes one
// more line, so it is a difference, and so is a space within a line.
TEST(NoteLines, ComparedLineByLine) {
    EXPECT_TRUE(SameNoteLines("a\rb", "a\r\nb"));
    EXPECT_TRUE(SameNoteLines("a\nb", "a\r\nb"));
    EXPECT_FALSE(SameNoteLines("a\r\nb", "a\r\nb\r\n"));
    EXPECT_FALSE(SameNoteLines("a b", "ab"));
    EXPECT_TRUE(SameNoteLines("", ""));
}

// Rows of a right-to-left layout (cells laid out in falling x) and a second
// row: every row, each shown line one paragraph in the line's font, the
// cells in ascending x separated by tabs.
TEST_F(Memo, PassageRowsOnePerShownLineAndRow) {
    IntLin->Lines.SetLineCount(3);
    IntLin->Lines.Line(0).Visible = true;
    IntLin->Lines.Line(0).Fonts[0].Name = "DejaVu Serif";
    IntLin->Lines.Line(1).Visible = false;
    IntLin->Lines.Line(2).Visible = true;
    IntLin->Lines.Line(2).Fonts[0].Name = "DejaVu Sans";
    IntLin->Lines.Layout.VisibleCount = 2;
    IntLin->Lines.Layout.VisibleLines[0].Line = 0;
    IntLin->Lines.Layout.VisibleLines[1].Line = 2;
    ClearLayoutCells();
    const struct {
        int x, y;
        const char* a;
        const char* b;
    } cells[] = {{300, 0, "w1", "s1"}, {200, 0, "w2", "<b>s2</b>"}, {100, 0, "w3", "s3"}, {100, 40, "w4", "s{4}"}};
    for (int i = 0; i < 4; ++i) {
        LayoutCells[0][i].X = cells[i].x;
        LayoutCells[0][i].Y = cells[i].y;
        LayoutCells[0][i].Kind = ckWord;
        CellTextCache[0][i * 2].Text = cells[i].a;
        CellTextCache[0][i * 2 + 1].Text = cells[i].b;
    }
    LastCell[0] = 4;
    // Set to visible first, so the later check proves that SetInterlinearRTF hides it.
    m.SetSaveVisible(true);
    m.SetInterlinearRTF();
    EXPECT_TRUE(m.isVisible());
    EXPECT_FALSE(m.SaveVisible());
    QStringList paragraphs;
    QStringList faces;
    for (QTextBlock b = m.RichEdit1->document()->begin(); b.isValid(); b = b.next()) {
        paragraphs << b.text();
        // value(0) gives an empty string when a paragraph names no font, where indexing an empty
        // list would not be allowed.
        faces << b.charFormat().fontFamilies().toStringList().value(0);
    }
    // The first three cells share y 0 and come out by x as 100, 200, 300, hence w3, w2, w1; the
    // cell at y 40 starts the next pair of paragraphs. Tags are dropped, while braces stay as text
    // and must not upset the balance of the RTF.
    EXPECT_EQ(paragraphs, QStringList({"\t w3\t w2\t w1", "\t s3\t s2\t s1", "\t w4", "\t s{4}", ""}));
    EXPECT_EQ(faces, QStringList({"DejaVu Serif", "DejaVu Sans", "DejaVu Serif", "DejaVu Sans", "MS Sans Serif"}));

    m.RichEdit1->selectAll();
    const std::string rtf = WriteRtf(*m.RichEdit1->document());
    const RtfParsed parsed = ParseRtf(rtf);
    EXPECT_TRUE(parsed.Balanced);
    // A face used by several paragraphs is listed once, in the order of first use.
    EXPECT_EQ(parsed.Fonts, (std::vector<std::string>{"DejaVu Serif", "DejaVu Sans", "MS Sans Serif"}));
    // Tab stops in RTF are in twips, and x 100, 200 and 300 become 2000, 4000 and 6000. The font
    // sizes checked next are in half points, so fs20 is 10 points and fs16 is 8.
    EXPECT_NE(rtf.find("\\pard\\tx2000\\tx4000\\tx6000"), std::string::npos);
    EXPECT_TRUE(parsed.Has("fs20"));
    EXPECT_TRUE(parsed.Has("fs16"));
    EXPECT_EQ(parsed.Text, u"\t w3\t w2\t w1\n\t s3\t s2\t s1\n\t w4\n\t s{4}\n\n");
}

// A cell's stop is where the screen has it, or further right when the text
// before it would reach past it (which would shift the rest of the row).
TEST(PassageRtf, TabStopsMakeRoomForTheTextBeforeThem) {
    // Stops are scaled by 4/3, so 30, 60, 90 become 40, 80, 120. With a first text 100 wide, the
    // text reaches 40 + 100 = 140, past 80, so the second stop moves to 140 and the third to 150.
    // A third stop at 300 scales to 400, beyond 150, and stays. The width of the last text moves
    // nothing.
    const struct {
        std::vector<std::int32_t> stops;
        std::vector<double> widths;
        std::vector<double> tabs;
    } cases[] = {
        {{}, {}, {}},
        {{30}, {500}, {40}},
        {{30, 60, 90}, {10, 10, 10}, {40, 80, 120}},
        {{30, 60, 90}, {100, 10, 10}, {40, 140, 150}},
        {{30, 60, 300}, {100, 10, 10}, {40, 140, 400}},
    };
    for (const auto& c : cases) EXPECT_EQ(RtfTabStops(c.stops, c.widths), c.tabs);
}
