#pragma once
// What the user is told: message boxes, status texts and beeps. The store talks
// only to this interface; the windows layer installs a real one, tests a recorder.
#include <string>
#include <vector>

namespace vlk {

enum class MsgKind { Info, Warning, Error, Confirm };
enum class MsgResult { Ok, Cancel, Yes, No };

class Notifier {
public:
    virtual ~Notifier() = default;
    virtual MsgResult MessageBox(const std::string& text, const std::string& caption, MsgKind kind) = 0;
    virtual void Status(const std::string& text) = 0;
    virtual void Beep() = 0;
};

// Writes to standard error and answers every question with its default.
class StderrNotifier : public Notifier {
public:
    MsgResult MessageBox(const std::string& text, const std::string& caption, MsgKind kind) override;
    void Status(const std::string& text) override;
    void Beep() override;
};

class RecordingNotifier : public Notifier {
public:
    struct Message { std::string text, caption; MsgKind kind; };
    std::vector<Message> messages;
    std::vector<std::string> statuses;
    int beeps = 0;
    MsgResult answer = MsgResult::Ok; // what every question is answered with

    MsgResult MessageBox(const std::string& text, const std::string& caption, MsgKind kind) override;
    void Status(const std::string& text) override;
    void Beep() override;
    void Clear() { messages.clear(); statuses.clear(); beeps = 0; }
};

Notifier& GetNotifier();
// Installs n (not owned); nullptr restores the standard-error notifier.
void SetNotifier(Notifier* n);

// Shorthands for the common cases.
inline void ShowMessage(const std::string& text, const std::string& caption = "") {
    GetNotifier().MessageBox(text, caption, MsgKind::Info);
}
inline void ShowError(const std::string& text) { GetNotifier().MessageBox(text, "Error", MsgKind::Error); }
inline void Beep() { GetNotifier().Beep(); }

} // namespace vlk
