// Export and import end to end on the sample: the form from the main window's
// command, a range through the passage road, the ".exp" files, an import that
// changes nothing and one that changes two renderings.
#include "editing/ufExport.h"
#include "platform/core/Files.h"
#include "render/CIntLinWin.h"
#include "render/CRangePanel.h"
#include "shell/UMainSeams.h"
#include "shell/Ufmain.h"
#include "shell/ufSelPas.h"
#include "store/UVerseRef.h"
#include "store/cIntLin.h"
#include "tests/render/GrabImage.h"
#include "tests/support/StartedProgram.h"
#include "tests/support/WholeWidgets.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace vlk {
namespace {

using test::StartedProgram;
namespace fs = std::filesystem;

const std::string kSample = VLK_SAMPLE_DATA_DIR;

TVerseRef John(int chapter, int verse) {
    TVerseRef r;
    r.BookCode = "JHN";
    r.Chapter = static_cast<std::uint8_t>(chapter);
    r.Verse = static_cast<std::int16_t>(verse);
    return r;
}

// Lines of a file and, per verse, whether its word numbers run 1, 2, 3 ...
std::vector<std::string> Lines(const std::string& bytes) {
    std::vector<std::string> out;
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t e = bytes.find("\r\n", at);
        if (e == std::string::npos) break;
        out.push_back(bytes.substr(at, e - at));
        at = e + 2;
    }
    return out;
}

// Fault: at its first size the report pane beside the pages was too narrow
// to read its own error ("Error: cannot writ"), and the pages' captions
// scrolled. The form opens with every caption and a report line whole.
TEST(ExportImport, TheReportPaneShowsItsErrorWhole) {
    StartedProgram p(kSample);
    p.Run([&] {
        FrmVLKMain->Action("actExportInt")->trigger();
        ASSERT_NE(FrmExImport, nullptr);
        TFrmExImport& f = *FrmExImport;
        ASSERT_TRUE(f.isVisible());
        // A folder where the word list goes cannot be written over.
        const std::string target = p.dir.Path() + "exportWL.txt";
        fs::create_directories(target + "/held");
        f.LBInterlinear->setCurrentRow(1);
        ASSERT_TRUE(f.BitBtn2->isEnabled());
        QTest::mouseClick(f.BitBtn2, Qt::LeftButton);
        QCoreApplication::processEvents();
        test::SaveGrab(f, "export-report-error");
        const QStringList lines = f.RichEdit1->toPlainText().split(QLatin1Char('\n'));
        const auto error = std::find_if(lines.begin(), lines.end(),
                                        [](const QString& l) { return l.startsWith(QStringLiteral("Error: cannot write ")); });
        ASSERT_NE(error, lines.end()) << f.RichEdit1->toPlainText().toStdString();
        EXPECT_GE(f.RichEdit1->viewport()->width(), f.RichEdit1->fontMetrics().horizontalAdvance(*error))
            << "the pane cuts \"" << error->toStdString() << "\"";
        EXPECT_EQ(test::CutControls(f), "");
    });
}

TEST(ExportImport, OnTheSample) {
    StartedProgram p(kSample);
    const int code = p.Run([&] {
        TFrmVLKMain& m = *FrmVLKMain;
        const TVerseRef shown = m.IntLinWin->PassageRef;
        m.Action("actExportInt")->trigger();
        ASSERT_NE(FrmExImport, nullptr);
        TFrmExImport& f = *FrmExImport;
        ASSERT_TRUE(f.isVisible());
        EXPECT_EQ(f.PageControl1->currentIndex(), 0);
        // The passage road of code 29: the first pick fills the end, the second the start.
        ASSERT_TRUE(MainSeams.SetRangeRef);
        MainSeams.SetRangeRef(29, John(1, 18));
        MainSeams.SetRangeRef(29, John(1, 1));
        f.LBInterlinear->setCurrentRow(1);
        ASSERT_TRUE(f.BitBtn1->isEnabled()) << f.RangePanel1->StartRef.Verse << " " << f.RangePanel1->EndRef.Verse;
        QTest::mouseClick(f.BitBtn1, Qt::LeftButton);
        const std::string dir = p.dir.Path() + "export/TR/";
        int files = 0;
        std::size_t records = 0;
        for (const auto& e : fs::directory_iterator(dir)) {
            if (e.path().extension() != ".exp") continue;
            ++files;
            const auto lines = Lines(test::StartedProgram::Read(e.path().string()));
            if (records == 0) records = lines.size();
            EXPECT_EQ(lines.size(), records) << e.path();
            // Every verse numbers its words from 1 without gaps.
            std::string verse;
            long next = 1;
            for (const std::string& l : lines) {
                std::size_t t = 0;
                for (int k = 0; k < 3; ++k) t = l.find('\t', t) + 1;
                if (l.substr(0, t) != verse) {
                    verse = l.substr(0, t);
                    next = 1;
                }
                EXPECT_EQ(std::stol(l.substr(t)), next++) << l;
                // Every word of the sample carries its rendering.
                const std::size_t rendering = l.find('\t', l.find('\t', t) + 1);
                ASSERT_NE(rendering, std::string::npos) << l;
                EXPECT_LT(rendering + 1, l.size()) << e.path() << ": " << l;
            }
            // The range starts at 1:1, its first word.
            EXPECT_EQ(lines.front().substr(lines.front().find('\t'), 7), "\t1\t1\t1\t") << lines.front();
        }
        EXPECT_EQ(files, 5);
        EXPECT_EQ(records, 253u);  // every word of John 1:1-18
        EXPECT_EQ(m.IntLinWin->PassageRef, shown);

        // The gloss line imported back: nothing changes.
        const std::string textDir = IntLin->TextDir;
        const std::string wl = test::StartedProgram::Read(textDir + "gloss.wl");
        const std::string wlx = test::StartedProgram::Read(textDir + "gloss.wlx");
        const bool hadLog = fs::exists(textDir + "gloss.log");
        f.ShowPage(3);
        f.SetImportFolder(dir);
        const auto items = f.FileListBox1->findItems("gloss.exp", Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        f.FileListBox1->setCurrentItem(items[0]);
        QTest::mouseClick(f.btn_Import, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!f.ImportPrepared(), 20000);
        EXPECT_TRUE(f.RichEdit1->toPlainText().contains("Nothing was changed.")) << f.RichEdit1->toPlainText().toStdString();
        EXPECT_EQ(test::StartedProgram::Read(textDir + "gloss.wl"), wl);
        EXPECT_EQ(test::StartedProgram::Read(textDir + "gloss.wlx"), wlx);
        EXPECT_EQ(fs::exists(textDir + "gloss.log"), hadLog);

        // Two renderings edited: exactly those two change.
        std::vector<std::string> lines = Lines(test::StartedProgram::Read(dir + "gloss.exp"));
        ASSERT_GT(lines.size(), 10u);
        std::string edited;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            std::string l = lines[i];
            if (i == 3 || i == 7) l += "X";
            edited += l + "\r\n";
        }
        ASSERT_TRUE(AtomicWriteFile(dir + "gloss.exp", edited));
        QTest::mouseClick(f.btn_Import, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!f.ImportPrepared(), 20000);
        EXPECT_TRUE(f.RichEdit1->toPlainText().contains("2 stored (2 new renderings)"))
            << f.RichEdit1->toPlainText().toStdString();
        EXPECT_NE(test::StartedProgram::Read(textDir + "gloss.wl"), wl);
        EXPECT_EQ(test::StartedProgram::Read(textDir + "import-backup/gloss.wl"), wl);
        for (int page = 0; page < 4; ++page) {
            f.PageControl1->setCurrentIndex(page);
            test::SaveGrab(f, ("export_import_sample_page" + std::to_string(page)).c_str());
        }
        f.hide();
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(p.startedUp);
}

// The range picked as a user picks it, through the fields, the passage menu
// and the selector's lists: the first click on "Export Text" exports.
TEST(ExportImport, FirstExportClickAfterPickingTheRange) {
    StartedProgram p(kSample);
    const int code = p.Run([&] {
        TFrmVLKMain& m = *FrmVLKMain;
        m.Action("actExportInt")->trigger();
        ASSERT_NE(FrmExImport, nullptr);
        TFrmExImport& f = *FrmExImport;
        auto* menu = m.findChild<QMenu*>(QStringLiteral("pmPassage"));
        ASSERT_NE(menu, nullptr);
        auto pick = [&](QLabel* field, const char* verse) {
            QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(10, 5));
            QTRY_VERIFY(menu->isVisible());
            QAction* nt = nullptr;
            for (QAction* a : menu->actions())
                if (a->text() == "&NT") nt = a;
            ASSERT_NE(nt, nullptr);
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(nt).center());
            QTRY_VERIFY(FrmSelPas->isVisible());
            QListWidget* verses = FrmSelPas->ListBox3;
            QApplication::processEvents();
            verses->doItemsLayout();
            const auto hits = verses->findItems(verse, Qt::MatchExactly);
            ASSERT_EQ(hits.size(), 1) << verse;
            const QPoint at = verses->visualItemRect(hits.first()).center();
            QTest::mousePress(verses->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseRelease(verses->viewport(), Qt::LeftButton, {}, at);
            QTRY_VERIFY(!FrmSelPas->isVisible());
        };
        pick(f.RangePanel1->StartField(), "1");
        pick(f.RangePanel1->EndField(), "5");
        EXPECT_EQ(f.RangePanel1->StartRef.Verse, 1);
        EXPECT_EQ(f.RangePanel1->EndRef.Verse, 5);
        // Range picks are passages accepted in book mode: each becomes a bookmark, the latest on top.
        const std::vector<TVerseRef> marks = FrmSelPas->BookmarkRefs();
        ASSERT_GE(marks.size(), 2u);
        EXPECT_EQ(test::VerseText(marks[0]), "JHN 1:5");
        EXPECT_EQ(test::VerseText(marks[1]), "JHN 1:1");
        ASSERT_TRUE(f.BitBtn1->isEnabled());
        QTest::mouseClick(f.BitBtn1, Qt::LeftButton);
        EXPECT_TRUE(f.RichEdit1->toPlainText().endsWith("Ready.")) << f.RichEdit1->toPlainText().toStdString();
        const std::vector<std::string> lines = Lines(StartedProgram::Read(p.dir.Path() + "export/TR/gloss.exp"));
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front().substr(lines.front().find('\t'), 7), "\t1\t1\t1\t");
        EXPECT_EQ(lines.back().substr(lines.back().find('\t'), 5), "\t1\t5\t");
        f.hide();
    });
    EXPECT_EQ(code, 0);
}

} // namespace
} // namespace vlk
