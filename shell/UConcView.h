#pragma once
// The concordant view joined to the program: created and docked at start-up
// step 18, its host (dock caption, abort dialog, word actions) and the hooks
// of the search windows, the keys, the settings and the shut-down.
namespace vlk {

// Step 18: the view in the concordant-view dock panel, built.
void CreateConcordantView();
// Step 25: the find-and-replace dialog, joined to the main windows.
void CreateFindReplaceDialog();
// Empties the hooks and frees the view, before the main window goes.
void DestroyConcordantView();

} // namespace vlk
