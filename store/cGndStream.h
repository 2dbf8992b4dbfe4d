#pragma once
// The word stream cursor: walks a word stream between two positions and
// delivers its words as a reader sees them. Control codes are stepped over,
// the verse is tracked, words of hidden variants and categories and of the
// caller's exclusion list are dropped. One pass: set StartPos and EndPos,
// Reset, then NextWord until AtEnd (the word at EndPos comes with AtEnd set,
// so callers still test the result of that last call).
#include "platform/core/Checked.h"
#include "store/cIntLin.h"

#include <cstdint>
#include <string>

namespace vlk {

class TGndStream {
public:
    // Not owned: the loaded text's stream, the caller's, or OwnData.
    const TgsData* Stream = nullptr;
    BoundedArray<std::int32_t, 0, 50> Exclusions{};
    std::int32_t ExclusionLast = -1;
    bool ExclusionOn = false;
    std::uint16_t Word = 0;   // 0 when a pass ended on a control code
    std::uint16_t Code = 0;
    std::int32_t Category = 0;
    std::int32_t Variant = -1;
    std::int16_t Verse = 0;
    char VersePart = ' ';
    std::int32_t MarkerPos = 1;
    bool VerseSeen = false;   // callers clear it
    bool Visible = true;
    BoundedArray<bool, 0, 12> CategoryVisible{}; // only 0..4 are consulted
    BoundedArray<bool, 1, 5> VariantEnabled{};
    std::int32_t WordPos = 0;
    bool AtEnd = false;
    std::int32_t Pos = 0;
    std::int32_t SavedPos = 0;
    std::int32_t StartPos = 0;
    std::int32_t EndPos = 0;

    // Empty: walk the loaded text's stream. Otherwise a word-number file of
    // 16-bit records (a translation's ".gd"), read whole when the name differs
    // from the one read last. OwnFileFailed tells that it could not be read.
    std::string OwnFile;
    bool OwnFileFailed = false;

    // Data the search engine keeps in the cursor; the cursor never reads it.
    BoundedArray<bool, 0, 19> LineFlags{};
    std::int32_t EngineSave[8]{};

    // A pass over the loaded text (IntLin's stream and active options) or,
    // with OwnFile set, over that file.
    void Reset();
    // A pass over a stream the caller keeps alive, with these options.
    void Reset(const TgsData& stream, const TViewOptions& options);

    // Advances to the next accepted word; true when it is delivered accepted
    // and visible. After a pass that ended on control codes: Word 0, false.
    bool NextWord();

    // Verse mode: on keeps the position and the verse reference; off brings
    // both back (AtEnd stays). While on, verse markers only set VerseSeen.
    bool VsMode() const { return vsMode_; }
    void SetVsMode(bool on);

    // The next NextWord starts again at the last verse marker passed.
    void BackToVerseMarker() { Pos = MarkerPos; }

    const TgsData& OwnData() const { return ownData_; }

private:
    void Begin(const TgsData* stream, const TViewOptions* options);
    void Advance();
    bool LoadOwnFile();

    bool vsMode_ = false;
    std::int16_t savedVerse_ = 0;
    char savedVersePart_ = ' ';
    std::int32_t savedMarkerPos_ = 1;
    std::int32_t last_ = -1; // last index of the stream walked
    TgsData ownData_;
    std::string ownDataName_;
};

// The cursor in use. The application object owns it; tests make their own.
extern TGndStream* GndStream;

} // namespace vlk
