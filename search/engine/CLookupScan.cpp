/*
 * Finds the entries of one line that equal a typed text, working on a copy of the word lists.
 * TakeLookupSnapshot has to run first, while the store may be read; from then on LookupScan
 * touches only that copy, the stop flag and the sink. Each hit is traced to the word that owns it,
 * formatted by LookupItemText and handed to the sink at once.
 */
#include "search/engine/CLookupScan.h"

#include "store/cIntLin.h"

#include <cstdio>

namespace vlk {

namespace {

unsigned char Folded(char c, const TLookupSnapshot& s) {
    auto u = static_cast<unsigned char>(c);
    // A map may code a sigma as an ASCII capital: the pair comes first.
    if (s.FinalSigma != 0 && u == s.FinalSigma) u = s.Sigma;
    if (u >= 'A' && u <= 'Z') return static_cast<unsigned char>(u - 'A' + 'a');
    return u;
}

bool EqualFolded(const std::string& a, const std::string& b, const TLookupSnapshot& s) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Folded(a[i], s) != Folded(b[i], s)) return false;
    return true;
}

} // namespace

// The sigma pair stays 0 here, so a caller that wants it folded must fill it in before the scan. A
// line out of range gives empty lists, on which LookupScan ends at once.
TLookupSnapshot TakeLookupSnapshot(const TintLin& store, int line) {
    TLookupSnapshot s;
    s.MaxWl = max_wl;
    if (line < 0 || line >= MaxLines) return s;
    for (const Twlistrec& e : store.Entries[line]) {
        s.Texts.push_back(e.text);
        s.Next.push_back(e.next);
    }
    for (const Twlistrec& e : store.Entries[0]) s.MainTexts.push_back(e.text);
    return s;
}

std::string LookupItemText(std::int32_t word, const std::string& mainText, const std::string& lineText) {
    char head[32];
    // Both numbers are zero-padded: word 42 with the main text "logos" gives "I00042005logos"
    // before the line text. The length, in bytes, marks where the main text ends.
    std::snprintf(head, sizeof head, "I%5.5d%3.3d", word, static_cast<int>(mainText.size()));
    return head + mainText + lineText;
}

bool LookupScan(const TLookupSnapshot& snapshot, int line, const std::string& text, const std::atomic<bool>& stop,
                const TLookupSink& sink) {
    const auto count = static_cast<std::int32_t>(snapshot.Texts.size());
    int found = 0;
    for (std::int32_t e = 1; e < count && found < kMaxLookupItems; ++e) {
        const std::string& entryText = snapshot.Texts[static_cast<std::size_t>(e)];
        if (EqualFolded(entryText, text, snapshot)) {
            std::int32_t w = e;
            if (line != 0 && e > snapshot.MaxWl) {
                // An added rendering: its ring leads to the word's own entry.
                std::int32_t cur = snapshot.Next.size() > static_cast<std::size_t>(e) ? snapshot.Next[static_cast<std::size_t>(e)] : e;
                bool owner = false;
                // The walk ends at the first link at or below MaxWl. The step limit stops a ring
                // that never comes back to e.
                for (int steps = 0; steps < 255 && cur != e && cur >= 0 && cur < count; ++steps) {
                    if (cur <= snapshot.MaxWl) {
                        w = cur;
                        owner = true;
                        break;
                    }
                    cur = snapshot.Next[static_cast<std::size_t>(cur)];
                }
                if (!owner && sink.message) sink.message("ERROR  Li1>max_wl");
            }
            const std::string mainText =
                line == 0 ? entryText
                          : (w >= 0 && static_cast<std::size_t>(w) < snapshot.MainTexts.size()
                                 ? snapshot.MainTexts[static_cast<std::size_t>(w)]
                                 : std::string{});
            if (sink.item) sink.item(LookupItemText(w, mainText, entryText));
            ++found;
        }
        if (stop.load(std::memory_order_relaxed)) return false;
    }
    return true;
}

} // namespace vlk
