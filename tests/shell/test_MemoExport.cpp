// Verses into the Memo and pictures of the views: the rules apart from the
// widgets, and the started program driven as a user would.
#include "editing/ufrichedit.h"
#include "platform/core/Files.h"
#include "platform/core/IniStore.h"
#include "platform/qt/RichEdit.h"
#include "render/CIntLinWin.h"
#include "render/CpaintboxX.h"
#include "render/UViewTables.h"
#include "render/cShared.h"
#include "render/cTrnNote.h"
#include "render/UTxtDrw.h"
#include "shell/UfmainExport.h"
#include "shell/Ufmain.h"
#include "store/Unotes.h"
#include "store/cIntLin.h"
#include "tests/render/GrabImage.h"
#include "tests/support/RtfReader.h"
#include "sample/gen/Sources.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/StartedProgram.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QMouseEvent>
#include <QTableWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

namespace vlk {
namespace {

using test::StartedProgram;
using test::VerseAt;
namespace fs = std::filesystem;

const std::string kSample = VLK_SAMPLE_DATA_DIR;

} // namespace

TEST(MemoRules, NamesCaptionsAndSourceGroups) {
    EXPECT_EQ(InterlinearPictureName(VerseAt("LUC", 1, 1)), "LUK1_1.png");
    EXPECT_EQ(InterlinearPictureName(VerseAt("JHN", 1, 14)), "JHN1_14.png");
    EXPECT_EQ(MemoNoteCaption("John", VerseAt("JHN", 3, 16)), "John 3:16 Notes");
    EXPECT_EQ(MemoVerseHeading("KJV", "John", VerseAt("JHN", 1, 1)), "\x14KJV\x14 John 1:1 ");
    // The search results take kind and font from the interlinear window's column.
    const struct {
        int group, kindGroup, trnGroup;
    } cases[] = {{1, 1, 1}, {2, 2, 2}, {3, 1, 3}};
    for (const auto& c : cases) {
        EXPECT_EQ(MemoSourceOf(c.group).KindGroup, c.kindGroup) << c.group;
        EXPECT_EQ(MemoSourceOf(c.group).TrnGroup, c.trnGroup) << c.group;
    }
}

TEST(MemoRules, GridPictureAndItsSave) {
    QTableWidget grid(4, 5);
    grid.resize(400, 150);
    const std::vector<int> widths = {50, 60, 70, 80, 90};
    const QImage picture = GridPicture(grid, widths, 2);  // word column and two lines
    EXPECT_EQ(picture.size(), QSize(50 + 60 + 70 + 1, 150 + 3));

    test::TempProgramDir dir;
    RecordingNotifier notes;
    SetNotifier(&notes);
    test::ScriptedDialogs dialogs;
    const std::string unwritable = dir.Path() + "missing/folder/cv.png";
    const std::string written = dir.Path() + "cv.png";
    dialogs.savePaths = {"", unwritable, written};  // cancelled first
    EXPECT_EQ(SavePicture(picture, GridPictureName, nullptr), "");
    ASSERT_EQ(dialogs.proposedSavePaths.size(), 1u);
    EXPECT_EQ(fs::path(dialogs.proposedSavePaths[0]).filename(), "CV0000.png");
    EXPECT_EQ(SavePicture(picture, GridPictureName, nullptr), "");
    ASSERT_EQ(notes.messages.size(), 1u);
    EXPECT_EQ(notes.messages[0].text, "Write Error " + unwritable);
    EXPECT_EQ(SavePicture(picture, GridPictureName, nullptr), written);
    EXPECT_EQ(QImage(QString::fromStdString(written)).size(), picture.size());
    SetNotifier(nullptr);
}

namespace {

// The middle of the painted cell of a verse in column c of the interlinear margin.
std::optional<QPoint> VerseCellPoint(int column, int verse) {
    const TtrnNote& col = TrnNotes[1][column];
    for (int i = 1; i <= col.Cells.Count; ++i) {
        const TCellVsItem& c = col.Cells.Item(i);
        if (c.CellRef.Verse == verse)
            return QPoint((c.CellLeft + c.CellRight) / 2, (c.CellTop + std::min(c.CellBottom, c.CellTop + 20)) / 2);
    }
    return std::nullopt;
}

void DoubleClickVerse(int column, int verse) {
    QWidget* box = FrmVLKMain->IntLinWin->PaintBox;
    const auto p = VerseCellPoint(column, verse);
    ASSERT_TRUE(p) << "verse " << verse;
    QMouseEvent move(QEvent::MouseMove, QPointF(*p), box->mapToGlobal(QPointF(*p)), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(box, &move);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(*p), box->mapToGlobal(QPointF(*p)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(box, &dbl);
}

QStringList Paragraphs(const QTextDocument& doc) {
    QStringList out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) out << b.text();
    return out;
}

} // namespace

TEST(MemoProgram, VersesNotesCopiesAndPictures) {
    StartedProgram p(kSample);
    test::ScriptedDialogs dialogs;
    const int code = p.Run([&] {
        TFrmVLKMain& main = *FrmVLKMain;
        ASSERT_NE(frmRichEdit, nullptr);
        TfrmRichEdit& memo = *frmRichEdit;
        EXPECT_FALSE(memo.isVisible());
        ASSERT_GE(main.IntLinWin->TrnLineCount, 1);

        // Three KJV verses collected, each under its raised name and reference.
        DoubleClickVerse(1, 1);
        DoubleClickVerse(1, 1);
        main.GotoPosition(VerseAt("JHN", 1, 14), 3, true, true);
        DoubleClickVerse(1, 14);
        EXPECT_TRUE(memo.isVisible());
        EXPECT_EQ(memo.windowTitle(), "Memo for copy to Clipboard");
        EXPECT_FALSE(memo.SaveVisible());
        const QStringList paras = Paragraphs(*memo.RichEdit1->document());
        ASSERT_GE(paras.size(), 9);
        EXPECT_TRUE(paras[0].startsWith("KJV John 1:1 In the beginning")) << paras[0].toStdString();
        EXPECT_EQ(paras[1], "");
        EXPECT_EQ(paras[2], "");
        EXPECT_TRUE(paras[3].startsWith("KJV John 1:1 ")) << paras[3].toStdString();
        EXPECT_TRUE(paras[6].startsWith("KJV John 1:14 ")) << paras[6].toStdString();

        memo.RichEdit1->selectAll();
        QApplication::clipboard()->clear();
        memo.actCopy->trigger();
        const QMimeData* data = QApplication::clipboard()->mimeData();
        ASSERT_TRUE(data && data->hasFormat("text/rtf"));
        const test::RtfParsed rtf = test::ParseRtf(data->data("text/rtf").toStdString());
        EXPECT_TRUE(rtf.Balanced);
        bool raised = false;
        for (const auto& w : rtf.Words) raised = raised || (w.rfind("up", 0) == 0 && w != "up0");
        EXPECT_TRUE(raised);
        EXPECT_EQ(data->text().count("KJV John 1:"), 3);
        test::SaveGrab(memo, "memo-kjv-verses");

        // The passage rows: one paragraph per shown line per row, and a closing one.
        main.GotoPosition(VerseAt("JHN", 1, 1), 3, true, true);
        main.Action("act_CopyInterlinearRTF")->trigger();
        const int shownLines = IntLin->Lines.Layout.VisibleCount;
        const QStringList rows = Paragraphs(*memo.RichEdit1->document());
        EXPECT_GT(rows.size(), shownLines);
        EXPECT_EQ((rows.size() - 1) % std::max(shownLines, 1), 0);
        EXPECT_TRUE(rows[0].contains('\t'));
        EXPECT_FALSE(memo.SaveVisible());

        // The picture: one pixel wider and higher than the paint box.
        const TViewArea before = main.IntLinWin->Area;
        const std::string picture = p.dir.Path() + "picture.png";
        dialogs.savePaths = {picture, ""};  // then cancelled
        main.Action("act_ExportIntAsPNG")->trigger();
        ASSERT_EQ(dialogs.proposedSavePaths.size(), 1u);
        EXPECT_EQ(fs::path(dialogs.proposedSavePaths[0]).filename(), "JHN1_1.png");
        const QImage png(QString::fromStdString(picture));
        EXPECT_EQ(png.size(), main.IntLinWin->PaintBox->size() + QSize(1, 1));
        const TViewArea& after = main.IntLinWin->Area;
        EXPECT_EQ(after.Canvas, before.Canvas);
        EXPECT_EQ(after.TextRect, before.TextRect);
        EXPECT_EQ(after.PageRect, before.PageRect);
        EXPECT_EQ(after.Target, before.Target);
        fs::remove(picture);
        main.Action("act_ExportIntAsPNG")->trigger();  // cancelled: nothing written
        EXPECT_EQ(dialogs.proposedSavePaths.size(), 2u);
        EXPECT_FALSE(fs::exists(picture));

        // An own-notes column, as the translation menu shows it.
        const std::string notesDir = p.dir.Path() + "Notes.N/";
        const std::string chapter = notesDir + "JHN/00001.vs";
        const std::string chapterBefore = StartedProgram::Read(chapter);
        ASSERT_FALSE(chapterBefore.empty());
        TrnNoteTable[++TrnNoteTableCount] = {"Notes", 'N', 0};
        QAction item;
        item.setData(TrnNoteTableCount);
        Shared.PointerWindow = 1;
        Shared.LastTrnLine = 1;
        main.TranslationMenuClick(&item);
        ASSERT_EQ(TrnNotes[1][1].Kind, 'N');
        DoubleClickVerse(1, 1);
        EXPECT_TRUE(memo.SaveVisible());
        EXPECT_EQ(memo.windowTitle(), "John 1:1 Notes");
        const QString shown = memo.RichEdit1->toPlainText();
        ASSERT_FALSE(shown.isEmpty());
        test::SaveGrab(memo, "memo-jhn1-1");

        // An unedited save writes nothing.
        memo.TBXsave->trigger();
        EXPECT_EQ(StartedProgram::Read(chapter), chapterBefore);
        EXPECT_FALSE(fs::exists(notesDir + "log.txt"));

        // A word made bold is saved with its toggles; the other notes stay as they were.
        DoubleClickVerse(1, 1);
        const int word = static_cast<int>(memo.RichEdit1->toPlainText().indexOf(' '));
        QTextCursor c(memo.RichEdit1->document());
        c.setPosition(0);
        c.setPosition(word, QTextCursor::KeepAnchor);
        memo.RichEdit1->setTextCursor(c);
        memo.BoldButton->trigger();
        memo.TBXsave->trigger();
        EXPECT_TRUE(p.notes.messages.empty());
        const std::string after2 = StartedProgram::Read(chapter);
        EXPECT_NE(after2, chapterBefore);
        EXPECT_NE(after2.find("\x02" + memo.RichEdit1->toPlainText().left(word).toStdString() + "\x02"), std::string::npos);
        EXPECT_NE(after2.find("\r\n00014"), std::string::npos);  // the other notes kept, CR LF line ends
        std::string log = StartedProgram::Read(notesDir + "log.txt");

        const auto records = [&log] {
            int n = 0;
            for (std::size_t at = log.find("JHN\t1\t"); at != std::string::npos; at = log.find("JHN\t1\t", at + 1)) ++n;
            return n;
        };
        EXPECT_EQ(records(), 1);
        const std::size_t tail = chapterBefore.find("00014");
        EXPECT_EQ(after2.substr(after2.find("00014")), chapterBefore.substr(tail));

        // A verse without a note, then Save of the empty Memo: nothing written.
        main.GotoPosition(VerseAt("JHN", 1, 2), 3, true, true);
        DoubleClickVerse(1, 2);
        EXPECT_TRUE(memo.RichEdit1->document()->isEmpty());
        EXPECT_EQ(memo.KeptNote(), "");
        memo.TBXsave->trigger();
        EXPECT_EQ(StartedProgram::Read(chapter), after2);
        log = StartedProgram::Read(notesDir + "log.txt");
        EXPECT_EQ(records(), 1);
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(p.startedUp);
}

namespace {

// One cell of the passage RTF: its text in each shown line.
using Slot = QStringList;

// The passage RTF the Memo copies: its cells, row after row, in the text's
// order (a right-to-left text's rows read back from their right end).
std::vector<Slot> RtfSlots(TfrmRichEdit& memo, int shownLines, bool rightToLeft) {
    memo.RichEdit1->selectAll();
    QApplication::clipboard()->clear();
    memo.actCopy->trigger();
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (!data || !data->hasFormat("text/rtf")) return {};
    const test::RtfParsed rtf = test::ParseRtf(data->data("text/rtf").toStdString());
    EXPECT_TRUE(rtf.Balanced);
    QStringList paras = QString::fromStdU16String(rtf.Text).split('\n');
    while (!paras.isEmpty() && paras.last().isEmpty()) paras.removeLast();
    EXPECT_EQ(paras.size() % shownLines, 0) << paras.join('\n').toStdString();
    std::vector<Slot> out;
    for (qsizetype row = 0; row + shownLines <= paras.size(); row += shownLines) {
        std::vector<Slot> cells;
        for (int k = 0; k < shownLines; ++k) {
            // Each cell's text follows a tab and a blank.
            QStringList parts = paras[row + k].split('\t');
            EXPECT_TRUE(parts.first().isEmpty()) << paras[row + k].toStdString();
            parts.removeFirst();
            if (cells.empty()) cells.resize(static_cast<std::size_t>(parts.size()));
            EXPECT_EQ(static_cast<std::size_t>(parts.size()), cells.size()) << paras[row + k].toStdString();
            for (qsizetype i = 0; i < parts.size() && static_cast<std::size_t>(i) < cells.size(); ++i) {
                EXPECT_TRUE(parts[i].startsWith(' ')) << paras[row + k].toStdString();
                cells[static_cast<std::size_t>(i)] << parts[i].mid(1);
            }
        }
        if (rightToLeft) std::reverse(cells.begin(), cells.end());
        for (Slot& c : cells)
            if (!c.join(QString()).isEmpty()) out.push_back(std::move(c));
    }
    return out;
}

// The paragraphs of the Memo where a cell's text does not begin at the cell's
// own stop (a text too wide for its room pushes the rest of its row on).
QStringList CellsOffTheirStops(TfrmRichEdit& memo) {
    memo.resize(3000, 700);  // rows unwrapped
    QTextDocument& doc = *memo.RichEdit1->document();
    doc.setTextWidth(-1);
    QStringList off;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QList<QTextOption::Tab> tabs = b.blockFormat().tabPositions();
        const QString text = b.text();
        QTextLayout* layout = b.layout();
        int cell = 0;
        for (qsizetype at = text.indexOf('\t'); at >= 0; at = text.indexOf('\t', at + 1), ++cell) {
            const QTextLine line = layout->lineForTextPosition(static_cast<int>(at + 1));
            const double x = line.isValid() ? line.cursorToX(static_cast<int>(at + 1)) : -1;
            if (cell >= tabs.size() || std::abs(x - tabs[cell].position) > 0.5) {
                off << text;
                break;
            }
        }
    }
    return off;
}

// The cells a passage of the sample's sources makes in the shown lines: at each
// verse start its label in the first line, then its words with their chosen renderings.
std::vector<Slot> SourceSlots(const std::string& file, const char* column, int shownLines) {
    std::vector<Slot> out;
    int verse = 0;
    for (const sample::SourceWord& w : sample::ReadWordFile(std::string(VLK_SAMPLE_SOURCES_DIR) + file, column)) {
        if (w.ref.verse != verse) {
            verse = w.ref.verse;
            Slot label{QString::number(w.ref.chapter) + ':' + QString::number(verse)};
            while (label.size() < shownLines) label << QString();
            out.push_back(label);
        }
        Slot word{QString::fromStdString(w.word)};
        for (int L = 1; L < shownLines; ++L) {
            const sample::SourceField& f = w.fields[static_cast<std::size_t>(L - 1)];
            word << QString::fromStdString(f.renderings.at(static_cast<std::size_t>(std::max(f.marked, 0))));
        }
        out.push_back(word);
    }
    return out;
}

// Where the RTF's first cell (a verse label) stands in the source's cells.
std::size_t StartIn(const std::vector<Slot>& source, const std::vector<Slot>& rtf) {
    if (rtf.empty()) return source.size();
    const auto at = std::find(source.begin(), source.end(), rtf.front());
    return static_cast<std::size_t>(at - source.begin());
}

std::string Show(const std::vector<Slot>& cells) {
    std::string s;
    for (const Slot& c : cells) s += "[" + c.join('|').toStdString() + "] ";
    return s;
}

} // namespace

// The passage RTF holds the cells of the passage shown, each verse's label
// where the verse starts, in the letters the screen shows (a word's last
// sigma final, Hebrew in its own letters), whatever text was shown before.
TEST(MemoProgram, PassageRtfHoldsThePassageShownInItsOwnLetters) {
    StartedProgram p(kSample);
    test::ScriptedDialogs dialogs;
    const int code = p.Run([&] {
        TFrmVLKMain& main = *FrmVLKMain;
        TfrmRichEdit& memo = *frmRichEdit;
        // Tall enough for John 1:1-5 at the sample's zoom.
        main.resize(1600, 1400);
        QTest::qWait(30);
        const int shown = IntLin->Lines.Layout.VisibleCount;
        ASSERT_EQ(shown, 6);  // the word and its five sublinear lines
        const std::vector<Slot> john = SourceSlots("john1.tsv", "greek", shown);
        const std::vector<Slot> genesis = SourceSlots("genesis1.tsv", "hebrew", shown);
        const auto exported = [&] {
            main.Action("act_CopyInterlinearRTF")->trigger();
            return RtfSlots(memo, IntLin->Lines.Layout.VisibleCount, IntLin->Options.right2left);
        };
        const struct {
            const char* name;
            TVerseRef before, shownRef;
            const std::vector<Slot>& source;
            const char* through;  // a label the export must reach
        } cases[] = {
            {"John after Genesis", VerseAt("GEN", 1, 1), VerseAt("JHN", 1, 1), john, "1:5"},
            {"Genesis after John", VerseAt("JHN", 1, 1), VerseAt("GEN", 1, 1), genesis, "1:5"},
            {"the sample's last verse", VerseAt("GEN", 1, 3), VerseAt("JHN", 1, 18), john, "1:18"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            main.GotoPosition(c.before, 3, true, true);
            main.GotoPosition(c.shownRef, 3, true, true);
            const std::vector<Slot> rtf = exported();
            const std::size_t start = StartIn(c.source, rtf);
            ASSERT_LT(start, c.source.size()) << Show(rtf);
            EXPECT_EQ(rtf.front()[0].toStdString(), "1:" + std::to_string(c.shownRef.Verse)) << Show(rtf);
            ASSERT_LE(start + rtf.size(), c.source.size()) << Show(rtf);
            const std::vector<Slot> want(c.source.begin() + static_cast<std::ptrdiff_t>(start),
                                         c.source.begin() + static_cast<std::ptrdiff_t>(start + rtf.size()));
            EXPECT_EQ(Show(rtf), Show(want));
            const auto reached = std::find_if(rtf.begin(), rtf.end(), [&](const Slot& s) { return s[0] == c.through; });
            EXPECT_NE(reached, rtf.end()) << Show(rtf);
            const QStringList off = CellsOffTheirStops(memo);
            EXPECT_TRUE(off.isEmpty()) << off.join('\n').toStdString();
            memo.resize(1500, 700);
            memo.RichEdit1->moveCursor(QTextCursor::Start);
            test::SaveGrab(memo, (std::string("memo-passage-rtf-") + c.name).c_str());
            // A second export of the passage, after a picture of it, writes the same.
            dialogs.savePaths = {p.dir.File("picture.png")};
            main.Action("act_ExportIntAsPNG")->trigger();
            EXPECT_EQ(Show(exported()), Show(rtf));
        }
        // The end of the text: the last cell is the last word of John 1:18.
        main.GotoPosition(VerseAt("JHN", 1, 18), 3, true, true);
        const std::vector<Slot> end = exported();
        ASSERT_FALSE(end.empty());
        EXPECT_EQ(Show({end.back()}), Show({john.back()}));
    });
    EXPECT_EQ(code, 0);
}

// F7 shows and hides the Memo, from the main window and from inside it,
// typing in the Memo still types, and its place is kept; the gray-tag step shows its one-line
// information window at the main window's corner and hides it again.
TEST(MemoProgram, F7AndTheInformationWindow) {
    StartedProgram p(kSample);
    const int code = p.Run([&] {
        TFrmVLKMain& main = *FrmVLKMain;
        TfrmRichEdit& memo = *frmRichEdit;
        QWidget* box = main.IntLinWin->PaintBox;
        main.activateWindow();
        box->setFocus(Qt::OtherFocusReason);
        ASSERT_FALSE(memo.isVisible());
        QTest::keyClick(box, Qt::Key_F7);
        ASSERT_TRUE(memo.isVisible());
        memo.RichEdit1->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(memo.RichEdit1, "a/b");  // "/" toggles the word focus in the main window only
        EXPECT_EQ(memo.RichEdit1->toPlainText(), "a/b");
        QTest::keyClick(memo.RichEdit1, Qt::Key_F7);
        EXPECT_FALSE(memo.isVisible());
        box->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(box, Qt::Key_F7);
        EXPECT_TRUE(memo.isVisible());
        EXPECT_EQ(memo.RichEdit1->toPlainText(), "a/b");
        // Kept with the program's settings: the frame's corner and the client size.
        memo.resize(420, 260);
        memo.move(130, 90);
        memo.hide();

        // Set mode over one word of the first sublinear line: shown, then done and hidden.
        ASSERT_NE(FrmInfo, nullptr);
        main.Action("SetIntSubList")->trigger();
        std::vector<int> words;
        for (int i = 0; i < LastCell[0]; ++i)
            if (LayoutCells[0][i].Kind == ckWord) words.push_back(i);
        ASSERT_GE(words.size(), 2u);
        const TLineLayout& lay = IntLin->Lines.Layout;
        const auto sublinear = [&lay](int cell) {
            const TLayoutCell& c = LayoutCells[0][cell];
            return QPoint(c.X + c.Width / 2, c.Y + lay.dyLine[0] + (lay.VisibleLines[1].Top + lay.VisibleLines[2].Top) / 2);
        };
        const auto shiftCtrlClick = [&](int cell) {
            QTest::mouseMove(box, sublinear(cell));
            QTest::mouseClick(box, Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier, sublinear(cell));
        };
        shiftCtrlClick(words[1]);
        EXPECT_TRUE(FrmInfo->isVisible());
        EXPECT_EQ(FrmInfo->Text().toStdString(), "[Setting Non Edited Fields Tag Mode => make gray]");
        EXPECT_EQ(FrmInfo->pos(), main.mapToGlobal(QPoint(0, 0)));
        EXPECT_FALSE(FrmInfo->isActiveWindow());
        test::SaveGrab(*FrmInfo, "info-gray-tag");
        shiftCtrlClick(words[0]);  // another word: two clicks at one point would be a double click
        EXPECT_FALSE(FrmInfo->isVisible());
        EXPECT_EQ(FrmInfo->Text().toStdString(), "Done.");
    });
    EXPECT_EQ(code, 0);
    const IniStore ini(p.UserDir() + "VLK.ini");
    EXPECT_EQ(ini.ReadString("Form Coordinates", "F16.l", ""), "130");
    EXPECT_EQ(ini.ReadString("Form Coordinates", "F16.w", ""), "420");
    EXPECT_EQ(ini.ReadString("Form Coordinates", "F16.h", ""), "260");
}

} // namespace vlk
