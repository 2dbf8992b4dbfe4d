// What every saver of the store does around its atomic replace: a file the
// user made read-only is refused like any other failed save, and left alone.
#include "platform/core/Files.h"
#include "platform/core/IniStore.h"
#include "store/UChunks.h"
#include "store/UmemoNote.h"
#include "store/Unotes.h"
#include "store/cCalcPos.h"
#include "store/cIntLin.h"
#include "tests/support/NotesFixture.h"
#include "tests/support/WordListFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <unistd.h>

using namespace vlk;
using namespace vlk::test;
namespace fs = std::filesystem;

// Sets up one ready object per saver, then puts them all through the same sequence: save, make the
// file read-only, save again, compare the bytes and the mode.
TEST(Savers, ReadOnlyFilesAreRefusedAndKept) {
    // With root's rights the second save could succeed whatever the mode says, so the test would
    // prove nothing.
    if (geteuid() == 0) GTEST_SKIP() << "root may write any file, modes do not apply";
    WordListStore w;
    TintLin& t = w.t();
    WordListSpec list;
    list.entries = SelfLinked(3);
    WriteWordList(w.Path("NT.WL0"), list);
    WriteWordList(w.Path("gloss.wl"), list);
    WriteChoiceFile(w.Path("gloss.wlx"), {0, 0, 0});
    w.SetStream({0, 1, 2});
    std::vector<std::string> report;
    ASSERT_TRUE(t.LoadPendingLines(true, report));
    w.Apply();

    TCalcpos books;
    WriteBk(w.Path("t.bk"), SampleBooks());
    ASSERT_EQ(books.LoadBookFile(w.Path("t.bk")), 0);
    Tnotes notes;
    notes.BookTable = &books;
    notes.DBDir = notes.DBDirW = w.TextDir() + "notes";
    notes.Ref.BookCode = "MAT";
    notes.Ref.Chapter = 1;
    notes.Ref.Verse = 1;

    MemoryRichSink sink;
    sink.SetPlainLines({"text"});
    TmemoNote memo;
    memo.DBDir = w.TextDir() + "snotes";
    memo.FolderPrefix = "G";
    memo.FilePrefix = "G";
    memo.Ext = "txt";
    memo.RichEdit = &sink;
    ASSERT_TRUE(memo.BuildNames(3100));

    IniStore ini(w.TextDir() + "settings.ini");
    ini.WriteInteger("s", "k", 1);

    // The path is a function because it is asked for only after the first save.
    const struct {
        const char* saver;
        std::function<std::string()> path;
        std::function<bool()> save;
    } savers[] = {
        {"word list", [&] { return w.Path("gloss.wl"); }, [&] { return t.SaveWordList(1); }},
        {"choice file", [&] { return w.Path("gloss.wlx"); }, [&] { return t.SaveChoiceFile(1); }},
        {"edit information", [&] { return SettingsKeyPath("EditInfo/WL/NT.ini"); }, [&] { return t.WriteEditInfo(); }},
        {"verse note", [&] { return w.TextDir() + "notes/MAT/00001.vs"; }, [&] { return notes.SaveNote("x"); }},
        {"Strong's note", [&] { return memo.FilePath(); }, [&] { return memo.SaveNote(3100); }},
        {"INI file", [&] { return ini.Path(); }, [&] { return ini.Save(); }},
        {"chunked file", [&] { return w.Path("plain.tlk"); },
         [&] {
             // A new writer is built on each call, so the second save offers the same chunk as the
             // first and can fail only over the file.
             TChunkWriter c(kKindTextLink);
             c.AddChunk(1, kChunkPlain, 1, 1, "x");
             return c.SaveToFile(w.Path("plain.tlk"));
         }},
    };
    for (const auto& s : savers) {
        // The first save must succeed: it puts the file in place and shows that the later refusal
        // comes from the mode and not from a badly prepared object.
        ASSERT_TRUE(s.save()) << s.saver; // writable: saved
        const std::string path = s.path();
        const std::string before = ReadFile(path);
        // Without an option, permissions() replaces the whole mode, here with read for everyone
        // and write for nobody.
        fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        EXPECT_FALSE(s.save()) << s.saver;
        EXPECT_EQ(ReadFile(path), before) << s.saver;
        // Renaming a new file over the old one needs write access to the folder only, so a
        // read-only target would not stop it. A mode still at read-only shows that the saver did
        // not swap or reopen the file.
        EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read)
            << s.saver;
        // Adds the write bit back so that the file is not left read-only after its turn.
        fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
    }
}
