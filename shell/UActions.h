#pragma once
// The click actions: what a click on a word (or Enter on the keyboard-focused
// word) does, chosen per kind of word in the action menus. Every action goes
// through ActionCode and TFrmVLKMain::ExecuteAction; actions that need a word
// picked from one line of a cell open the All Cell View first, and the pick
// comes back through RunWordAction.
//
// What is easy to get wrong:
// - ClickActions keeps the action bytes (start values with the settings);
//   the cursor number and the Assistant's help slot of each gesture sit in
//   the two tables beside it.
// - A gray-tag range remembers the stream position of its first word, not its
//   cell: the cells change with every scroll.
// - The interlinear window's redraw guard is freed after every action by a
//   scope object.
#include "platform/core/Checked.h"

#include <cstdint>

namespace vlk {

inline constexpr std::uint8_t NoAction = 30;

// The action ExecuteAction runs next.
extern std::uint8_t ActionCode;
// The action a word picked in the All Cell View runs: 1 Strong's note, 2
// search, 3 search plus, 4 word list, 6 concordant view, 7 the concordant
// view's selection to the results.
extern std::uint8_t PendingWordAction;
// Per click mode: the program cursor the pointer shows, and the Assistant's
// action text that captions the gesture.
extern BoundedArray<std::int32_t, 0, 7> ClickActionCursor;
extern BoundedArray<std::uint8_t, 0, 7> ClickActionHelpSlot;

// The first word of a pending gray-tag range.
struct TGrayTagStart {
    bool Pending = false;
    std::int32_t WordPos = 0;
    std::int32_t Plane = 0;
    std::int32_t Line = 0;
};
extern TGrayTagStart GrayTagStart;

// The action sets: mode 0 the original-text word, 1 the sublinear word.
struct TClickActionSet {
    const char* Name;      // object name of the menu action
    const char* Caption;
    int Mode;
    std::uint8_t Action;
    std::int32_t Cursor;
    std::uint8_t HelpSlot;
    std::int32_t PendingWord;  // -1 unchanged
    std::int32_t Stored;       // the Gndmode or Intmode value
};
inline constexpr int ClickActionSetCount = 8;
extern const TClickActionSet ClickActionSets[ClickActionSetCount];
// Which set a stored mode value chooses; -1 for values that leave the table as it is.
int ClickActionSetFor(int mode, int stored);
// Writes one set into the tables and the stored mode.
void ApplyClickActionSet(int set);

// Every value above at its start value.
void ResetActionGlobals();

} // namespace vlk
