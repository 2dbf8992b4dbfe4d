/*
 * Sends a list of files to an FTP server with libcurl on a worker thread and reports through
 * signals. Start launches Run, which takes the files in order over one curl handle and answers for
 * each with Stored or NotStored, unless a failure ends the run. Finished comes last in either
 * case. The threads share atomic or plain flags in the object: Cancel only sets one, which curl's
 * progress callback polls. The object must outlive the thread, so the destructor cancels and
 * waits.
 */
#include "platform/qt/FtpUpload.h"

#include <QThread>

#include <curl/curl.h>

#include <arpa/inet.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace vlk {

namespace {

// An empty string is refused, so a port or label must have at least one digit to count as a
// number.
bool AllDigits(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

bool ValidPort(const std::string& s, int& port) {
    // Five digits at most keep stoi within int; the range test then refuses values such as 70000.
    // port is written only on success.
    if (!AllDigits(s) || s.size() > 5) return false;
    const int p = std::stoi(s);
    if (p < 1 || p > 65535) return false;
    port = p;
    return true;
}

bool ValidHostName(const std::string& h) {
    if (h.empty() || h.size() > 253) return false;
    bool allNumeric = true;
    std::size_t start = 0;
    // The bound is inclusive so that a trailing dot is seen: for "a." the second round starts at
    // 2, the length, finds an empty label and refuses the name.
    while (start <= h.size()) {
        std::size_t end = h.find('.', start);
        if (end == std::string::npos) end = h.size();
        const std::string label = h.substr(start, end - start);
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
        for (char c : label) {
            const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
            if (!ok) return false;
        }
        if (!AllDigits(label)) allNumeric = false;
        start = end + 1;
    }
    // Digits and dots only must be an address ("999.1.1.1" is none).
    if (allNumeric) {
        in_addr a;
        return inet_pton(AF_INET, h.c_str(), &a) == 1;
    }
    return true;
}

// What Run shares with the curl callbacks, which get it as their user pointer. curl calls them
// from within curl_easy_perform, on the worker thread, so only the cancel flag is touched by
// another thread.
struct Transfer {
    FtpUpload* self = nullptr;
    std::atomic<bool>* cancel = nullptr;
    std::FILE* file = nullptr;
    curl_off_t lastReported = -1;
    std::chrono::steady_clock::time_point lastMove;
    long stallSeconds = 30;
    bool stalled = false;
    std::string lastReply;
};

// Returning 0 at the end of the file tells curl that the data is complete.
size_t ReadFile(char* buffer, size_t size, size_t n, void* user) {
    auto* t = static_cast<Transfer*>(user);
    return std::fread(buffer, size, n, t->file);
}

// The server's replies; the last complete line is kept for the error text.
size_t KeepReply(char* buffer, size_t size, size_t n, void* user) {
    auto* t = static_cast<Transfer*>(user);
    // The buffer curl passes has no terminating zero, so the length must be given.
    std::string line(buffer, size * n);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (!line.empty()) t->lastReply = line;
    // Any count other than the one received would make curl abort the transfer.
    return size * n;
}

} // namespace

// Splits "host", "host:port" or "[IPv6]:port", with port 21 when none is given. "[::1]:2121" gives
// "::1" and 2121. Without brackets "::1" is refused, because its first colon leaves an empty host.
// A colon with nothing after it is refused too. host and port change only when the whole text is
// valid.
bool ParseFtpServer(const std::string& text, std::string& host, int& port) {
    int p = 21;
    std::string h;
    if (!text.empty() && text.front() == '[') {
        const std::size_t close = text.find(']');
        if (close == std::string::npos) return false;
        h = text.substr(1, close - 1);
        in6_addr a;
        if (inet_pton(AF_INET6, h.c_str(), &a) != 1) return false;
        const std::string rest = text.substr(close + 1);
        if (!rest.empty() && (rest.front() != ':' || !ValidPort(rest.substr(1), p))) return false;
    } else {
        const std::size_t colon = text.find(':');
        // Without a colon the position is npos, and substr takes the whole text.
        h = text.substr(0, colon);
        if (colon != std::string::npos && !ValidPort(text.substr(colon + 1), p)) return false;
        if (!ValidHostName(h)) return false;
    }
    host = h;
    port = p;
    return true;
}

// curl's global set-up must precede its other calls and should happen once; Start calls this
// itself, so repeated calls are expected.
void InitFtpLibrary() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

QString FtpUpload::ProgressText(qint64 done, qint64 total) {
    if (total <= 0) return {};
    // Beyond 2^63 / 100 bytes no file goes; the product stays in 64 bits.
    return QString::number(done * 100 / total) + QLatin1Char('%');
}

FtpUpload::FtpUpload(QObject* parent) : QObject(parent) {}

// Run uses this object until its last signal, and deleting a QThread that still runs ends the
// program, hence the order cancel, wait, delete.
FtpUpload::~FtpUpload() {
    Cancel();
    Wait();
    delete thread_;
}

// Run sets done_ before it emits Finished, so the object no longer counts as running when that
// signal arrives.
bool FtpUpload::Running() const { return !done_; }

void FtpUpload::Cancel() { cancel_ = true; }

void FtpUpload::Wait() {
    if (thread_) thread_->wait();
}

bool FtpUpload::Start(const FtpTarget& target, const std::vector<std::string>& files) {
    if (Running()) return false;
    InitFtpLibrary();
    // The last run has said all it had to; its thread is only returning.
    Wait();
    delete thread_;
    done_ = false;
    // The flags are reset before the new thread exists; a Cancel that follows Start therefore
    // applies to the new run and is not wiped out.
    cancel_ = false;
    loginRefused_ = false;
    // The thread gets its own copies, so the caller's target and list may change or go away during
    // the upload.
    thread_ = QThread::create([this, target, files]() mutable { Run(std::move(target), std::move(files)); });
    thread_->start();
    return true;
}

namespace {

// Tells failures that end the whole run from those of a single file. CURLE_ABORTED_BY_CALLBACK is
// what curl returns when the progress callback gives a non-zero value, for a cancel as well as a
// stall.
bool EndsTheRun(CURLcode rc) {
    switch (rc) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_LOGIN_DENIED:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_ABORTED_BY_CALLBACK:
    case CURLE_OUT_OF_MEMORY:
    case CURLE_FAILED_INIT:
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_WEIRD_SERVER_REPLY:
        return true;
    default:
        return false;
    }
}

} // namespace

// The body of the worker thread. Its signals are emitted there, so receivers living in another
// thread get them queued under Qt's default connection type.
void FtpUpload::Run(FtpTarget target, std::vector<std::string> files) {
    const QString hostText = QString::fromStdString(target.Host) + QLatin1Char(':') + QString::number(target.Port);
    CURL* h = curl_easy_init();
    if (!h) {
        // This early exit also overwrites the password held in target, as the normal path does
        // further down.
        std::fill(target.Password.begin(), target.Password.end(), '\0');
        done_ = true;
        emit Finished(false, QStringLiteral("The FTP library could not start."));
        return;
    }
    Transfer tr;
    tr.self = this;
    tr.cancel = &cancel_;
    tr.stallSeconds = limits_.StallSeconds;
    char errors[CURL_ERROR_SIZE] = {};
    // Keeps curl from using signals for timeouts, which does not go together with several threads.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_VERBOSE, 0L);
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(h, CURLOPT_USERNAME, target.User.c_str());
    curl_easy_setopt(h, CURLOPT_PASSWORD, target.Password.c_str());
    // curl keeps its own copy.
    std::fill(target.Password.begin(), target.Password.end(), '\0');
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, limits_.ConnectMs);
    curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, limits_.ResponseSeconds);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, limits_.StallSeconds);
    curl_easy_setopt(h, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
    curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
    // A file of the same name on the server is replaced, not extended.
    curl_easy_setopt(h, CURLOPT_APPEND, 0L);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errors);
    curl_easy_setopt(h, CURLOPT_READFUNCTION, ReadFile);
    curl_easy_setopt(h, CURLOPT_READDATA, &tr);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, KeepReply);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &tr);
    // curl calls the progress callback only when this is 0; without it neither cancelling nor the
    // stall test would work.
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &tr);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION,
                     +[](void* user, curl_off_t, curl_off_t, curl_off_t ultotal, curl_off_t ulnow) -> int {
                         auto* t = static_cast<Transfer*>(user);
                         if (*t->cancel) return 1;
                         const auto now = std::chrono::steady_clock::now();
                         // Each change of the count restarts the stall clock. A stall is declared
                         // only between the first and the last byte: before and after that, curl's
                         // connect and response timeouts watch over the wait.
                         if (ulnow != t->lastReported) {
                             t->lastReported = ulnow;
                             t->lastMove = now;
                             emit t->self->Work(static_cast<qint64>(ulnow));
                         } else if (ulnow > 0 && ulnow < ultotal &&
                                    now - t->lastMove >= std::chrono::seconds(t->stallSeconds)) {
                             // curl's own speed limit averages over several seconds, so
                             // a first burst into the socket buffers would hide a stall.
                             t->stalled = true;
                             return 1;
                         }
                         return 0;
                     });

    // An IPv6 address gets its brackets back, or its colons would be read as the start of the
    // port.
    const std::string server = target.Host.find(':') != std::string::npos ? "[" + target.Host + "]" : target.Host;
    const std::string base = "ftp://" + server + ":" + std::to_string(target.Port) + "/";
    emit Status(QStringLiteral("Connecting to ") + hostText + QLatin1Char('.'));
    // ok turns false with the first failure and stays so. error is filled only when the run ends
    // early, so Finished with false and an empty text means that single files failed and NotStored
    // named them.
    bool ok = true;
    QString error;
    for (const std::string& path : files) {
        const std::size_t slash = path.find_last_of('/');
        const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        tr.file = std::fopen(path.c_str(), "rb");
        struct stat st {};
        if (!tr.file || fstat(fileno(tr.file), &st) != 0) {
            if (tr.file) std::fclose(tr.file);
            tr.file = nullptr;
            ok = false;
            emit NotStored(QString::fromStdString(name), QStringLiteral("Cannot read ") + QString::fromStdString(path) +
                                                             QStringLiteral(": ") +
                                                             QString::fromLocal8Bit(std::strerror(errno)));
            continue;
        }
        // Characters with a meaning in a URL must be escaped: "a b#1.txt" becomes "a%20b%231.txt",
        // where a bare # would cut the name off.
        char* escaped = curl_easy_escape(h, name.c_str(), static_cast<int>(name.size()));
        const std::string url = base + (escaped ? escaped : "");
        curl_free(escaped);
        curl_easy_setopt(h, CURLOPT_URL, url.c_str());
        curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(st.st_size));
        emit Status(QStringLiteral("Upload ") + QString::fromStdString(name));
        emit WorkBegin(static_cast<qint64>(st.st_size));
        // The state is fresh for each file. With -1 even a first count of 0 is reported and starts
        // the clock, and an old reply cannot end up in this file's error text.
        tr.lastReported = -1;
        tr.lastMove = std::chrono::steady_clock::now();
        tr.stalled = false;
        tr.lastReply.clear();
        errors[0] = '\0';
        // Using the same handle for each file lets curl keep the connection and login between
        // them.
        const CURLcode rc = curl_easy_perform(h);
        std::fclose(tr.file);
        tr.file = nullptr;
        if (rc != CURLE_OK) {
            ok = false;
            QString why;
            // Cancel and stall come first because curl reports both merely as an abort by the
            // callback. Otherwise the text comes from curl, followed by the server's last reply.
            if (cancel_) {
                why = QStringLiteral("Cancelled.");
            } else if (tr.stalled) {
                why = QStringLiteral("The transfer stalled: nothing was sent for %1 seconds.").arg(limits_.StallSeconds);
            } else {
                why = QString::fromLocal8Bit(errors[0] ? errors : curl_easy_strerror(rc));
                if (!tr.lastReply.empty()) why += QStringLiteral(" - ") + QString::fromLocal8Bit(tr.lastReply.c_str());
            }
            if (rc == CURLE_LOGIN_DENIED) loginRefused_ = true;
            // A server that cannot be reached, refuses the login or keeps
            // silent fails every file alike: the run ends. A file the server
            // refused, or a connection dropped during it, leaves the next
            // file its own try.
            if (cancel_ || tr.stalled || EndsTheRun(rc)) {
                // The file that ends the run gets no NotStored; its reason travels with Finished,
                // and the files after it are not tried.
                error = why;
                break;
            }
            emit NotStored(QString::fromStdString(name), why);
            continue;
        }
        emit Stored(QString::fromStdString(name));
    }
    emit Status(QStringLiteral("Disconnecting."));
    // The cleanup closes the connection that was kept open between the files.
    curl_easy_cleanup(h);
    emit Status(QStringLiteral("Ready."));
    done_ = true;
    emit Finished(ok, error);
}

} // namespace vlk
