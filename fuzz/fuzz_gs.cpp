// Text streams (".gs"): a load, then a cursor pass over the whole stream in
// every variant and category setting, and the verse navigation from each position.
#include "fuzz/FuzzSupport.h"
#include "store/cGndStream.h"
#include "store/cIntLin.h"

using namespace vlk;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::ClearWorkDir();
    ResetTextStoreGlobals();
    TIntLinScope s;
    s->DataDir = TintLin::DataDirFor(fuzz::WorkDir());
    s->PendingTextName = "F";
    s->PendingTextDir = s->DataDir + "F/";
    fuzz::WriteBytes(fuzz::WorkFile("interlinear/F/F.gs"), std::string_view(reinterpret_cast<const char*>(data), size));
    const TgsData before = s->Stream;
    if (s->LoadGs() != 0) {
        FUZZ_CHECK(s->Stream == before); // a refused file changes nothing
        return 0;
    }
    const std::int32_t last = s->StreamLast;
    FUZZ_CHECK(last >= -1 && static_cast<std::size_t>(last + 1) <= s->Stream.size());

    for (bool all : {false, true}) {
        TViewOptions o;
        for (int v = 1; v <= 5; ++v) o.VariantShown(v) = all || v == 1;
        TGndStream g;
        g.StartPos = 1;
        g.EndPos = last;
        g.Reset(s->Stream, o);
        // Every call moves on by at least one position, so a pass ends.
        std::int32_t calls = 0;
        while (!g.AtEnd && calls++ <= last + 10) g.NextWord();
        FUZZ_CHECK(g.AtEnd);
    }
    TVerseRef r;
    r.Verse = 1;
    const std::int32_t upTo = std::min<std::int32_t>(last + 3, 400);
    for (std::int32_t p = -1; p <= upTo; ++p) {
        std::int32_t q = p;
        s->VerseStartBefore(q, r);
        char part;
        std::int16_t verse;
        s->StepVerses(p, 1, true, part, verse);
        s->StepVerses(p, -2, false, part, verse);
        s->FindVerseMarker(p, r);
        s->PosToRefText(p);
        std::uint8_t vs;
        std::uint16_t word;
        s->PosToVerseWord(p, vs, word);
    }
    return 0;
}
