/*
 * Loads a text with its lists through the store's pending fields and then answers questions about
 * single positions. The constructor names the files, loads them and applies the result; the other
 * methods read the applied stream and choices. Positions are used as indexes unchecked, so they
 * should come from VerseWords.
 */
#include "tests/support/SampleText.h"

#include "platform/core/Cp1252.h"
#include "store/UVerseRef.h"

namespace vlk::test {

TVerseRef Ref(const char* code, int chapter, int verse) {
    TVerseRef r;
    r.BookCode = code;
    r.Chapter = static_cast<std::uint8_t>(chapter);
    r.Verse = static_cast<std::int16_t>(verse);
    return r;
}

LoadedText::LoadedText(const std::string& programDir, const std::string& name, const std::string& parsingList) {
    s->DataDir = TintLin::DataDirFor(programDir);
    s->PendingTextName = name;
    s->PendingTextDir = s->DataDir + name + "/";
    // The order fixes the line numbers and must match kGloss to kTranslit in the header.
    const std::vector<std::string> files = {name + ".WL0", "gloss.wl", "strong.wl", "Lemma.wl", parsingList,
                                            "transliteration.wl"};
    s->PendingLines.SetLineCount(static_cast<int>(files.size()));
    for (std::size_t L = 0; L < files.size(); ++L) s->PendingLines.Line(static_cast<int>(L)).FileName = files[L];
    gsFaults = s->LoadGs();
    mainMissing = s->LoadWordList(0);
    for (int L = 1; L < static_cast<int>(files.size()); ++L) lineMissing.push_back(s->LoadLine(L));
    s->ApplyPending();
}

// Skips the marker and the value after it, then stops at the next value from 65000 up. Codes from
// 64000 are passed over: 65002, 0, 103, 64401, 104 yields the positions of 103 and 104.
std::vector<std::int32_t> LoadedText::VerseWords(const TVerseRef& ref) {
    const std::int32_t marker = RefToPos(0, ref);
    std::vector<std::int32_t> out;
    for (std::int32_t p = marker + 2; p <= s->StreamLast && s->Stream[static_cast<std::size_t>(p)] < 65000; ++p)
        if (s->Stream[static_cast<std::size_t>(p)] < 64000) out.push_back(p);
    return out;
}

std::uint16_t LoadedText::Word(std::int32_t pos) { return s->Stream[static_cast<std::size_t>(pos)]; }

std::string LoadedText::Shown(int L, std::int32_t pos) {
    return s->GetSublinearText(L, Word(pos), s->Choices[L][static_cast<std::size_t>(pos)]);
}

std::uint8_t LoadedText::Choice(int L, std::int32_t pos) { return s->Choices[L][static_cast<std::size_t>(pos)]; }

std::string LoadedText::Drawn(int L, const std::string& bytes) {
    const TCharMapList& map = s->CharMaps[L];
    std::u16string w;
    // A map without exactly 256 entries is ignored, and a byte mapped to 0 keeps its own value as
    // the character.
    for (unsigned char b : bytes) w += map.size() == 256 && map[b].to ? map[b].to : char16_t(b);
    return Utf16ToUtf8(w);
}

} // namespace vlk::test
