#include "platform/qt/ZipArchive.h"

#include "platform/core/Files.h"

#include <zip.h>

#include <cctype>
#include <filesystem>

namespace vlk {

namespace {

std::string ErrorText(int code) {
    zip_error_t e;
    zip_error_init_with_code(&e, code);
    std::string text = zip_error_strerror(&e);
    zip_error_fini(&e);
    return text;
}

// libzip's temporary beside the archive is "<name>.XXXXXX" (mkstemp). Six
// lower-case letters are left alone: that is a name a person gives a copy
// ("Backup.zip.before"), and mkstemp rarely draws one.
bool LibzipTemporaryTail(std::string_view tail) {
    bool other = false;
    for (const char c : tail) {
        const auto u = static_cast<unsigned char>(c);
        if (!std::isalnum(u)) return false;
        if (!std::islower(u)) other = true;
    }
    return other;
}

} // namespace

bool IsBareEntryName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    if (name.find_first_of("/\\") != std::string::npos) return false;
    return name.find("..") == std::string::npos;
}

ZipArchive::~ZipArchive() { Discard(); }

void ZipArchive::Discard() {
    if (archive_) zip_discard(archive_);
    archive_ = nullptr;
    entries_ = 0;
}

std::string ZipArchive::Create(const std::string& path) {
    Discard();
    // libzip renames its temporary over the target, which would replace an
    // archive the user made read-only: refuse it as the other savers do, and
    // name the folder when that is what takes no new file.
    if (const std::string refused = SaveRefusedBy(path); !refused.empty()) return "The " + RefusedText(refused);
    path_ = path;
    int code = 0;
    archive_ = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive_) return ErrorText(code);
    return {};
}

std::string ZipArchive::AddFile(const std::string& source, const std::string& entryName) {
    if (!archive_) return "No archive is open";
    if (!IsBareEntryName(entryName)) return "Invalid entry name: " + entryName;
    zip_source_t* src = zip_source_file(archive_, source.c_str(), 0, -1);
    if (!src) return zip_strerror(archive_);
    const zip_int64_t index = zip_file_add(archive_, entryName.c_str(), src, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(src);
        return zip_strerror(archive_);
    }
    if (zip_set_file_compression(archive_, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 9) < 0)
        return zip_strerror(archive_);
    ++entries_;
    return {};
}

std::string ZipArchive::Commit() {
    if (!archive_) return "No archive is open";
    if (zip_close(archive_) < 0) {
        std::string text = zip_strerror(archive_);
        Discard();
        return text;
    }
    archive_ = nullptr;
    entries_ = 0;
    // Temporaries of earlier writes of this archive that were killed.
    const std::filesystem::path p(path_);
    std::string dir = p.parent_path().string();
    if (dir.empty()) dir = ".";
    RemoveStaleTemporaries(dir, p.filename().string() + ".", 6, LibzipTemporaryTail);
    return {};
}

} // namespace vlk
