#pragma once
// The tiny text of the store tests with its main list and two sublinear
// lines, saved into a temporary program folder, and a layout engine for the
// verse pass. MRK 1:2 holds a mark between its two words, MAT 2:2 is split in
// 2a and 2b, word 105 has no choice (255) in line 2, and word 103 has a
// second rendering "alt103" in line 1.
#include "render/UTxtDrw.h"
#include "render/cShared.h"
#include "store/UEditServices.h"
#include "store/cIntLin.h"
#include "tests/support/Fixture.h"
#include "tests/support/GsFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace vlk::test {

class ExportFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ResetShared();
        ClearLayoutCells();
        ResetEditServices();
        TintLin& t = *store;
        t.DataDir = TintLin::DataDirFor(dir.Path());
        t.PendingTextName = t.TextName = "Tiny";
        t.PendingTextDir = t.TextDir = t.DataDir + "Tiny/";
        WriteGs(dir.File("interlinear/Tiny/Tiny.gs"), TinyGs());
        ASSERT_EQ(t.LoadGs(), 0);
        TWl& w = t.Lines;
        w.SetLineCount(3);
        const char* names[] = {"Tiny.WL0", "gloss.wl", "lemma.wl"};
        const char* prefix[] = {"o", "g", "l"};
        for (int L = 0; L < 3; ++L) {
            w.Line(L).FileName = names[L];
            w.Line(L).Visible = true;
            auto& e = t.Entries[L];
            e.assign(119, Twlistrec{});
            for (int k = 0; k < 119; ++k) {
                e[static_cast<std::size_t>(k)].next = k;
                e[static_cast<std::size_t>(k)].text = prefix[L] + std::to_string(k);
            }
        }
        // Word 103's ring in line 1: 103 -> 119 -> 103.
        auto& g = t.Entries[1];
        g[103].next = 119;
        g[103].flags = EntryFlagLinked;
        g.push_back({0, 103, "alt103"});
        for (int L = 0; L < 3; ++L) {
            w.Line(L).EntryCount = static_cast<std::int32_t>(t.Entries[L].size());
            w.Line(L).Capacity = w.Line(L).EntryCount;
        }
        max_wl = 118;
        for (int L = 1; L < 3; ++L) t.Choices[L].assign(t.Stream.size(), 0);
        t.Choices[2][11] = NoChoice; // word 105
        TViewOptions& o = t.Options;
        o.variantsigns = true;
        o.toggles = true;
        o.TxtCmsShow = true;
        for (int v = 1; v <= 5; ++v) o.VariantShown(v) = true;
        t.PendingLines = t.Lines;
        ASSERT_TRUE(t.SaveWordList(1));
        ASSERT_TRUE(t.SaveChoiceFile(1));
        ASSERT_TRUE(t.SaveWordList(2));
        ASSERT_TRUE(t.SaveChoiceFile(2));
    }
    void TearDown() override {
        ResetShared(false);
        ClearLayoutCells();
        ResetEditServices();
    }

    std::string TextDir() { return store->TextDir; }

    TempProgramDir dir;
    TIntLinScope store;
    TTxtDrwScope drw;
};

inline TVerseRef Ref(const char* code, int bookNo, int chapter, int verse) {
    TVerseRef r;
    r.BookCode = code;
    r.BookNo = static_cast<std::uint8_t>(bookNo);
    r.Chapter = static_cast<std::uint8_t>(chapter);
    r.Verse = static_cast<std::int16_t>(verse);
    return r;
}

} // namespace vlk::test
