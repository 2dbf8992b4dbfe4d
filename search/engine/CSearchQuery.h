#pragma once
// A search as the user stated it: the options, the range and the terms per
// word cell and line (or the typed text of a translation query).
#include "platform/core/Checked.h"
#include "store/UTypes.h"

#include <cstdint>
#include <string>

namespace vlk {

inline constexpr int kMaxCells = 10;
inline constexpr int kQueryLines = 20;

// The options the search form, the query and the results panel copy as one
// piece. It never leaves memory, so it has no byte layout.
struct TQueryOptionBlock {
    std::uint8_t Mode = 0;        // 0 translation query, 1 interlinear query
    std::uint8_t TextNo = 0;      // 0 the original text, 1..10 a translation
    std::uint8_t FirstLine = 0;   // interlinear: first line with a term; translation: its number
    bool CaseSensitive = false;
    bool SkipPunctuation = false; // translation: punctuation passed over between cells
    bool StyleSensitive = false;
    std::uint8_t LogicMode = 0;   // 0 no order, 1 in order, 2 phrase
    std::int32_t SelectedCells = 0;
    bool AllRenderings = false;   // no rendering test
    std::int32_t CombineMode = 0; // 0 normal, 1 difference, 2 subtract
    std::uint8_t QueryOrigin = 0;
    bool operator==(const TQueryOptionBlock&) const = default;
};

struct Tsrchword {
    std::string Text; // empty: no term
};

struct TSrchWords {
    std::u16string QueryText;
    BoundedArray<BoundedArray<Tsrchword, 0, kQueryLines - 1>, 0, kMaxCells - 1> Terms; // [cell][line]
    BoundedArray<std::uint8_t, 0, kMaxCells - 1> CellFirstLine{};
    std::uint8_t CellCount = 0;
};

struct tSrchQuery {
    TQueryOptionBlock QueryOptionBlock;
    TVerseRef StartRef;
    TVerseRef EndRef;
    std::int32_t StartPos = 0;
    std::int32_t EndPos = 0;
    TSrchWords Words;
    BoundedArray<bool, 0, kQueryLines - 1> LineUsed{};
    std::uint8_t CurrentCell = 0;

    void ClearLineUsed() { LineUsed.Fill(false); }
};

} // namespace vlk
