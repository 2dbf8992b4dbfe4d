// The main window's keys, click actions, dock layouts, view options and the
// Assistant, driven through QTest events on the program started in-process on
// a copy of the sample folder. Windows of later features are recorders in
// their seams.
#include "platform/core/IniStore.h"
#include "platform/qt/Desktop.h"
#include "render/CIntLinWin.h"
#include "render/CpaintboxX.h"
#include "render/Csettings.h"
#include "render/UTxtDrw.h"
#include "render/UfCellView.h"
#include "render/Ufocus.h"
#include "render/cShared.h"
#include "shell/UActions.h"
#include "shell/UDockHost.h"
#include "shell/UKeys.h"
#include "shell/UMainSeams.h"
#include "shell/UStartUp.h"
#include "shell/Ufmain.h"
#include "shell/ufAssistant.h"
#include "store/UEditServices.h"
#include "store/UVerseRef.h"
#include "store/cIntLin.h"
#include "tests/support/StartedProgram.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QSplitter>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace vlk {
namespace {

using test::StartedProgram;
namespace fs = std::filesystem;

const std::string kSample = VLK_SAMPLE_DATA_DIR;

// Counts the key presses that reach a widget.
struct KeyCounter : QObject {
    int presses = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) ++presses;
        return false;
    }
};

// What the seams were asked.
struct Recorder {
    std::vector<std::string> calls;
    std::vector<TWordActionRec> words;
    std::vector<std::string> texts;
    void Install() {
        MainSeams = {};
        MainSeams.ShowSearchForm = [this] { calls.push_back("ShowSearchForm"); };
        MainSeams.SearchFormVisible = [] { return false; };
        MainSeams.SearchUpdateMode = [this] { calls.push_back("SearchUpdateMode"); };
        MainSeams.SearchFocusInput = [this] { calls.push_back("SearchFocusInput"); };
        MainSeams.SearchPrepareWord = [this](const TWordActionRec& w, const std::u16string&) {
            calls.push_back("SearchPrepareWord");
            words.push_back(w);
        };
        MainSeams.SearchSetPhrase = [this](bool plus) { calls.push_back(plus ? "Phrase+" : "Phrase"); };
        MainSeams.ConcViewShowWord = [this](const TWordActionRec& w, const std::string& t, const std::uint8_t (&)[20]) {
            calls.push_back("ConcViewShowWord");
            words.push_back(w);
            texts.push_back(t);
        };
        MainSeams.ConcViewApplyZoom = [this](int) { calls.push_back("ConcViewApplyZoom"); };
        MainSeams.EditPrepare = [this] { calls.push_back("EditPrepare"); };
        MainSeams.StrongNoteShowEntry = [this](int line, std::int32_t entry, std::int32_t choice) {
            calls.push_back("StrongNoteShowEntry");
            words.push_back({line, entry, choice});
        };
        MainSeams.SetChosenRef = [this](const TVerseRef& r) {
            calls.push_back("SetChosenRef " + r.BookCode.str() + " " + std::to_string(r.Chapter) + ":" +
                            std::to_string(r.Verse));
        };
        MainSeams.AddBookmarkEntry = [this](bool top) { calls.push_back(top ? "AddBookmarkTop" : "AddBookmark"); };
        MainSeams.InfoShow = [this](const std::string& t, QPoint) { calls.push_back("Info " + t); };
        MainSeams.InfoHide = [this] { calls.push_back("InfoHide"); };
    }
    bool Has(const std::string& c) const { return std::find(calls.begin(), calls.end(), c) != calls.end(); }
};

// Moves the keyboard to the interlinear paint box of the started window.
QWidget* FocusPaintBox(TFrmVLKMain& m) {
    m.activateWindow();
    m.IntLinWin->PaintBox->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    return m.IntLinWin->PaintBox;
}

TEST(MainCommands, Explore) {
    StartedProgram p(kSample);
    const int code = p.Run([&] {
        TFrmVLKMain& m = *FrmVLKMain;
        QWidget* box = FocusPaintBox(m);
        std::printf("focus=%s CurrentPos=%d RowCount=%d LastCell=%d StreamLast=%d\n",
                    QApplication::focusWidget() ? qPrintable(QApplication::focusWidget()->objectName()) : "-",
                    CurrentPos, RowCount, LastCell[0], IntLin->StreamLast);
        for (int tag : {1, 2}) {
            QSplitter* d = m.Docks->DockByTag(tag);
            std::printf("dock %d visible=%d h=%d sizes:", tag, d->isVisible(), d->height());
            for (int s : d->sizes()) std::printf(" %d", s);
            std::printf("\n");
        }
        QTest::keyClick(box, Qt::Key_PageDown);
        std::printf("after pgdn CurrentPos=%d ref=%s %d:%d\n", CurrentPos, CurrentRef.BookCode.str().c_str(),
                    CurrentRef.Chapter, CurrentRef.Verse);
    });
    EXPECT_EQ(code, 0);
}

} // namespace
} // namespace vlk
