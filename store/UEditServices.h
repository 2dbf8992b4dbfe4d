#pragma once
// What the text store reads of the editing subsystem: the editor's mode and
// batch switch, the word being edited, and the editor's list of renderings.
// The editor and the views set these plain values before they call the store.
#include <cstdint>
#include <string>
#include <vector>

namespace vlk {

// The word editor's mode: 0 and 3 add and edit, 1 edit, 2 view. Storing a
// ring sets the edited position's choice only in mode 0.
extern std::uint8_t EditMode;
// Set by batch runs (sorting, import, maintenance tools); the edit log then
// records "SI"/"AI" instead of "SC"/"AC".
extern std::uint8_t BatchMode;

// The edit target of the shared selection.
struct TEditTarget {
    std::int32_t EditWordPos = 0;  // stream position
    std::int32_t EditLine = 0;     // sublinear line 1..19
    std::int32_t EditWordCode = 0; // word number
    std::int32_t EditChoice = 0;   // its current choice byte
};
extern TEditTarget EditTarget;

// The editor's list control: the word's renderings in ring order, perhaps one
// new (or empty) row after them, and the selected row (-1 none).
struct TRenderingList {
    std::vector<std::string> Items;
    std::int32_t Selected = -1;
};

// Line numbers found when a text's lines are loaded (0 = none).
extern std::int32_t StrongLine;   // the line whose list is "strong.wl"
extern std::int32_t WordInfoLine; // the line of "P_WHM.wl" carrying the id "P_WHM"
extern std::int32_t CompareLineA; // "CGTS.wl"
extern std::int32_t CompareLineB; // "CGES_id.wl"
extern std::int32_t CHES2LineNo;  // "CHES2.wl"

// Back to the start-up values.
void ResetEditServices();

class TintLin;

// A batch run (sorting, import, maintenance tools): BatchMode set and the text
// store's automatic saves off for the scope. Both get back the values they had,
// on every way out, so a batch inside another batch keeps its caller's state.
// The caller saves the word list and the choice file itself at the end.
class TBatchScope {
public:
    TBatchScope();
    ~TBatchScope();
    TBatchScope(const TBatchScope&) = delete;
    TBatchScope& operator=(const TBatchScope&) = delete;

private:
    TintLin* store_;
    std::uint8_t oldBatch_;
    bool oldNoAutoSave_ = false;
};

} // namespace vlk
