#pragma once
// The word lookup's scan: the entries of one line equal to a typed text,
// ignoring ASCII case and the sigma pair, each with the word it belongs to.
// It reads only the snapshot it is given and a stop flag, so it may run on a
// worker thread while the word lists change on the user-interface thread.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vlk {

class TintLin;

inline constexpr int kMaxLookupItems = 1001;

// What the scan reads of the text store, copied on the caller's thread.
struct TLookupSnapshot {
    std::vector<std::string> Texts;      // the line's entries
    std::vector<std::int32_t> Next;      // their ring links
    std::vector<std::string> MainTexts;  // line 0's entries
    std::int32_t MaxWl = 0;
    // A line whose map holds both sigmas stores either at a word's end: the
    // final one's byte compares as the plain one's (0: no pair).
    unsigned char FinalSigma = 0, Sigma = 0;
};
TLookupSnapshot TakeLookupSnapshot(const TintLin& store, int line);

struct TLookupSink {
    std::function<void(const std::string& item)> item;       // in scan order
    std::function<void(const std::string& message)> message; // "ERROR  Li1>max_wl"
};

// "I" + word "%5.5d" + main-text length "%3.3d" + main text + line text.
std::string LookupItemText(std::int32_t word, const std::string& mainText, const std::string& lineText);

// Scans entries 1..count-1 of the snapshot's line for text. True when it ran
// to its end (also after 1001 items); false when stop cut it short.
bool LookupScan(const TLookupSnapshot& snapshot, int line, const std::string& text, const std::atomic<bool>& stop,
                const TLookupSink& sink);

} // namespace vlk
