#pragma once
// The search windows joined to the program: created hidden at their places in
// the start-up, the results panel docked in slot 3, the search actions of the
// main window, and the search host that lets the windows reach the main window.
#include <QString>

#include <string>
#include <vector>

namespace vlk {

// The windows of start-up step 15 (history and search form), 16 (search-text
// window), 17 (results panel), 21 (word lookup) and 25 (assistant); other steps
// create nothing.
void CreateSearchForms(int step);
// Joins the lookup worker and frees the windows, before the main window goes.
void DestroySearchForms();
// The settings dialog applies new settings. Before: the result grids of an
// interlinear query are emptied, and when the main text changes interlinear
// results go (the panel cleared, the editing windows hidden, the query
// dropped); true when they went. After: the word-cell grid and search mode,
// the lookup's line list and the panel's settings.
bool SearchFormsBeforeSettings(bool textChanged);
void RefreshSearchForms();
// The main window's refresh after a view change: the word-cell grid anew.
void RefreshWordCellGrid();
// The results panel repaints from its scroll position when it is shown.
void RepaintSearchResults();
// While the word lookup window is switched on: line chosen in its list, text in its box.
void LookupFollowsTyping(int line, const QString& text);

} // namespace vlk
