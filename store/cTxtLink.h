#pragma once
// Text links: per verse, character spans of a translation's verse text (side A)
// tied to words of the original text (side B) under a link id. One TTxtLink
// holds one translation's links and reads and writes its ".tlk" file; the
// holder keeps, per translation slot, the text-data reader and the links.
#include "cIndexPos.h"
#include "cTxtData.h"
#include "UTypes.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vlk {

// "No link": the id fields are signed 16-bit, and the file and the old
// interfaces spell this value as its unsigned pattern 65535.
constexpr std::int16_t kNoLinkId = -1;
constexpr std::uint16_t kNoLinkPattern = 65535;
constexpr std::int16_t kMaxLinkId = 999;
// Cross-verse markers: id d - 100 for an offset d of -9..9 verses.
constexpr std::int16_t kMinMarkerId = -109;
constexpr std::int16_t kMaxMarkerId = -91;

inline bool IsLinkId(std::int32_t id) { return id >= 1 && id <= kMaxLinkId; }
inline bool IsMarkerId(std::int32_t id) { return id >= kMinMarkerId && id <= kMaxMarkerId; }

struct TLinkInfo {
    std::int16_t Id = kNoLinkId;
    std::int32_t Verse = -1;     // verse item in the translation's text-data index
    std::int32_t FirstWord = 0;  // stream position of the verse's first original word
    bool operator==(const TLinkInfo&) const = default;
};

// Side A: a character span (1-based start) of the verse's translation text.
struct TLinkSpan {
    std::int16_t Id = 0, Start = 0, Len = 0;
    bool operator==(const TLinkSpan&) const = default;
};

// Side B: an original word, relative to the verse's first word.
struct TLinkWord {
    std::int16_t Id = 0, Word = 0;
    bool operator==(const TLinkWord&) const = default;
};

enum class TLinkLoad { Ok, Missing, Damaged, NoFirstVerse };

class TTxtLink {
public:
    static constexpr std::int16_t TagHeaderRec = 1000;
    static constexpr std::int16_t TagXml = 1100;
    static constexpr std::int16_t TagAStarts = 5100;
    static constexpr std::int16_t TagAEntries = 5110;
    static constexpr std::int16_t TagBStarts = 5200;
    static constexpr std::int16_t TagBEntries = 5210;
    static constexpr std::int32_t HeaderRecSize = 40;

    std::int32_t Index = 0;
    std::string Dir, FileName;
    TtxtData* Data = nullptr; // the slot's text data (owned by the holder)
    TLinkInfo CurVerse, NewLink, ActiveLink;
    TLinkSpan SelSpan;
    TLinkWord SelWord;
    std::vector<TLinkSpan> AEntries;
    std::int32_t ALast = -1;
    std::vector<std::int32_t> AStarts;
    std::int32_t FirstVerse = -1;
    std::vector<TLinkWord> BEntries;
    std::int32_t BLast = -1;
    std::vector<std::int32_t> BStarts;
    std::array<std::uint8_t, 1000> UsedIds{};
    std::string HeaderRec = std::string(HeaderRecSize, '\0');
    std::string XmlText;       // the XML part as read
    std::u16string XmlSource;  // the XML part to write
    // Set by every edit; cleared by Load and Save.
    bool Modified = false;
    // The link under the pointer, and the cross-verse link and word it leads to.
    TLinkInfo ShownLink, CrossLink;
    TLinkWord CrossWord;
    // Lines for the text-link editor's message list.
    std::function<void(const std::string&)> EditorMessage;

    // Reads Dir + FileName whole and takes its tables only when every check
    // passes; on any refusal nothing of the object changes.
    TLinkLoad Load();
    // Writes the whole file at once; false (file untouched) when it fails.
    bool Save();
    // Empty tables covering every verse from MAT 1:1 of the text data; false
    // when the text data has no MAT 1:1.
    bool InitEmpty();

    // Relative verse index of info within both starts tables, or -1.
    std::int32_t RelVerse(const TLinkInfo& info) const;

    // ---- lookups (kNoLinkId when nothing is found unless said otherwise) ----
    // The span holding the 1-based position (Start <= pos <= Start + Len).
    TLinkSpan FindTransSpan(const TLinkInfo& info, std::int32_t pos) const;
    std::int16_t FindIntWordRel(const TLinkInfo& info, std::int32_t wordPos) const;
    std::int16_t FindIntWord(const TLinkInfo& info, std::int32_t relWord) const;
    bool HasIdA(const TLinkInfo& info, std::int16_t id) const;
    bool HasIdB(const TLinkInfo& info, std::int16_t id) const;
    // 0 when none.
    std::int16_t FindSpanCover(const TLinkInfo& info, const TLinkSpan& span) const;
    std::int16_t FindWord(const TLinkInfo& info, const TLinkWord& word) const;

    // ---- edits ----
    void NewLinkId(const TLinkInfo& info);
    void PurgeUnpaired(const TLinkInfo& info);
    void AddTransSpan(std::string_view text, std::int32_t pos);
    void AddIntWordNew(std::int32_t wordPos);
    void AddIntWordAct(std::int32_t wordPos);
    void RemoveTransSpan();
    void RemoveIntWord();
    void ClearVerseSpans();
    // Low level; false when the verse lies outside the tables.
    bool InsertA(const TLinkInfo& info, const TLinkSpan& entry);
    bool InsertB(const TLinkInfo& info, const TLinkWord& entry);
    void DeleteA(std::int32_t i); // entry i of CurVerse's verse
    void DeleteB(std::int32_t i);
    void MergeSpans(std::string_view text);
    // The word around a 1-based position, markup passed over; first > last when empty.
    static std::pair<std::int32_t, std::int32_t> WordSpan(std::string_view text, std::int32_t pos);

private:
    bool ValidRel(std::int32_t rel, const std::vector<std::int32_t>& starts) const;
    void DeleteAIn(std::int32_t rel, std::int32_t i);
    void DeleteBIn(std::int32_t rel, std::int32_t i);
    void MergeSpansIn(std::int32_t rel, std::string_view text);
    bool AddWord(const TLinkInfo& link, std::int32_t wordPos);
    void Message(const std::string& line) const;
    std::int32_t VersesFromFirst() const;
};

// Text-data keys for references and back. Luke is read as "LUK" from the book
// table, while a text-data index may key it "LUC".
tbcvs RefToTxtKey(const Tindexpos& index, const TVerseRef& ref);
// The verse item of key, or -1 unless the index holds exactly that verse.
std::int32_t LocateTxtKey(Tindexpos& index, const tbcvs& key);
// The key of verse item v (the working cursor moves there).
tbcvs TxtKeyAt(Tindexpos& index, std::int32_t v);

class TTxtLinkSet {
public:
    std::string Dir;      // ends in "/"
    std::string SetName;
    std::vector<std::unique_ptr<TtxtData>> TxtData;
    std::vector<std::unique_ptr<TTxtLink>> TxtLinks;
    std::vector<std::string> FileNames;
    std::int32_t FileCount = 0;
    // Link files refused as damaged, each reported once.
    std::vector<std::string> RefusedFiles;
    std::function<void(const std::string&)> EditorMessage;
    // Called before SetFiles changes the folder or any name, while the old
    // link sets are still there (the link editor offers changed ones for saving).
    std::function<void()> BeforeNamesChange;

    // Sizes the slots to names.size() (keeping objects of unchanged names).
    void SetFiles(const std::string& dir, const std::string& setName, std::vector<std::string> names);
    // StripExtension(FileNames[i]) + "_" + SetName + ".tlk"; empty for an unnamed slot.
    std::string LinkFileName(std::int32_t i) const;
    // Loads slot i's text data when needed and its links when present; never
    // keeps links of another file or of replaced text data.
    void OpenTextLinks(std::int32_t i);
    // Slot i's text data, opened and loaded when needed; nullptr when it cannot be read.
    TtxtData* OpenTextData(std::int32_t i);
    TtxtData* DataAt(std::int32_t i) const;
    TTxtLink* LinksAt(std::int32_t i) const;
    bool WasRefused(const std::string& fileName) const;
    // Puts fileName on the refused list and reports it, once per name.
    void Refuse(const std::string& fileName, TLinkLoad why);
};

// Created by the application at start-up and owned by it.
extern TTxtLinkSet* TextLinkSet;

} // namespace vlk
