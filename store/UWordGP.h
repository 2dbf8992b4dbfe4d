#pragma once
// One translation as a word-number text: a dictionary of every word form
// (".WI1" lengths, ".WI2" offsets of every hundredth word, ".wgp" the words run
// together) and a stream of 16-bit word numbers with verse markers (".GD").
// The object is also a cursor (Position, NextVerse, Ref) shared by every user:
// callers position it before they read.
#include "platform/core/Checked.h"
#include "store/UTypes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vlk {

inline constexpr std::int32_t kMaxDictionaryWords = 64001; // words 0..64000
inline constexpr std::int32_t kMaxWI2Entries = 641;
inline constexpr std::int32_t kMaxVerseWords = 1024;
inline constexpr std::int32_t kMaxVerseHits = 101;
inline constexpr std::int32_t kMaxPunctWords = 51;
inline constexpr std::int32_t kGDSeekWindow = 2048;
inline constexpr std::int32_t kGDVerseWindow = 1024;
inline constexpr std::int32_t kGDBackWindow = 100;

// Character sets of the verse assembly (8-bit codes).
bool IsPunctChar(unsigned char c);     // a one-character word of these is a punctuation word
bool IsNoBlankBefore(unsigned char c); // a word starting with one joins the word before
bool IsNoBlankAfter(unsigned char c);  // a word ending with one joins the word after

class TWordGP {
public:
    TWordGP();

    std::string Name; // base name of the files
    std::string Dir;  // the translation folder

    // Reads the dictionary and the word-number stream. False (nothing shown)
    // when ".WI1", ".WI2" or ".wgp" is missing, false when ".GD" cannot be read.
    // A damaged dictionary still loads: LoadErrors counts what was wrong, and
    // words it cannot give read as damage (see ReadVerseText).
    bool init();
    std::int32_t LoadErrors = 0;

    // The stream is held in memory; "closed" means the translation gives no text
    // until it is opened (read) again. Returns GDOpen.
    bool OpenCloseGD();
    bool GDOpen = false;

    std::int32_t Position = 0; // record index of the stream
    std::uint16_t CurWord = 0;
    // After ReadVerseText the verse that follows; writing seeks verse v forward
    // from Position without regard to chapters (Position ends on the marker, or on
    // the last record when there is none).
    std::uint16_t NextVerse() const { return nextVerse_; }
    void SetNextVerse(std::uint16_t v);
    std::uint16_t VerseBuf = 0;
    std::int16_t Lastverse = 0;
    std::uint16_t TextEnd = 0;
    std::uint16_t TextPos = 0;
    // 0 after a NextVerse write; 1 when a seek failed to find its verse in its
    // chapter or a read met damaged data (a code past the dictionary, a word the
    // dictionary cannot give).
    std::uint8_t Error = 0;

    TVerseRef Ref;     // the verse SeekVerse looks for; ReadVerseText moves it on
    TVerseRef RefRead; // copy taken at the last seek or read

    std::string WgpText;
    std::vector<std::uint8_t> WI1;
    std::vector<std::int32_t> WI2;
    std::string RawText;
    std::string VerseText;
    // Length of each word of the verse just read, the first word in slot 1
    // (wide enough for a 255-byte word wrapped as a hit).
    BoundedArray<std::uint16_t, 0, kMaxVerseWords> WordLens;
    std::uint16_t RawLen = 0;
    std::uint16_t TextLen = 0;
    std::int32_t GDLast = -1;        // index of the last record
    std::vector<std::uint16_t> GD;   // the whole stream while open
    std::int32_t WordCount = 0;      // entries of ".WI1"
    std::int32_t WI2Count = 0;       // entries of ".WI2"
    std::uint8_t TextNo = 0;         // 1..10: CalcPos[TextNo]; compared with the last search's text
    BoundedArray<std::int32_t, 0, kMaxPunctWords - 1> PunctWords;
    std::int32_t PunctLast = -1;
    bool VerseExist = false;
    BoundedArray<std::int32_t, 0, kMaxVerseHits - 1> Hits;
    std::int32_t HitCount = 0;

    // 1-based offset of word n in WgpText; 0 when the dictionary cannot give it
    // (n past the dictionary, ".WI2" too short, offsets out of the text).
    std::int32_t WordOffset(std::int32_t n) const;
    // The word's bytes; empty when WordOffset gives 0.
    std::string GetWord(std::int32_t n) const;
    // True when n is a word number this dictionary holds.
    bool IsWord(std::int32_t n) const { return n >= 0 && n < WordCount; }

    // Finds the verse of Ref: false (Position unchanged) when the book is not in
    // the translation. The seek stays inside Ref's chapter: a verse the chapter
    // lacks leaves Position on the chapter's first verse marker and Error 1.
    bool SeekVerse();
    // Ref's verse from the current chapter of CalcPos[TextNo]: Position := the
    // chapter start, then the verse's marker before the next chapter starts.
    // Returns false (Position on the chapter's first marker, Error 1) when the
    // chapter lacks the verse.
    bool SeekVerseInChapter(std::int16_t verse);

    // Exact verse lookup, for everything that shows, prints or exports this
    // text's verse beside another text's verse: the position of the marker of
    // ref's verse when the text holds that book, chapter and verse; -1 when it
    // lacks any of them. SeekVerse, made for going to a passage, falls back to
    // the chapter's first verse instead, and a chapter the text lacks would
    // even take the verse from the last chapter of its table.
    std::int32_t HeldVersePos(const TVerseRef& ref) const;
    // The marker of the first verse the text holds at or after ref, its
    // chapters taken in the order of its table; -1 when none follows or the
    // text lacks ref's book.
    std::int32_t HeldVersePosFrom(const TVerseRef& ref) const;
    // SeekVerse without the fall-back: true with Position on the marker of
    // Ref's verse and RefRead := Ref when the text holds it; false, Position
    // unchanged, when it does not.
    bool SeekHeldVerse();

    // Reads the verse at Position into VerseText and moves on to the next verse.
    // True means Position does not stand on a verse marker (nothing assembled);
    // false after a verse was read, or when there is nothing to read.
    bool ReadVerseText();

    // Position back to the nearest verse marker at or before it (at most 99
    // records back); NextVerse := its verse, 65535 when there is none.
    void StepBackToVerse();

    // Steps over |count| verse markers from p inside one window of 2048 records
    // (a marker at p does not count). Returns the last marker met with its
    // verse-part character and verse; p, ' ' and -1 when none. Forward at the
    // last record: clampAtEnd gives GDLast, otherwise the last marker before it.
    std::int32_t FindVerseMarker(std::int32_t p, std::int32_t count, bool clampAtEnd, char& part,
                                 std::int16_t& verse) const;

    // The record at i, 0 outside the stream.
    std::uint16_t Record(std::int32_t i) const {
        return i >= 0 && i <= GDLast && static_cast<std::size_t>(i) < GD.size()
                   ? GD[static_cast<std::size_t>(i)]
                   : 0;
    }

private:
    bool ReadGD();
    std::string WordOrDamage(std::uint16_t code);
    std::uint16_t nextVerse_ = 0;
};

// The loaded translations; the application owns them. An empty slot is nullptr.
extern BoundedArray<TWordGP*, 1, 10> WordGP;

} // namespace vlk
