#pragma once
// A clean start-up state on a temporary program folder with its own settings
// and runtime folders, a recording notifier and a text store of its own.
#include "platform/core/Notifier.h"
#include "shell/ULoadTexts.h"
#include "store/cIntLin.h"
#include "tests/support/Fixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vlk::test {

// Records the load log as lines of text.
class RecordingLoadLog : public ILoadLog {
public:
    std::vector<std::string> lines{""};
    void Clear() override { lines = {""}; }
    void Add(const std::string& utf8, int, TColor) override { lines.back() += utf8; }
    void NewLine() override { lines.emplace_back(); }
    void Repaint() override {}
};

class ShellTest : public ::testing::Test {
protected:
    ShellTest();
    ~ShellTest() override;

    // The user's settings folder and the factory folder.
    std::string UserDir() const { return dir.ConfigHome() + "velkor/"; }
    std::string FactoryDir() const { return dir.Path() + "Default.ini/"; }
    // Copies the sample program folder (texts, translation, factory files) here.
    void InstallSample() const;
    static std::string Read(const std::string& path);

    TempProgramDir dir;
    std::string runtime;
    std::optional<std::string> oldRuntime;
    TIntLinScope store;
    RecordingNotifier notes;
    RecordingLoadLog log;
};

} // namespace vlk::test
