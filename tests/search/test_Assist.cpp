// The search assistant over small assistant files: lists in file order, the
// composed query, the window size, the parsed-file cache by path, damaged
// lines, and the way from the search form's "&Assist" back into a word cell.
#include "render/CHintWindowX.h"
#include "tests/render/GrabImage.h"
#include "tests/search/SearchDriver.h"
#include "tests/support/Fixture.h"
#include "tests/support/StartedProgram.h"
#include "tests/support/WholeWidgets.h"

#include <QHelpEvent>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace vlk {
namespace {

namespace fs = std::filesystem;
using test::StartedProgram;
const std::string kSample = VLK_SAMPLE_DATA_DIR;

const char* kGood =
    "[wizard]\n1=Kind\nrows=5\ncols=2\nhelp=parsing.html\n"
    "[Kind]\nVerb=V-\nNoun=N-\n"
    "[Verb]\n2=Tense\n1=Voice\n"
    "[Noun]\n1=Case\n"
    "[Tense]\npresent=P\naorist=A\n"
    "[Voice]\nactive=Act\npassive=Pas\n"
    "[Case]\nnominative=N\ngenitive=G\n";

// As kGood without "rows" and "cols": the Kind list of four items, the Verb's
// three further lists, the longest (Mood) of six rows.
const char* kUnsized =
    "[wizard]\n1=Kind\n"
    "[Kind]\nVerb=V-\nNoun=N-\nAdjective=A-\nPronoun=P-\n"
    "[Verb]\n2=Tense\n1=Voice\n3=Mood\n"
    "[Noun]\n1=Case\n[Adjective]\n1=Case\n[Pronoun]\n1=Case\n"
    "[Tense]\npresent=P\naorist=A\nimperfect=I\nfuture=F\n"
    "[Voice]\nactive=A\nmiddle=M\npassive=P\n"
    "[Mood]\nindicative=I\nsubjunctive=S\nimperative=M\ninfinitive=N\nparticiple=P\noptative=O\n"
    "[Case]\nnominative=N\ngenitive=G\ndative=D\naccusative=A\nvocative=V\n";

// An item whose section has a key that is no slot, one past 10, and seven lines.
const char* kDamaged =
    "[wizard]\n1=Kind\n"
    "[Kind]\nVerb=V-\n"
    "[Verb]\n1=A\nx=B\n2=C\n11=D\n3=E\n4=F\n5=G\n6=H\n7=I\n"
    "[A]\na=1\n";

void Write(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> Rows(const QTableWidget* list) {
    std::vector<std::string> rows;
    for (int r = 0; r < list->rowCount(); ++r) rows.push_back(list->item(r, 0)->text().toStdString());
    return rows;
}

TEST(SearchAssistant, ListsPicksAndSize) {
    test::TempProgramDir dir;
    Write(dir.Path() + "TR/Parsing.wzd", kGood);
    TFrmAssist a;
    a.LoadWizard(dir.Path() + "TR/Parsing.wzd");
    a.FillFirstList();
    EXPECT_EQ(Rows(a.Lists[0]), (std::vector<std::string>{"Verb", "Noun"}));
    EXPECT_EQ(a.Lists[0]->horizontalHeaderItem(0)->text(), QStringLiteral("Kind"));
    // The first item is picked: its lists in file order, bound to slots 2 and 1.
    EXPECT_EQ(a.Edit1->text(), QStringLiteral("V-"));
    EXPECT_EQ(Rows(a.Lists[1]), (std::vector<std::string>{"present", "aorist"}));
    EXPECT_EQ(Rows(a.Lists[2]), (std::vector<std::string>{"active", "passive"}));
    a.AsgListXClickCell(1, 2);  // aorist, slot 2
    a.AsgListXClickCell(2, 1);  // active, slot 1
    EXPECT_EQ(a.Edit1->text(), QStringLiteral("V- Act A "));
    EXPECT_EQ(a.Lists[1]->item(0, 0)->toolTip(), QStringLiteral("@present"));
    // Another first-list item drops the further picks.
    a.AsgList1ClickCell(2);
    EXPECT_EQ(a.Edit1->text(), QStringLiteral("N-"));
    EXPECT_EQ(Rows(a.Lists[1]), (std::vector<std::string>{"nominative", "genitive"}));
    EXPECT_EQ(a.Lists[2]->rowCount(), 0);
    // rows=5 and cols=2: five rows, the first list and two further ones,
    // and the margin below the lists.
    EXPECT_EQ(a.width(), (119 + 1) * 2 + 2 + 125);
    EXPECT_EQ(a.height(), 21 * 5 + 2 + 34 + 5);
    EXPECT_EQ(a.HelpPage, "parsing.html");
}

TEST(SearchAssistant, EightBitItemNamesShowAndPickTheirOwnRows) {
    // A Windows-1252 file, as the program's other text files: names are shown decoded and each row
    // picks the value of its own key.
    test::TempProgramDir dir;
    Write(dir.Path() + "TR/Dutch.wzd",
          "[wizard]\n1=Soort\ncols=1\n[Soort]\nWerkw\xe9=V-\nZelfst. naamw\xf6ord=N-\n"
          "[Werkw\xe9]\n1=Tijd\n[Zelfst. naamw\xf6ord]\n1=Naamval\n"
          "[Tijd]\nverl\xe9" "den=A\n[Naamval]\nnominatief=N\n");
    TFrmAssist a;
    a.LoadWizard(dir.Path() + "TR/Dutch.wzd");
    a.FillFirstList();
    EXPECT_EQ(a.Lists[0]->item(0, 0)->text(), QString::fromUtf8("Werkw\u00e9"));
    EXPECT_EQ(a.Lists[0]->item(1, 0)->text(), QString::fromUtf8("Zelfst. naamw\u00f6ord"));
    EXPECT_EQ(a.Edit1->text(), QStringLiteral("V-"));
    ASSERT_EQ(a.Lists[1]->rowCount(), 1);
    EXPECT_EQ(a.Lists[1]->item(0, 0)->text(), QString::fromUtf8("verl\u00e9den"));
    a.AsgListXClickCell(1, 1);
    EXPECT_EQ(a.Edit1->text(), QStringLiteral("V- A "));
    a.AsgList1ClickCell(2);
    EXPECT_EQ(a.Edit1->text(), QStringLiteral("N-"));
    ASSERT_EQ(a.Lists[1]->rowCount(), 1);
    EXPECT_EQ(a.Lists[1]->item(0, 0)->text(), QStringLiteral("nominatief"));
}

TEST(SearchAssistant, ParsedOncePerPathFoundWithoutCase) {
    test::TempProgramDir dir;
    Write(dir.Path() + "TR/PARSING.WZD", kGood);
    Write(dir.Path() + "WLC/Parsing.wzd", "[wizard]\n1=Other\n[Other]\nx=y\n");
    TFrmAssist a;
    a.LoadWizard(dir.Path() + "TR/Parsing.wzd");  // the name differs in case on disk
    a.FillFirstList();
    EXPECT_EQ(a.FirstTitle, "Kind");
    a.AsgListXClickCell(1, 1);
    // The same path again: not read again (a change on disk is not seen), the picks emptied.
    Write(dir.Path() + "TR/PARSING.WZD", "[wizard]\n1=Changed\n");
    a.LoadWizard(dir.Path() + "TR/Parsing.wzd");
    EXPECT_EQ(a.FirstTitle, "Kind");
    EXPECT_EQ(a.ComposeQuery(), "");
    // The same name in another text's folder is another file.
    a.LoadWizard(dir.Path() + "WLC/Parsing.wzd");
    a.FillFirstList();
    EXPECT_EQ(a.FirstTitle, "Other");
    EXPECT_EQ(Rows(a.Lists[0]), std::vector<std::string>{"x"});
    // A missing file: empty lists and the defaults, nothing reported.
    RecordingNotifier notes;
    SetNotifier(&notes);
    a.LoadWizard(dir.Path() + "TR/none.wzd");
    a.FillFirstList();
    EXPECT_EQ(a.Lists[0]->rowCount(), 0);
    EXPECT_EQ(a.Rows, 1);
    EXPECT_TRUE(notes.messages.empty());
    SetNotifier(nullptr);
}

TEST(SearchAssistant, DamagedLinesSkippedAndNamedOnce) {
    test::TempProgramDir dir;
    Write(dir.Path() + "TR/Parsing.wzd", kDamaged);
    RecordingNotifier notes;
    SetNotifier(&notes);
    TFrmAssist a;
    a.LoadWizard(dir.Path() + "TR/Parsing.wzd");
    a.FillFirstList();
    // Slots 1..6 bind the six lists; "x", "11" and a seventh good line are skipped.
    EXPECT_EQ(a.Lists[1]->horizontalHeaderItem(0)->text(), QStringLiteral("A"));
    EXPECT_EQ(a.Lists[6]->horizontalHeaderItem(0)->text(), QStringLiteral("H"));
    EXPECT_EQ(Rows(a.Lists[1]), std::vector<std::string>{"a"});
    ASSERT_EQ(notes.messages.size(), 1u);
    EXPECT_EQ(notes.messages[0].text, "Assistant file Parsing.wzd: lines skipped in [Verb]: x, 11, 7");
    a.AsgList1ClickCell(1);
    EXPECT_EQ(notes.messages.size(), 1u);
    SetNotifier(nullptr);
}

TEST(SearchAssistant, FromTheSearchFormIntoTheCell) {
    StartedProgram p(kSample);
    Write(p.dir.Path() + "interlinear/TR/Parsing.wzd", kGood);
    p.Run([&] {
        test::OpenSearchForm(true);
        TFrmSearch& f = *FrmSearch;
        f.StringGrid1->setCurrentCell(1, 1);  // gloss: no assistant file
        EXPECT_FALSE(f.BBassist->isVisible());
        f.StringGrid1->setCurrentCell(4, 2);  // parsing
        EXPECT_TRUE(f.BBassist->isVisible());
        QTest::mouseClick(f.BBassist, Qt::LeftButton);
        test::Settle();
        ASSERT_TRUE(FrmAssist->isVisible());
        // An item's hint shows over the list (the program's hint filter takes the event).
        QTableWidget* list = FrmAssist->Lists[1];
        ASSERT_GT(list->rowCount(), 0);
        const QPoint at = list->visualItemRect(list->item(0, 0)).center();
        QHelpEvent help(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list->viewport(), &help);
        ASSERT_NE(AppHintWindow(), nullptr);
        EXPECT_TRUE(AppHintWindow()->isVisible());
        EXPECT_EQ(AppHintWindow()->Caption(), list->item(0, 0)->text().toStdU16String());
        CancelHint();
        FrmAssist->AsgListXClickCell(2, 2);
        QTest::mouseClick(FrmAssist->BtnOK, Qt::LeftButton);
        EXPECT_FALSE(FrmAssist->isVisible());
        EXPECT_EQ(f.CellText(2, 4), QStringLiteral("V- Pas "));
    });
}

// Fault: "&Assist" stood at the selected cell's corner, over the first cells
// of the rows beside it, and took the clicks meant for them.
TEST(SearchAssistant, TheAssistButtonCoversNoCell) {
    StartedProgram p(kSample);
    Write(p.dir.Path() + "interlinear/TR/Parsing.wzd", kGood);
    p.Run([&] {
        test::OpenSearchForm(true);
        TFrmSearch& f = *FrmSearch;
        QTableWidget* g = f.StringGrid1;
        for (const int column : {1, 2, 3}) {
            SCOPED_TRACE(column);
            g->setCurrentCell(4, column);  // parsing
            ASSERT_TRUE(f.BBassist->isVisible());
            EXPECT_TRUE(f.rect().contains(f.BBassist->geometry()));
            int cells = 0;
            for (int r = 0; r < g->rowCount(); ++r)
                for (int c = 0; c < g->columnCount(); ++c) {
                    const QRect cell = g->visualRect(g->model()->index(r, c));
                    if (!g->viewport()->rect().contains(cell.center())) continue;
                    ++cells;
                    // A click at the cell's middle reaches the grid.
                    EXPECT_EQ(f.childAt(g->viewport()->mapTo(&f, cell.center())), g->viewport()) << r << "," << c;
                }
            EXPECT_GE(cells, 5 * 3);
        }
        test::SaveGrab(f, "search-form-assist");
    });
}

// The OK button lies inside the window at every size the assistant file
// gives it, beside the query field; Enter accepts the query as OK does.
TEST(SearchAssistant, OkButtonInsideTheWindowAndEnterAccepts) {
    test::TempProgramDir dir;
    for (const int cols : {1, 2, 6}) {
        std::string text = kGood;
        text.replace(text.find("cols=2"), 6, "cols=" + std::to_string(cols));
        Write(dir.Path() + "TR/Parsing" + std::to_string(cols) + ".wzd", text);
        TFrmAssist a;
        a.LoadWizard(dir.Path() + "TR/Parsing" + std::to_string(cols) + ".wzd");
        a.FillFirstList();
        a.show();
        test::Settle();
        EXPECT_TRUE(a.rect().contains(a.BtnOK->geometry())) << cols << " columns, window " << a.width();
        EXPECT_FALSE(a.Edit1->geometry().intersects(a.BtnOK->geometry())) << cols;
        test::SaveGrab(a, ("search-assistant-" + std::to_string(cols)).c_str());
        a.Edit1->setFocus();
        QTest::keyClick(a.Edit1, Qt::Key_Return);
        EXPECT_FALSE(a.isVisible()) << "Enter in the query field accepts it";
        a.show();
        a.Lists[0]->setFocus();
        QTest::keyClick(a.Lists[0], Qt::Key_Enter);
        EXPECT_FALSE(a.isVisible()) << "Enter in a list accepts the query";
    }
}

// Fault: a file without "rows" and "cols" opened the window 250 x 70, its
// list cut to one row and the further lists but one out of sight. Such a
// file opens with every list whole: the longest one's rows and its header,
// and as many further lists as an item binds.
TEST(SearchAssistant, AFileThatDoesNotSayOpensWithItsListsWhole) {
    test::TempProgramDir dir;
    Write(dir.Path() + "TR/Parsing.wzd", kUnsized);
    TFrmAssist a;
    a.LoadWizard(dir.Path() + "TR/Parsing.wzd");
    a.FillFirstList();
    a.show();
    test::Settle();
    test::SaveGrab(a, "search-assistant-unsized");
    EXPECT_EQ(a.Rows, 7);
    EXPECT_EQ(a.Cols, 3);
    for (int k = 0; k <= 3; ++k) {
        SCOPED_TRACE("list " + std::to_string(k));
        QTableWidget* list = a.Lists[static_cast<std::size_t>(k)];
        ASSERT_GT(list->rowCount(), 0);
        EXPECT_TRUE(a.rect().contains(list->geometry())) << "the list lies outside the window";
        // Its last row whole in the list's viewport.
        const QRect last = list->visualItemRect(list->item(list->rowCount() - 1, 0));
        EXPECT_TRUE(list->viewport()->rect().contains(last))
            << "last row " << last.bottom() << ", viewport " << list->viewport()->height();
    }
    EXPECT_EQ(test::CutControls(a), "");
}

// Fault: the assistant stayed open after its search form had gone, its OK
// writing into a form no longer shown.
TEST(SearchAssistant, GoesWithItsSearchForm) {
    StartedProgram p(kSample);
    Write(p.dir.Path() + "interlinear/TR/Parsing.wzd", kGood);
    p.Run([&] {
        test::OpenSearchForm(true);
        TFrmSearch& f = *FrmSearch;
        f.StringGrid1->setCurrentCell(4, 1);  // parsing
        ASSERT_TRUE(f.BBassist->isVisible());
        QTest::mouseClick(f.BBassist, Qt::LeftButton);
        test::Settle();
        ASSERT_TRUE(FrmAssist->isVisible());
        f.close();
        test::Settle();
        EXPECT_FALSE(FrmAssist->isVisible());
    });
}

} // namespace
} // namespace vlk
