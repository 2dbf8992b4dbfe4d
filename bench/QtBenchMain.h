#pragma once
// The main() of a benchmark program that draws through Qt: on no screen
// unless told otherwise, with the settings folder in the build tree (loading
// a text reads the edit information from there, never from the user's own),
// and only once the synthetic testaments it reads have been written.
#include "bench/gen/SyntheticText.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QtGlobal>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <iostream>
#include <string>

namespace vlk::bench {

// App is QGuiApplication or QApplication; programDirOf(t) is where testament
// t was written below dataRoot.
template <typename App, typename DirOf>
int RunQtBenchmarks(int argc, char** argv, const char* program, const std::string& dataRoot,
                    std::initializer_list<synth::Testament> reads, DirOf programDirOf) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::string config = dataRoot + "/config";
    std::filesystem::create_directories(config);
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    App app(argc, argv);
    for (synth::Testament t : reads)
        if (!std::filesystem::exists(programDirOf(t) + "interlinear/" + synth::TextName(t))) {
            std::cerr << program << ": no synthetic text in " << programDirOf(t)
                      << " (run vlk_synth_gen, or `make bench`)\n";
            return 1;
        }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace vlk::bench
