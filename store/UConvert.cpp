/*
 * Converts words between their stored, displayed and typed forms, and reads numbers, stream codes,
 * name parts and colours. Shape is the shared path for display words, in bytes and in UTF-16: it
 * either transliterates or sets the final sigma, and TranslitToFontLetters goes the other way for
 * typed input. NextStrongNumber scans a text through NextWordAt, ExtractStrongDigits and
 * DigitsValue, with the caller's 1-based position carrying the progress from call to call.
 * BlendColor resolves both colours through ColorToRGB before mixing them. The one state kept
 * between calls is the system colour resolver, which SetSystemColorResolver replaces and
 * ColorToRGB consults, with the fixed table as fallback.
 */
#include "store/UConvert.h"

#include "platform/core/Numeric.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <type_traits>

namespace vlk {

namespace {

// Tests for ASCII digits only, without the locale, so it takes bytes above 127 and UTF-16 units
// alike.
template <typename Ch>
bool IsDigit(Ch c) { return c >= Ch('0') && c <= Ch('9'); }

// Latin group of a font letter, or nullptr when the letter stays.
const char* GreekGroup(char16_t c) {
    switch (c) {
    case u'c': return "ch";
    case u'f': return "ph";
    case u'h': return "E";
    case u'q': return "th";
    case u'w': return "O";
    case u'y': return "ps";
    default: return nullptr;
    }
}

// Both cases of a letter give the same group ("K" and "k" both "k"), so the way back through
// TranslitToFontLetters cannot restore the capital form.
const char* HebrewGroup(char16_t c) {
    switch (c) {
    case u'h': return "th";
    case u'w': return "sh";
    case u'y': case u'Y': return "tz";
    case u'k': case u'K': return "k";
    case u'm': case u'M': return "m";
    case u'n': case u'N': return "n";
    case u'p': case u'P': return "ph";
    case u'x': return "ch";
    default: return nullptr;
    }
}

// Index of the ">" closing a tag opened at i, or npos when it is not closed.
template <typename S>
std::size_t TagEnd(const S& s, std::size_t i) {
    return s.find(typename S::value_type('>'), i + 1);
}

// Copies closed tags whole and replaces the letters between them: for Greek, "<i>qeos</i>" gives
// "<i>theos</i>". An unclosed "<" is copied as a plain character and the letters after it are
// still replaced.
template <typename S>
S Transliterate(const S& word, bool hebrew) {
    using Ch = typename S::value_type;
    S out;
    // No group is longer than two letters, so twice the size is an upper bound and the output
    // never has to grow.
    out.reserve(word.size() * 2);
    for (std::size_t i = 0; i < word.size(); ++i) {
        Ch c = word[i];
        if (c == Ch('<')) {
            std::size_t e = TagEnd(word, i);
            if (e != S::npos) {
                out.append(word, i, e - i + 1);
                i = e;
                continue;
            }
        }
        // The step through the unsigned type matters where char is signed: byte 0xE9 must become
        // 0x00E9, not the sign-extended 0xFFE9.
        const char* g = hebrew ? HebrewGroup(static_cast<char16_t>(static_cast<std::make_unsigned_t<Ch>>(c)))
                               : GreekGroup(static_cast<char16_t>(static_cast<std::make_unsigned_t<Ch>>(c)));
        if (!g) {
            out.push_back(c);
            continue;
        }
        for (; *g; ++g) out.push_back(Ch(*g));
    }
    return out;
}

// The last character outside markup becomes the final sigma when it is "s".
template <typename S>
void FinalSigma(S& word) {
    using Ch = typename S::value_type;
    // i stands one past the character under test. In "logos</i>" the ">" sends i from 9 back to 5,
    // the place of "<", so the next character tested is the "s" at 4, which becomes "V".
    std::size_t i = word.size();
    while (i > 0) {
        Ch c = word[i - 1];
        if (c == Ch('>')) {
            // The guard keeps i - 2 from wrapping round when ">" is the first character. A ">"
            // with no "<" before it counts as the last letter, and the word stays as it is.
            std::size_t open = i >= 2 ? word.rfind(Ch('<'), i - 2) : S::npos;
            if (open != S::npos) {
                i = open;
                continue;
            }
        }
        if (c == Ch('s')) word[i - 1] = Ch('V');
        return;
    }
}

// Transliteration is Latin text, so the final-sigma font letter has no place in
// it: with both flags the stored word is transliterated and nothing else.
template <typename S>
void Shape(S& word, const TViewOptions& o) {
    if (o.translit) word = Transliterate(word, o.Hebrew);
    else if (!o.Hebrew && o.ModernGreek) FinalSigma(word);
}

// Expects digits only; an empty run gives 0. The limit is tested after each digit, so v stays far
// below overflow however long the run is, and too large a number gives the 32-bit maximum.
std::int32_t DigitsValue(std::string_view digits) {
    long long v = 0;
    for (char c : digits) {
        v = v * 10 + (c - '0');
        if (v > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    }
    return static_cast<std::int32_t>(v);
}

// A tab is not a separator here, so it stays part of a word.
bool IsWordSeparator(char c) { return c == '\n' || c == '\r' || c == ' ' || c == '/'; }

} // namespace

void ShapeOriginalWord(std::string& word, const TViewOptions& options) { Shape(word, options); }
void ShapeOriginalWordW(std::u16string& word, const TViewOptions& options) { Shape(word, options); }

void TranslitToFontLetters(std::string& word, const TViewOptions& o) {
    std::string out;
    out.reserve(word.size());
    if (o.Hebrew) {
        if (!o.translit) return;
        // At each position a two-letter group is tried before the single letter, and a match
        // consumes both: "sh" becomes "w", not "s" and "h". Letters outside a group are copied.
        for (std::size_t i = 0; i < word.size(); ++i) {
            if (i + 1 < word.size()) {
                std::string_view g(word.data() + i, 2);
                char f = g == "ch" ? 'x' : g == "ph" ? 'p' : g == "tz" ? 'y' : g == "sh" ? 'w' : g == "th" ? 'h' : 0;
                if (f) {
                    out.push_back(f);
                    ++i;
                    continue;
                }
            }
            out.push_back(word[i]);
        }
        word = std::move(out);
        return;
    }
    // Done before the translit test, so it applies with and without transliteration. Only the very
    // last byte is looked at; unlike FinalSigma, this does not step back over markup.
    if (o.ModernGreek && !word.empty() && word.back() == 'V') word.back() = 's';
    if (!o.translit) return;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (i + 1 < word.size()) {
            std::string_view g(word.data() + i, 2);
            char f = g == "th" ? 'q' : g == "ph" ? 'f' : g == "ps" ? 'y' : g == "ch" ? 'c' : 0;
            if (f) {
                out.push_back(f);
                ++i;
                continue;
            }
        }
        // The one-letter groups come last, after the pairs have had their chance: "phOs" gives
        // "fws".
        char c = word[i];
        out.push_back(c == 'E' ? 'h' : c == 'O' ? 'w' : c);
    }
    word = std::move(out);
}

std::string StrongLabel(std::int32_t n, const TViewOptions& options) {
    return (options.Hebrew ? "H" : "G") + std::to_string(n);
}

// Works on the first unbroken run of digits, "G" and "H", which must be one letter followed by
// digits only. The whole text is replaced, not just the run: "see G0012 x" stepped by 1 becomes
// "G13", without the leading zeros.
std::int32_t StepStrongNumber(std::string& text, std::int32_t delta) {
    auto inRun = [](char c) { return IsDigit(c) || c == 'G' || c == 'H'; };
    auto first = std::find_if(text.begin(), text.end(), inRun);
    auto last = std::find_if_not(first, text.end(), inRun);
    std::string_view run(text.data() + (first - text.begin()), static_cast<std::size_t>(last - first));
    // A text without such a run gives an empty view, which the size test turns away before run[0]
    // is read.
    if (run.size() < 2 || (run[0] != 'G' && run[0] != 'H')) return 0;
    std::string_view rest = run.substr(1);
    if (!std::all_of(rest.begin(), rest.end(), IsDigit<char>)) return 0;
    // Past 32 bits it is no number the old conversion would have accepted.
    if (rest.size() > 10) return 0;
    long long v = 0;
    for (char c : rest) v = v * 10 + (c - '0');
    if (v > std::numeric_limits<std::int32_t>::max()) return 0;
    // The sum is taken in 64 bits, so a large delta cannot overflow before the clamp. Stepping
    // "G5" by -10 writes "G0" and returns 0, the same value as for a text left alone.
    long long n = std::clamp<long long>(v + delta, 0, 9999);
    // run still points into text; this works because the right side is built as a separate string
    // before text is assigned.
    text = std::string(1, run[0]) + std::to_string(n);
    return static_cast<std::int32_t>(n);
}

// A position below 1 counts as 1. On "G12 /H7" the first call returns "G12" and sets the position
// to 4, the second returns "H7" and sets it to 8, and further calls return an empty word and stay
// at 8.
std::string NextWordAt(std::int32_t& position1, const std::string& text) {
    const long long len = static_cast<long long>(text.size());
    long long i = position1 < 1 ? 0 : static_cast<long long>(position1) - 1; // 0-based
    while (i < len && IsWordSeparator(text[static_cast<std::size_t>(i)])) ++i;
    long long start = i;
    while (i < len && !IsWordSeparator(text[static_cast<std::size_t>(i)])) ++i;
    position1 = static_cast<std::int32_t>(std::min<long long>(i + 1, std::numeric_limits<std::int32_t>::max()));
    // Must come before substr, which throws when the start lies beyond the end, as it can with a
    // position far past the text.
    if (start >= len) return {};
    return text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start));
}

std::string ExtractStrongDigits(const std::string& word, char& letter) {
    auto first = std::find_if(word.begin(), word.end(), IsDigit<char>);
    auto last = std::find_if_not(first, word.end(), IsDigit<char>);
    letter = 'G';
    // first[-1] exists only when the digits do not open the word. The test against end keeps a
    // word without digits, such as "GH", from reporting "H".
    if (first != word.begin() && first != word.end() && (first[-1] == 'H' || first[-1] == 'h')) letter = 'H';
    return std::string(first, last);
}

// The loop ends because a non-empty word moves position1 forward and an empty one means the text
// is used up. With "foo H430", "foo" is passed over and 430 is returned with letter 'H'. If no
// word is left at all, letter keeps the caller's value.
std::int32_t NextStrongNumber(std::int32_t& position1, const std::string& text, char& letter) {
    for (;;) {
        std::string w = NextWordAt(position1, text);
        if (w.empty()) return -1;
        std::string digits = ExtractStrongDigits(w, letter);
        if (!digits.empty()) return DigitsValue(digits);
    }
}

// Only the first character decides: "12ab" stays, while "ab12" becomes "21ba".
void ReverseUnlessNumeric(std::string& text) {
    if (text.empty() || IsDigit(text[0])) return;
    std::reverse(text.begin(), text.end());
}

void ReverseUnlessNumericW(std::u16string& text) {
    if (text.empty() || IsDigit(text[0])) return;
    std::reverse(text.begin(), text.end());
    // Put reversed surrogate pairs back in order.
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        char16_t a = text[i], b = text[i + 1];
        // After the reversal a pair stands low half first, so that order marks one to be swapped
        // back.
        if (a >= 0xDC00 && a <= 0xDFFF && b >= 0xD800 && b <= 0xDBFF) {
            std::swap(text[i], text[i + 1]);
            // Steps over the restored pair, so that its low half is not matched with a high half
            // that follows.
            ++i;
        }
    }
}

// Builds the result in one pass that compares each character with the last one kept: "  a,, b**"
// becomes "a b*".
void NormalizeSearchWord(std::u16string& word, bool stripMarkup) {
    std::u16string out;
    std::size_t i = 0;
    while (i < word.size() && word[i] == u' ') ++i;
    for (; i < word.size(); ++i) {
        char16_t c = word[i];
        if (stripMarkup && c == u'<') {
            std::size_t e = word.find(u'>', i + 1);
            // An unclosed "<" ends the word here and the rest is dropped, whereas StripTags keeps
            // it.
            if (e == std::u16string::npos) break;
            i = e;
            continue;
        }
        // The comma is turned into a blank before the repeat test, so a comma next to a blank
        // leaves just one blank.
        if (c == u',') c = u' ';
        if ((c == u' ' || c == u'*') && !out.empty() && out.back() == c) continue;
        out.push_back(c);
    }
    // Runs are already collapsed, so there is at most one final blank to remove.
    if (!out.empty() && out.back() == u' ') out.pop_back();
    if (out.size() > 255) out.resize(255);
    word = std::move(out);
}

// 65000 itself gives 0, and the largest 16-bit code, 65535, gives 535.
std::int32_t VerseMarkerNumber(std::uint16_t code) {
    return code >= 65000 ? static_cast<std::int32_t>(code) - 65000 : -1;
}

// For example, 0x4061 sets flag14, clears flag13 and returns 'a'.
char DecodeVersePart(std::uint16_t companion, bool& flag14, bool& flag13) {
    flag14 = (companion & 0x4000) != 0;
    flag13 = (companion & 0x2000) != 0;
    char c = static_cast<char>(companion & 0xFF);
    return c == 0 ? ' ' : c;
}

std::int32_t SpecialCodeIndex(std::uint16_t code) {
    return code >= 64001 && code <= 64003 ? static_cast<std::int32_t>(code) - 64001 : -1;
}

// bit serves directly as an index into BitMask, so the caller must keep it within 0..31. Cutting
// word to 16 bits before the comparison is what makes the upper bits test false.
bool TestBit(std::uint32_t word, std::int32_t bit) {
    auto mask = static_cast<std::uint32_t>(BitMask[bit]);
    return ((word & 0xFFFFu) & mask) == mask;
}

std::string TrimSpaces(std::string_view text) {
    if (text.empty()) return {};
    std::size_t b = text.find_first_not_of(' ');
    if (b == std::string_view::npos) return " ";
    // Cannot fail, because a character other than a blank was found just above.
    std::size_t e = text.find_last_not_of(' ');
    return std::string(text.substr(b, e - b + 1));
}

std::string StripTags(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '<') {
            std::size_t e = text.find('>', i + 1);
            if (e == std::string_view::npos) {
                // Takes the whole tail at once, so "a<b>c<d" gives "ac<d".
                out.append(text.substr(i));
                break;
            }
            i = e;
            continue;
        }
        out.push_back(text[i]);
    }
    return out;
}

std::u16string StripIndentAfterTags(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    bool skipping = true;
    for (char16_t c : text) {
        if (skipping && (c == u' ' || c == u'\t')) continue;
        if (c == u'\r' || c == u'\n') {
            out.push_back(c);
            // Leaves skipping as it was. After "<p>" and a line break the indent of the next line
            // is therefore still dropped, while in "a", line break, "  b" the blanks stay.
            continue;
        }
        out.push_back(c);
        skipping = c == u'>';
    }
    return out;
}

std::string BracketsToItalicTags(std::string_view text) {
    const std::string open = "<" + std::string(MarkupOpenTags[1]) + ">";
    const std::string close = "<" + std::string(MarkupCloseTags[1]) + ">";
    std::string out;
    for (char c : text) {
        if (c == '<') out += open;
        else if (c == '>') out += close;
        else out.push_back(c);
        if (out.size() >= 255) break;
    }
    // A tag added just below the limit can carry the text past 255, so the cut is needed even
    // though the loop stops there.
    if (out.size() > 255) out.resize(255);
    return out;
}

// Removes doubled ampersands too: "a&&b" becomes "ab".
std::string StripAmpersands(std::string_view caption) {
    std::string out;
    for (char c : caption)
        if (c != '&') out.push_back(c);
    return out;
}

std::string StripOuterChars(std::string_view text) {
    // Keeps size() - 2 from wrapping round; texts of fewer than two characters give an empty one.
    if (text.size() < 2) return {};
    return std::string(text.substr(1, text.size() - 2));
}

// Reads up to the first character that does not fit: "  -12abc" gives -12, and a sign without
// digits gives 0.
std::int32_t StrValue(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    long long v = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        v = v * 10 + (text[i] - '0');
        // Holds v at one above the 32-bit maximum, 2147483648, which stops overflow on long input
        // yet still lets "-2147483648" come out exactly. A positive value is brought down by the
        // clamp below.
        if (v > 1LL + std::numeric_limits<std::int32_t>::max()) v = 1LL + std::numeric_limits<std::int32_t>::max();
    }
    if (negative) v = -v;
    return static_cast<std::int32_t>(std::clamp<long long>(v, std::numeric_limits<std::int32_t>::min(),
                                                           std::numeric_limits<std::int32_t>::max()));
}

std::string StripExtension(std::string_view name) {
    std::size_t p = name.find('.');
    return p == std::string_view::npos ? std::string() : std::string(name.substr(0, p));
}

// ext is given without its dot: "book" and "wl" make "book.wl".
std::string AddDefaultExtension(std::string_view name, std::string_view ext) {
    if (name.find('.') != std::string_view::npos) return std::string(name);
    return std::string(name) + "." + std::string(ext);
}

std::string EnsureTrailingSeparator(std::string_view path) {
    if (path.empty() || path.back() == '/') return std::string(path);
    return std::string(path) + "/";
}

// Splits "abc[12.x" into "abc" and "12". folder must not point into name or part, because name is
// assigned before the rest of folder is read.
void SplitBracketName(std::string_view folder, std::string& name, std::string& part) {
    std::size_t b = folder.find('[');
    if (b == std::string_view::npos) {
        name = std::string(folder);
        part.clear();
        return;
    }
    name = std::string(folder.substr(0, b));
    std::string_view rest = folder.substr(b + 1);
    // Without a "." find returns npos, and substr then takes everything that is left.
    part = std::string(rest.substr(0, rest.find('.')));
}

std::string VersionToText(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
    std::string s = std::to_string(a) + "." + std::to_string(b);
    // Widened so that the sum cannot overflow. For a sum above 0, c and d are not both 0, so at
    // most one of the two tests below adds text.
    if (static_cast<long long>(c) + d > 0) {
        if (d == 0) s += "." + std::to_string(c);
        if (c == 0) s += ".0." + std::to_string(d);
    }
    return s;
}

std::string VersionToTextB(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
    std::string s = std::to_string(a) + "." + std::to_string(b);
    if (static_cast<long long>(c) + d > 0) {
        if (d == 0) s += "." + std::to_string(c);
        if (c == 0) s += ".0";
    }
    return s;
}

// --- Colours

namespace {

// Red goes in the lowest byte: Bgr(0, 102, 204) is 0xCC6600. The parts are not masked, so each
// must lie in 0..255.
constexpr TColor Bgr(int r, int g, int b) { return r | (g << 8) | (b << 16); }

// The usual values of the system colours 0..30.
constexpr std::array<TColor, 31> kSystemColors = {
    Bgr(200, 200, 200), // 0 scroll bar
    Bgr(0, 0, 0),       // 1 desktop
    Bgr(153, 180, 209), // 2 active caption
    Bgr(191, 205, 219), // 3 inactive caption
    Bgr(240, 240, 240), // 4 menu
    Bgr(255, 255, 255), // 5 window
    Bgr(100, 100, 100), // 6 window frame
    Bgr(0, 0, 0),       // 7 menu text
    Bgr(0, 0, 0),       // 8 window text
    Bgr(0, 0, 0),       // 9 caption text
    Bgr(180, 180, 180), // 10 active border
    Bgr(244, 247, 252), // 11 inactive border
    Bgr(171, 171, 171), // 12 application workspace
    Bgr(51, 153, 255),  // 13 highlight
    Bgr(255, 255, 255), // 14 highlight text
    Bgr(240, 240, 240), // 15 button face
    Bgr(160, 160, 160), // 16 button shadow
    Bgr(109, 109, 109), // 17 gray text
    Bgr(0, 0, 0),       // 18 button text
    Bgr(67, 78, 84),    // 19 inactive caption text
    Bgr(255, 255, 255), // 20 button highlight
    Bgr(105, 105, 105), // 21 3D dark shadow
    Bgr(227, 227, 227), // 22 3D light
    Bgr(0, 0, 0),       // 23 info text
    Bgr(255, 255, 225), // 24 info background
    Bgr(0, 0, 0),       // 25 (none)
    Bgr(0, 102, 204),   // 26 hot light
    Bgr(185, 209, 234), // 27 gradient active caption
    Bgr(215, 228, 242), // 28 gradient inactive caption
    Bgr(51, 153, 255),  // 29 menu highlight
    Bgr(240, 240, 240), // 30 menu bar
};

// A static inside the function is built on first use, so a resolver can be set even while other
// globals are still being initialised.
TSystemColorResolver& Resolver() {
    static TSystemColorResolver r;
    return r;
}

int Channel(TColor c, int shift) { return (static_cast<std::uint32_t>(c) >> shift) & 0xFF; }

} // namespace

void SetSystemColorResolver(TSystemColorResolver resolver) { Resolver() = std::move(resolver); }

// An index outside the table gives 0, which is black.
TColor DefaultSystemColor(std::int32_t index) {
    if (index < 0 || index >= static_cast<std::int32_t>(kSystemColors.size())) return 0;
    return kSystemColors[static_cast<std::size_t>(index)];
}

// With the default table 0x8000000F has index 15, the button face, and gives 0xF0F0F0. Nothing is
// cached, so a newly set resolver counts from the next call.
TColor ColorToRGB(TColor color) {
    if ((static_cast<std::uint32_t>(color) & 0x80000000u) == 0) return color;
    std::int32_t index = static_cast<std::int32_t>(static_cast<std::uint32_t>(color) & 0xFF);
    // An empty std::function tests false; calling it would throw, hence the table in that case.
    TColor c = Resolver() ? Resolver()(index) : DefaultSystemColor(index);
    // Clears the top byte, so that the result cannot be taken for a system colour again.
    return static_cast<TColor>(static_cast<std::uint32_t>(c) & 0x00FFFFFFu);
}

TColor BlendColor(TColor first, TColor second, double ratio) {
    // Resolved first because the low byte of a system colour is an index, not a red channel.
    const TColor a = ColorToRGB(first), b = ColorToRGB(second);
    TColor out = 0;
    for (int shift : {0, 8, 16}) {
        const int ca = Channel(a, shift), cb = Channel(b, shift);
        // Ratio 0 gives the first colour and 1 the second; 100 and 200 at 0.25 give 125. If the
        // ratio makes v infinite or not a number, the channel of the first colour is kept. The
        // inner clamp to -1..256 keeps huge values within reach of the integer rounding.
        const double v = ca + (cb - ca) * ratio;
        // A ratio outside 0..1 must not spill into the neighbouring channel.
        const std::int64_t r = std::isfinite(v) ? std::clamp<std::int64_t>(RoundHalfEven(std::clamp(v, -1.0, 256.0)), 0, 255) : ca;
        out |= static_cast<TColor>(r << shift);
    }
    return out;
}

void CopySubList(const TSubList& source, TSubList& target) { target = source; }

} // namespace vlk
