// Round trip on a synthetic New Testament (one small translation, which the
// generator needs): line 1 exported over the whole
// testament and imported back changes nothing and writes no file.
#include "editing/ufExport.h"

#include "bench/gen/SynthLoad.h"
#include "render/UTxtDrw.h"
#include "render/cShared.h"
#include "store/UVerseRef.h"
#include "tests/support/Fixture.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace vlk;
namespace fs = std::filesystem;

TEST(ExportSynthetic, WholeTestamentRoundTrip) {
    ResetTextStoreGlobals();
    ResetShared();
    ClearLayoutCells();
    test::TempProgramDir dir;
    synth::SynthOptions opt;
    opt.testament = synth::Testament::New;
    opt.translations = 1;
    opt.translationWords = 40000;
    opt.translationForms = 400;
    synth::WriteSyntheticFolder(dir.Path(), opt);
    TIntLinScope store;
    std::string why;
    ASSERT_TRUE(synth::LoadOriginal(*store, dir.Path(), synth::Testament::New, why)) << why;
    TTxtDrwScope engine;
    TintLin& s = *store;
    for (int L = 0; L < s.Lines.Count(); ++L) s.Lines.Line(L).Visible = L <= 1;
    synth::ShowEverything(s.Options);
    TInterlinearExportOptions o;
    o.ProgramDir = dir.Path();
    o.From = PosToRef(0, s.Calcpos->Chapters[0].Start);
    o.To = PosToRef(0, s.StreamLast);
    // Raised far beyond any real verse number; the export stops at the last verse the text holds,
    // so the end cannot be cut short.
    o.To.Verse = 32000;
    TReportLines report;
    ASSERT_TRUE(ExportInterlinear(o, report));
    const std::string exportDir = dir.Path() + "export/" + s.TextName + "/";
    const std::string stem = s.Lines.Line(1).FileName.substr(0, s.Lines.Line(1).FileName.find('.'));
    ASSERT_TRUE(fs::exists(exportDir + stem + ".exp"));

    // These are full copies, so they keep the old state while the import works on the store.
    const auto entries = s.Entries[1];
    const auto choices = s.Choices[1];
    const auto before = fs::last_write_time(s.TextDir + s.Lines.Line(1).FileName);
    TImport imp(report);
    TImportOptions io;
    io.Folder = exportDir;
    io.FileName = stem + ".exp";
    ASSERT_TRUE(imp.Init(io));
    // The loop body is empty because Step does the work and returns false once there is nothing
    // left.
    while (imp.Step()) {
    }
    ASSERT_TRUE(imp.Finish());
    EXPECT_GT(imp.Summary().Records, 100000);
    // The two counts must add up to the total, so no record can have ended any other way.
    EXPECT_EQ(imp.Summary().Unchanged + imp.Summary().Empty, imp.Summary().Records);
    EXPECT_EQ(imp.Summary().Stored, 0);
    EXPECT_EQ(imp.Summary().NoWordCell, 0);
    EXPECT_EQ(imp.Summary().NotMatching, 0);
    EXPECT_EQ(s.Entries[1], entries);
    EXPECT_EQ(s.Choices[1], choices);
    EXPECT_EQ(fs::last_write_time(s.TextDir + s.Lines.Line(1).FileName), before);
    EXPECT_FALSE(fs::exists(s.TextDir + "import-backup"));
    EXPECT_EQ(report.Lines.back(), "Nothing was changed.");
}
