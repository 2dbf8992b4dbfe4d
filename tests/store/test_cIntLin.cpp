/*
 * Exercises TintLin, which keeps its line table, view options, character maps and text name and
 * folder twice: a pending set that is edited and an active set in use. ApplyPending copies pending
 * to active, and CopyActiveToPending copies back to drop edits. TIntLinScope makes a store the
 * global one for the length of a block. The other cases cover what such a store is built from:
 * index limits, options and fonts kept in ini stores, the packed line header, the tag and bit
 * tables, and folder paths.
 */
#include "store/cIntLin.h"

#include "platform/core/IniStore.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace vlk;

namespace {

// A line record with every field set to something distinct from the defaults.
Tsubl MakeLine(int seed) {
    // Values that include seed differ from line to line, so a line copied to the wrong index
    // compares unequal. The constant ones only show that a field was copied at all.
    Tsubl s;
    s.Header.Version = {seed, 2, 3, 4};
    s.Header.Created = 45000.25 + seed;
    s.Header.Changed = 45001.5 + seed;
    s.Capacity = 99 + seed;
    s.EntryCount = 100 + seed;
    s.FileName = "line" + std::to_string(seed) + ".wl";
    s.Visible = seed % 2 == 0;
    s.Remap = seed;
    s.RightToLeft = true;
    for (int t = 0; t <= 2; ++t) {
        s.Fonts[t].Name = "Face" + std::to_string(seed * 10 + t);
        s.Fonts[t].Height = -12 - t;
        s.Fonts[t].Color = 0x102030 + t;
        s.Fonts[t].dyH = 2 + t;
        s.Fonts[t].dyL = 3 + t;
    }
    s.EditCnt = 7 + seed;
    s.lastLB = 44000.5;
    s.lastUB = 44001.5;
    s.ListType = "gloss";
    s.CharTableCount = 4;
    s.CharTableText1 = "first";
    s.SpareText = "spare";
    s.CharTableText2 = "second";
    s.Id = "ID" + std::to_string(seed);
    s.desS = "short";
    s.helpFP = "help/x.html";
    s.rights = "rights";
    s.lng = "greek";
    s.XmlText = "<hdr><lng>greek</lng></hdr>";
    s.SpecialId = 1;
    s.LayoutTop = 10 + seed;
    s.LayoutBaseline = 20 + seed;
    return s;
}

TWl MakeTable() {
    TWl w;
    for (int L = -1; L <= 20; ++L) w.Line(L) = MakeLine(L + 5);
    w.Layout.VisibleCount = 3;
    w.Layout.VisibleLines[2] = {4, 30, 41};
    w.Layout.RowHeight[1] = 77;
    // The count is far below the number of filled lines on purpose: the field loop in the apply
    // test walks all 22, so lines beyond the count must be copied too.
    w.SetLineCount(4);
    return w;
}

} // namespace

TEST(cIntLin, ApplyThenRevertKeepsEveryFieldAndCopiesDeeply) {
    ResetTextStoreGlobals();
    TIntLinScope scope;
    TintLin& t = *scope;
    EXPECT_EQ(IntLin, scope.get());

    const TWl pending = MakeTable();
    TViewOptions opts = DefaultViewOptions();
    opts.translit = true;
    opts.ShowVarMode = 2;
    opts.VariantShown(4) = false;
    opts.LayoutSwitch38 = true;
    t.PendingLines = pending;
    t.PendingOptions = opts;
    t.PendingTextName = "NT";
    t.PendingTextDir = "/data/interlinear/NT/";
    PendingCurrentPos = 1234;

    t.ApplyPending();
    EXPECT_EQ(t.Lines, pending);
    EXPECT_EQ(t.Options, opts);
    EXPECT_EQ(t.TextName, "NT");
    EXPECT_EQ(t.TextDir, "/data/interlinear/NT/");
    EXPECT_EQ(CurrentPos, 1234);

    // The active table is a copy: editing the pending one leaves it alone.
    t.PendingLines.Line(2).FileName = "changed.wl";
    t.PendingLines.Line(2).Fonts[1].Name = "Other";
    t.PendingOptions.Justify = true;
    t.PendingTextName = "OT";
    PendingCurrentPos = 9;
    EXPECT_EQ(t.Lines.Line(2).FileName, "line7.wl");
    EXPECT_EQ(t.Lines.Line(2).Fonts[1].Name, "Face71");

    // Going back must overwrite the edits made above, including the position, which is a global
    // outside the store and returns from 9 to 1234.
    t.CopyActiveToPending();
    EXPECT_EQ(t.PendingLines, pending);
    EXPECT_EQ(t.PendingOptions, opts);
    EXPECT_EQ(t.PendingTextName, "NT");
    EXPECT_EQ(PendingCurrentPos, 1234);
    // Field by field for the strings, so a failure names the field.
    for (int L = -1; L <= 20; ++L) {
        const Tsubl& a = t.PendingLines.Line(L);
        const Tsubl& b = pending.Line(L);
        EXPECT_EQ(a.FileName, b.FileName) << L;
        EXPECT_EQ(a.XmlText, b.XmlText) << L;
        EXPECT_EQ(a.Id, b.Id) << L;
        EXPECT_EQ(a.CharTableText2, b.CharTableText2) << L;
        EXPECT_EQ(a.Fonts[2], b.Fonts[2]) << L;
        EXPECT_EQ(a.Header, b.Header) << L;
    }
}

TEST(cIntLin, CharacterMapsFollowTheirLinesThroughApplyAndRevert) {
    ResetTextStoreGlobals();
    TIntLinScope scope;
    TintLin& t = *scope;
    t.CharMaps[3] = TCharMapList(256);
    t.CharMaps[3][65].to = 0x3B1;
    t.PendingCharMaps[3].clear(); // a browsed list without a table
    t.CopyActiveToPending();      // Cancel in the dialog
    ASSERT_EQ(t.PendingCharMaps[3].size(), 256u);
    // Map 3 is filled in both sets after the revert and map 5 only in the pending one, so the
    // apply has to bring in 5 without losing 3.
    t.PendingCharMaps[5] = TCharMapList(256);
    t.PendingCharMaps[5][66].to = 0x5D1;
    t.ApplyPending();
    ASSERT_EQ(t.CharMaps[5].size(), 256u);
    EXPECT_EQ(t.CharMaps[5][66].to, 0x5D1);
    EXPECT_EQ(t.CharMaps[3][65].to, 0x3B1);
}

TEST(cIntLin, ScopeRestoresThePreviousStore) {
    TintLin* before = IntLin;
    {
        TIntLinScope outer;
        {
            // The inner scope takes over both globals and must hand them back to the outer store
            // when it ends; otherwise IntLin and CalcPos[0] would point to a destroyed object.
            TIntLinScope inner;
            EXPECT_EQ(IntLin, inner.get());
            EXPECT_EQ(CalcPos[0], inner->Calcpos.get());
        }
        EXPECT_EQ(IntLin, outer.get());
        // Without this check two null pointers would compare equal in the next line and the test
        // would pass for nothing.
        ASSERT_NE(outer->Calcpos, nullptr);
        EXPECT_EQ(CalcPos[0], outer->Calcpos.get());
    }
    EXPECT_EQ(IntLin, before);
    EXPECT_EQ(CalcPos[0], nullptr);
}

TEST(cIntLin, SublinearLinesRunFromOneToCountLessOne) {
    TWl w;
    struct Case { int count; std::vector<int> lines; };
    const Case cases[] = {
        {0, {}}, {1, {}}, {2, {1}}, {4, {1, 2, 3}},
        {20, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}},
    };
    for (const auto& c : cases) {
        w.SetLineCount(c.count);
        std::vector<int> got;
        for (int L : SublinearLines(w)) got.push_back(L);
        EXPECT_EQ(got, c.lines) << "count " << c.count;
    }
    EXPECT_THROW(w.SetLineCount(21), RangeError);
    // A count past the table from a damaged source never walks past line 19.
    w.LineCount = 200;
    // Writing the field directly goes past the limit that SetLineCount enforces, so Count() itself
    // has to hold 200 to 20, and the loop ends at 19.
    EXPECT_EQ(w.Count(), 20);
    int last = 0;
    for (int L : SublinearLines(w)) last = L;
    EXPECT_EQ(last, 19);
    EXPECT_NO_THROW(w.Line(-1));
    EXPECT_NO_THROW(w.Line(20));
    EXPECT_THROW(w.Line(21), RangeError);
    EXPECT_THROW(w.Line(-2), RangeError);
}

namespace {

// The stored options: key, offset, default, kept in the settings store.
struct KeyCase { const char* key; int offset; int def; bool settings; };
// The offset is the number FlagAt takes. ShowVarMode is a number filling offsets 28 to 31, where
// FlagAt throws, so ValueAt reads it by name. The last column is true for keys kept in the
// settings store and false for those in the preset store.
const KeyCase kKeys[] = {
    {"translit", 0, 0, false},          {"ModernGreek", 1, 0, false},
    {"nvnl", 3, 0, false},              {"Justify", 6, 0, false},
    {"CenterWord", 7, 0, false},        {"lineBreak", 11, 1, true},
    {"right2left", 13, 0, false},       {"colorfill", 15, 1, false},
    {"cUnderline", 16, 0, false},       {"ShowNonEntries", 17, 0, false},
    {"ShowCompleteFields", 18, 1, false}, {"variantBool1", 19, 1, false},
    {"variantBool2", 20, 1, false},     {"variantBool3", 21, 1, false},
    {"variantBool4", 22, 1, false},     {"variantBool5", 23, 1, false},
    {"TxtCmsShow", 24, 1, false},       {"TxtCmsSrch", 25, 0, false},
    {"toggles", 26, 1, false},          {"variantsigns", 27, 1, false},
    {"ShowVarMode", 28, 0, false},      {"BlankIfSameUp", 32, 0, false},
    {"BlankIfSameDn", 33, 0, false},    {"ST_RedLine", 34, 0, true},
    {"ST_Bold", 35, 0, true},           {"ST_YellowBG", 36, 1, true},
    {"ShowWordsConnect", 40, 0, false},
};

int ValueAt(const TViewOptions& o, int offset) {
    return offset == 28 ? o.ShowVarMode : (o.FlagAt(offset) ? 1 : 0);
}

} // namespace

TEST(cIntLin, LineOptionKeysReadTheirDefaultsFromAnEmptyStore) {
    IniStore empty;
    TViewOptions o;
    // Every byte set, so a key that is not read shows.
    for (int off = 0; off <= 40; ++off)
        if (off != 9 && off != 10 && (off < 28 || off > 31)) o.FlagAt(off) = true;
    // The loop skips the offsets that FlagAt refuses, so the number needs its own value different
    // from its default of 0.
    o.ShowVarMode = 5;
    ReadViewOptions(empty, o);
    ReadViewOptionSettings(empty, o);
    for (const auto& k : kKeys) EXPECT_EQ(ValueAt(o, k.offset), k.def) << k.key;
    EXPECT_EQ(o.LayoutSwitch4, true);   // set by the preset reader
    EXPECT_EQ(o.Switch14, false);       // cleared by the preset reader
    EXPECT_EQ(o.Hebrew, true);          // not stored: left as it was
    EXPECT_EQ(o.MarkSearchHits, true);
    EXPECT_EQ(o.LayoutSwitch37, true);

    // DefaultViewOptions must agree with the defaults the two readers fall back on, key by key.
    // LayoutSwitch4 is the difference: the preset reader turns it on, while here it is off.
    TViewOptions d = DefaultViewOptions();
    for (const auto& k : kKeys) EXPECT_EQ(ValueAt(d, k.offset), k.def) << k.key;
    EXPECT_FALSE(d.Hebrew);
    EXPECT_FALSE(d.LayoutSwitch4);
}

TEST(cIntLin, LineOptionKeysAreWrittenToTheirOwnStoreAndReadBack) {
    for (const auto& k : kKeys) {
        TViewOptions o = DefaultViewOptions();
        // The value must differ from the default, or a key that was never written or read would
        // still come back looking right.
        if (k.offset == 28) o.ShowVarMode = 2;
        else o.FlagAt(k.offset) = !k.def;
        IniStore preset, settings;
        WriteViewOptions(preset, o);
        WriteViewOptionSettings(settings, o);
        IniStore& own = k.settings ? settings : preset;
        IniStore& other = k.settings ? preset : settings;
        EXPECT_TRUE(own.ValueExists("LineOption", k.key)) << k.key;
        EXPECT_FALSE(other.ValueExists("LineOption", k.key)) << k.key;

        // Through the text form, with the section and key in other letter cases.
        IniStore p2, s2;
        p2.LoadFromText(preset.ToText());
        s2.LoadFromText(settings.ToText());
        TViewOptions back = DefaultViewOptions();
        ReadViewOptions(p2, back);
        ReadViewOptionSettings(s2, back);
        EXPECT_EQ(ValueAt(back, k.offset), ValueAt(o, k.offset)) << k.key;
    }
    IniStore lower;
    lower.LoadFromText("[lineoption]\nJUSTIFY=1\nshowvarmode=1\n");
    TViewOptions o = DefaultViewOptions();
    ReadViewOptions(lower, o);
    EXPECT_TRUE(o.Justify);
    EXPECT_EQ(o.ShowVarMode, 1);
}

TEST(cIntLin, LineOptionValuesOutOfRangeKeepTheDefault) {
    IniStore p;
    // The first number does not fit 32 bits and "yes" is no number; neither is an error, and the
    // defaults stay.
    p.LoadFromText("[LineOption]\nShowVarMode=99999999999\nJustify=yes\n");
    TViewOptions o = DefaultViewOptions();
    ReadViewOptions(p, o);
    EXPECT_EQ(o.ShowVarMode, 0);
    EXPECT_FALSE(o.Justify);
}

TEST(cIntLin, FlagOffsetsOutsideTheBlockAreRefused) {
    TViewOptions o;
    // 9 and 10 hold no flag, 28 to 31 belong to ShowVarMode, and 40 is the last valid offset.
    // Variants count from 1, so variant 3 is offset 18 + 3 = 21 and variantBool[2].
    for (int off : {-1, 9, 10, 28, 29, 30, 31, 41}) EXPECT_THROW(o.FlagAt(off), RangeError) << off;
    EXPECT_THROW(o.VariantShown(0), RangeError);
    EXPECT_THROW(o.VariantShown(6), RangeError);
    o.FlagAt(21) = true;
    EXPECT_TRUE(o.VariantShown(3));
    EXPECT_TRUE(o.variantBool[2]);
}

TEST(cIntLin, LineFontKeys) {
    IniStore p;
    p.LoadFromText("[strong.wl]\n1_FontName=Gentium\n1_fontheight=-14\n1_FontColor=255\n1_WL_dyL=4\n");
    TslFont f;
    f.Color = 0x123456;
    ReadLineFont(p, "strong.wl", 1, f);
    // The section is the line's file name and the key prefix is the font index, 0 to 2. No dyH key
    // is stored for font 1, so that field takes its default of 1, while dyL comes from the store
    // as 4.
    EXPECT_EQ(f, (TslFont{"Gentium", -14, 255, 1, 4}));
    TslFont g;
    g.Color = 77;
    ReadLineFont(p, "strong.wl", 2, g); // nothing stored: defaults, colour kept
    EXPECT_EQ(g, (TslFont{"Arial", -11, 77, 1, 1}));

    IniStore out;
    WriteLineFont(out, "x.wl", 0, f);
    TslFont h;
    ReadLineFont(out, "X.WL", 0, h);
    EXPECT_EQ(h, f);
    EXPECT_THROW(ReadLineFont(p, "x.wl", 3, h), RangeError);
}

TEST(cIntLin, LineHeaderPacksLittleEndianFieldByField) {
    TLineHeader h;
    h.Version = {1, 2, -3, 0x01020304};
    h.Created = 1.0;
    h.Changed = -2.5;
    std::uint8_t b[40];
    PackLineHeader(h, b);
    // The buffer starts uninitialised, so these zeros must be written by PackLineHeader itself.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(b[i], 0);
    // The four version numbers take 4 bytes each from offset 8, lowest byte first: -3 becomes FD
    // FF FF FF at 16 to 19, and 0x01020304 starts with 04 at 20. Created follows at 24 to 31.
    EXPECT_EQ(b[8], 1);
    EXPECT_EQ(b[12], 2);
    EXPECT_EQ(b[16], 0xFD);
    EXPECT_EQ(b[19], 0xFF);
    EXPECT_EQ(b[20], 0x04);
    EXPECT_EQ(b[23], 0x01);
    // 1.0 is 0x3FF0000000000000: the high byte comes last.
    EXPECT_EQ(b[30], 0xF0);
    EXPECT_EQ(b[31], 0x3F);
    TLineHeader back;
    UnpackLineHeader(b, back);
    EXPECT_EQ(back, h);
}

TEST(cIntLin, TagTablesAndBitMasks) {
    // The sizes must match before the loop indexes both tables with one k, so a mismatch ends the
    // test here.
    ASSERT_EQ(MarkupOpenTags.size(), MarkupCloseTags.size());
    for (std::size_t k = 0; k < MarkupOpenTags.size(); ++k)
        EXPECT_EQ("/" + std::string(MarkupOpenTags[k]), MarkupCloseTags[k]);
    EXPECT_EQ(MarkupTagIndex("b"), 0);
    EXPECT_EQ(MarkupTagIndex("c1"), 6);
    // The lookup minds letter case: "A" is a tag and "a" is not, which gives -1.
    EXPECT_EQ(MarkupTagIndex("A"), 14);
    EXPECT_EQ(MarkupTagIndex("a"), -1);
    EXPECT_EQ(BitMask[0], 1);
    EXPECT_EQ(BitMask[13], 8192);
    // Bit 31 is the sign bit of a 32-bit integer, so its mask is the most negative value.
    EXPECT_EQ(BitMask[31], std::numeric_limits<std::int32_t>::min());
    EXPECT_THROW(BitMask[32], RangeError);
}

TEST(cIntLin, DataFolderAndPendingTextFolder) {
    TintLin t;
    t.DataDir = TintLin::DataDirFor("/opt/velkor/");
    EXPECT_EQ(t.DataDir, "/opt/velkor/interlinear/");
    // The separator is added only when the program folder lacks one, so both spellings give the
    // same path.
    EXPECT_EQ(TintLin::DataDirFor("/opt/velkor"), "/opt/velkor/interlinear/");
    t.PendingTextName = "GNT";
    EXPECT_EQ(t.PendingTextFolder(), "/opt/velkor/interlinear/GNT/");
}
