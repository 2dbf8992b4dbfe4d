/*
 * Runs the program under test on its own virtual X display and drives it from outside through
 * tools such as xdotool, xprop and xwininfo. Start brings up the X server, the window manager, a
 * listening viewer socket and the program; the display number the server reports goes into the
 * later children's environments and into the commands Run executes. Activate, Key, Type and Click
 * send their input and then call Settle, which waits until the three processes and the viewer
 * socket have been quiet for a while. A background thread takes passages from the socket into a
 * list guarded by a mutex, and an atomic flag tells Settle that it is still at work. The
 * destructor stops the thread, then the processes in reverse order of their dependence, and
 * removes the session's folder.
 */
#include "tests/desktop/DesktopSession.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <regex>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace vlk::desktop {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The environment of the test process without what would point a child at
// another display, platform or settings folder.
std::vector<std::string> ChildEnvironment(const std::vector<std::string>& extra) {
    // The "=" makes an entry match a whole variable name, so a longer name that only begins the
    // same is kept.
    static const char* const dropped[] = {"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM=", "VLK_HOME=",
                                          "XDG_CONFIG_HOME=", "XDG_RUNTIME_DIR=", "XDG_STATE_HOME=",
                                          "XDG_DATA_HOME=", "XDG_CACHE_HOME=", "SESSION_MANAGER="};
    std::vector<std::string> env;
    for (char** e = environ; e && *e; ++e) {
        const std::string entry = *e;
        bool drop = false;
        // rfind with position 0 tests the start of the entry only: "DISPLAY=" drops "DISPLAY=:0"
        // but keeps "MY_DISPLAY=:0".
        for (const char* d : dropped) drop = drop || entry.rfind(d, 0) == 0;
        if (!drop) env.push_back(entry);
    }
    // Added after the filtering, so a dropped name given again in extra, such as DISPLAY, appears
    // once and with the session's value.
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

// fork and exec with output into a log file; keepFd stays open in the child.
// The child dies with the test process, so a crashed test leaves nothing behind.
pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, const fs::path& log,
            int keepFd = -1) {
    // Everything the child needs is built before fork: the test may run threads.
    std::vector<char*> argv, envp;
    // The arrays point into the strings of args and env, which outlive the fork; exec takes char*
    // but does not change the text.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    const std::string logPath = log.string();
    // Read before the fork, so that the child can tell whether its parent is still the same
    // process.
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed: " + std::string(std::strerror(errno)));
    if (pid == 0) {
        // Linux sends this signal when the thread that forked ends, so Spawn belongs on a thread
        // that outlives the child.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // A parent that died before prctl took effect would send no signal. The child has then
        // been given another parent, and ends here by itself.
        if (getppid() != parent) _exit(126);
        // Append mode keeps the earlier output when the program is started a second time with the
        // same log.
        const int out = open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        const int in = open("/dev/null", O_RDONLY);
        if (out >= 0) {
            dup2(out, 1);
            dup2(out, 2);
        }
        if (in >= 0) dup2(in, 0);
        // Keeps the test's pipes and sockets out of the child, where an inherited write end would
        // hide an end of file from the reader. It also closes out and in, whose copies now serve
        // as 0, 1 and 2.
        for (int fd = 3; fd < 1024; ++fd)
            if (fd != keepFd) close(fd);
        execvpe(argv[0], argv.data(), envp.data());
        // Reached only when exec failed. _exit skips the exit handlers and stream buffers copied
        // from the test process, which would otherwise run or be written twice.
        _exit(127);
    }
    return pid;
}

std::string Trim(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ' || s.back() == '\r')) s.pop_back();
    return s;
}

// Reads to the end instead of asking for the size, since /proc files report a size of 0. A file
// that cannot be opened gives an empty string, which the /proc readers take as a process or thread
// that has gone.
std::string ReadFileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// One process as the scheduler sees it: whether any of its threads can run
// (or waits in the kernel), and the processor time all of them have used.
struct TProcLoad {
    bool Runnable = false;
    unsigned long long Ticks = 0;
};

// The state letter of a /proc stat line, and the fields after it.
std::vector<std::string> StatFields(const std::string& stat) {
    std::vector<std::string> fields;
    // The command name stands in parentheses and may itself hold spaces or ")", so only the last
    // ")" ends it: "42 (a) b) S 1" gives the fields "S" and "1".
    const auto close = stat.rfind(')');
    if (close == std::string::npos) return fields;
    std::istringstream in(stat.substr(close + 1));
    for (std::string f; in >> f;) fields.push_back(f);
    return fields;
}

TProcLoad LoadOf(pid_t pid) {
    TProcLoad load;
    if (pid <= 0) return load;
    const fs::path dir = "/proc/" + std::to_string(pid);
    // Fields from the state on: utime and stime are the 12th and 13th.
    const std::vector<std::string> fields = StatFields(ReadFileText(dir / "stat"));
    // The process has gone or its line could not be read; it counts as idle with no time used.
    if (fields.size() < 13) return load;
    load.Ticks = std::stoull(fields[11]) + std::stoull(fields[12]);
    std::error_code ec;
    // With ec, a task folder that has vanished since the read above gives no iterations instead of
    // an exception.
    for (const auto& task : fs::directory_iterator(dir / "task", ec)) {
        const std::vector<std::string> t = StatFields(ReadFileText(task.path() / "stat"));
        if (!t.empty() && (t[0] == "R" || t[0] == "D")) load.Runnable = true;
    }
    return load;
}

// Reads the number after the first occurrence of label; stoi skips leading blanks and stops at the
// first character that is no digit, so "Width: 800\n" gives 800. Because Run returns an empty
// string on failure, asking about a window that has closed ends in the exception here, and callers
// that list windows catch it.
int FieldAfter(const std::string& text, const std::string& label) {
    const auto at = text.find(label);
    if (at == std::string::npos) throw std::runtime_error("no \"" + label + "\" in:\n" + text);
    return std::stoi(text.substr(at + label.size()));
}

} // namespace

TDesktopSession::TDesktopSession(std::string name) : name_(std::move(name)) {
    std::string pattern = (fs::temp_directory_path() / ("vlk-desktop-" + name_ + "-XXXXXX")).string();
    // mkdtemp replaces the X's in place, so afterwards pattern holds the name of the folder it
    // made.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder for the desktop session");
    root_ = pattern;
    home_ = root_ / "home";
    config_ = root_ / "config";
    runtime_ = root_ / "runtime";
    state_ = root_ / "state";
    log_ = root_ / "vlk.log";
    // The program works on a copy, so what it writes to its home does not reach the sample data or
    // another session.
    fs::copy(VLK_SAMPLE_DATA_DIR, home_, fs::copy_options::recursive);
    for (const fs::path& p : {config_, runtime_, state_}) fs::create_directories(p);
    // The XDG rules require a runtime folder that only its owner can enter.
    fs::permissions(runtime_, fs::perms::owner_all, fs::perm_options::replace);
}

// The program goes before the window manager and the X server it depends on. Setting
// VLK_KEEP_DESKTOP to any value, even an empty one, keeps the folder with its logs; ec keeps a
// failed removal from throwing out of the destructor.
TDesktopSession::~TDesktopSession() {
    StopViewer();
    Stop(vlk_);
    Stop(wm_);
    Stop(xvfb_);
    std::error_code ec;
    if (!std::getenv("VLK_KEEP_DESKTOP")) fs::remove_all(root_, ec);
}

// The order matters: StartServer finds the display number the window manager and the program are
// given, and the viewer must be listening before the program sends its first passage.
void TDesktopSession::Start() {
    StartServer();
    StartWindowManager();
    StartViewer();
    StartProgram();
}

void TDesktopSession::StartServer() {
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
    // With -displayfd the server picks a free display number itself, so sessions can run side by
    // side. It is told the pipe's write end by number, which is why Spawn has to keep that
    // descriptor open.
    xvfb_ = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                   std::to_string(ScreenWidth) + "x" + std::to_string(ScreenHeight) + "x24", "-nolisten", "tcp",
                   "-noreset"},
                  ChildEnvironment({}), root_ / "xvfb.log", fds[1]);
    // While this copy of the write end is open, read below could not report the end of file that
    // shows Xvfb has died.
    close(fds[1]);
    // Xvfb writes the display number it took once it accepts clients.
    std::string number;
    const auto deadline = Clock::now() + std::chrono::seconds(15);
    pollfd p{fds[0], POLLIN, 0};
    while (Clock::now() < deadline && number.find('\n') == std::string::npos) {
        // The short poll lets the loop look at its deadline even when Xvfb writes nothing.
        if (poll(&p, 1, 200) <= 0) continue;
        char buf[32];
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        number.append(buf, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    if (number.find('\n') == std::string::npos)
        throw std::runtime_error("No X server: Xvfb did not start (package xvfb; scripts/install-deps.sh installs it). "
                                 "Its log:\n" + ReadFileText(root_ / "xvfb.log"));
    // stoi stops at the newline: "99\n" gives 99.
    display_ = std::stoi(number);
}

void TDesktopSession::StartWindowManager() {
    wm_ = Spawn({"openbox", "--sm-disable"}, ChildEnvironment({"DISPLAY=" + Display()}), root_ / "openbox.log");
    // The window manager is ready once it has announced itself on the root window.
    const auto deadline = Clock::now() + std::chrono::seconds(15);
    while (Clock::now() < deadline) {
        if (Run("xprop -root _NET_SUPPORTING_WM_CHECK").find("window id") != std::string::npos) {
            // The first synthesized key switches the server to xdotool's
            // keyboard, and the window manager then takes its key bindings
            // anew; a key arriving meanwhile (Alt+F4) would pass it by.
            Run("xdotool key shift");
            Settle();
            return;
        }
        int status = 0;
        // An openbox that has already ended is noticed at once instead of after 15 s. waitpid has
        // then collected it, so wm_ is cleared to keep Stop from signalling a pid the system may
        // have given to another process.
        if (waitpid(wm_, &status, WNOHANG) == wm_) {
            wm_ = -1;
            break;
        }
        SleepMs(50);
    }
    throw std::runtime_error("No window manager: openbox did not come up on " + Display() +
                             " (packages openbox and x11-utils; scripts/install-deps.sh installs them). Its log:\n" +
                             ReadFileText(root_ / "openbox.log"));
}

// Clears the result of an earlier run, so that WaitExit cannot report it for this one. Home,
// config and state folders are left as they are, and a restarted program finds what it saved
// before.
void TDesktopSession::StartProgram() {
    exited_ = false;
    exitCode_ = -1;
    vlk_ = Spawn({VLK_EXECUTABLE},
                 ChildEnvironment({"DISPLAY=" + Display(), "QT_QPA_PLATFORM=xcb", "VLK_HOME=" + home_.string(),
                                   "XDG_CONFIG_HOME=" + config_.string(), "XDG_RUNTIME_DIR=" + runtime_.string(),
                                   "XDG_STATE_HOME=" + state_.string()}),
                 log_);
}

std::string TDesktopSession::ProgramLog() const { return ReadFileText(log_); }

// Returns what the command wrote to its standard output; a command that fails, or is ended by the
// 10 s limit, may give an empty string and is not reported otherwise. The line goes through the
// shell, so callers must quote arguments that hold special characters.
std::string TDesktopSession::Run(const std::string& command) {
    const std::string line = "DISPLAY=" + Display() + " timeout 10 " + command + " 2>/dev/null";
    FILE* pipe = popen(line.c_str(), "r");
    if (!pipe) return {};
    std::string out;
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
    pclose(pipe);
    return out;
}

std::vector<std::string> TDesktopSession::VisibleWindows() {
    if (vlk_ <= 0) return {};
    // The ids come in decimal, the form in which window ids are passed around and compared in this
    // class.
    std::istringstream ids(Run("xdotool search --onlyvisible --pid " + std::to_string(vlk_)));
    std::vector<std::string> out;
    for (std::string id; ids >> id;) out.push_back(id);
    return out;
}

std::vector<std::string> TDesktopSession::Stacking() {
    // "_NET_CLIENT_LIST_STACKING(WINDOW): window id # 0x400007, 0x600003"
    const std::string text = Run("xprop -root _NET_CLIENT_LIST_STACKING");
    std::vector<std::string> out;
    const auto hash = text.find('#');
    // Without the property xprop prints no "#", and the list stays empty.
    if (hash == std::string::npos) return out;
    std::string ids = text.substr(hash + 1);
    std::replace(ids.begin(), ids.end(), ',', ' ');
    std::istringstream in(ids);
    // Turned to decimal to match the ids xdotool gives: "0x400007" becomes "4194311".
    for (std::string id; in >> id;) out.push_back(std::to_string(std::stoul(id, nullptr, 16)));
    return out;
}

std::string TDesktopSession::MainWindow(int timeoutMs) {
    // The main window is the program's largest framed window: the splash has no frame.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < deadline) {
        std::string best;
        long long bestArea = 0;
        for (const std::string& id : VisibleWindows()) {
            // A window can close between the listing and the reading; Box then throws, and the
            // window is left out of this round.
            try {
                const TWindowBox b = Box(id);
                const long long area = static_cast<long long>(b.Width) * b.Height;
                // The size limits leave out small framed windows such as dialogs; among the rest
                // the area decides, so 1000 x 700 (700000) wins over 640 x 480 (307200).
                if (b.FrameTop > 0 && b.Width >= 640 && b.Height >= 400 && area > bestArea) {
                    best = id;
                    bestArea = area;
                }
            } catch (const std::exception&) {
            }
        }
        if (!best.empty()) return best;
        // Ends the wait as soon as the program has gone, with its output as the explanation.
        if (!ProgramRunning())
            throw std::runtime_error("vlk ended before its main window showed. Its output:\n" + ProgramLog());
        SleepMs(100);
    }
    throw std::runtime_error("vlk showed no main window within " + std::to_string(timeoutMs) +
                             " ms. Its output:\n" + ProgramLog());
}

// Longer than what the program does by itself after showing or moving a
// window: the frame fitted onto the screen (up to a second after a show, on
// each move in it) and the Assistant's second placement (400 ms).
constexpr auto StableFor = std::chrono::milliseconds(1200);

template <class T>
T TDesktopSession::Steady(const std::function<T()>& read, int timeoutMs) {
    // Repeats read until its value has stayed equal for StableFor, restarting the count at each
    // change: a value that last changes 300 ms in is returned after about 1500 ms at the earliest.
    // When the time runs out the latest value is returned without an error, so a caller cannot
    // tell the two cases apart.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    Settle(timeoutMs);
    T last = read();
    auto since = Clock::now();
    while (Clock::now() < deadline) {
        SleepMs(100);
        // Lets work in progress finish first, so that two equal reads are not both taken halfway
        // through a change.
        Settle(timeoutMs);
        T now = read();
        if (!(now == last)) {
            last = std::move(now);
            since = Clock::now();
        } else if (Clock::now() - since >= StableFor) {
            break;
        }
    }
    return last;
}

std::string TDesktopSession::WaitStarted(int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // Found before the splash check, because that check passes at once while no window is shown
    // yet.
    const std::string main = MainWindow(timeoutMs);
    // The splash holds for a while after the main window shows, then fades.
    for (;;) {
        bool splash = false;
        for (const std::string& id : VisibleWindows())
            splash = splash || Run("xprop -id " + id + " _NET_WM_WINDOW_TYPE").find("_SPLASH") != std::string::npos;
        if (!splash) break;
        if (Clock::now() > deadline)
            throw std::runtime_error("the splash did not go within " + std::to_string(timeoutMs) + " ms");
        SleepMs(100);
    }
    // Every window shown, and where, the same over consecutive reads.
    Steady<std::vector<std::pair<std::string, TWindowBox>>>(
        [this] {
            // Id and box are compared together and in order, so a window that appears, closes,
            // moves or changes size restarts the count in Steady.
            std::vector<std::pair<std::string, TWindowBox>> all;
            for (const std::string& id : VisibleWindows()) {
                try {
                    all.emplace_back(id, Box(id));
                } catch (const std::exception&) {
                    // A window that went while being read is no longer in the way.
                }
            }
            return all;
        },
        static_cast<int>(std::max<long long>(
            0, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count())));
    return main;
}

std::string TDesktopSession::WaitWindow(const std::string& titlePattern, int timeoutMs) {
    // Matches anywhere in the title and without regard to case; a pattern for the whole title
    // needs ^ and $. The windows are looked through at least once, even with a timeout of 0, and
    // an empty string means none matched in time.
    const std::regex re(titlePattern, std::regex::icase);
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        for (const std::string& id : VisibleWindows())
            if (std::regex_search(Title(id), re)) {
                // What came up with it (a pop-up closing, the focus) is done too.
                Settle();
                return id;
            }
        if (Clock::now() >= deadline) return {};
        SleepMs(100);
    }
}

bool TDesktopSession::IsVisible(const std::string& window) {
    const std::vector<std::string> all = VisibleWindows();
    return std::find(all.begin(), all.end(), window) != all.end();
}

bool TDesktopSession::WaitGone(const std::string& window, int timeoutMs) {
    // A window counts as gone when it is no longer visible, so one that is merely hidden ends the
    // wait, as does the end of the program once ProgramRunning has noticed it.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (IsVisible(window)) {
        if (Clock::now() > deadline) return false;
        SleepMs(100);
    }
    return true;
}

std::string TDesktopSession::Title(const std::string& window) { return Trim(Run("xdotool getwindowname " + window)); }

TWindowBox TDesktopSession::Box(const std::string& window) {
    // Position and size are those of the window's content; the frame around it is given separately
    // by the four extents. A closed window makes FieldAfter throw.
    const std::string info = Run("xwininfo -id " + window);
    TWindowBox b;
    b.X = FieldAfter(info, "Absolute upper-left X:");
    b.Y = FieldAfter(info, "Absolute upper-left Y:");
    b.Width = FieldAfter(info, "Width:");
    b.Height = FieldAfter(info, "Height:");
    // "_NET_FRAME_EXTENTS(CARDINAL) = left, right, top, bottom"
    const std::string ext = Run("xprop -id " + window + " _NET_FRAME_EXTENTS");
    const auto eq = ext.find('=');
    // A window without the property has no "=" in the answer, and the frame fields keep their
    // initial values. With "= 1, 1, 22, 5" FrameTop becomes 22.
    if (eq != std::string::npos) {
        std::string values = ext.substr(eq + 1);
        std::replace(values.begin(), values.end(), ',', ' ');
        std::istringstream in(values);
        in >> b.FrameLeft >> b.FrameRight >> b.FrameTop >> b.FrameBottom;
    }
    return b;
}

TWindowBox TDesktopSession::StableBox(const std::string& window, int timeoutMs) {
    return Steady<TWindowBox>([&] { return Box(window); }, timeoutMs);
}

std::vector<std::string> TDesktopSession::StableStacking(int timeoutMs) {
    return Steady<std::vector<std::string>>([this] { return Stacking(); }, timeoutMs);
}

void TDesktopSession::Activate(const std::string& window) {
    // Until it stays active: a window of the program's can hand the
    // activation on by itself (the Assistant gives it back to the main window).
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    do {
        Run("xdotool windowactivate --sync " + window);
        Settle();
    } while (Trim(Run("xdotool getactivewindow")) != window && Clock::now() < deadline);
}

void TDesktopSession::Key(const std::string& keys) {
    // keys reaches the shell unquoted, so "Tab Return" arrives as two arguments and presses two
    // keys in turn.
    Run("xdotool key --clearmodifiers --delay 80 " + keys);
    Settle();
}

void TDesktopSession::Type(const std::string& text) {
    std::string quoted = "'";
    // Inside single quotes the shell takes everything literally except the quote itself, which has
    // to close the string, stand escaped and open it again: it's becomes 'it'\''s'.
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    // Run's limit of 10 s bounds the length: at 40 ms a key, 200 characters already take about 8
    // s.
    Run("xdotool type --delay 40 " + quoted + "'");
    Settle();
}

void TDesktopSession::MovePointer(int x, int y) {
    // --sync waits for the pointer to report its arrival, which a pointer
    // already there never does (xdotool then gives up after 10 s).
    const std::string at = Run("xdotool getmouselocation --shell");
    if (FieldAfter(at, "X=") == x && FieldAfter(at, "Y=") == y) return;
    Run("xdotool mousemove --sync " + std::to_string(x) + " " + std::to_string(y));
}

void TDesktopSession::Click(int x, int y, int button) {
    MovePointer(x, y);
    Run("xdotool click " + std::to_string(button));
    Settle();
}

bool TDesktopSession::Settle(int timeoutMs) {
    // Longer than the program's own follow-ups to an event (up to 400 ms: the
    // Assistant handing the activation back, its second placement), and than
    // two of its pointer polls (every 100 ms).
    constexpr auto quietFor = std::chrono::milliseconds(500);
    // Samples the processes about every 10 ms and returns true once no sample has been busy for
    // quietFor. The count starts at the call, so even an idle desktop takes 500 ms, and timeoutMs
    // has to be larger than that.
    const auto start = Clock::now();
    const auto deadline = start + std::chrono::milliseconds(timeoutMs);
    std::array<TProcLoad, 3> last{};
    bool first = true;
    auto quietSince = start;
    while (Clock::now() < deadline) {
        // A frame the program sent and the viewer has not yet taken.
        pollfd p{viewerFd_, POLLIN, 0};
        bool busy = viewerBusy_ || (viewerFd_ >= 0 && poll(&p, 1, 0) > 0);
        const std::array<pid_t, 3> pids{vlk_, wm_, xvfb_};
        for (std::size_t i = 0; i < pids.size(); ++i) {
            const TProcLoad load = LoadOf(pids[i]);
            // The tick comparison catches work that began and ended between two samples, when no
            // thread is seen running. The first round has nothing to compare with and goes by the
            // thread states alone.
            busy = busy || load.Runnable || (!first && load.Ticks != last[i].Ticks);
            // A pid of 0 or less yields an empty load, so Settle also works before the program
            // starts and after it has ended.
            last[i] = load;
        }
        first = false;
        const auto now = Clock::now();
        if (busy)
            quietSince = now;
        else if (now - quietSince >= quietFor)
            return true;
        SleepMs(10);
    }
    std::cerr << "desktop " << Display() << ": the program, window manager or X server was still busy after "
              << timeoutMs << " ms\n";
    return false;
}

std::filesystem::path TDesktopSession::Screenshot(const std::string& label) {
    // The same session name and label overwrite the earlier picture. The path is returned whether
    // or not the capture succeeded.
    const fs::path dir = fs::path(VLK_TEST_IMAGES) / "desktop";
    fs::create_directories(dir);
    const fs::path file = dir / (name_ + "-" + label + ".png");
    Run("import -window root " + file.string());
    return file;
}

std::string TDesktopSession::Pixels(const std::filesystem::path& png, int x, int y, int width, int height) {
    if (x < 0 || y < 0 || width <= 0 || height <= 0) return {};
    // The result holds three bytes per pixel, red, green and blue, row by row from the top, so the
    // pixel at column i and row j of the area starts at (j * width + i) * 3.
    const std::string geometry = std::to_string(width) + "x" + std::to_string(height) + "+" + std::to_string(x) +
                                 "+" + std::to_string(y);
    FILE* pipe = popen(("convert '" + png.string() + "' -crop " + geometry + " +repage -depth 8 rgb:- 2>/dev/null").c_str(), "r");
    if (!pipe) return {};
    std::string out;
    char buf[65536];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
    pclose(pipe);
    // An area reaching past the picture's edge is cropped smaller by convert, and a failed convert
    // gives nothing; both end as an empty string. A full 10 x 4 area has 120 bytes.
    if (out.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3) return {};
    return out;
}

// ---------------------------------------------------------------------------
// The passage viewer: a local socket where the program sends one frame per
// connection (u32 kind, u32 length, payload; little-endian).

void TDesktopSession::StartViewer() {
    const fs::path dir = runtime_ / "velkor";
    fs::create_directories(dir);
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace);
    const std::string path = (dir / "vlk-viewer").string();
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // sun_path must hold the path and its closing zero, so a path exactly as long as the field is
    // refused too.
    if (path.size() >= sizeof addr.sun_path) throw std::runtime_error("viewer socket path too long: " + path);
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    viewerFd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (viewerFd_ < 0 || bind(viewerFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        listen(viewerFd_, 16) != 0)
        throw std::runtime_error("cannot listen on " + path);
    // One thread serves one connection at a time; up to the backlog given to listen, others wait
    // their turn.
    viewer_ = std::thread([this] {
        while (!viewerStop_) {
            pollfd p{viewerFd_, POLLIN, 0};
            // The 100 ms limit lets the thread notice viewerStop_ when nobody connects.
            if (poll(&p, 1, 100) <= 0) continue;
            // Busy before the accept: until then the pending connection shows.
            viewerBusy_ = true;
            const int c = accept4(viewerFd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0) {
                viewerBusy_ = false;
                continue;
            }
            std::string bytes;
            // The sender marks the end of its frame by closing the connection; the deadline keeps
            // one that stays open from blocking the thread for good.
            const auto deadline = Clock::now() + std::chrono::seconds(2);
            while (Clock::now() < deadline) {
                pollfd q{c, POLLIN, 0};
                if (poll(&q, 1, 100) <= 0) continue;
                char buf[2048];
                const ssize_t n = read(c, buf, sizeof buf);
                if (n <= 0) break;
                bytes.append(buf, static_cast<std::size_t>(n));
            }
            close(c);
            // Leaves the viewer busy until the passage is listed.
            struct TDone {
                std::atomic<bool>& Busy;
                ~TDone() { Busy = false; }
            } done{viewerBusy_};
            // Builds the number from its highest byte down: 0F 00 00 00 gives 15. It does not
            // check the length, so the condition below tests for 8 bytes before calling it.
            auto u32 = [&](std::size_t at) {
                std::uint32_t v = 0;
                for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
                return v;
            };
            // Only kind 1 with a payload of exactly 15 bytes is a passage; anything else is
            // dropped without a message, and continue still clears the busy flag through done.
            if (bytes.size() < 8 || u32(0) != 1 || u32(4) != 15 || bytes.size() < 8 + 15) continue;
            const std::string ref = bytes.substr(8, 15);
            // Abbreviation (length + 5), book code (length + 3), book, chapter, verse (i16), part.
            TAnnounced a;
            // The abbreviation takes bytes 0 to 5 and the book code bytes 6 to 9, with its length
            // in byte 6. The length is capped at the 3 bytes reserved for it, so a larger value
            // cannot draw in the book number at byte 10.
            a.Book = ref.substr(7, std::min<std::size_t>(3, static_cast<unsigned char>(ref[6])));
            a.Chapter = static_cast<unsigned char>(ref[11]);
            // Low byte first, and signed: FF FF gives -1.
            a.Verse = static_cast<std::int16_t>(static_cast<unsigned char>(ref[12]) |
                                                (static_cast<unsigned char>(ref[13]) << 8));
            // Declared after done, so the lock is released before the busy flag clears; once
            // Settle sees the flag down, the passage is in the list.
            std::lock_guard<std::mutex> lock(mutex_);
            announced_.push_back(a);
        }
    });
}

void TDesktopSession::StopViewer() {
    // The thread is joined before the socket is closed, because it polls viewerFd_ until it sees
    // the flag. The wait is short when idle but can last about 2 s while a frame is being read.
    // Calling this again, or without a started viewer, does nothing more.
    viewerStop_ = true;
    if (viewer_.joinable()) viewer_.join();
    if (viewerFd_ >= 0) close(viewerFd_);
    viewerFd_ = -1;
}

std::vector<TAnnounced> TDesktopSession::Announced() {
    // Hands out a copy, so the caller can go through it while the thread adds passages.
    std::lock_guard<std::mutex> lock(mutex_);
    return announced_;
}

bool TDesktopSession::WaitAnnounced(std::size_t count, int timeoutMs) {
    // count is the total since the session was created; to wait for a new passage, pass the size
    // of the list before the action plus one.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < deadline) {
        if (Announced().size() >= count) return true;
        SleepMs(50);
    }
    return Announced().size() >= count;
}

// ---------------------------------------------------------------------------

bool TDesktopSession::ProgramRunning() {
    if (vlk_ <= 0) return false;
    int status = 0;
    // waitpid hands over the exit status only once, so it is stored here for WaitExit. An end by a
    // signal is recorded as -1. vlk_ is cleared because the pid may be used again once collected.
    const pid_t r = waitpid(vlk_, &status, WNOHANG);
    if (r == 0) return true;
    if (r == vlk_) {
        exited_ = true;
        exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        vlk_ = -1;
    }
    return false;
}

void TDesktopSession::Signal(int sig) {
    // The check also guards the value of vlk_: kill with -1 would signal every process the user
    // may signal.
    if (ProgramRunning()) kill(vlk_, sig);
}

int TDesktopSession::WaitExit(int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < deadline) {
        // Gives the exit code, or -1 for an end by a signal and for a program that is not running
        // without a recorded exit.
        if (!ProgramRunning()) return exited_ ? exitCode_ : -1;
        SleepMs(50);
    }
    // Where it hangs, for the failure's report (where a debugger is installed).
    Screenshot("no-exit");
    std::cerr << "vlk did not end within " << timeoutMs << " ms; its threads:\n"
              << Run("gdb -p " + std::to_string(vlk_) + " -batch -ex 'thread apply all bt'") << "\n";
    // A hanging program is ended here, so the session can start it again or be taken down.
    Stop(vlk_);
    return -1;
}

void TDesktopSession::Stop(pid_t& pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    // Asks politely first and allows about 2 s (40 rounds of 50 ms) before SIGKILL. The pid is set
    // to -1 through the reference in both cases, so a second Stop does nothing.
    for (int i = 0; i < 40; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            pid = -1;
            return;
        }
        SleepMs(50);
    }
    kill(pid, SIGKILL);
    // SIGKILL cannot be ignored, so this waits without a limit and collects the process, leaving
    // no zombie behind.
    waitpid(pid, nullptr, 0);
    pid = -1;
}

} // namespace vlk::desktop
