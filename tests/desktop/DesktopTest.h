#pragma once
// The fixture every desktop case starts from: a session with the program's
// main window up; a failed case leaves a screenshot and the program's output.
#include "tests/desktop/DesktopSession.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

namespace vlk::desktop {

inline std::string FileText(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A window's frame, title bar included, lies on the screen.
inline ::testing::AssertionResult FrameOnScreen(const TWindowBox& b) {
    if (b.OuterLeft() >= 0 && b.OuterTop() >= 0 && b.OuterRight() <= TDesktopSession::ScreenWidth &&
        b.OuterBottom() <= TDesktopSession::ScreenHeight && b.FrameTop > 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "frame (" << b.OuterLeft() << "," << b.OuterTop() << ")-(" << b.OuterRight()
                                         << "," << b.OuterBottom() << "), title bar " << b.FrameTop << " px";
}

class TDesktopTest : public ::testing::Test {
protected:
    // prefix: put before the case's name in the session's folder and pictures.
    explicit TDesktopTest(std::string prefix = {}) : prefix_(std::move(prefix)) {}
    void SetUp() override {
        // Short: the name goes into a socket path.
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        session_ = std::make_unique<TDesktopSession>(prefix_ + name.substr(0, 32));
        BeforeStart();
        session_->Start();
        main_ = session_->WaitStarted();
    }
    void TearDown() override {
        if (HasFailure() && session_) {
            session_->Screenshot("failure");
            std::cerr << "vlk output:\n" << session_->ProgramLog() << "\n";
        }
        session_.reset();
    }
    // Runs on the copied sample folder (session_->Home()) before the program starts.
    virtual void BeforeStart() {}
    std::string prefix_;
    std::unique_ptr<TDesktopSession> session_;
    std::string main_;
};

} // namespace vlk::desktop
