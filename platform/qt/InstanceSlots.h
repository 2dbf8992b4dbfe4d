#pragma once
// Numbers of running copies. Slot k = 1..3 is a lock file "instance-k.lock"
// and a local server on "instance-k.sock", both in the user's runtime folder
// ($XDG_RUNTIME_DIR/velkor/, mode 0700). A copy takes the lowest free slot and
// holds it until it ends; a killed copy's lock and socket are taken over.
// Other copies are reached by connecting to their slot's server.
#include <QLocalServer>
#include <QLockFile>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QLocalSocket;

namespace vlk {

inline constexpr int InstanceSlotCount = 3;
// sockaddr_un holds 108 bytes with the closing NUL.
inline constexpr std::size_t MaxSocketPathBytes = 107;

// The folder of the slots, created (mode 0700) when missing; "" when it
// cannot be created.
std::string InstanceRuntimeDir();
std::string InstanceLockPath(int slot);
std::string InstanceSocketPath(int slot);

class TInstanceSlot {
public:
    TInstanceSlot();
    ~TInstanceSlot();
    TInstanceSlot(const TInstanceSlot&) = delete;
    TInstanceSlot& operator=(const TInstanceSlot&) = delete;

    // Takes the lowest free slot and starts listening on it. Returns the slot
    // number, or 0 when all three are held (nothing is held then). Others()
    // lists the slots found held by other copies. A listening failure (a path
    // over the socket limit) keeps the slot and sets Error().
    int Acquire();
    void Release();
    int Number() const { return number_; }
    const std::vector<int>& Others() const { return others_; }
    const std::string& Error() const { return error_; }
    bool Listening() const;

    // Called with each incoming connection; by default it is closed at once.
    std::function<void(QLocalSocket*)> OnConnection;

private:
    void TakeConnections();

    int number_ = 0;
    std::vector<int> others_;
    std::string error_;
    std::unique_ptr<QLockFile> lock_;
    std::unique_ptr<QLocalServer> server_;
};

// Tries to reach the server at path: `tries` connection attempts `delayMs`
// apart. True when it answered.
bool InstanceAnswers(const std::string& serverPath, int tries = 11, int delayMs = 10);

} // namespace vlk
