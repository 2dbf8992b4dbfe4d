#pragma once
// A zip archive written in one go: Create, AddFile for each file, Commit.
//
// What is easy to get wrong:
// - libzip writes a temporary file beside the archive and renames it over the
//   archive at Commit, so an archive is either complete or absent, and an
//   older archive of the same name survives a failed write. A read-only
//   archive is refused at Create, since the rename would replace it; a
//   successful Commit removes the stale temporaries of killed writes.
// - Sources are read only at Commit: a file that cannot be read fails the
//   whole archive there, not at AddFile.
// - An archive without entries is removed by libzip at Commit (and an older
//   one of that name with it): callers never commit an empty archive.
// - An archive not committed is discarded when the object goes.
#include <string>

struct zip;

namespace vlk {

class ZipArchive {
public:
    ZipArchive() = default;
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    // Each returns "" on success, else the library's error text.
    // Starts a new archive at path; an existing file there is replaced at Commit.
    std::string Create(const std::string& path);
    // The whole of source under entryName, deflated at level 9. entryName must
    // be a bare file name: no "/", "\", "..", nothing empty.
    std::string AddFile(const std::string& source, const std::string& entryName);
    // Writes the archive; on failure nothing is left of it.
    std::string Commit();

    int Entries() const { return entries_; }

private:
    void Discard();

    zip* archive_ = nullptr;
    std::string path_;
    int entries_ = 0;
};

// True for a name an archive entry may have (see AddFile).
bool IsBareEntryName(const std::string& name);

} // namespace vlk
