// Text-data files with their key index: a load, seeks to every key the index
// names, record reads, and cursor steps both ways from every verse item.
#include "fuzz/FuzzSupport.h"
#include "store/cTxtData.h"

using namespace vlk;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::WriteBytes(fuzz::WorkFile("links/t.dat"), std::string_view(reinterpret_cast<const char*>(data), size));
    TtxtData td;
    td.Dir = fuzz::WorkDir() + "links";
    td.FileName = "T.DAT";
    FUZZ_CHECK(td.Open());
    td.Load();
    Tindexpos& ix = td.Index;
    const std::int32_t verses = std::min<std::int32_t>(ix.Verses().Count(), 200);
    for (std::int32_t v = 0; v < verses; ++v) {
        ix.SetAbsolute(v);
        ix.RefreshCurrent();
        td.Key = ix.WorkKey;
        if (td.SeekRecord())
            for (int k = 0; k < 3 && td.NextRecord(); ++k)
                FUZZ_CHECK(td.RecordText.size() <= static_cast<std::size_t>(TtxtData::WindowCapacity));
        ix.SetAbsolute(v);
        for (std::int32_t n : {1, 3, -1, -4, 2}) {
            ix.StepWork(n);
            FUZZ_CHECK(ix.WorkVerseIdx >= 0 && ix.WorkVerseIdx <= ix.Verses().Count());
        }
    }
    ix.Reset();
    for (int k = 0; k < 50 && ix.Next(); ++k) {}
    return 0;
}
