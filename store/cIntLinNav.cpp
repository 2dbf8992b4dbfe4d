// Verse navigation in the original text's word stream.
#include "store/UConvert.h"
#include "store/cGndStream.h"
#include "store/cIntLin.h"

#include <algorithm>

namespace vlk {

namespace {

constexpr std::int32_t kVerseLookBack = 1000;
constexpr std::int32_t kMaxStepPositions = 9999;

bool IsVerseMarker(std::uint16_t code) { return code >= 65000; }

char PartOf(std::uint16_t companion) {
    bool f14 = false, f13 = false;
    return DecodeVersePart(companion, f14, f13);
}

// The last position that holds a code of the file, trusting neither StreamLast
// nor the stream's length alone (tests and loaders may set either).
std::int32_t LastOf(const TgsData& s, std::int32_t streamLast) {
    const auto size = static_cast<std::int64_t>(s.size());
    return static_cast<std::int32_t>(std::min<std::int64_t>(streamLast, size - 1));
}

// Code at p, or 0 (a word, which stops nothing) outside the stream.
std::uint16_t At(const TgsData& s, std::int64_t p) {
    return p >= 0 && p < static_cast<std::int64_t>(s.size()) ? s[static_cast<std::size_t>(p)] : 0;
}

} // namespace

std::int32_t TintLin::FindVerseMarker(std::int32_t pos, const TVerseRef& ref) const {
    const std::int32_t last = LastOf(Stream, StreamLast);
    if (pos < 0) pos = 0;
    for (std::int32_t p = pos; p <= last; ++p) {
        const std::uint16_t c = Stream[static_cast<std::size_t>(p)];
        if (IsVerseMarker(c) && VerseMarkerNumber(c) == ref.Verse) return p;
    }
    return StreamLast;
}

void TintLin::VerseStartBefore(std::int32_t& pos, TVerseRef& ref) const {
    const std::int32_t last = LastOf(Stream, StreamLast);
    pos = std::clamp(pos, 0, std::max(last, 0));
    const std::int32_t lower = std::max(pos - kVerseLookBack, 1);
    while (!IsVerseMarker(At(Stream, pos)) && pos >= lower) --pos;
    const std::uint16_t c = At(Stream, pos);
    if (IsVerseMarker(c)) {
        ref.Verse = static_cast<std::int16_t>(VerseMarkerNumber(c));
        ref.VersePart = PartOf(At(Stream, static_cast<std::int64_t>(pos) + 1));
    } else {
        // A word's low byte is no verse part.
        ref.Verse = -1;
        ref.VersePart = ' ';
    }
}

std::int32_t TintLin::StepVerses(std::int32_t pos, std::int32_t count, bool clamp, char& part,
                                 std::int16_t& verse) const {
    const std::int32_t last = LastOf(Stream, StreamLast);
    verse = -1;
    part = ' ';
    if (last < 0) return pos;
    pos = std::clamp(pos, 0, last);
    const bool forward = count > 0;
    std::int32_t p = pos;
    std::int32_t found = pos;
    std::uint16_t marker = 0;
    std::uint16_t companion = 0;
    bool first = true;
    std::int32_t examined = 0;
    do {
        const std::uint16_t c = Stream[static_cast<std::size_t>(p)];
        if (IsVerseMarker(c)) {
            found = p;
            marker = c;
            companion = At(Stream, static_cast<std::int64_t>(p) + 1);
            if (!first) count += forward ? -1 : 1;
        }
        first = false;
        if (count != 0) {
            if (forward) {
                if (p < last) {
                    ++p;
                } else {
                    // Stopping here also keeps a marker at the end from being counted twice.
                    if (clamp) found = StreamLast;
                    count = 0;
                }
            } else {
                if (p > 1)
                    --p;
                else
                    count = 0;
            }
        }
        ++examined;
    } while (count != 0 && examined < kMaxStepPositions);
    if (marker != 0) {
        verse = static_cast<std::int16_t>(VerseMarkerNumber(marker));
        part = PartOf(companion);
    }
    return found;
}

void TintLin::PosToVerseWord(std::int32_t pos, std::uint8_t& verse, std::uint16_t& word) const {
    verse = 0;
    word = 0;
    const std::int32_t last = LastOf(Stream, StreamLast);
    if (last < 1) return;
    pos = std::clamp(pos, 1, last);
    // Counting from the verse's own marker gives the same numbers as counting
    // from the passage on display, for any position and without a long walk.
    std::int32_t start = pos;
    TVerseRef ref;
    VerseStartBefore(start, ref);
    // A cursor of its own, so that a pass of the search engine is not disturbed.
    TGndStream cursor;
    cursor.StartPos = std::max(start, 1);
    cursor.EndPos = pos;
    cursor.Reset(Stream, Options);
    // At least one step: a pass of one position is already at its end.
    do {
        cursor.NextWord();
        if (cursor.VerseSeen) {
            cursor.VerseSeen = false;
            verse = static_cast<std::uint8_t>(cursor.Verse);
            word = 0;
        }
        ++word;
    } while (!cursor.AtEnd);
}

std::string TintLin::PosToRefText(std::int32_t pos) const {
    std::uint8_t verse = 0;
    std::uint16_t word = 0;
    PosToVerseWord(pos, verse, word);
    std::string code;
    std::uint8_t chapter = 0;
    if (Calcpos) {
        // Read the chapter without moving the versification's current chapter.
        const std::int32_t savedChapter = Calcpos->BkCr();
        const bool savedFound = Calcpos->Found;
        Calcpos->SetPosition(pos);
        code = Calcpos->Bks();
        chapter = Calcpos->Chapter();
        Calcpos->SetBkCr(savedChapter);
        Calcpos->Found = savedFound;
    }
    return code + " " + std::to_string(chapter) + ":" + std::to_string(verse) + "." + std::to_string(word);
}

} // namespace vlk
