#pragma once
// A desktop for one test: Xvfb on a free display, the openbox window manager on
// it and the real vlk on a copy of the sample folder, with its settings, runtime
// and state folders in a temporary folder. The test acts as a user does (keys
// and clicks through xdotool, the window manager's close) and observes what a
// user or a peer sees: window geometry and titles, the files the program
// writes, the passages it announces to a passage viewer (the test listens as
// "vlk-viewer") and screenshots. All three processes are stopped by their
// process ids when the session ends, and die with the test process if it dies.
//
// Nothing here waits a fixed time: after each action the session waits until
// the program, the window manager, the X server and the viewer are all quiet
// (no thread runnable, no processor time used), and geometry is read once it
// stays the same over consecutive reads. The bounds are generous and only a
// failure reaches them, so a busy machine makes a case slower, not red.
#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vlk::desktop {

// A window's client area and the frame the window manager put around it.
struct TWindowBox {
    int X = 0, Y = 0, Width = 0, Height = 0;
    int FrameLeft = 0, FrameRight = 0, FrameTop = 0, FrameBottom = 0;
    int OuterLeft() const { return X - FrameLeft; }
    int OuterTop() const { return Y - FrameTop; }
    int OuterRight() const { return X + Width + FrameRight; }
    int OuterBottom() const { return Y + Height + FrameBottom; }
    bool operator==(const TWindowBox&) const = default;
};

// One passage the program announced to the viewer (kind 1 frames).
struct TAnnounced {
    std::string Book; // book code, "JHN"
    int Chapter = 0;
    int Verse = 0;
    std::string Text() const { return Book + " " + std::to_string(Chapter) + ":" + std::to_string(Verse); }
    bool operator==(const TAnnounced&) const = default;
};

class TDesktopSession {
public:
    static constexpr int ScreenWidth = 1920;
    static constexpr int ScreenHeight = 1080;

    // name: used for the temporary folder and the screenshots' file names.
    explicit TDesktopSession(std::string name);
    ~TDesktopSession();
    TDesktopSession(const TDesktopSession&) = delete;
    TDesktopSession& operator=(const TDesktopSession&) = delete;

    // Starts the X server, the window manager and vlk; throws
    // std::runtime_error with what was missing. WaitStarted waits for the rest.
    void Start();
    // Starts vlk again on the same folders after it ended (a restart).
    void StartProgram();
    // Waits until the program is up as a user first meets it: the main window
    // framed, the splash gone, and every window it placed by itself after its
    // showing (the fit onto the screen, the Assistant kept off the views)
    // where it stays. The main window; throws when it does not come.
    std::string WaitStarted(int timeoutMs = 60000);

    // The program's main window (the largest visible top-level window of its
    // process) and any visible top-level window whose title matches.
    std::string MainWindow(int timeoutMs = 60000);
    std::string WaitWindow(const std::string& titlePattern, int timeoutMs = 30000);
    // Waits until the window is no longer shown; whether it went.
    bool WaitGone(const std::string& window, int timeoutMs = 30000);
    bool IsVisible(const std::string& window);
    std::vector<std::string> VisibleWindows();
    // The managed windows from bottom to top, as the window manager stacks them.
    std::vector<std::string> Stacking();
    std::string Title(const std::string& window);
    // The window's geometry as read now, and as it stays: the same over reads
    // spanning longer than the program's own placement after a show or a move
    // (the frame fitted onto the screen, the Assistant's second placement).
    TWindowBox Box(const std::string& window);
    TWindowBox StableBox(const std::string& window, int timeoutMs = 30000);
    // The stacking order once it stays the same over consecutive reads.
    std::vector<std::string> StableStacking(int timeoutMs = 30000);

    // What a user does.
    void Activate(const std::string& window);
    void Key(const std::string& keys); // xdotool key names, "Page_Down", "alt+F4"
    void Type(const std::string& text);
    void Click(int x, int y, int button = 1);
    void MovePointer(int x, int y);
    // Waits until the program, the window manager, the X server and the viewer
    // have been quiet for a while: what the last action set off is done.
    // False (with a note on the error stream) when they never were.
    bool Settle(int timeoutMs = 60000);

    // What a peer sees: the passages announced so far, and a wait for more.
    std::vector<TAnnounced> Announced();
    bool WaitAnnounced(std::size_t count, int timeoutMs = 30000);

    // Waits for vlk to end; its exit code, or -1 when it did not end in time
    // (it is then killed) or ended by a signal.
    int WaitExit(int timeoutMs = 60000);
    bool ProgramRunning();
    // Sends sig to vlk, as a session does at logout (SIGTERM).
    void Signal(int sig);

    // A picture of the whole screen into the build tree's test images.
    std::filesystem::path Screenshot(const std::string& label);
    // The pixels of a rectangle of a picture, three bytes (red, green, blue) a
    // pixel, row by row; empty when the rectangle does not lie in the picture.
    static std::string Pixels(const std::filesystem::path& png, int x, int y, int width, int height);

    const std::filesystem::path& Home() const { return home_; }
    const std::filesystem::path& ConfigDir() const { return config_; }
    std::string Display() const { return ":" + std::to_string(display_); }
    // The program's standard output and error so far (for failure messages).
    std::string ProgramLog() const;

    // Runs a command with this display; its standard output.
    std::string Run(const std::string& command);

private:
    // Reads a value until it stays the same over consecutive reads spanning
    // longer than the program's own placements; the last value read.
    template <class T>
    T Steady(const std::function<T()>& read, int timeoutMs);
    void StartServer();
    void StartWindowManager();
    void StartViewer();
    void StopViewer();
    void Stop(pid_t& pid);

    std::string name_;
    std::filesystem::path root_, home_, config_, runtime_, state_, log_;
    int display_ = -1;
    pid_t xvfb_ = -1, wm_ = -1, vlk_ = -1;
    int exitCode_ = -1;
    bool exited_ = false;

    int viewerFd_ = -1;
    std::thread viewer_;
    std::atomic<bool> viewerStop_{false};
    std::mutex mutex_;
    std::vector<TAnnounced> announced_;
    // Set while the viewer takes a connection, so that Settle waits for it.
    std::atomic<bool> viewerBusy_{false};
};

} // namespace vlk::desktop
