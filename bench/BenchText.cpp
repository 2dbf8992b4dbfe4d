/*
 * Loads each testament on first request and keeps it in a function-local map for the rest of the
 * process. ResidentOf reads the original and translations 1 and 2, then derives what the
 * benchmarks draw on: random references and positions, the longest chapter, the word count and the
 * most frequent word. The map slot is filled only at the end, so a load that throws leaves it
 * empty and the next call starts over.
 */
#include "bench/BenchText.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <stdexcept>

namespace vlk::bench {

namespace {

constexpr std::size_t kRandomRefs = 4096;

} // namespace

std::string DataRoot() {
    const char* env = std::getenv("VLK_SYNTH_DIR");
    // An empty variable counts as unset; the bare VLK_SYNTH_DIR is the build's macro.
    return env && *env ? env : VLK_SYNTH_DIR;
}

std::string ProgramDirOf(Testament t) { return DataRoot() + (t == Testament::New ? "/nt/" : "/ot/"); }

bool LoadOriginal(TintLin& s, Testament t, std::string& why) { return synth::LoadOriginal(s, ProgramDirOf(t), t, why); }

bool LoadTranslation(TCalcpos& cp, TWordGP& wg, Testament t, int n) {
    return synth::LoadTranslation(cp, wg, ProgramDirOf(t), n);
}

using synth::ShowEverything;
using synth::TranslationSlots;

Resident& ResidentOf(Testament t) {
    static std::map<Testament, std::unique_ptr<Resident>> loaded;
    auto& slot = loaded[t];
    if (slot) return *slot;
    auto r = std::make_unique<Resident>();
    std::string why;
    if (!LoadOriginal(r->store, t, why)) throw std::runtime_error(why);
    ShowEverything(r->store.Options);
    if (!LoadTranslation(r->cp, r->text, t, 1)) throw std::runtime_error("translation 1 did not load");
    if (!LoadTranslation(r->cp2, r->text2, t, 2)) throw std::runtime_error("translation 2 did not load");

    const TCalcpos& cp = *r->store.Calcpos;
    // A fixed seed per testament, so repeated runs read the same places and their times can be
    // compared.
    synth::SynthRandom rnd(20260101 + static_cast<int>(t));
    for (std::size_t i = 0; i < kRandomRefs; ++i) {
        const TChapterRec& c = cp.Chapters[rnd.Below(cp.LastChapter + 1u)];
        TVerseRef ref;
        ref.BookCode = cp.Books[c.Book].Code;
        ref.Chapter = c.Chapter;
        ref.Verse = static_cast<std::int16_t>(1 + rnd.Below(c.Verses));
        r->refs.push_back(ref);
        r->textPos.push_back(1 + static_cast<std::int32_t>(rnd.Below(static_cast<std::uint32_t>(r->store.StreamLast))));
        r->transPos.push_back(1 + static_cast<std::int32_t>(rnd.Below(static_cast<std::uint32_t>(r->text.GDLast))));
    }
    for (int i = 1; i <= cp.LastChapter; ++i)
        if (cp.Chapters[i].Verses > cp.Chapters[r->longestChapter].Verses) r->longestChapter = i;

    // Words of the stream, stepping over the companion word of every verse marker.
    std::vector<std::int32_t> uses(64000, 0);
    for (std::int32_t p = 1; p <= r->store.StreamLast; ++p) {
        const std::uint16_t c = r->store.Stream[static_cast<std::size_t>(p)];
        // Codes from 64000 to 64999 take one slot and are not counted as words.
        if (c >= 65000) ++p;
        else if (c < 64000) ++uses[c], ++r->words;
    }
    // The strict comparison keeps the lowest word number on a tie; word 0 cannot win, though it is
    // counted in words.
    for (std::uint16_t w = 1; w < 64000; ++w)
        if (uses[w] > r->mostFrequentCount) r->mostFrequentCount = uses[w], r->mostFrequent = w;
    slot = std::move(r);
    return *slot;
}

} // namespace vlk::bench
