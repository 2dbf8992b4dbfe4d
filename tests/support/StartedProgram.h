#pragma once
// The program started in this process, as main() starts it: a copy of a
// program folder (the sample) in a temporary folder with its own settings and
// runtime folders, a recording notifier, and RunProgram() inside the test's
// QApplication. The test body runs once the start-up has ended and the
// interlinear window has painted; it drives the real windows and may close
// the main window itself (else Run closes it afterwards, as the user would).
// When the exit sequence offers the Backup Manager (lists were edited), it is
// closed as the user would close it, unless the test takes it in onBackupManager.
// Below the class: small helpers for naming verses and finding the cells of
// the interlinear window's last render and of the translation columns.
#include "platform/core/Notifier.h"
#include "render/CIntLinWin.h"
#include "render/CpaintboxX.h"
#include "render/UTxtDrw.h"
#include "render/cTrnNote.h"
#include "shell/UStartUp.h"
#include "shell/Ufmain.h"
#include "store/UTypes.h"
#include "store/cIntLin.h"
#include "tests/support/Fixture.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPoint>
#include <QTimer>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

namespace vlk::test {

class StartedProgram {
public:
    // On a copy of programFolder in a temporary folder of its own.
    explicit StartedProgram(const std::string& programFolder) : own_(std::make_unique<TempProgramDir>()), dir(*own_) {
        namespace fs = std::filesystem;
        fs::copy(programFolder, dir.Path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        Prepare();
    }
    // On a program folder as it is, with its settings: a first run's (the
    // program started again) or one a test wrote. The folder outlives this.
    explicit StartedProgram(TempProgramDir& programDir) : dir(programDir) { Prepare(); }

private:
    void Prepare() {
        namespace fs = std::filesystem;
        runtime_ = dir.Path() + "run";
        fs::create_directories(runtime_);
        if (const char* v = std::getenv("XDG_RUNTIME_DIR")) oldRuntime_ = v;
        ::setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
        SetNotifier(&notes);
    }

public:
    ~StartedProgram() {
        SetNotifier(nullptr);
        if (oldRuntime_)
            ::setenv("XDG_RUNTIME_DIR", oldRuntime_->c_str(), 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
    }
    StartedProgram(const StartedProgram&) = delete;
    StartedProgram& operator=(const StartedProgram&) = delete;

    // RunProgram() with body run once after the start-up; its exit code.
    int Run(const std::function<void()>& body) {
        PaintWatch watch;
        qApp->installEventFilter(&watch);
        bool ran = false;
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (ran || AppInfo.StartingUp || !FrmVLKMain || !FrmVLKMain->isEnabled() || !watch.painted) return;
            ran = true;
            poll.stop();
            startedUp = true;
            body();
            if (FrmVLKMain && FrmVLKMain->isVisible()) FrmVLKMain->close();
        });
        poll.start();
        // The exit sequence's modal Backup Manager, once per showing.
        QTimer modal;
        modal.setInterval(10);
        bool taken = false;
        QObject::connect(&modal, &QTimer::timeout, [&] {
            auto* form = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!form || form->objectName() != QLatin1String("frmBackup")) {
                if (!form) taken = false;
                return;
            }
            if (taken) return;
            taken = true;
            backupManagerShown++;
            if (onBackupManager)
                onBackupManager(*form);
            else
                form->close();
        });
        modal.start();
        const int code = RunProgram();
        qApp->removeEventFilter(&watch);
        return code;
    }

    std::string UserDir() const { return dir.ConfigHome() + "velkor/"; }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

private:
    std::unique_ptr<TempProgramDir> own_;

public:
    TempProgramDir& dir;
    RecordingNotifier notes;
    bool startedUp = false;
    // The Backup Manager shown modally by the exit sequence; the handler closes it.
    std::function<void(QDialog&)> onBackupManager;
    int backupManagerShown = 0;

private:
    // Notes the interlinear window's first paint once the main window is up.
    struct PaintWatch : QObject {
        bool painted = false;
        bool eventFilter(QObject* o, QEvent* e) override {
            if (!painted && e->type() == QEvent::Paint && FrmVLKMain && FrmVLKMain->IntLinWin &&
                o == FrmVLKMain->IntLinWin->PaintBox && FrmVLKMain->isVisible())
                painted = true;
            return false;
        }
    };

    std::string runtime_;
    std::optional<std::string> oldRuntime_;
};

// The verse code c:v ("JHN", 1, 14).
inline TVerseRef VerseAt(const char* code, int c, int v) {
    TVerseRef r;
    r.BookCode = code;
    r.Chapter = static_cast<std::uint8_t>(c);
    r.Verse = static_cast<std::int16_t>(v);
    return r;
}

// "JHN 1:14".
inline std::string VerseText(const TVerseRef& r) {
    return r.BookCode.str() + " " + std::to_string(r.Chapter) + ":" + std::to_string(r.Verse);
}

// The text line read from file, or -1.
inline int LineNamed(const std::string& file) {
    for (int L = 1; L < IntLin->Lines.Count(); ++L)
        if (IntLin->Lines.Line(L).FileName == file) return L;
    return -1;
}

// The word cell of plane 0 whose reference text is ref ("JHN 1:1.5"), or -1.
inline int WordCellOf(const std::string& ref) {
    for (int i = 0; i < LastCell[0]; ++i)
        if (LayoutCells[0][i].Kind == ckWord && IntLin->PosToRefText(LayoutCells[0][i].WordPos) == ref) return i;
    return -1;
}

// The visible row showing line, or -1.
inline int VisibleRow(int line) {
    const TLineLayout& lay = IntLin->Lines.Layout;
    for (int k = 0; k < lay.VisibleCount; ++k)
        if (lay.VisibleLines[k].Line == line) return k;
    return -1;
}

// The point inside a cell's visible row k (0 the original text) of the paint box; the
// row's lines are drawn from dyLine below the cell's Y.
inline QPoint CellPoint(int cell, int k) {
    const TLayoutCell& c = LayoutCells[0][cell];
    const TLineLayout& lay = IntLin->Lines.Layout;
    return {c.X + c.Width / 2, c.Y + lay.dyLine[0] + (lay.VisibleLines[k].Top + lay.VisibleLines[k + 1].Top) / 2};
}

// The cell of column 1 of a group of columns (1 the interlinear window's
// margin, 2 the translations window) that shows verse v, or -1.
inline int VerseCellOf(int group, int verse) {
    const TtrnNote& c = TrnNotes[group][1];
    for (int i = 1; i <= c.Cells.Count; ++i)
        if (c.Cells.Item(i).CellRef.Verse == verse) return i;
    return -1;
}

// The middle of such a cell.
inline QPoint VerseCellMiddle(int group, int cell) {
    const TCellVsItem& c = TrnNotes[group][1].Cells.Item(cell);
    return {(c.CellLeft + c.CellRight) / 2, (c.CellTop + c.CellBottom) / 2};
}

} // namespace vlk::test
