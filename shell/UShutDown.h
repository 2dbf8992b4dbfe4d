#pragma once
// The one exit sequence of the program. (The file operations that report
// their failures, CopyFileChecked and the like, are in platform/core/Files.h.)
#include <functional>
#include <string>

namespace vlk {

// Steps of the exit that later windows fill; an empty one is passed over.
struct TShutDownSeams {
    std::function<void()> ViewerCloseNotice;  // the passage viewer is told
    std::function<void()> BackupManager;      // edited lists are offered for backup
    std::function<void()> SaveCVColumnWidths; // concordant view
    std::function<void()> CloseWordEditor;
    // Changed text links are offered for saving.
    std::function<void()> OfferTextLinks;
    // The same when nobody is there to answer: they are saved, not lost.
    std::function<void()> SaveTextLinks;
    // Ends the application (the main block installs QCoreApplication::quit).
    std::function<void()> Terminate;
};
extern TShutDownSeams ShutDownSeams;

// Does nothing while starting up, while a preset is loading or while it runs
// already. The settings files (the preset in effect, the settings, the edit
// information) are saved as one set: when one of them may not be written, none
// is replaced and one message names it and says so; the program ends anyway.
void ShutDown();
bool ShutDownRunning();

// The session ends the program (SIGTERM at logout, SIGHUP, SIGINT): from now
// on the exit asks nothing and shows nothing. It saves what it always saves,
// leaves out the backup offer (the edit counts stay for the next close by the
// user), saves changed text links, and what it would tell goes to standard
// error. Set also while an exit waits on a question: the steps after it ask
// nothing. The start-up clears it.
void SetSessionEnding(bool ending = true);

// Opens a help page file in the desktop's browser or, where the desktop has
// none, in the program's own help window.
void ShowHelpFile(const std::string& path);
// ShowHelpFile(ProgramFolder + "help/" + topic).
void ShowHelpTopic(const std::string& topic);

// Debug output, switched off for the whole run.
extern bool DebugLogOn;
void DebugLog(const std::string& text);

} // namespace vlk
