#pragma once
// Another running copy of the program on the same text folder, for tests of
// the text folder's lock: a forked process with the store as it is in this one
// (so with the lists as this copy loaded them) makes its edit under the lock,
// saves and ends, as a second copy that stores a rendering would.
#include "store/UEditServices.h"
#include "store/cIntLin.h"

#include <functional>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace vlk::test {

// True when the other copy ran edit to its end and edit answered true.
inline bool InAnotherCopy(TintLin& store, const std::function<bool(TintLin&)>& edit) {
    const pid_t copy = ::fork();
    if (copy < 0) return false;
    if (copy == 0) {
        bool ok = false;
        {
            TTextFolderLock lock(store);
            ok = edit(store);
        }
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    return ::waitpid(copy, &status, 0) == copy && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A rendering stored at one position of line L and both files saved.
inline bool StoreAt(TintLin& t, int L, std::int32_t pos, const std::string& text) {
    const auto at = static_cast<std::size_t>(pos);
    if (at >= t.Stream.size() || at >= t.Choices[L].size()) return false;
    EditTarget = {pos, L, t.Stream[at], t.Choices[L][at]};
    EditMode = 0;
    return t.SetCurrentRendering(text) && t.SaveWordList(L) && t.SaveChoiceFile(L);
}

} // namespace vlk::test
