/*
 * Passes user messages to one process-wide notifier, which starts as the standard-error one and
 * can be swapped by pointer.
 */
#include "Notifier.h"

#include <iostream>

namespace vlk {

MsgResult StderrNotifier::MessageBox(const std::string& text, const std::string& caption, MsgKind kind) {
    std::cerr << (caption.empty() ? std::string("Velkor") : caption) << ": " << text << '\n';
    // Nobody can answer here, so a question counts as declined; anything else is acknowledged.
    return kind == MsgKind::Confirm ? MsgResult::No : MsgResult::Ok;
}
void StderrNotifier::Status(const std::string&) {}
void StderrNotifier::Beep() {}

MsgResult RecordingNotifier::MessageBox(const std::string& text, const std::string& caption, MsgKind kind) {
    messages.push_back({text, caption, kind});
    return answer;
}
void RecordingNotifier::Status(const std::string& text) { statuses.push_back(text); }
void RecordingNotifier::Beep() { ++beeps; }

namespace {
StderrNotifier gDefault;
Notifier* gCurrent = &gDefault;
} // namespace

Notifier& GetNotifier() { return *gCurrent; }
// The pointer never becomes null, which is why GetNotifier can dereference it unchecked.
void SetNotifier(Notifier* n) { gCurrent = n ? n : &gDefault; }

} // namespace vlk
