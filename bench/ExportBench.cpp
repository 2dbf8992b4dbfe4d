// The export of every sublinear line of the synthetic New Testament over the
// whole testament, as "Export Text" runs it: one verse pass per verse and one
// ".exp" file per line. Checks what it wrote: one record per word cell, the
// last record in the last verse, the numbering without gaps.
#include "bench/BenchText.h"
#include "bench/QtBenchMain.h"
#include "editing/ufExport.h"
#include "render/Csettings.h"
#include "render/Ufnt.h"
#include "render/UTxtDrw.h"
#include "render/cRenderTxt.h"
#include "render/cShared.h"
#include "store/UEditServices.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

using namespace vlk;
using namespace vlk::bench;

namespace {

// Binary mode keeps the "\r\n" that Check splits on. A file that cannot be opened gives an empty
// string, which Check reports as 0 records.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Records, the last record's verse, and whether every verse numbers its words 1, 2, 3 ...
struct FileCheck {
    // lastRef keeps its closing tab, and gapless does not return to true once a number is out of
    // step.
    std::int64_t records = 0;
    std::string lastRef;
    bool gapless = true;
};
// Reads records that begin with book, chapter, verse and word number, each followed by a tab. From
// "40\t1\t2\t3\t" it takes "40\t1\t2\t" as the reference and 3 as the word. Each record must hold
// at least three tabs.
FileCheck Check(const std::string& bytes) {
    FileCheck c;
    std::string verse;
    long expected = 1;
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t end = bytes.find("\r\n", at);
        // Only records closed by "\r\n" count; an unfinished tail is left out and shows up as a
        // missing record.
        if (end == std::string::npos) break;
        std::size_t t = at;
        for (int k = 0; k < 3; ++k) t = bytes.find('\t', t) + 1;
        const std::string ref = bytes.substr(at, t - at);
        const long word = std::strtol(bytes.c_str() + t, nullptr, 10);
        // A new reference restarts the numbering. Words 1, 2, 4 within one verse fail at the third
        // record, where 3 was expected.
        if (ref != verse) {
            verse = ref;
            expected = 1;
        }
        if (word != expected) c.gapless = false;
        ++expected;
        ++c.records;
        c.lastRef = ref;
        at = end + 2;
    }
    return c;
}

void BM_ExportNT(benchmark::State& state) {
    WithResident(state, Testament::New, [&](Resident& r) {
        TintLin& s = r.store;
        ResetSettings();
        SetFactoryItemHeights(ItemHeight);
        ResetShared();
        TShared::SetZoomStep(0);
        ClearLayoutCells();
        TRenderTxtScope render;
        TTxtDrwScope engine;
        for (int L = 0; L < s.Lines.Count(); ++L) s.Lines.Line(L).Visible = true;
        ShowEverything(s.Options);
        s.Lines.Layout.spcWdth[0] = 14;
        render->SetupViewFonts(0, 0, 1.0);
        TViewArea a;
        a.LengthScale = 1.0;
        a.PageRect = {0, 0, 1920, 1080};
        a.TextRect = a.PageRect;
        Shared.ComputeLineLayout(s.Lines.Count() - 1, a);
        Shared.Area = a;

        const std::string out = DataRoot() + "/export-bench/";
        std::filesystem::create_directories(out);
        TInterlinearExportOptions o;
        o.ProgramDir = out;
        const TCalcpos& cp = *s.Calcpos;
        o.From = PosToRef(0, cp.Chapters[0].Start);
        o.To = PosToRef(0, s.StreamLast);
        // Raising the verse to 32000 keeps the upper bound independent of the verse found for the
        // last stream position.
        o.To.Verse = 32000;
        // Word cells of the testament, as the verse pass counts them.
        std::int64_t cells = 0;
        TVerseRef lastVerse;
        {
            // Walks the text verse by verse through the same layout engine, before the timer
            // starts, to get the expected record count. The flag comparison adds 1 for a word cell
            // and 0 for any other kind.
            std::vector<TVerseCell> vc;
            std::int32_t pos = cp.Chapters[0].Start;
            while (pos >= 1 && pos <= s.StreamLast) {
                const TVerseLayout v = TxtDrw->LayOutVerse(pos, vc);
                if (!v.Found) break;
                for (const TVerseCell& c : vc) cells += c.Kind == ckWord;
                lastVerse = v.Ref;
                // A next position that does not move forward would repeat the same verse
                // endlessly.
                if (v.NextPos <= pos) break;
                pos = v.NextPos;
            }
        }
        TReportLines report;
        for (auto _ : state) {
            // Emptied each time so that report lines do not pile up over the runs.
            report.Lines.clear();
            if (!ExportInterlinear(o, report)) {
                state.SkipWithError("the export failed");
                return;
            }
        }
        const std::string dir = out + "export/" + s.TextName + "/";
        int files = 0;
        for (int L = 1; L < s.Lines.Count(); ++L) {
            // The stem ends at the first dot: "gloss.wl" is looked up as "gloss.exp". A name
            // without a dot is used whole.
            const std::string stem = s.Lines.Line(L).FileName.substr(0, s.Lines.Line(L).FileName.find('.'));
            const FileCheck c = Check(ReadAll(dir + stem + ".exp"));
            ++files;
            // Built with the closing tab because Check keeps it in lastRef; without it the
            // comparison would fail for each file.
            const std::string last = std::to_string(lastVerse.BookNo) + "\t" + std::to_string(lastVerse.Chapter) +
                                     "\t" + std::to_string(lastVerse.Verse) + "\t";
            if (c.records != cells || c.lastRef != last || !c.gapless) {
                std::ostringstream why;
                why << stem << ": " << c.records << " records of " << cells << " word cells, last " << c.lastRef
                    << (c.gapless ? "" : ", gaps");
                state.SkipWithError(why.str().c_str());
                return;
            }
        }
        if (files != 19) state.SkipWithError("not 19 files");
        // Each file holds one record per word cell, so the total is the cells times the number of
        // files.
        state.counters["records"] = static_cast<double>(cells * files);
    });
}
BENCHMARK(BM_ExportNT)->Unit(benchmark::kMillisecond);

// Exports line 1 and imports it back: nothing changes; reports the import's time.
void BM_ImportNTRoundTrip(benchmark::State& state) {
    WithResident(state, Testament::New, [&](Resident& r) {
        TintLin& s = r.store;
        TRenderTxtScope render;
        TTxtDrwScope engine;
        render->SetupViewFonts(0, 0, 1.0);
        const std::string out = DataRoot() + "/export-bench/";
        const std::string dir = out + "export/" + s.TextName + "/";
        const std::string stem = s.Lines.Line(1).FileName.substr(0, s.Lines.Line(1).FileName.find('.'));
        // The file read here is the one BM_ExportNT leaves in the folder. That benchmark is
        // registered first, but a filter that leaves it out ends this one here unless an earlier
        // run's file is still there.
        if (!std::filesystem::exists(dir + stem + ".exp")) {
            state.SkipWithError("run BM_ExportNT first");
            return;
        }
        // Full copies, taken before the import, because the import works on the installed text
        // itself and the comparison needs the old contents.
        const auto entries = s.Entries[1];
        const auto choices = s.Choices[1];
        for (auto _ : state) {
            TReportLines screen;
            TImport imp(screen);
            TImportOptions o;
            o.Folder = dir;
            o.FileName = stem + ".exp";
            if (!imp.Init(o)) {
                state.SkipWithError("init refused the file");
                return;
            }
            // Step does its work in the condition and returns false at the end; Finish must follow
            // before the summary is read.
            while (imp.Step()) {
            }
            imp.Finish();
            // Checks both the import's own tally and the data, so a change the tally misses is
            // still noticed.
            if (imp.Summary().Stored != 0 || s.Entries[1] != entries || s.Choices[1] != choices) {
                state.SkipWithError("the round trip changed line 1");
                return;
            }
        }
    });
}
BENCHMARK(BM_ImportNTRoundTrip)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    return vlk::bench::RunQtBenchmarks<QGuiApplication>(argc, argv, "vlk_export_bench", DataRoot(),
                                                        {Testament::New}, ProgramDirOf);
}
