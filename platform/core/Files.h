#pragma once
// File helpers shared by every loader and writer.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vlk {

// Stored names may differ in case from the files on disk (".WL0" and ".wl0").
// Resolves every component of path without regard to ASCII case; an exact match wins.
std::optional<std::string> FindPathNoCase(const std::string& path);
// The path to open: the resolved one when it exists, else the path as given.
std::string ResolvePath(const std::string& path);
bool FileExistsNoCase(const std::string& path);
bool DirExistsNoCase(const std::string& path);

bool ReadWholeFile(const std::string& path, std::string& out); // resolves case first
// Writes a temporary file in the same folder, flushes, fsyncs and renames it over path.
// False, and nothing changed, when path exists and may not be written (a
// read-only file keeps its protection). After a save, temporary files of
// earlier saves of path that were killed, and untouched for ten minutes, go.
bool AtomicWriteFile(const std::string& path, std::string_view bytes);
// Temporary files of killed saves in dir: regular files named prefix and exactly
// `tail` more characters, untouched for ten minutes (a save still being written
// by another process keeps its file). tailFits, when given, must accept those characters.
void RemoveStaleTemporaries(const std::string& dir, const std::string& prefix, std::size_t tail = 6,
                            bool (*tailFits)(std::string_view) = nullptr);
// False when path exists and may not be written (or is a folder): a save
// that would replace it refuses, as the file itself would refuse a write.
bool IsReplaceRefused(const std::string& path);
// What refuses a save of path: path itself when it exists and may not be
// written (or is a folder), else its folder (the nearest one that exists,
// where a save makes the missing ones) when that takes no new file, named
// with a trailing "/". A path ending in "/" is a folder and asked as one.
// "" when nothing refuses (a save may still fail, on a full disk).
std::string SaveRefusedBy(const std::string& path);
// The first of paths that a save would refuse to replace (SaveRefusedBy):
// the file or the folder that refuses, "" when every one can be replaced. A
// save of several files asks this before its first file, so that a refusal
// leaves every one of them as it was.
std::string FirstReplaceRefused(const std::vector<std::string>& paths);
// "file <refused> may not be written", or "folder ..." when refused ends in "/".
std::string RefusedText(const std::string& refused);
// The message of a save of path that did not happen: "<what> could not be
// saved: the <RefusedText>." when a file or folder refuses it (SaveRefusedBy),
// else "<what> could not be saved to <path>.".
std::string NotSavedText(const std::string& what, const std::string& path);
// Appends a record of whole CR LF lines. A failed append leaves the file as
// it was; a file ending in a torn record gets a line end first. Appends of all
// running copies to one file take turns (an advisory lock on the file), so a
// failed one never cuts off another copy's record.
bool AppendToFile(const std::string& path, std::string_view bytes);
bool ForceDirectories(const std::string& path);

// File operations a user started: each failure is reported in a message box
// captioned "Error" ("Open Error ", "Write Error ", "Cannot create Directory ",
// "Delete Error " + the name) through the notifier.
// Copies through a temporary file in the target's folder renamed over the
// target: an old target stays whole when the copy fails.
bool CopyFileChecked(const std::string& source, const std::string& target);
// Creates one folder level when it does not exist.
bool ForceDirChecked(const std::string& folder);
// Deletes a file, read-only or not, when it exists; false only when it stays.
bool DeleteFileChecked(const std::string& file);

// "\" becomes "/"; joins with exactly one "/".
std::string ToSlashes(std::string s);
std::string JoinPath(const std::string& dir, const std::string& name);
std::string WithTrailingSlash(const std::string& dir);

// Program folder: $VLK_HOME, else the executable's folder; always ends in "/".
std::string ProgramDir();
// Settings folder: $XDG_CONFIG_HOME/velkor/, default ~/.config/velkor/; ends in "/".
std::string SettingsDir();

bool EqualsNoCase(std::string_view a, std::string_view b);
std::string ToLowerAscii(std::string s);
std::string ToUpperAscii(std::string s);

} // namespace vlk
