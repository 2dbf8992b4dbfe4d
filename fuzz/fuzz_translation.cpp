// Translations: the dictionary (".WI1", ".WI2", ".wgp"), the word-number
// stream (".GD") and the versification (".gdi", ".bk"), six files of one
// input; a load, then verse after verse read from the first book on.
#include "fuzz/FuzzSupport.h"
#include "store/UVerseRef.h"
#include "tests/support/TranslationFixture.h"

using namespace vlk;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const char* const kExt[] = {".WI1", ".WI2", ".wgp", ".GD", ".gdi", ".bk"};
    const std::vector<std::string> in = fuzz::SplitInput(data, size, 6);
    fuzz::ClearWorkDir();
    for (std::size_t i = 0; i < in.size(); ++i) fuzz::WriteBytes(fuzz::WorkFile(std::string("F.t/F") + kExt[i]), in[i]);
    test::InstalledTranslation t(fuzz::WorkDir() + "F.t/", "F", 1);
    if (!t.initialized) return 0;
    TWordGP& w = t.text;
    for (std::int32_t n = -1; n < std::min<std::int32_t>(w.WordCount + 1, 300); ++n) w.GetWord(n);
    w.Ref.Chapter = 1;
    w.Ref.Verse = 1;
    w.Position = RefToPos(1, w.Ref);
    w.SeekVerse();
    for (int k = 0; k < 300; ++k) {
        const std::int32_t before = w.Position;
        w.ReadVerseText();
        FUZZ_CHECK(w.VerseText.size() <= 65536);
        if (w.Position == before) break;
    }
    // Every chapter's first verse through the versification.
    for (int b = 1; b <= 3; ++b)
        for (int c = 1; c <= 3; ++c) {
            TVerseRef r;
            r.BookCode = t.calcpos.Books[b].Code;
            r.Chapter = static_cast<std::uint8_t>(c);
            r.Verse = 1;
            t.VerseText(r);
        }
    return 0;
}
