#pragma once
// The program's cursors by number, as controls and click modes name them:
// 0 the arrow, 3 the hand, -14 the horizontal splitter; 1, 2 and 4..8 the
// arrow with a small letter badge (all-cell view, note, word list, edit,
// search, search plus, search edit). Unknown numbers give the arrow.
#include <QCursor>

namespace gfx {

inline constexpr int Cursor_hand = 3;
inline constexpr int Cursor_HSplit = -14;

QCursor ProgramCursor(int id);
// Makes the badge cursors once; start-up calls it before the main window shows.
void LoadProgramCursors();

} // namespace gfx
