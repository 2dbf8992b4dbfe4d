// Start-up time of the program: from the start of a fresh process to the
// interlinear window's first paint after the first display, on the sample
// folder and on the synthetic New Testament, for a first start (no settings:
// the reset path) and a second start (settings present). Each run is a child
// process (a process holds one QApplication): this program started again with
// "--child", running RunProgram() as main() does, in fresh temporary
// XDG_CONFIG_HOME and XDG_RUNTIME_DIR folders. One warm-up run builds the font
// cache first. Reported: the median and the worst of the runs.
#include "platform/core/Notifier.h"
#include "render/CIntLinWin.h"
#include "render/CpaintboxX.h"
#include "shell/UStartUp.h"
#include "shell/Ufmain.h"

#include <QApplication>
#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

namespace {

std::int64_t MonotonicNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<std::int64_t>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

// The child: the program's start-up up to the first paint, then closed as the user would.
int Child(int argc, char** argv, std::int64_t startedNs) {
    QApplication app(argc, argv);
    vlk::StderrNotifier notes;
    vlk::SetNotifier(&notes);
    struct Watch : QObject {
        std::int64_t started = 0;
        bool reported = false;
        bool eventFilter(QObject* o, QEvent* e) override {
            if (!reported && e->type() == QEvent::Paint && vlk::FrmVLKMain && vlk::FrmVLKMain->IntLinWin &&
                o == vlk::FrmVLKMain->IntLinWin->PaintBox && vlk::FrmVLKMain->isVisible()) {
                reported = true;
                std::printf("paint-ns %lld\n", static_cast<long long>(MonotonicNs() - started));
                std::fflush(stdout);
                QTimer::singleShot(0, [] {
                    if (vlk::FrmVLKMain) vlk::FrmVLKMain->close();
                });
            }
            return false;
        }
    } watch;
    watch.started = startedNs;
    app.installEventFilter(&watch);
    // The close waits for the end of the start-up.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (watch.reported && vlk::FrmVLKMain && !vlk::AppInfo.StartingUp && vlk::FrmVLKMain->isVisible())
            vlk::FrmVLKMain->close();
    });
    poll.start(20);
    const int code = vlk::RunProgram();
    return watch.reported ? code : 3;
}

std::string self;

// One start of the program on folder with the given settings folder; the
// milliseconds to the first paint, or a negative value on failure.
double TimedStart(const std::string& folder, const QString& config, const QString& runtime) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", env.value("QT_QPA_PLATFORM", "offscreen"));
    env.insert("VLK_HOME", QString::fromStdString(folder));
    env.insert("XDG_CONFIG_HOME", config);
    env.insert("XDG_RUNTIME_DIR", runtime);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    const std::int64_t t0 = MonotonicNs();
    p.start(QString::fromStdString(self), {"--child", QString::number(t0)});
    if (!p.waitForFinished(120000) || p.exitCode() != 0) return -1;
    const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
    const int at = out.indexOf("paint-ns ");
    if (at < 0) return -1;
    return out.mid(at + 9).trimmed().section('\n', 0, 0).toLongLong() / 1e6;
}

void Startup(benchmark::State& state, const std::string& folder, bool second) {
    if (!std::filesystem::exists(folder + "/interlinear")) {
        state.SkipWithError(("no program folder at " + folder).c_str());
        return;
    }
    QTemporaryDir config, runtime;
    QDir(runtime.path()).mkpath(".");
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (TimedStart(folder, config.path(), runtime.path()) < 0) {  // warm-up: fonts, files
        state.SkipWithError("the warm-up start failed");
        return;
    }
    for (auto _ : state) {
        QTemporaryDir fresh;
        const QString cfg = second ? config.path() : fresh.path();
        const double ms = TimedStart(folder, cfg, runtime.path());
        if (ms < 0) {
            state.SkipWithError("the program did not start and paint");
            return;
        }
        state.SetIterationTime(ms / 1000.0);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::string(argv[1]) == "--child") return Child(argc, argv, std::atoll(argv[2]));
    self = std::filesystem::absolute(argv[0]).string();
    const std::string sample = VLK_SAMPLE_DATA_DIR;
    const std::string nt = std::string(VLK_SYNTH_DIR) + "/nt";
    auto reg = [](const char* name, const std::string& folder, bool second) {
        benchmark::RegisterBenchmark(name, [folder, second](benchmark::State& s) { Startup(s, folder, second); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(7)
            ->ComputeStatistics("worst", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); })
            ->ReportAggregatesOnly(true);
    };
    reg("Startup/sample/first", sample, false);
    reg("Startup/sample/second", sample, true);
    reg("Startup/syntheticNT/first", nt, false);
    reg("Startup/syntheticNT/second", nt, true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
