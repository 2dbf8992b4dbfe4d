#pragma once
// Text and letter routines shared by the store, the views and the tools:
// original-language letters (final forms, transliteration), Strong's numbers,
// word-stream codes, small text, file-name and version helpers, colour blending.
//
// 8-bit texts are std::string (font encodings, kept as bytes); wide texts are
// std::u16string. Positions passed in and out are 1-based where the name says so.
#include "store/cIntLin.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace vlk {

// --- Original-language letters ----------------------------------------------

// Prepares a stored word for display: with transliteration each font letter
// becomes its Latin group (markup tags are left alone); otherwise, for Greek
// with modern letter forms, a final "s" outside markup becomes the final sigma "V".
void ShapeOriginalWord(std::string& word, const TViewOptions& options);
void ShapeOriginalWordW(std::u16string& word, const TViewOptions& options);
// The reverse for typed input: Latin groups to font letters, final "V" to "s".
void TranslitToFontLetters(std::string& word, const TViewOptions& options);

// --- Strong's numbers ----------------------------------------------------------

// "H" + n for a Hebrew text, else "G" + n.
std::string StrongLabel(std::int32_t n, const TViewOptions& options);
// Steps the number of a text such as "G123" by delta, kept within 0..9999; the
// text becomes the letter and the new number. Returns the new number, or 0 and
// leaves the text when it holds no such number.
std::int32_t StepStrongNumber(std::string& text, std::int32_t delta);
// Word after word from the 1-based position1 until one holds digits; returns
// their value (-1 when the text ends first). letter: 'H' when "H" or "h" stands
// before the digits, else 'G'.
std::int32_t NextStrongNumber(std::int32_t& position1, const std::string& text, char& letter);
// Skips line feeds, carriage returns, blanks and "/", then takes the characters
// up to the next of them; position1 ends after the word.
std::string NextWordAt(std::int32_t& position1, const std::string& text);
// The first run of decimal digits of the word (empty when none); letter as above.
std::string ExtractStrongDigits(const std::string& word, char& letter);

// --- Right-to-left and search words ---------------------------------------------

// Reverses the characters unless the text is empty or starts with a digit.
void ReverseUnlessNumeric(std::string& text);
// Wide form; a surrogate pair stays in its order.
void ReverseUnlessNumericW(std::u16string& text);

// Tidies a search word: leading blanks dropped, commas become blanks, runs of
// blanks and of "*" collapse to one, a final blank is dropped; with stripMarkup
// "<...>" sections go. The result holds at most 255 characters.
void NormalizeSearchWord(std::u16string& word, bool stripMarkup);
inline void NormalizeSearchWordB(std::u16string& word, bool stripMarkup) {
    NormalizeSearchWord(word, stripMarkup);
}

// --- Word-stream codes ------------------------------------------------------------

// code - 65000 for verse markers, else -1.
std::int32_t VerseMarkerNumber(std::uint16_t code);
// The verse part of a verse marker's companion word (its low byte; blank for 0);
// flag14 and flag13 report bits 14 and 13.
char DecodeVersePart(std::uint16_t companion, bool& flag14, bool& flag13);
// 0, 1, 2 for the mark codes 64001..64003, else -1.
std::int32_t SpecialCodeIndex(std::uint16_t code);
// Bit 0..31 set in the low 16 bits of word (always false for bits 16..31).
bool TestBit(std::uint32_t word, std::int32_t bit);

// --- Texts -------------------------------------------------------------------------

// Without the blanks (32 only) at both ends; blanks only give " ".
std::string TrimSpaces(std::string_view text);
// Every "<" ... ">" section removed; an unclosed "<" is kept with what follows.
std::string StripTags(std::string_view text);
// Tabs and blanks dropped at the start and after every ">" (line breaks in
// between are kept and do not end the indentation).
std::u16string StripIndentAfterTags(std::u16string_view text);
// "<" becomes "<i>", ">" becomes "</i>"; at most 255 characters.
std::string BracketsToItalicTags(std::string_view text);
std::string StripAmpersands(std::string_view caption);
// Without its first and last character.
std::string StripOuterChars(std::string_view text);
// Value of the number the text starts with (leading blanks and a sign allowed);
// 0 when there is none; clamped to the 32-bit range.
std::int32_t StrValue(std::string_view text);
inline std::int32_t StrValueB(std::string_view text) { return StrValue(text); }

// --- File names and folders -----------------------------------------------------------

// The part before the first "."; empty when there is no ".".
std::string StripExtension(std::string_view name);
// name + "." + ext when the name holds no ".", else the name.
std::string AddDefaultExtension(std::string_view name, std::string_view ext);
// The path with "/" appended unless it is empty or already ends with one.
std::string EnsureTrailingSeparator(std::string_view path);
// name: before the first "[" (all when none); part: after it up to the next "."
// (to the end when none; empty when there is no "[").
void SplitBracketName(std::string_view folder, std::string& name, std::string& part);

// --- Version texts ------------------------------------------------------------------

// a.b, then ".c" when only c is set, ".0.d" when only d is set; with both set
// only a.b, as the program has always shown it.
std::string VersionToText(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d);
// As above, but only d set gives a.b.0.
std::string VersionToTextB(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d);

// --- Colours ---------------------------------------------------------------------------

// Turns system colour index 0..30 (the low byte of a colour with the top bit
// set) into a plain 0x00BBGGRR value. The default is a fixed table of the usual
// system colours; the windows layer installs one that reads its palette.
using TSystemColorResolver = std::function<TColor(std::int32_t index)>;
void SetSystemColorResolver(TSystemColorResolver resolver); // empty: the default table
TColor DefaultSystemColor(std::int32_t index);
// A plain colour stays; a system colour is resolved.
TColor ColorToRGB(TColor color);
// Each channel first + (second - first) * ratio, rounded half to even, kept in 0..255.
TColor BlendColor(TColor first, TColor second, double ratio);

// --- Records -----------------------------------------------------------------------------

void CopySubList(const TSubList& source, TSubList& target);

} // namespace vlk
