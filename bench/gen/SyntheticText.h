#pragma once
// A synthetic program folder with the shape of a whole testament: the real
// books with their chapter and verse counts, a word stream of real length over
// a vocabulary of Zipf-like frequency, nineteen sublinear lines with rendering
// rings and choice files, and ten translations. The content is random but the
// same for the same seed, so figures taken on it can be compared.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vlk::synth {

enum class Testament { New, Old };

inline constexpr int kSublinearLines = 19;
inline constexpr int kTranslations = 10;

struct SynthOptions {
    Testament testament = Testament::New;
    std::uint64_t seed = 1;
    std::int32_t words = 0;            // 0: the testament's own (138,000 or 305,000)
    std::int32_t forms = 20000;        // vocabulary of the original text
    std::int32_t translationWords = 180000;
    std::int32_t translationForms = 12000;
    int translations = kTranslations;  // the first is generated, the others are copies of it
};

// One book of a testament as the generator lays it out.
struct SynthBook {
    const char* code;
    const char* name;
    const char* abbrev;
    int chapters;
    int verses;
};
const std::vector<SynthBook>& BooksOf(Testament t);

// Names inside the program folder.
std::string TextName(Testament t);                          // "SYNNT", "SYNOT"
std::array<std::string, kSublinearLines> SublinearFileNames(Testament t);
std::string TranslationName(int n);                        // n = 1..10: "T01".."T10"
// The folder of translation n inside the program folder, ending in "/".
std::string TranslationDir(const std::string& programDir, int n);

// What was written, for the generator's report.
struct SynthSummary {
    int books = 0, chapters = 0, verses = 0;
    std::int64_t words = 0, streamCodes = 0, forms = 0, formsUsed = 0;
    std::array<std::int64_t, kSublinearLines> entries{};
    std::int64_t translationWords = 0, translationForms = 0;
};

// Writes (replacing what it writes, nothing else) into programDir:
// interlinear/<text>/ with ".gs", ".WL0", the ".wl" lines and their ".wlx"
// files, the translation folders and "books.ini". Throws std::runtime_error.
SynthSummary WriteSyntheticFolder(const std::string& programDir, const SynthOptions& options);

// A small random generator whose sequence is fixed by its seed on every
// platform (the standard distributions are not).
class SynthRandom {
public:
    explicit SynthRandom(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next();
    std::uint32_t Below(std::uint32_t n); // 0 .. n-1; n > 0
    double Unit();                        // [0, 1)
    bool Chance(double p) { return Unit() < p; }

private:
    std::uint64_t state_;
};

// Ranks 1..n drawn with weight 1/rank^exponent.
class ZipfSampler {
public:
    ZipfSampler(std::int32_t n, double exponent);
    std::int32_t Draw(SynthRandom& r) const;

private:
    std::vector<double> cdf_;
};

} // namespace vlk::synth
