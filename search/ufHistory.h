#pragma once
// The search history: translation queries as the user ran them, most recent
// first, shown in a drop-down under the search form's query edit and kept in
// the settings ("SearchHistory", keys "0".."9") from one run to the next.
//
// What is easy to get wrong:
// - Stored values are UTF-8; the limits of 50 and 255 count characters and a
//   cut never splits one.
// - A stored value that does not begin with "trn" is damaged: it is left out,
//   never turned into an entry that searches nothing.
// - The drop-down chooses on a click or on the release of any key, and hides
//   itself in any case.
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class QListWidget;

namespace vlk {

struct THistSrchItem {
    std::uint8_t TrnIndex = 0;  // position in the search form's translation list; its count when not loaded
    std::string Code;           // "trn": a translation query
    std::string TrnName;        // at most 50 characters
    std::string QueryText;      // as typed, at most 255 characters when read back
    bool operator==(const THistSrchItem&) const = default;
};

inline constexpr int kStoredHistoryEntries = 10;

// The first n characters of UTF-8 text (whole characters only).
std::string CutCharacters(const std::string& utf8, std::size_t n);
// Code + TrnName + "@" + QueryText.
std::string EncodeHistoryItem(const THistSrchItem& item);
// The stored form back; false for a value whose first three characters are not "trn".
bool DecodeHistoryItem(const std::string& value, THistSrchItem& item);

// Entries from the stored keys in key order; empty values are passed over and
// the keys of damaged ones collected.
std::vector<THistSrchItem> DecodeHistory(const std::vector<std::pair<std::string, std::string>>& stored,
                                         std::vector<std::string>& damagedKeys);
// The message naming damaged keys: "Search history: entries 1, 3 could not be read and were left out."
std::string DamagedHistoryMessage(const std::vector<std::string>& keys);
// New entries go on top; an entry with the same name and query stays where it is. True when added.
bool AddHistoryItem(std::vector<THistSrchItem>& items, const THistSrchItem& item);
// What the settings writer stores: the first ten entries, encoded.
std::vector<std::string> StoredHistory(const std::vector<THistSrchItem>& items);

class TfrmHistory : public QWidget {
    Q_OBJECT
public:
    explicit TfrmHistory(QWidget* parent = nullptr);

    // The stored entries through the search host; damaged ones are reported once.
    void FillHistoryList();
    // Every entry's TrnIndex; then the form selects the first entry's translation.
    void AssignTrnIndexes();
    std::uint8_t FindTranslation(const THistSrchItem& item) const;
    // The list shows Items again.
    void RefillList();

    std::vector<THistSrchItem> Items;  // list order, the most recent first
    QListWidget* LBtrnHistory = nullptr;

    // Set by the search form.
    std::function<std::vector<std::string>()> TranslationList;  // its list's texts
    std::function<void(const THistSrchItem& item)> Chosen;        // the form takes the entry
    std::function<void(std::uint8_t trnIndex)> SelectTranslation;

    static constexpr int RowHeight = 16;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Choose();
};

} // namespace vlk
