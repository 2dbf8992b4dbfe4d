// The program started on the sample with a KJV numbered otherwise than the
// Greek text: its John 1 skips verse 5 and ends at verse 12, its John 2
// follows. Beside a verse it lacks, its columns show nothing: in the margin
// of the interlinear window, in the translations window (no verse of another
// number is marked as the current one), in the memo and a bookmark's text, on
// a printed page, in the text export and in the search results' translation line.
// With a KJV that numbers verses the original texts lack, the passage
// selector (which lists the KJV's verses) takes none of them.
#include "editing/Uprint.h"
#include "editing/ufExport.h"
#include "editing/ufprint.h"
#include "editing/ufrichedit.h"
#include "platform/qt/Colors.h"
#include "platform/qt/RichEdit.h"
#include "render/CIntLinWin.h"
#include "render/CRangePanel.h"
#include "render/Csettings.h"
#include "render/CpaintboxX.h"
#include "render/cTrnNote.h"
#include "render/cTrnNoteWin.h"
#include "shell/UActions.h"
#include "shell/UMainSeams.h"
#include "shell/ufSelPas.h"
#include "shell/Ufmain.h"
#include "store/UConvert.h"
#include "search/CSrchResults.h"
#include "search/engine/cSearch.h"
#include "tests/render/GrabImage.h"
#include "tests/search/SearchDriver.h"
#include "tests/shell/SelectorDriver.h"
#include "tests/support/PdfText.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/StartedProgram.h"
#include "tests/support/WholeText.h"
#include "tests/support/TranslationFixture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMouseEvent>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>

#include <algorithm>
#include <string>
#include <vector>

namespace vlk {
namespace {

using test::StartedProgram;
using test::VerseAt;

const std::string kSample = VLK_SAMPLE_DATA_DIR;

// Every verse text names its verse: "k1v6 word".
std::string Tag(int chapter, int verse) { return "k" + std::to_string(chapter) + "v" + std::to_string(verse); }

// The sample's KJV folder rewritten: GEN 1:1-5, JHN 1:1-12 without verse 5, JHN 2:1-3.
void WriteRenumberedKjv(const std::string& folder) {
    test::TranslationBuilder b;
    b.books.entry0 = {"King James Version (1769)", "KJV", "KJV", "", 'A'};
    b.books.books = {{"Genesis", "Gen", "GEN", "1", 'A'}, {"John", "John", "JHN", "2", 'B'}};
    b.Chapter(1, 1);
    for (int v = 1; v <= 5; ++v) b.Verse(v, {"g" + std::to_string(v)});
    b.Chapter(2, 1);
    for (int v = 1; v <= 12; ++v)
        if (v != 5) b.Verse(v, {Tag(1, v), "word"});
    b.Chapter(2, 2);
    for (int v = 1; v <= 3; ++v) b.Verse(v, {Tag(2, v), "word"});
    b.Write(folder, "KJV");
}

// The sample's KJV folder rewritten past the original texts: GEN 1:1-6 and
// GEN 2:1 (the Hebrew text ends at 1:5), JHN 1:1-19 with verse 2 in two parts
// and JHN 2:1 (the Greek text ends at 1:18).
void WriteLongerKjv(const std::string& folder) {
    test::TranslationBuilder b;
    b.books.entry0 = {"King James Version (1769)", "KJV", "KJV", "", 'A'};
    b.books.books = {{"Genesis", "Gen", "GEN", "1", 'A'}, {"John", "John", "JHN", "2", 'B'}};
    b.Chapter(1, 1);
    for (int v = 1; v <= 6; ++v) b.Verse(v, {"g" + std::to_string(v)});
    b.Chapter(1, 2);
    b.Verse(1, {"g2"});
    b.Chapter(2, 1);
    for (int v = 1; v <= 19; ++v) {
        if (v == 2) {
            b.Verse(2, {Tag(1, 2), "first"}, 'a');
            b.Verse(2, {Tag(1, 2), "second"}, 'b');
        } else {
            b.Verse(v, {Tag(1, v), "word"});
        }
    }
    b.Chapter(2, 2);
    b.Verse(1, {Tag(2, 1), "word"});
    b.Write(folder, "KJV");
}

// "chapter:verse text" of the cells of a column that hold a text.
std::vector<std::string> TextCells(const TtrnNote& c) {
    std::vector<std::string> out;
    for (int i = 1; i <= c.Cells.Count; ++i) {
        const TCellVsItem& k = c.Cells.Item(i);
        if (k.CellText.find_first_not_of(' ') == std::string::npos) continue;
        out.push_back(std::to_string(k.CellRef.Chapter) + ":" + std::to_string(k.CellRef.Verse) + " " + k.CellText);
    }
    return out;
}

// Every text cell shows its own verse's text, of a verse the KJV holds, from
// the passage's first verse on; the verse numbers shown in order.
std::vector<int> CheckedVerses(const TtrnNote& c, int fromVerse) {
    std::vector<int> verses;
    for (int i = 1; i <= c.Cells.Count; ++i) {
        const TCellVsItem& k = c.Cells.Item(i);
        if (k.CellText.find_first_not_of(' ') == std::string::npos) continue;
        EXPECT_EQ(k.CellText, Tag(k.CellRef.Chapter, k.CellRef.Verse) + " word") << "cell " << i;
        EXPECT_EQ(k.CellRef.Chapter, 1) << k.CellText;
        EXPECT_GE(k.CellRef.Verse, fromVerse) << k.CellText;
        verses.push_back(k.CellRef.Verse);
    }
    return verses;
}

bool Banded(TTrnNoteWin& w, int cell, QRgb band) {
    const TCellVsItem& c = TrnNotes[2][1].Cells.Item(cell);
    return w.PaintBox->Image().pixel(c.CellRight - 1, c.CellTop + 1) == band;
}

void Pick(TFrmVLKMain& main, const TVerseRef& ref) {
    MainSeams.SetChosenRef(ref);
    ActionCode = 23;
    main.ExecuteAction();
}

// The words of every page of a PDF.
QStringList PdfText(const std::string& file) {
    QStringList out;
    for (int k = 1; k <= test::PdfPages(file); ++k) out += test::PdfWords(file, k);
    return out;
}

TEST(TranslationNumbering, ColumnsShowNothingBesideTheVersesTheTranslationLacks) {
    StartedProgram p(kSample);
    WriteRenumberedKjv(p.dir.Path() + "KJV.t/");
    test::ScriptedDialogs dialogs;
    const int code = p.Run([&] {
        TFrmVLKMain& m = *FrmVLKMain;
        Settings.AutoPresetLoad = false;
        ASSERT_GE(m.IntLinWin->TrnLineCount, 1);
        ASSERT_NE(m.TrnNoteWin, nullptr);
        TTrnNoteWin& w = *m.TrnNoteWin;
        const TtrnNote& margin = TrnNotes[1][1];
        const TtrnNote& window = TrnNotes[2][1];
        const QRgb band = gfx::ToQColor(static_cast<gfx::TColor>(ColorToRGB(Settings.Color(clVsSelect)))).rgb();

        // The margin and the translations window from verse 1: no verse 5.
        m.GotoPosition(VerseAt("JHN", 1, 1), 3, true, true);
        std::vector<int> shown = CheckedVerses(margin, 1);
        ASSERT_GE(shown.size(), 2u);
        EXPECT_EQ(shown[0], 1);
        EXPECT_EQ(std::count(shown.begin(), shown.end(), 5), 0);
        EXPECT_TRUE(Banded(w, 1, band));

        // From verse 5, which it lacks: nothing beside it (not the chapter's
        // first verse), verse 6 on; the window marks no verse as the current one.
        m.GotoPosition(VerseAt("JHN", 1, 5), 3, true, true);
        shown = CheckedVerses(margin, 6);
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown[0], 6);
        const std::vector<std::string> inWindow = TextCells(window);
        ASSERT_FALSE(inWindow.empty());
        EXPECT_EQ(inWindow[0], "1:6 " + Tag(1, 6) + " word");
        for (int i = 1; i <= window.Cells.Count; ++i) EXPECT_FALSE(Banded(w, i, band)) << "cell " << i;
        test::SaveGrab(m, "translation-numbering-jhn1-5");

        // From verse 13, past the end of its chapter: nothing in the margin,
        // not its John 2 beside John 1; the window shows on from John 2:1, unmarked.
        m.GotoPosition(VerseAt("JHN", 1, 13), 3, true, true);
        EXPECT_TRUE(TextCells(margin).empty()) << ::testing::PrintToString(TextCells(margin));
        ASSERT_FALSE(TextCells(window).empty());
        EXPECT_EQ(TextCells(window)[0], "2:1 " + Tag(2, 1) + " word");
        for (int i = 1; i <= window.Cells.Count; ++i) EXPECT_FALSE(Banded(w, i, band)) << "cell " << i;

        // A double click on the empty margin column puts no verse into the memo.
        ASSERT_NE(frmRichEdit, nullptr);
        const QString memoBefore = frmRichEdit->RichEdit1->toPlainText();
        QWidget* box = m.IntLinWin->PaintBox;
        const QPointF at((margin.ColLeft + margin.ColRight) / 2.0, margin.ColTop + 5.0);
        QMouseEvent move(QEvent::MouseMove, at, box->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(box, &move);
        QMouseEvent dbl(QEvent::MouseButtonDblClick, at, box->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                        Qt::NoModifier);
        QCoreApplication::sendEvent(box, &dbl);
        EXPECT_EQ(frmRichEdit->RichEdit1->toPlainText(), memoBefore);

        // A bookmark of a verse it lacks keeps the mark, not another verse's text.
        TFrmSelPas& selector = *FrmSelPas;
        for (int v : {4, 5}) {
            selector.ChosenRef = VerseAt("JHN", 1, v);
            selector.AddBookmarkEntry(true);
        }
        EXPECT_EQ(selector.ListBox4->item(0)->text().toStdString(), "___");
        EXPECT_EQ(selector.ListBox4->item(1)->text().toStdString(), Tag(1, 4) + " word");

        // The text export over the Greek text's numbering.
        const auto exported = [](int from, int to) {
            TTextExportOptions o;
            o.Entry = 0;
            o.Format = 2;
            o.From = VerseAt("JHN", 1, from);
            o.To = VerseAt("JHN", 1, to);
            QTextDocument doc;
            EXPECT_TRUE(ExportTextRange(o, doc));
            return doc.toPlainText().toStdString();
        };
        EXPECT_EQ(exported(4, 6), "4 " + Tag(1, 4) + " word\n6 " + Tag(1, 6) + " word");
        EXPECT_EQ(exported(5, 5), "");
        EXPECT_EQ(exported(13, 18), "");

        // Printed pages of John 1:1-18 and of 1:13-18: the column holds the
        // verses the KJV has beside them, nothing of its John 2.
        QAction* print = m.Action("actPrint");
        ASSERT_NE(print, nullptr);
        const auto printed = [&](int from, const std::string& name) {
            print->trigger();
            EXPECT_TRUE(FrmPrint && FrmPrint->isVisible());
            Pick(m, VerseAt("JHN", 1, from));
            Pick(m, VerseAt("JHN", 1, 18));
            EXPECT_TRUE(FrmPrint->RangePanel1->RangeValid);
            const std::string file = p.dir.File(name);
            dialogs.PrintToPdf(file, 300);
            QTest::mouseClick(FrmPrint->SpeedButton2, Qt::LeftButton);
            QTest::mouseClick(FrmPrint->BBprint, Qt::LeftButton);
            QStringList tags;
            for (const QString& word : PdfText(file))
                if (word.startsWith('k') && word.contains('v')) tags += word;
            return tags.join(' ').toStdString();
        };
        EXPECT_EQ(printed(1, "john1.pdf"), "k1v1 k1v2 k1v3 k1v4 k1v6 k1v7 k1v8 k1v9 k1v10 k1v11 k1v12");
        EXPECT_EQ(printed(13, "john13.pdf"), "");
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(p.startedUp);
}

// The results of an interlinear search for "light" (John 1:4, 5, 7, 8, 9):
// the translation line shows nothing beside verse 5, which the KJV lacks.
TEST(TranslationNumbering, SearchResultsShowNothingBesideAVerseTheTranslationLacks) {
    StartedProgram p(kSample);
    WriteRenumberedKjv(p.dir.Path() + "KJV.t/");
    const int code = p.Run([&] {
        test::LargeMainWindow();
        TSrchResults& panel = *SearchResultsPanel;
        test::OpenSearchForm(true);
        test::TypeIntoCell(1, 0, QString::fromUtf8("φῶς"), true);
        const std::vector<std::string> rows = test::ResultRows();
        ASSERT_GE(rows.size(), 2u);
        EXPECT_NE(rows[1].find("1:5"), std::string::npos) << ::testing::PrintToString(rows);
        panel.TranslationLines = 0;
        panel.AddTranslationLine(1);
        test::Settle();
        // Each verse shown is the verse of a result, never the next one held.
        std::vector<int> resultVerses;
        for (const std::string& r : rows) resultVerses.push_back(std::atoi(r.c_str() + r.find(':') + 1));
        const std::vector<int> shown = CheckedVerses(TrnNotes[3][1], 4);
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown[0], 4);
        for (int v : shown) {
            EXPECT_NE(v, 5);
            EXPECT_NE(std::find(resultVerses.begin(), resultVerses.end(), v), resultVerses.end()) << v;
        }
        test::SaveGrab(*panel.PaintBox1, "translation-numbering-results");
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(p.startedUp);
}

// Fault: the selector lists the verses of translation 1, so a verse of its
// numbering that the original text lacks was shown as another verse (its
// chapter's first, or one of the text's last chapter) while the translations
// window showed the one asked for. Now it moves nothing, loads no preset for
// it, and the name label says why; whether typed, picked in the lists or
// taken from a bookmark, from either testament. Range ends are still taken.
TEST(TranslationNumbering, APassageTheOriginalTextLacksMovesNothingAndSaysSo) {
    StartedProgram p(kSample);
    WriteLongerKjv(p.dir.Path() + "KJV.t/");
    const int code = p.Run([&] {
        TFrmVLKMain& m = *FrmVLKMain;
        TFrmSelPas& s = *FrmSelPas;
        ASSERT_TRUE(Settings.AutoPresetLoad);
        ASSERT_EQ(IntLin->TextName, "TR");
        int loads = 0;
        const auto load = m.LoadPresetByName;
        m.LoadPresetByName = [&](const std::string& n, bool t) {
            ++loads;
            load(n, t);
        };
        const auto shows = [&](const char* passage, const char* text) {
            EXPECT_EQ(test::VerseText(m.IntLinWin->PassageRef), passage);
            EXPECT_EQ(test::VerseText(CurrentRef), passage);
            EXPECT_EQ(IntLin->TextName, text);
        };
        const auto refused = [&](const char* menu, const char* typed, const char* why, const char* passage,
                                 const char* text) {
            SCOPED_TRACE(typed);
            test::Trigger(menu);
            const std::size_t marks = s.BookmarkRefs().size();
            const int loadsBefore = loads;
            test::TypeReference(s, typed);
            EXPECT_TRUE(s.isVisible());
            EXPECT_EQ(s.Label1->text().toStdString(), why);
            EXPECT_TRUE(test::ShowsWholeText(*s.Label1));
            EXPECT_EQ(s.Edit1->text().toStdString(), typed);
            shows(passage, text);
            EXPECT_EQ(s.BookmarkRefs().size(), marks);
            EXPECT_EQ(loads, loadsBefore);
            s.hide();
        };
        const auto taken = [&](const char* menu, const char* typed) {
            SCOPED_TRACE(typed);
            test::Trigger(menu);
            test::TypeReference(s, typed);
            EXPECT_FALSE(s.isVisible());
        };

        // From the Greek text: a verse and a chapter past its end, in its own
        // testament and in the other, whose preset would load the Hebrew text.
        refused("actNT", "jn 1:19", "John 1:19 is not in TR.", "JHN 1:1", "TR");
        test::SaveGrab(s, "selector-verse-the-original-lacks");
        refused("actNT", "jn 2:1", "John 2:1 is not in TR.", "JHN 1:1", "TR");
        refused("actOT", "gen 1:6", "Genesis 1:6 is not in WLC.", "JHN 1:1", "TR");
        refused("actOT", "gen 2:1", "Genesis 2:1 is not in WLC.", "JHN 1:1", "TR");
        // Picked in the verse box.
        test::Trigger("actNT");
        test::ClickItem(s.ListBox3, "19");
        EXPECT_TRUE(s.isVisible());
        EXPECT_EQ(s.Label1->text().toStdString(), "John 1:19 is not in TR.");
        shows("JHN 1:1", "TR");
        s.hide();

        // What both hold: the Greek text's last verse, a part of a split verse
        // (listed under its letter), the Hebrew text's last verse.
        taken("actNT", "jn 1:18");
        shows("JHN 1:18", "TR");
        test::Trigger("actNT");
        EXPECT_EQ(s.ListBox3->item(1)->text(), "2a");
        EXPECT_EQ(s.ListBox3->item(2)->text(), "2b");
        test::TypeReference(s, "jn 1:2b");
        EXPECT_FALSE(s.isVisible());
        shows("JHN 1:2", "TR");
        EXPECT_EQ(s.BookmarkRefs().front().VersePart, 'b');
        taken("actOT", "gen 1:5");
        shows("GEN 1:5", "WLC");
        EXPECT_EQ(loads, 1);

        // From the Hebrew text, both testaments again.
        refused("actOT", "gen 1:6", "Genesis 1:6 is not in WLC.", "GEN 1:5", "WLC");
        refused("actNT", "jn 1:19", "John 1:19 is not in TR.", "GEN 1:5", "WLC");

        // A bookmark of such a verse (kept from another text) says so over the list.
        s.ChosenRef = test::VerseAt("JHN", 1, 19);
        s.ChosenRef.BookAbbrev = "John";
        s.AddBookmarkEntry(true);
        test::Trigger("actBookMarks");
        test::ClickItem(s.ListBox4, s.ListBox4->item(0)->text());
        EXPECT_TRUE(s.isVisible());
        EXPECT_TRUE(s.Label1->isVisible());
        EXPECT_EQ(s.Label1->text().toStdString(), "John 1:19 is not in TR.");
        EXPECT_TRUE(test::ShowsWholeText(*s.Label1));
        shows("GEN 1:5", "WLC");
        test::SaveGrab(s, "selector-bookmark-the-original-lacks");
        s.hide();
        // Back in book mode the label stands where it did.
        test::Trigger("actNT");
        EXPECT_EQ(s.Label1->x(), s.ListBox4->x());
        s.hide();

        // A range end finds its own way round a verse the text lacks: taken.
        TFrmSearchText& w = *FrmSearchText;
        test::OpenForRangeField(w);
        ASSERT_TRUE(s.isVisible());
        test::TypeReference(s, "jn 1:19");
        EXPECT_FALSE(s.isVisible());
        EXPECT_EQ(test::VerseText(w.RangePanel1->StartRef), "JHN 1:19");
        shows("GEN 1:5", "WLC");
        w.hide();
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(p.startedUp);
}

} // namespace
} // namespace vlk
