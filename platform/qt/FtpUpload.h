#pragma once
// Files sent to an FTP server by libcurl in a thread of its own, so the
// window stays responsive however slow or silent the server is.
//
// What is easy to get wrong:
// - The password travels in curl's options only: never in the URL, a status
//   text, an error text or curl's verbose output (which stays off, since it
//   would print the PASS command). The worker wipes its copy when it ends.
// - One easy handle serves every file: one login, one connection reused.
// - The signals are emitted in the worker thread and arrive queued in the
//   thread this object lives in; Finished comes last, once per Start.
// - A file the server refuses does not end the run: the next one is sent.
//   What fails every file alike (no connection, no login, a silent server,
//   a cancel) ends it.
// - TLS is used when the server offers it, with the certificate checked;
//   a server without it gets plain FTP.
// - curl_global_init is not thread-safe: InitFtpLibrary runs before any
//   thread starts (main() calls it; Start calls it too, harmlessly late in tests).
#include <QObject>
#include <QString>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

class QThread;

namespace vlk {

struct FtpTarget {
    std::string Host;  // a host name, an IPv4 address, or an IPv6 address without brackets
    int Port = 21;
    std::string User;
    std::string Password;
};

// How long a silent server is waited for.
struct FtpLimits {
    long ConnectMs = 5000;      // TCP connect, greeting and login
    long ResponseSeconds = 30;  // each reply of the server
    long StallSeconds = 30;     // a transfer slower than 1 byte/s for this long fails
};

// "host", "host:port", "1.2.3.4:21", "[::1]:2121" into host and port (21 when
// none is given). False for anything else: no user part, no path, no blanks,
// a port of 1..65535.
bool ParseFtpServer(const std::string& text, std::string& host, int& port);

// curl_global_init, once per process.
void InitFtpLibrary();

class FtpUpload : public QObject {
    Q_OBJECT
public:
    explicit FtpUpload(QObject* parent = nullptr);
    ~FtpUpload() override;  // cancels and waits

    void SetLimits(const FtpLimits& limits) { limits_ = limits; }
    // Sends each file (a full path) under its own name into the login folder,
    // replacing a file of that name. False when a run is still going.
    bool Start(const FtpTarget& target, const std::vector<std::string>& files);
    // The run stops at its next progress report (about a second at most).
    void Cancel();
    bool Running() const;
    void Wait();
    // After Finished: the server refused the user name or the password.
    bool LoginRefused() const { return loginRefused_; }

    // The file's progress line: done * 100 div total, in 64 bits; "" for a total of 0.
    static QString ProgressText(qint64 done, qint64 total);

signals:
    void Status(const QString& text);
    void WorkBegin(qint64 total);
    void Work(qint64 done);
    void Stored(const QString& name);
    // A file that was not stored while the run went on with the next.
    void NotStored(const QString& name, const QString& error);
    // ok: every file was stored. error: what ended the run before its last
    // file, "" when it went to its end (its failures came as NotStored).
    void Finished(bool ok, const QString& error);

private:
    void Run(FtpTarget target, std::vector<std::string> files);

    FtpLimits limits_;
    QThread* thread_ = nullptr;
    std::atomic<bool> cancel_{false};
    std::atomic<bool> loginRefused_{false};
    std::atomic<bool> done_{true};  // set just before Finished is emitted
};

} // namespace vlk
