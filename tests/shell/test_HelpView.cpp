// The help pages on a desktop without a browser: the program started on the
// sample shows them in its own help window, which follows their links.
#include "platform/qt/UrlOpener.h"
#include "shell/UShutDown.h"
#include "shell/UfHelpView.h"
#include "shell/Ufmain.h"
#include "tests/render/GrabImage.h"
#include "tests/support/QtSays.h"
#include "tests/support/StartedProgram.h"

#include <QAction>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolButton>

#include <gtest/gtest.h>

namespace vlk {
namespace {

using test::StartedProgram;
const std::string kSample = VLK_SAMPLE_DATA_DIR;

// A desktop that cannot open anything, as one without a browser.
struct NoBrowser : UrlOpener {
    std::vector<QUrl> asked;
    bool Open(const QUrl& u) override {
        asked.push_back(u);
        return false;
    }
};

QString Shown() { return FrmHelpView->Browser->source().toLocalFile(); }

// Clicks the first link whose text is `text`, as the user would.
void ClickLink(const QString& text) {
    QTextBrowser* b = FrmHelpView->Browser;
    const QTextCursor at = b->document()->find(text);
    ASSERT_FALSE(at.isNull()) << text.toStdString();
    QTextCursor inside(b->document());
    inside.setPosition(at.selectionStart() + 1);
    b->setTextCursor(inside);
    b->ensureCursorVisible();
    const QPoint p = b->cursorRect(inside).center();
    QTest::mouseClick(b->viewport(), Qt::LeftButton, {}, p);
    QApplication::processEvents();
}

TEST(HelpView, PagesShowInTheProgramsOwnWindowWhenTheDesktopHasNoBrowser) {
    NoBrowser desktop;
    SetUrlOpener(&desktop);
    StartedProgram p(kSample);
    const int code = p.Run([&] {
        TFrmVLKMain& m = *FrmVLKMain;
        ASSERT_NE(FrmHelpView, nullptr);
        EXPECT_FALSE(FrmHelpView->isVisible());
        m.activateWindow();
        QTest::keyClick(&m, Qt::Key_F1);
        ASSERT_EQ(desktop.asked.size(), 1u) << "the desktop is asked first";
        ASSERT_TRUE(FrmHelpView->isVisible());
        EXPECT_TRUE(Shown().endsWith("/help/main.html")) << Shown().toStdString();
        EXPECT_EQ(FrmHelpView->windowTitle(), "Velkor Help - The main window");
        EXPECT_TRUE(FrmHelpView->Browser->isReadOnly());
        EXPECT_FALSE(FrmHelpView->Browser->document()->find("Page Down").isNull());
        test::SaveGrab(*FrmHelpView, "help-view-main");

        // Its links lead on, into the subfolder and back out of it.
        ClickLink("Contents");
        EXPECT_TRUE(Shown().endsWith("/help/index.html")) << Shown().toStdString();
        ClickLink("Database info");
        EXPECT_TRUE(Shown().endsWith("/help/DatabaseInfo/DataBaseInfo.html")) << Shown().toStdString();
        ClickLink("transliteration");
        EXPECT_TRUE(Shown().endsWith("/help/DatabaseInfo/translit.html")) << Shown().toStdString();
        ASSERT_TRUE(FrmHelpView->BackButton->isEnabled());
        FrmHelpView->BackButton->click();
        EXPECT_TRUE(Shown().endsWith("/help/DatabaseInfo/DataBaseInfo.html")) << Shown().toStdString();
        ClickLink("Contents");
        EXPECT_TRUE(Shown().endsWith("/help/index.html")) << Shown().toStdString();

        // The Help menu's two topics.
        m.Action("actDatabaseInfo")->trigger();
        EXPECT_TRUE(Shown().endsWith("/help/DatabaseInfo/DataBaseInfo.html")) << Shown().toStdString();
        EXPECT_EQ(FrmHelpView->windowTitle(), "Velkor Help - Database info");
        m.Action("actContents")->trigger();
        EXPECT_TRUE(Shown().endsWith("/help/index.html")) << Shown().toStdString();
        EXPECT_EQ(desktop.asked.size(), 3u);
    });
    SetUrlOpener(nullptr);
    EXPECT_EQ(code, 0);
}

// A desktop without a browser, as Qt sees one: it says so on standard error.
struct NoLauncher : UrlOpener {
    bool Open(const QUrl& u) override {
        qWarning("Unable to detect a launcher for '%s'", qPrintable(u.toString()));
        return false;
    }
};

// Fault: "Unable to detect a launcher for 'file:///.../help/index.html'" was
// printed at every help call although the program's own window then showed
// the page. It is printed only when no window shows it. Escape closes the
// program's own help window.
TEST(HelpView, NoBrowserIsNoFailureWhenTheOwnWindowShowsThePage) {
    NoLauncher desktop;
    SetUrlOpener(&desktop);
    StartedProgram p(kSample);
    const int code = p.Run([&] {
        test::QtSays qt;
        FrmVLKMain->Action("actContents")->trigger();
        ASSERT_TRUE(FrmHelpView->isVisible());
        EXPECT_TRUE(Shown().endsWith("/help/index.html")) << Shown().toStdString();
        EXPECT_FALSE(test::QtSays::Saw("launcher")) << test::QtSays::Said().front();

        FrmHelpView->activateWindow();
        QTest::keyClick(FrmHelpView->Browser, Qt::Key_Escape);
        EXPECT_FALSE(FrmHelpView->isVisible()) << "Escape left the help window open";

        // Without the own window the failure is real, and said.
        TFrmHelpView* own = FrmHelpView;
        FrmHelpView = nullptr;
        ShowHelpTopic("main.html");
        FrmHelpView = own;
        EXPECT_TRUE(test::QtSays::Saw("Unable to detect a launcher for")) << test::QtSays::Said().size();
    });
    SetUrlOpener(nullptr);
    EXPECT_EQ(code, 0);
}

// A page the folder lacks is said to be missing in the window, not left blank.
TEST(HelpView, AMissingPageSaysSo) {
    TFrmHelpView v;
    v.ShowPage(QStringLiteral("/nonexistent/help/nothing.html"));
    EXPECT_TRUE(v.isVisible());
    EXPECT_FALSE(v.Browser->document()->find("nothing.html").isNull());
    EXPECT_EQ(v.windowTitle(), "Velkor Help - page missing");
}

} // namespace
} // namespace vlk
