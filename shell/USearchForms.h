#pragma once
// The search windows joined to the program: created hidden at their places in
// the start-up, the results panel docked in slot 3, the search actions of the
// main window, and the search host that lets the windows reach the main window.
#include <string>
#include <vector>

namespace vlk {

// The windows of start-up step 15 (history and search form), 16 (search-text
// window), 17 (results panel), 21 (word lookup) and 25 (assistant); other steps
// create nothing.
void CreateSearchForms(int step);
// Joins the lookup worker and frees the windows, before the main window goes.
void DestroySearchForms();
// After new settings: the word-cell grid, the result grids and the panel.
void RefreshSearchForms();

} // namespace vlk
