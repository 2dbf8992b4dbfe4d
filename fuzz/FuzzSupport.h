#pragma once
// Shared by the fuzz targets: a per-process folder for the files the readers
// take by path, the split of one input into several files, and the property
// check that stops the run with a message.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace vlk::fuzz {

// Separates the files of one input. Each file is cut at its own separator, so
// a change inside one file never shifts the others.
inline constexpr std::string_view kFileSeparator = "\n#--VLK-FILE--#\n";

// The folder this process writes its inputs to, in RAM where there is one
// (/dev/shm); ends in "/". It is also the program folder (VLK_HOME) and holds
// the settings folder (XDG_CONFIG_HOME), and it goes when the process ends.
const std::string& WorkDir();
// WorkDir() + rel, with the folders on the way created.
std::string WorkFile(const std::string& rel);
// Removes everything below WorkDir(), so no input sees the files of the one before.
void ClearWorkDir();

// Exactly n parts: the input cut at the separators, missing parts empty and
// anything after the (n-1)th separator left in the last part.
std::vector<std::string> SplitInput(const std::uint8_t* data, std::size_t size, std::size_t n);
std::string JoinInput(const std::vector<std::string>& parts);

void WriteBytes(const std::string& path, std::string_view bytes);

[[noreturn]] void PropertyFailed(const char* what, const char* file, int line);

} // namespace vlk::fuzz

#define FUZZ_CHECK(cond) \
    do { \
        if (!(cond)) ::vlk::fuzz::PropertyFailed(#cond, __FILE__, __LINE__); \
    } while (0)
