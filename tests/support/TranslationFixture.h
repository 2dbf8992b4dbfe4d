#pragma once
// Translation folders for tests: the dictionary (".WI1", ".WI2", ".wgp"), the
// word-number stream (".GD") and the versification (".gdi", ".bk").
#include "store/UWordGP.h"
#include "store/cCalcPos.h"
#include "sample/writers/Translation.h"
#include "tests/support/Fixture.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vlk::test {

// The translation-folder writer of sample/writers, with the sample books as
// its book table and a folder of its own in a temporary program folder.
class TranslationBuilder : public writers::TranslationBuilder {
public:
    TranslationBuilder() { books = SampleBooks(); }
    // <program>/<name>.t/, created and written; returns the folder.
    std::string WriteFolder(const TempProgramDir& program, const std::string& name) const;
};

// A translation folder loaded as text n: its versification and word text are
// installed as CalcPos[n] and WordGP[n] (the previous ones come back when it
// ends), Ref's book is the first book, as the start-up sets it.
class InstalledTranslation {
public:
    InstalledTranslation(const std::string& folder, const std::string& name, int n);
    ~InstalledTranslation();
    InstalledTranslation(const InstalledTranslation&) = delete;
    InstalledTranslation& operator=(const InstalledTranslation&) = delete;

    // The text of ref's verse, read through RefToPos as the views read it.
    std::string VerseText(const TVerseRef& ref);

    TCalcpos calcpos;
    TWordGP text;
    std::uint8_t calcposErrors = 0;
    bool initialized = false;

private:
    int n_;
    TCalcpos* oldCalcpos_;
    TWordGP* oldText_;
};

// A translation written into a temporary program folder of its own.
struct WrittenTranslation {
    WrittenTranslation(const TranslationBuilder& t, const std::string& name) : dir(t.WriteFolder(program, name)) {}
    TempProgramDir program;
    std::string dir;
};

// A translation written into a temporary program folder and installed as text n.
// The folder is written before and removed after the installation.
class LoadedTranslation : public WrittenTranslation, public InstalledTranslation {
public:
    LoadedTranslation(const TranslationBuilder& t, int n = 1, const std::string& name = "Tiny")
        : WrittenTranslation(t, name), InstalledTranslation(dir, name, n) {}
};

// The small translation most tests use: GEN 1 (3 verses), GEN 2 (2 verses),
// MAT 1 (3 verses, verse 2 split a/b), MAT 2 (2 verses); with commas and
// brackets to show the spacing.
TranslationBuilder TinyTranslation();

} // namespace vlk::test
