/*
 * Runs the text and colour helpers over tables of input and expected output. Most of the string
 * routines edit their argument in place, so a loop copies the row's input into a local string,
 * calls the routine and compares the copy. Where a routine has a byte form and a UTF-16 form, or
 * an A and a B form, the same row goes through both, which keeps the pairs in step. The tests are
 * independent of each other except for the system colour resolver, a process-wide setting that the
 * colour test replaces and then puts back.
 */
#include "store/UConvert.h"

#include <gtest/gtest.h>

#include <string>

using namespace vlk;

namespace {

// Only these three flags are set; the other options keep their defaults. The argument order
// matches the flag columns of the Case rows below.
TViewOptions Opts(bool translit, bool modern, bool hebrew) {
    TViewOptions o;
    o.translit = translit;
    o.ModernGreek = modern;
    o.Hebrew = hebrew;
    return o;
}

// Widens byte by byte without decoding UTF-8, so it is right for ASCII rows only. Text outside
// ASCII has to be written as a u"" literal, as the reversal test does.
std::u16string W(const std::string& s) { return std::u16string(s.begin(), s.end()); }

} // namespace

TEST(UConvert, ShapeOriginalWord) {
    // A last s becomes V only with modern set and the other two flags off, and "last" means at the
    // end of the text or right before a tag. In transliteration one letter may grow into two: qehw
    // gives th, e, E, O. The Hebrew row hyYx gives th, tz, tz, ch, so y and Y can't be told apart
    // afterwards.
    struct Case { const char* in; bool translit, modern, hebrew; const char* out; };
    const Case cases[] = {
        {"logos", false, true, false, "logoV"},
        {"logos</b>", false, true, false, "logoV</b>"},
        {"<i>logos</i><b></b>", false, true, false, "<i>logoV</i><b></b>"},
        {"logos.", false, true, false, "logos."},
        {"s>", false, true, false, "s>"},          // an unclosed ">" is a character
        {"", false, true, false, ""},
        {"<b>", false, true, false, "<b>"},
        {"logos", false, false, false, "logos"},
        {"logos", false, true, true, "logos"},     // Hebrew: no final forms
        {"cristos", true, false, false, "christos"},
        {"qehw", true, false, false, "theEO"},
        {"yuch", true, false, false, "psuchE"},
        {"<c1>cristos</c1>", true, false, false, "<c1>christos</c1>"}, // tags stay intact
        {"wlm", true, false, true, "shlm"},
        {"hyYxKMNPp", true, false, true, "thtztzchkmnphph"},
        {"cfq", true, false, true, "cfq"},
        {"wlm", false, false, true, "wlm"},
        // With both flags the stored word is transliterated, the final form not applied.
        {"cristos", true, true, false, "christos"},
    };
    for (const auto& c : cases) {
        TViewOptions o = Opts(c.translit, c.modern, c.hebrew);
        std::string s = c.in;
        ShapeOriginalWord(s, o);
        EXPECT_EQ(s, c.out) << c.in;
        // The wide form must give the same result as the byte form for each row.
        std::u16string w = W(c.in);
        ShapeOriginalWordW(w, o);
        EXPECT_EQ(w, W(c.out)) << c.in;
    }
}

TEST(UConvert, TranslitToFontLetters) {
    // The reverse direction has to match two-letter groups before single letters: thEOphps is read
    // as th, E, O, ph, ps and gives qhwfy. A c that starts no group stays as it is, and without
    // translit only a closing V is turned back.
    struct Case { const char* in; bool translit, modern, hebrew; const char* out; };
    const Case cases[] = {
        {"christos", true, false, false, "cristos"},
        {"thEOphps", true, false, false, "qhwfy"},
        {"logoV", false, true, false, "logos"},
        {"Vaa", false, true, false, "Vaa"},        // only a final V
        {"christos", false, false, false, "christos"},
        {"shlm", true, false, true, "wlm"},
        {"chphtzshth", true, false, true, "xpywh"},
        {"shlm", false, false, true, "shlm"},
        {"c", true, false, true, "c"},
        {"", true, false, false, ""},
    };
    for (const auto& c : cases) {
        std::string s = c.in;
        TranslitToFontLetters(s, Opts(c.translit, c.modern, c.hebrew));
        EXPECT_EQ(s, c.out) << c.in;
    }
}

TEST(UConvert, TransliterationRoundTrip) {
    const TViewOptions greek = Opts(true, false, false);
    // The words avoid letters that share a transliteration, since such letters could not come
    // back. The loop keeps w untouched as the expected value while t goes through both calls with
    // the same options.
    for (std::string w : {"cristos", "qeos", "yuch", "filos", "hmwn", "logos"}) {
        std::string t = w;
        ShapeOriginalWord(t, greek);
        TranslitToFontLetters(t, greek);
        EXPECT_EQ(t, w);
    }
    const TViewOptions hebrew = Opts(true, false, true);
    // None of these words has a capital letter: Y and y both become tz, so a word with Y would
    // return with y.
    for (std::string w : {"wlm", "ywxh", "bpr", "dbr"}) {
        std::string t = w;
        ShapeOriginalWord(t, hebrew);
        TranslitToFontLetters(t, hebrew);
        EXPECT_EQ(t, w);
    }
}

TEST(UConvert, StrongNumbers) {
    EXPECT_EQ(StrongLabel(3056, Opts(false, false, false)), "G3056");
    EXPECT_EQ(StrongLabel(1254, Opts(false, false, true)), "H1254");

    // A step replaces the whole text by letter and new number, kept within 0 to 9999. When no
    // number can be read the text stays as it was and the result is 0. H1 stepped by -5 also
    // returns 0, so only the text column tells the two apart.
    struct Step { const char* in; int delta; const char* out; int result; };
    // In "x H12 y" the number is found inside other text, and 12 + 3 leaves just H15. Eleven nines
    // don't fit 32 bits and count as unreadable, while 2147483647 plus 1 must reach the limit 9999
    // without overflowing on the way.
    const Step steps[] = {
        {"G123", 1, "G124", 124},
        {"G9999", 1, "G9999", 9999},
        {"H1", -5, "H0", 0},
        {"x H12 y", 3, "H15", 15},
        {"G", 1, "G", 0},
        {"123", 1, "123", 0},
        {"GH12", 1, "GH12", 0},
        {"", 1, "", 0},
        {"G99999999999", 1, "G99999999999", 0},
        {"G2147483647", 1, "G9999", 9999},
    };
    for (const auto& s : steps) {
        std::string t = s.in;
        EXPECT_EQ(StepStrongNumber(t, s.delta), s.result) << s.in;
        EXPECT_EQ(t, s.out) << s.in;
    }

    const std::string text = "  /G25\r\nH3588 word h7225/x";
    // Positions count from 1. G25 fills positions 4 to 6, so the call leaves pos at 7, on the
    // carriage return, and the next call skips the separators from there.
    std::int32_t pos = 1;
    EXPECT_EQ(NextWordAt(pos, text), "G25");
    EXPECT_EQ(pos, 7);
    EXPECT_EQ(NextWordAt(pos, text), "H3588");
    pos = 1;
    char letter = 0;
    EXPECT_EQ(NextStrongNumber(pos, text, letter), 25);
    EXPECT_EQ(letter, 'G');
    EXPECT_EQ(NextStrongNumber(pos, text, letter), 3588);
    EXPECT_EQ(letter, 'H');
    EXPECT_EQ(NextStrongNumber(pos, text, letter), 7225); // "word" passed over
    EXPECT_EQ(letter, 'H');
    // After h7225 only "x" is left, which holds no number, so the scan ends with -1.
    EXPECT_EQ(NextStrongNumber(pos, text, letter), -1);
    // A position of 0 reads from the start, and one past the end gives an empty word.
    pos = 0;
    EXPECT_EQ(NextWordAt(pos, "ab"), "ab");
    pos = 100;
    EXPECT_EQ(NextWordAt(pos, "ab"), "");

    // The first run of digits is taken, so 34 is ignored. With no H before the digits the letter
    // comes out as G, and leading zeros are kept, as 0430 shows.
    EXPECT_EQ(ExtractStrongDigits("see12x34", letter), "12");
    EXPECT_EQ(letter, 'G');
    EXPECT_EQ(ExtractStrongDigits("h0430", letter), "0430");
    EXPECT_EQ(letter, 'H');
    EXPECT_EQ(ExtractStrongDigits("none", letter), "");
}

TEST(UConvert, ReverseUnlessNumeric) {
    struct Case { const char* in; const char* out; };
    // The first character alone decides: 1ab stays as it is, but a1 is reversed although it holds
    // a digit.
    for (const Case& c : {Case{"abc", "cba"}, Case{"1ab", "1ab"}, Case{"", ""}, Case{"a1", "1a"}}) {
        std::string s = c.in;
        ReverseUnlessNumeric(s);
        EXPECT_EQ(s, c.out);
        std::u16string w = W(c.in);
        ReverseUnlessNumericW(w);
        EXPECT_EQ(w, W(c.out));
    }
    std::u16string h = u"\u05D0\u05D1";
    ReverseUnlessNumericW(h);
    EXPECT_EQ(h, u"\u05D1\u05D0");
    // The middle character takes two UTF-16 units. They must keep their order while the text
    // around them turns, or the result would hold an invalid surrogate sequence.
    std::u16string pair = u"a\U0001D11Eb";
    ReverseUnlessNumericW(pair);
    EXPECT_EQ(pair, u"b\U0001D11Ea");
}

TEST(UConvert, NormalizeSearchWord) {
    struct Case { const char16_t* in; bool strip; const char16_t* out; };
    // Commas count as blanks, and runs of blanks or stars shrink to one. With strip on, an
    // unclosed "<" drops everything up to the end, unlike StripTags, which leaves "a<b" alone.
    const Case cases[] = {
        {u"  a,,b  **c ", false, u"a b *c"},
        {u"<b>a</b> b", true, u"a b"},
        {u"<b>a</b> b", false, u"<b>a</b> b"},
        {u"a <open", true, u"a"},
        {u"   ", false, u""},
        {u"***", false, u"*"},
    };
    for (const auto& c : cases) {
        std::u16string w = c.in;
        NormalizeSearchWord(w, c.strip);
        EXPECT_EQ(w, c.out);
        std::u16string b = c.in;
        NormalizeSearchWordB(b, c.strip);
        EXPECT_EQ(b, c.out);
    }
    // The result is cut to 255 characters.
    std::u16string longWord(300, u'x');
    NormalizeSearchWord(longWord, false);
    EXPECT_EQ(longWord.size(), 255u);
}

TEST(UConvert, WordStreamCodes) {
    // A marker is 65000 plus the verse number, so 65535 is the highest 16-bit code and gives 535;
    // codes below 65000 give -1.
    EXPECT_EQ(VerseMarkerNumber(65000), 0);
    EXPECT_EQ(VerseMarkerNumber(64999), -1);
    EXPECT_EQ(VerseMarkerNumber(65535), 535);
    EXPECT_EQ(VerseMarkerNumber(0), -1);

    bool f14 = false, f13 = false;
    // 0x6061 is 0x4000 (bit 14) plus 0x2000 (bit 13) plus 0x61, the letter a. A zero low byte
    // reads as a blank part. Both flags are written on each call, so the true left by one call
    // must not survive into the next.
    EXPECT_EQ(DecodeVersePart(0x6061, f14, f13), 'a');
    EXPECT_TRUE(f14);
    EXPECT_TRUE(f13);
    EXPECT_EQ(DecodeVersePart(0x4000, f14, f13), ' ');
    EXPECT_TRUE(f14);
    EXPECT_FALSE(f13);
    EXPECT_EQ(DecodeVersePart(0x0062, f14, f13), 'b');
    EXPECT_FALSE(f14);

    EXPECT_EQ(SpecialCodeIndex(64000), -1);
    EXPECT_EQ(SpecialCodeIndex(64001), 0);
    EXPECT_EQ(SpecialCodeIndex(64003), 2);
    EXPECT_EQ(SpecialCodeIndex(64004), -1);

    // 0x6061 has bits 0, 5, 6, 13 and 14 set.
    EXPECT_TRUE(TestBit(0x6061, 13));
    EXPECT_TRUE(TestBit(0x6061, 0));
    EXPECT_FALSE(TestBit(0x6061, 1));
    EXPECT_FALSE(TestBit(0x10000, 16)); // only the low 16 bits count
    EXPECT_FALSE(TestBit(0xFFFFFFFF, 31));
    // Bit numbers 16 to 31 are allowed but read as false; outside 0 to 31 the call throws.
    EXPECT_THROW(TestBit(1, 32), RangeError);
    EXPECT_THROW(TestBit(1, -1), RangeError);
}

TEST(UConvert, TextRoutines) {
    struct Case { const char* in; const char* out; };
    // Text made only of spaces keeps one of them, and a tab is not trimmed.
    for (const Case& c : {Case{"  a b  ", "a b"}, Case{"   ", " "}, Case{"", ""}, Case{"\ta ", "\ta"}})
        EXPECT_EQ(TrimSpaces(c.in), c.out) << c.in;
    for (const Case& c : {Case{"a<b>c</b>d", "acd"}, Case{"<x>", ""}, Case{"a<b", "a<b"}, Case{"a>b", "a>b"}})
        EXPECT_EQ(StripTags(c.in), c.out) << c.in;
    for (const Case& c : {Case{"<a>", "<i>a</i>"}, Case{"x", "x"}, Case{"", ""}})
        EXPECT_EQ(BracketsToItalicTags(c.in), c.out) << c.in;
    // Each "<" grows to three characters, so 200 of them would make 600; the result stops at 255.
    EXPECT_EQ(BracketsToItalicTags(std::string(200, '<')).size(), 255u);
    EXPECT_EQ(StripAmpersands("&File && more"), "File  more");
    // The first and last characters go whatever they are, so texts of up to two characters come
    // out empty.
    for (const Case& c : {Case{"[abc]", "abc"}, Case{"ab", ""}, Case{"a", ""}, Case{"", ""}})
        EXPECT_EQ(StripOuterChars(c.in), c.out) << c.in;

    // Reading stops at the first character that is no digit, and values too large for 32 bits stop
    // at the nearest limit. The lowest limit is written as a subtraction because 2147483648 is no
    // 32-bit literal.
    struct Num { const char* in; std::int32_t v; };
    for (const Num& n : {Num{"42", 42}, Num{" 17abc", 17}, Num{"-5", -5}, Num{"+3", 3}, Num{"x1", 0},
                         Num{"", 0}, Num{"99999999999", 2147483647}, Num{"-99999999999", -2147483647 - 1}}) {
        EXPECT_EQ(StrValue(n.in), n.v) << n.in;
        EXPECT_EQ(StrValueB(n.in), n.v) << n.in;
    }

    // Blanks and tabs after a tag go, line breaks stay, and the space inside "x y" is kept.
    const std::u16string xml = u"<root>\r\n\t<a>x y</a>\r\n\t\t<b> z</b>\r\n</root>";
    EXPECT_EQ(StripIndentAfterTags(xml), u"<root>\r\n<a>x y</a>\r\n<b>z</b>\r\n</root>");
    EXPECT_EQ(StripIndentAfterTags(u"  \t<a>  b c"), u"<a>b c");
    EXPECT_EQ(StripIndentAfterTags(u"a\n  b"), u"a\n  b"); // only indents after tags
}

TEST(UConvert, FileNamesAndFolders) {
    // The cut is at the first dot, and a name without a dot gives an empty result rather than the
    // name.
    EXPECT_EQ(StripExtension("name.tar.gz"), "name");
    EXPECT_EQ(StripExtension("name"), "");
    EXPECT_EQ(StripExtension(".wl"), "");
    EXPECT_EQ(AddDefaultExtension("notes", "txt"), "notes.txt");
    EXPECT_EQ(AddDefaultExtension("notes.log", "txt"), "notes.log");
    EXPECT_EQ(EnsureTrailingSeparator("/opt/velkor"), "/opt/velkor/");
    EXPECT_EQ(EnsureTrailingSeparator("/opt/velkor/"), "/opt/velkor/");
    EXPECT_EQ(EnsureTrailingSeparator(""), "");

    struct Case { const char* in; const char* name; const char* part; };
    // The extension is dropped only from the part behind the bracket; without a bracket, KJV.t
    // stays whole.
    for (const Case& c : {Case{"KJV[English.t", "KJV", "English"}, Case{"KJV[English", "KJV", "English"},
                          Case{"KJV.t", "KJV.t", ""}, Case{"[x.y", "", "x"}, Case{"", "", ""}}) {
        // Starting both outputs at "?" shows that the call also writes the empty ones.
        std::string name = "?", part = "?";
        SplitBracketName(c.in, name, part);
        EXPECT_EQ(name, c.name) << c.in;
        EXPECT_EQ(part, c.part) << c.in;
    }
}

TEST(UConvert, VersionTexts) {
    struct Case { int a, b, c, d; const char* text; const char* textB; };
    // The two forms differ only for 1, 2, 0, 4: the first writes the zero and the 4, the second
    // stops after the zero. When the last two numbers are both set, neither is written.
    const Case cases[] = {
        {1, 2, 0, 0, "1.2", "1.2"},
        {1, 2, 3, 0, "1.2.3", "1.2.3"},
        {1, 2, 0, 4, "1.2.0.4", "1.2.0"},
        {1, 2, 3, 4, "1.2", "1.2"},
        {0, 0, 0, 0, "0.0", "0.0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VersionToText(c.a, c.b, c.c, c.d), c.text);
        EXPECT_EQ(VersionToTextB(c.a, c.b, c.c, c.d), c.textB);
    }
}

TEST(UConvert, BlendColor) {
    struct Case { TColor a, b; double ratio; TColor out; };
    // Each channel is a + (b - a) * ratio, with halves rounded to the even number. From 0x0000FF
    // to 0xFF0000 at 0.25, red is 191.25, so 0xBF, and blue 63.75, so 0x40.
    const Case cases[] = {
        {0x000000, 0xFFFFFF, 0.5, 0x808080},     // 127.5 rounds to 128
        {0x000000, 0xFFFFFF, 0.0, 0x000000},
        {0x000000, 0xFFFFFF, 1.0, 0xFFFFFF},
        {0x000001, 0x000002, 0.5, 0x000002},     // 1.5 -> 2
        {0x000002, 0x000003, 0.5, 0x000002},     // 2.5 -> 2
        {0x0000FF, 0xFF0000, 0.25, 0x4000BF},    // per channel, blue-green-red
        {0x000000, 0xFFFFFF, 2.0, 0xFFFFFF},     // kept within a channel
        {0xFFFFFF, 0x000000, 2.0, 0x000000},
    };
    for (const auto& c : cases) EXPECT_EQ(BlendColor(c.a, c.b, c.ratio), c.out) << c.a << " " << c.ratio;

    // System colours resolve first: window (5) is white, window text (8) black.
    const TColor clWindow = static_cast<TColor>(0x80000005u);
    const TColor clWindowText = static_cast<TColor>(0x80000008u);
    EXPECT_EQ(ColorToRGB(clWindow), 0xFFFFFF);
    EXPECT_EQ(BlendColor(clWindowText, clWindow, 0.5), 0x808080);
    // An index without a known colour gives black.
    EXPECT_EQ(ColorToRGB(static_cast<TColor>(0x800000FFu)), 0);

    SetSystemColorResolver([](std::int32_t index) { return index == 5 ? TColor(0x102030) : TColor(0); });
    EXPECT_EQ(ColorToRGB(clWindow), 0x102030);
    // Passing null brings back the built-in colours. Without it the test resolver would stay in
    // force for whatever runs later in the process.
    SetSystemColorResolver(nullptr);
    EXPECT_EQ(ColorToRGB(clWindow), 0xFFFFFF);
}

TEST(UConvert, CopySubListCopiesEverySlot) {
    TSubList a;
    a.line = 3;
    a.start = 17;
    a.chosen = 1;
    // The count says 2, yet slots at index 254 are filled, so a copy that stopped at the count
    // would fail.
    a.count = 2;
    a.renderings[0] = {"word", 5, 0};
    a.renderings[254] = {"last", 1, 254};
    a.links[254] = {99, 32};
    a.order[254] = 7;
    TSubList b;
    // The stale text sits in a slot that is empty in a, so the copy has to overwrite with empty
    // values too.
    b.renderings[10].text = "stale";
    CopySubList(a, b);
    EXPECT_EQ(b, a);
    EXPECT_EQ(b.renderings[254].text, "last");
    EXPECT_EQ(b.renderings[10].text, "");
}
