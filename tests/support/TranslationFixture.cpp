/*
 * Writes translation folders and installs one in the global CalcPos and WordGP tables for as long
 * as an InstalledTranslation lives. Its constructor loads the versification first, since the word
 * text takes its starting book from it. VerseText then reads through the installed pair.
 */
#include "tests/support/TranslationFixture.h"

#include "store/UVerseRef.h"

#include <stdexcept>

namespace vlk::test {

std::string TranslationBuilder::WriteFolder(const TempProgramDir& program, const std::string& name) const {
    const std::string dir = program.MakeDir(name + ".t");
    Write(dir, name);
    return dir;
}

InstalledTranslation::InstalledTranslation(const std::string& folder, const std::string& name, int n)
    : n_(n), oldCalcpos_(CalcPos[n]), oldText_(WordGP[n]) {
    // The previous pointers were saved in the initializer list, before the slots are overwritten
    // below.
    calcpos.Dir = folder;
    calcpos.Name = name;
    calcposErrors = calcpos.Init();
    text.Dir = folder;
    text.Name = name;
    text.TextNo = static_cast<std::uint8_t>(n);
    // Needs calcpos.Init() to have run, as that loads the books; the first book has index 1.
    text.Ref.BookCode = calcpos.Books[1].Code;
    CalcPos[n] = &calcpos;
    WordGP[n] = &text;
    initialized = text.init();
}

InstalledTranslation::~InstalledTranslation() {
    // Installations for the same n must end in reverse order, or an older pointer overwrites a
    // newer one.
    CalcPos[n_] = oldCalcpos_;
    WordGP[n_] = oldText_;
}

std::string InstalledTranslation::VerseText(const TVerseRef& ref) {
    // Position and Ref both have to be set before ReadVerseText, which takes no arguments.
    text.Position = RefToPos(n_, ref);
    text.Ref = ref;
    text.ReadVerseText();
    return text.VerseText;
}

TranslationBuilder TinyTranslation() {
    TranslationBuilder t;
    // Books of SampleBooks(): 1 GEN, 2 EXO, 3 MAT.
    t.Chapter(1, 1);
    t.Verse(1, {"In", "the", "beginning", ",", "God"});
    t.Verse(2, {"the", "earth", "(", "void", ")", "."});
    t.Verse(3, {"Let", "there", "be", "light", "!"});
    t.Chapter(1, 2);
    t.Verse(1, {"Thus", "finished", "."});
    t.Verse(2, {"He", "rested", ";", "blessed"});
    t.Chapter(3, 1);
    t.Verse(1, {"The", "book"});
    t.Verse(2, {"Abraham", "begat"}, 'a');
    t.Verse(2, {"Isaac", "begat", "Jacob"}, 'b');
    t.Verse(3, {"Judas", "\"", "and", "\"", "Zara"});
    t.Chapter(3, 2);
    t.Verse(1, {"Jesus", "was", "born"});
    t.Verse(2, {"Where", "is", "he", "?"});
    return t;
}

} // namespace vlk::test
