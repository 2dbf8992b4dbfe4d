// Writes the seed inputs of every fuzz target, one folder per target under the
// folder given, with the project's own writers: each seed is a sound file (or
// set of files) of the kind the target reads.
#include "fuzz/FuzzSupport.h"
#include "platform/core/Files.h"
#include "store/UChunks.h"
#include "tests/support/GsFixture.h"
#include "tests/support/NotesFixture.h"
#include "tests/support/TranslationFixture.h"
#include "tests/support/TxtDataFixture.h"
#include "tests/support/WordListFixture.h"

#include <cstdio>
#include <filesystem>

using namespace vlk;
using namespace vlk::test;
namespace fs = std::filesystem;

namespace {

// Set once in main before the first Seed call. It must end in "/", because Seed builds its paths
// by plain concatenation.
std::string out;

// Creates the target's folder on demand, so seeds can be written in any order. Names must differ
// within one target, since target and name alone make up the path.
void Seed(const std::string& target, const std::string& name, const std::string& bytes) {
    fs::create_directories(out + target);
    WriteFile(out + target + "/" + name, bytes);
}

// One spec behind several seeds: main writes its bytes for the chunks and wordlist targets and its
// xml text for the xml target, so a change here alters them all.
WordListSpec Gloss() {
    WordListSpec s;
    s.entries = SelfLinked(8);
    AddRing(s.entries, 2, {"two-b", "two-c"});
    AddRing(s.entries, 5, {"five-b"});
    WlXmlSpec x;
    x.lng = "greek";
    x.id = "gloss";
    x.remap = "1";
    x.chartable = CharTableSpec{"3", "abc", "def", "abc", "xyz"};
    s.xml = WordListXml(x);
    return s;
}

} // namespace

int main(int argc, char** argv) {
    // Exactly one argument is taken; otherwise the program ends with 2 before anything is written.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
        return 2;
    }
    out = WithTrailingSlash(argv[1]);

    const std::string gs = ChunkFileBytes(GsFile(TinyGs()));
    TxtDataSpec td;
    td.verses = {{"MAT", "1", "1", "a1"}, {"MAT", "1", "2", "b22"}, {"MAT", "2", "1", "c333"}, {"MRK", "1", "1", "e"}};
    const std::string txt = TxtDataBytes(td);
    WordListSpec main;
    main.entries = SelfLinked(8, "w");
    const std::string mainBytes = WordListBytes(main);
    const std::string glossBytes = WordListBytes(Gloss());
    const std::string choices = ChunkFileBytes(ChoiceFileChunks({255, 1, 2, 0, 1, 0, 255, 2, 1, 0, 0}));

    Seed("chunks", "gs", gs);
    Seed("chunks", "textdata", txt);
    Seed("chunks", "wordlist", glossBytes);
    Seed("chunks", "choices", choices);

    Seed("gs", "tiny", gs);
    Seed("txtdata", "sample", txt);

    // Both wordlist seeds join three parts in the same order: main list, second list, choices.
    // SplitInput hands parts back by position, so the order carries the meaning.
    Seed("wordlist", "rings", fuzz::JoinInput({mainBytes, glossBytes, choices}));
    WordListSpec bare;
    bare.entries = SelfLinked(4);
    bare.with1000 = bare.with1100 = false;
    Seed("wordlist", "short-bare", fuzz::JoinInput({mainBytes, WordListBytes(bare), choices}));

    {
        // The files are read into memory while tmp is still alive; the seed itself goes under out.
        TempProgramDir tmp;
        const std::string dir = TinyTranslation().WriteFolder(tmp, "Tiny");
        std::vector<std::string> files;
        // The order of the extensions fixes each file's place in the input: .WI1 is the first part
        // and .bk the sixth, with five separators between them.
        for (const char* ext : {".WI1", ".WI2", ".wgp", ".GD", ".gdi", ".bk"}) files.push_back(ReadFile(dir + "Tiny" + ext));
        Seed("translation", "tiny", fuzz::JoinInput(files));
    }

    Seed("versenotes", "chapter", NoteFileText({{"00001", {"first", "second"}}, {"00003", {"third"}}, {"00010", {""}}}));
    Seed("strongnotes", "block",
         NoteFileText({{"0003100", {"see \\@G123\\@ and (\\H45\\)", "a\\\\b"}}, {"0003102", {"x", ""}},
                       {"0003105", {"G1 G2 (\\it\\)"}}}));

    Seed("ini", "settings", IniText({{"Misc", {{"StartUpMode", "2"}, {"Hex", "$10"}}}, {"LineOption", {{"a", "-5"}}}}));
    Seed("xml", "gs", GsXml({{"MAT", "Matthew", "Mt", "2"}}, {{"TR", "Textus Receptus"}}));
    Seed("xml", "wordlist", Gloss().xml);

    // The hex escape ends at B7 because N is no hex digit; a letter from A to F in its place would
    // be read as part of the escape.
    Seed("text", "morphology", "V-PAI-3S\xB7N-NSM");
    Seed("text", "reference", "Mat 1:1");
    Seed("text", "dots", "MAT.1.1");
    Seed("text", "strong", "G123 H4567 x");
    // The space also ends the last escape: without it the "a" would count as a third hex digit
    // after e9.
    Seed("text", "cp1252", "\x80\x81\x9f\xe9 a");
    return 0;
}
