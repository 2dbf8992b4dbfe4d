#pragma once
// The backup manager as the main window and the exit sequence show it:
// created at step 25, "Backup" in the "&File" menu (shown beside the main
// window, without refilling its grid), and the exit sequence's offer of the
// edited lists (modal). Both place the form with its top at the main
// window's top and its right edge at the main window's right edge.
#include <memory>

namespace vlk {

class TFrmVLKMain;
class TfrmBackup;

void CreateBackupManager(TFrmVLKMain& main, std::unique_ptr<TfrmBackup>& form);
// The exit step is emptied and the global cleared.
void DestroyBackupManager(std::unique_ptr<TfrmBackup>& form);

} // namespace vlk
