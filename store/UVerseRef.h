#pragma once
// Verse references: reading them from text, copying and printing them, and the
// conversions between a reference and a position of text n (0 the original
// text's word stream, 1..10 a translation's word-number stream). The
// conversions move the current book and chapter of the versification they use
// (and the cursor of the translation) as a side effect.
#include "store/UTypes.h"
#include "store/cCalcPos.h"
#include "store/cIndexPos.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace vlk {

class TintLin;

// Passage texts may come from other programs: none of the readers below
// raises. They return false ("not a passage") and leave ref as it was when a
// number does not read, a chapter lies outside 0..255, a verse outside the
// signed 16-bit range, or a book code is in none of the loaded book tables.

// BookCode := the first three characters of the book text (case kept);
// Chapter and Verse := the values of their texts, 1 when a text is empty.
bool ParseRefFields(const tbcvs& key, TVerseRef& ref);
// "JHN 3:16" or "JHN3:16": MAT 1:1 first; a text of more than three
// characters gives the upper-cased code; a ":" after the fourth character gives
// the chapter (the characters from the fourth up to it, blanks before allowed)
// and the verse (its leading digits, 1 when none).
bool ParseRef(std::string_view text, TVerseRef& ref);
// "JHN.3:16": as ParseRef, but only when the first "." is the fourth character;
// the chapter is the characters from the fifth up to the ":", the verse all
// characters after it.
bool ParseRefDots(std::string_view text, TVerseRef& ref);
// The value of the digits the text starts with; 1 when it starts with none
// (saturates at the 32-bit maximum).
std::int32_t LeadingNumber(std::string_view text);
// True when the code (any case) is a book code of a loaded versification.
bool IsKnownBookCode(std::string_view code);

// Index of the book with this code (any case) in the table, 0 when none.
std::int32_t BookIndex(const TCalcpos& cp, std::string_view code);
// Index of the table's record of that book and chapter, -1 when none.
std::int32_t ChapterIndex(const TCalcpos& cp, std::int32_t book, std::int32_t chapter);

// A copy for the passage viewer: "LUC" becomes "LUK".
TVerseRef CopyRef(const TVerseRef& src);

// The verse marker of ref in text n. A book the versification lacks gives its
// book 1, a chapter it lacks its last chapter; a verse the chapter lacks gives
// the chapter's first verse marker (never one of a later chapter). 0 when text
// n is not loaded.
std::int32_t RefToPos(int n, const TVerseRef& ref);
std::int32_t RefToPosTrans(int n, const TVerseRef& ref);
// The verse marker a range ending at ref ends on, in text n (callers step one
// verse on from it). A verse the chapter holds: RefToPos's marker. A verse the
// chapter lacks: the chapter's last verse before it, so that a range typed to
// ROM 16:27 over a Romans ending at 16:24 keeps 16:2-24 (RefToPos's first
// verse of the chapter is right for going to a passage, not for an end). A
// chapter the book lacks: the last verse of the book's last chapter before it.
// With nothing before it in its chapter or book, or a book the text lacks,
// RefToPos's marker. Range starts keep RefToPos.
std::int32_t RangeEndToPos(int n, const TVerseRef& ref);
// Book and chapter of the chapter holding p, verse (and for text 0 the verse
// part) of the nearest marker at or before p; verse -1 when there is none
// within reach. Translation references always carry a blank verse part.
TVerseRef PosToRef(int n, std::int32_t p);
// Book fields and chapter of p; Verse and VersePart of ref are kept.
void PosToRefNoVerse(int n, std::int32_t p, TVerseRef& ref);
// Whether the original text holds ref: its book, that chapter and a verse
// marker of ref's verse inside the chapter (the verse part is not compared).
// Unlike RefToPos, which falls back to another verse for going somewhere,
// this is the test for a passage asked for by name. Moves no cursor.
bool TextHoldsVerse(const TintLin& text, const TVerseRef& ref);
// Book name, " ", chapter and verse each right-aligned in three places: "John  12:  7".
std::string RefTextLong(int n, const TVerseRef& ref);

// Verse number through the whole Bible: MAT 1:1 is 1, the New Testament
// follows in table order; chapters before MAT 1 count on from 7958. 0 when the
// table has no MAT 1, or lacks the reference's book, chapter or verse (a verse
// outside 1 .. the chapter's verse count).
std::int32_t AbsVerseNumber(const TVerseRef& ref, const TCalcpos& versification);
// On the reference versification: AbsVerseVersification when one is installed
// (keys of verse-note files must not change when translations come and go),
// else translation 1's; 0 when neither exists.
std::int32_t AbsVerseNumber(const TVerseRef& ref);
extern TCalcpos* AbsVerseVersification;

} // namespace vlk
