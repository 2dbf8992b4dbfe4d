// One batch-frame walk of the maintenance tools over the synthetic New
// Testament: the program started in this process on the synthetic folder
// (offscreen, fresh settings, an interlinear window of 1800 x 2000 with all
// twenty lines), then a walk from MAT 1:1 to the end of the
// text with a probe that only counts its pages; each run checks that every
// verse marker got its page.
#include "platform/core/Notifier.h"
#include "render/CIntLinWin.h"
#include "render/UViewHost.h"
#include "shell/UStartUp.h"
#include "shell/Ufmain.h"
#include "store/UTypes.h"
#include "store/UVerseRef.h"
#include "store/cIntLin.h"
#include "tools/ufExtraFunctions.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string DataRoot() {
    const char* env = std::getenv("VLK_SYNTH_DIR");
    return env && *env ? env : VLK_SYNTH_DIR;
}

// Verse markers from MAT 1:1 to the end: the pages a walk must make.
int VerseMarkersFromMatthew() {
    vlk::TVerseRef r;
    r.BookCode = "MAT";
    r.Chapter = 1;
    r.Verse = 1;
    int n = 0;
    for (std::int32_t p = vlk::RefToPos(0, r); p <= vlk::IntLin->StreamLast; ++p)
        n += vlk::IntLin->Stream[static_cast<std::size_t>(p)] >= 65000 ? 1 : 0;
    return n;
}

void BM_BatchFrameWalkNT(benchmark::State& state) {
    const int expected = VerseMarkersFromMatthew();
    int pages = 0;
    for (auto _ : state) {
        pages = 0;
        vlk::TBatchFrame f([](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
        const bool done = f.Walk("MAT", [&](vlk::TBatchFrame& b) {
            ++pages;
            benchmark::DoNotOptimize(b.CellCount());
        });
        if (!done || pages != expected) {
            state.SkipWithError(("walk ended early: " + std::to_string(pages) + " of " + std::to_string(expected) +
                                 " pages")
                                    .c_str());
            return;
        }
    }
    state.counters["pages"] = pages;
    state.counters["words"] = vlk::IntLin->StreamLast;
}
BENCHMARK(BM_BatchFrameWalkNT)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config, runtime;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    qputenv("VLK_HOME", QByteArray::fromStdString(DataRoot() + "/nt/"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    vlk::StderrNotifier notes;
    vlk::SetNotifier(&notes);
    QTimer poll;
    poll.setInterval(20);
    bool ran = false;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (ran || vlk::AppInfo.StartingUp || !vlk::FrmVLKMain || !vlk::FrmVLKMain->isEnabled()) return;
        ran = true;
        poll.stop();
        // A maintainer's large screen, the interlinear window tall enough for
        // the longest verse with all its lines: a page holds a whole verse.
        vlk::FrmVLKMain->resize(1920, 2400);
        if (vlk::TIntLinWin* w = vlk::ViewHost->InterlinearWindow()) w->setMinimumSize(1800, 2000);
        QCoreApplication::processEvents();
        benchmark::RunSpecifiedBenchmarks();
        vlk::FrmVLKMain->close();
    });
    poll.start();
    const int code = vlk::RunProgram();
    benchmark::Shutdown();
    return code;
}
