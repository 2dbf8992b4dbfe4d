// The word lookup window on the started program: its scan on a worker thread
// while the text changes, the word search of a listed item, and a window that
// goes while its worker runs.
#include "search/engine/CLookupScan.h"
#include "search/engine/cSearch.h"
#include "store/cIntLin.h"
#include "tests/search/SearchDriver.h"
#include "tests/support/StartedProgram.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>

#include <gtest/gtest.h>

#include <algorithm>

namespace vlk {
namespace {

using test::StartedProgram;
const std::string kSample = VLK_SAMPLE_DATA_DIR;

bool WaitReady(TFrmchk& w, int ms = 5000) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents();
        if (!w.Running && w.Label1->text() == QStringLiteral("Ready")) return true;
        QTest::qWait(2);
    }
    return false;
}

std::vector<std::string> Items(const TFrmchk& w) {
    std::vector<std::string> items;
    for (int i = 0; i < w.ListBox1->count(); ++i)
        items.push_back(w.ListBox1->item(i)->data(Qt::UserRole).toByteArray().toStdString());
    return items;
}

std::vector<std::string> SyncScan(int line, const std::string& text) {
    std::vector<std::string> items;
    const std::atomic<bool> stop{false};
    LookupScan(TakeLookupSnapshot(*IntLin, line), line, text, stop,
               {[&](const std::string& s) { items.push_back(s); }, [](const std::string&) {}});
    std::sort(items.begin(), items.end());
    return items;
}

TEST(WordLookup, ListsTheWordAndItsClickMarksEveryOccurrence) {
    StartedProgram p(kSample);
    p.Run([&] {
        QAction* check = FrmVLKMain->Action("act_ShowConcCheck");
        ASSERT_NE(check, nullptr);
        check->setChecked(true);
        TFrmchk& w = *Frmchk;
        EXPECT_TRUE(w.isVisible());
        ASSERT_EQ(w.ComboBox1->count(), 2);  // line 0 and, with one translation, line 1
        EXPECT_EQ(w.ComboBox1->currentIndex(), 1);
        EXPECT_EQ(w.ComboBox1->itemText(1), QStringLiteral("Int  gloss"));
        QTest::keyClicks(w.Edit1, "Word");
        ASSERT_TRUE(WaitReady(w));
        const std::vector<std::string> items = Items(w);
        ASSERT_FALSE(items.empty());
        for (const std::string& item : items) {
            const int n = std::stoi(item.substr(6, 3));
            EXPECT_EQ(LineBytesToText(0, item.substr(9, static_cast<std::size_t>(n))), u"λόγοσ");
            std::string line = item.substr(9 + static_cast<std::size_t>(n));
            std::transform(line.begin(), line.end(), line.begin(), [](unsigned char c) { return std::tolower(c); });
            EXPECT_EQ(line, "word");  // small and capital letters alike
        }
        EXPECT_TRUE(std::is_sorted(items.begin(), items.end()));

        // The click finds every occurrence of the word, whatever its renderings.
        QTest::mouseClick(w.ListBox1->viewport(), Qt::LeftButton, {},
                          w.ListBox1->visualItemRect(w.ListBox1->item(0)).center());
        test::Settle();
        EXPECT_EQ(SearchEngine->WordHitCount, 4);
        EXPECT_EQ(test::ResultRows(), (std::vector<std::string>{"John 1:1*3", "John 1:14"}));
        EXPECT_TRUE(IntLin->HitHighlight);
        EXPECT_TRUE(IntLin->Options.MarkSearchHits);

        // Closing unchecks the action.
        w.close();
        EXPECT_FALSE(check->isChecked());
    });
}

// The original line is typed as the views show it: a final sigma finds the
// word the text stores with the plain one.
TEST(WordLookup, AWordTypedWithItsFinalSigmaIsFound) {
    StartedProgram p(kSample);
    p.Run([&] {
        FrmVLKMain->Action("act_ShowConcCheck")->setChecked(true);
        TFrmchk& w = *Frmchk;
        // With either Greek font command, whose maps differ.
        for (const char* command : {"", "Act_ModernGreekFont"}) {
            SCOPED_TRACE(command);
            if (*command) FrmVLKMain->Action(command)->trigger();
            w.ComboBox1->setCurrentIndex(0);
            std::vector<std::vector<std::string>> found;
            for (const char16_t* typed : {u"λόγοσ", u"λόγος"}) {
                w.Edit1->setText(QString::fromStdU16String(typed));
                ASSERT_TRUE(WaitReady(w));
                found.push_back(Items(w));
            }
            EXPECT_FALSE(found[0].empty());
            EXPECT_EQ(found[1], found[0]);
            w.Edit1->clear();
        }
    });
}

TEST(WordLookup, RapidChangesEndWithTheScanOfTheLastText) {
    StartedProgram p(kSample);
    p.Run([&] {
        FrmVLKMain->Action("act_ShowConcCheck")->setChecked(true);
        TFrmchk& w = *Frmchk;
        const QStringList texts = {QStringLiteral("the"), QStringLiteral("Word"), QStringLiteral("was"),
                                   QStringLiteral("God"), QStringLiteral("t")};
        for (int i = 0; i < 300; ++i) {
            w.Edit1->setText(texts[i % texts.size()]);
            if (i % 3 == 0) QCoreApplication::processEvents();
        }
        w.Edit1->setText(QStringLiteral("the"));   // back to a text a scan already looked for
        QCoreApplication::processEvents();
        w.Edit1->setText(QStringLiteral("was"));
        ASSERT_TRUE(WaitReady(w));
        EXPECT_EQ(w.SearchedText, "was");
        EXPECT_EQ(Items(w), SyncScan(1, "was"));
        EXPECT_FALSE(Items(w).empty());
    });
}

TEST(WordLookup, AWindowGoesWhileItsWorkerRuns) {
    StartedProgram p(kSample);
    p.Run([&] {
        for (int i = 0; i < 20; ++i) {
            auto w = std::make_unique<TFrmchk>();
            w->CheckLine = 1;
            w->TypedText = "the";
            w->StartCheck();
            EXPECT_TRUE(w->Running);
        }  // each is joined in its destructor
        // And the program's own, running at shut-down.
        FrmVLKMain->Action("act_ShowConcCheck")->setChecked(true);
        Frmchk->Edit1->setText(QStringLiteral("the"));
    });
}

} // namespace
} // namespace vlk
