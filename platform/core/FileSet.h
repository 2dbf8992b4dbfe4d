#pragma once
// Several files of one folder replaced as one unit: afterwards all of them are
// new or all of them are as they were, also when the program is killed half way.
//
// What is easy to get wrong:
// - Every new file is written whole (".<name>.<set>.new") and every old one is
//   kept under a second name (".<name>.<set>.old", a hard link, so the target
//   itself never goes missing) before any target is touched.
// - Only then the journal ".<set>.journal" names the files; the renames follow
//   and the journal goes last. A journal found later means the renames may
//   have stopped half way: the recovery puts every old file back (a set never
//   reported as saved is undone, not finished).
// - Leftovers without a journal belong to a set that never began its renames
//   or had finished them: they go.
// - The folder itself is locked (flock on its descriptor) while a set is
//   replaced or recovered, so that another running copy never takes a set in
//   progress for a killed one.
#include <string>
#include <vector>

namespace vlk {

struct TSetFile {
    std::string Name;  // a plain file name in the set's folder
    std::string Bytes;
};

// Replaces every file of the set in folder, or none. "" on success, else the
// name of the file that failed (every target is then as it was). A target that
// may not be replaced fails the set, unless it holds its new bytes already
// (a put-back of a set where only some files had changed). A set of this name
// that a kill left unfinished is recovered first.
std::string ReplaceFileSet(const std::string& folder, const std::string& set, const std::vector<TSetFile>& files);

enum class TSetRecovery {
    Nothing,   // no unfinished set (leftovers of finished ones may have gone)
    PutBack,   // an unfinished set was found and every old file is back
    Failed     // an unfinished set could not be put back; its journal stays for the next try
};
// Looks for a set of this name that a kill left unfinished in folder.
TSetRecovery RecoverFileSet(const std::string& folder, const std::string& set);

} // namespace vlk
