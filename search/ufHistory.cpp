/*
 * Turns history entries into stored strings and back, puts new ones on top of the list, and runs
 * the popup that offers them. Stored values pass through DecodeHistory into Items, and Choose
 * hands a picked entry to the form's callback. The list rows carry no text: the delegate paints
 * row r from Items[r], so RefillList must follow a change in the number of entries. An entry's
 * translation position is looked up by name, because it depends on the translations loaded now.
 */
#include "search/ufHistory.h"

#include "platform/core/Notifier.h"
#include "render/Ufnt.h"
#include "search/USearchHost.h"

#include <QEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace vlk {

// Walks from lead byte to lead byte, taking the length from the lead byte's value. For "aéb" and n
// = 2 it steps 1 byte, then 2 (lead 0xC3), and returns the first 3 bytes. A sequence broken off at
// the end is clamped to the text's size.
std::string CutCharacters(const std::string& utf8, std::size_t n) {
    std::size_t chars = 0, i = 0;
    while (i < utf8.size()) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        std::size_t len = 1;
        if (c >= 0xF0) len = 4;
        else if (c >= 0xE0) len = 3;
        else if (c >= 0xC0) len = 2;
        if (chars == n) break;
        ++chars;
        i = std::min(utf8.size(), i + len);
    }
    return utf8.substr(0, i);
}

std::string EncodeHistoryItem(const THistSrchItem& item) { return item.Code + item.TrnName + "@" + item.QueryText; }

bool DecodeHistoryItem(const std::string& value, THistSrchItem& item) {
    // A value shorter than three characters, even an empty one, simply compares unequal. item is
    // then left as it was.
    if (value.compare(0, 3, "trn") != 0) return false;
    item = THistSrchItem{};
    item.Code = "trn";
    const std::size_t at = value.find('@', 3);
    if (at == std::string::npos) {
        item.QueryText = CutCharacters(value, 255);
        return true;
    }
    // Split at the first "@", so the query may contain more of them: "trnKJV@love" gives the name
    // "KJV" and the query "love".
    item.TrnName = CutCharacters(value.substr(3, at - 3), 50);
    item.QueryText = CutCharacters(value.substr(at + 1), 255);
    return true;
}

std::vector<THistSrchItem> DecodeHistory(const std::vector<std::pair<std::string, std::string>>& stored,
                                         std::vector<std::string>& damagedKeys) {
    std::vector<THistSrchItem> items;
    for (const auto& [key, value] : stored) {
        if (value.empty()) continue;
        THistSrchItem item;
        if (DecodeHistoryItem(value, item)) items.push_back(item);
        else damagedKeys.push_back(key);
    }
    return items;
}

std::string DamagedHistoryMessage(const std::vector<std::string>& keys) {
    std::string list;
    for (const std::string& k : keys) list += (list.empty() ? "" : ", ") + k;
    return "Search history: entries " + list + " could not be read and were left out.";
}

bool AddHistoryItem(std::vector<THistSrchItem>& items, const THistSrchItem& item) {
    if (item.QueryText.empty()) return false;
    // Name and query alone decide; TrnIndex is left out because the same translation can stand
    // elsewhere in another list.
    for (const THistSrchItem& i : items)
        if (i.TrnName == item.TrnName && i.QueryText == item.QueryText) return false;
    items.insert(items.begin(), item);
    return true;
}

std::vector<std::string> StoredHistory(const std::vector<THistSrchItem>& items) {
    std::vector<std::string> out;
    // Items may grow past the limit in memory; only its top entries, the newest, are written.
    for (std::size_t i = 0; i < items.size() && i < static_cast<std::size_t>(kStoredHistoryEntries); ++i)
        out.push_back(EncodeHistoryItem(items[i]));
    return out;
}

namespace {

// The name at 5 px in Arial 13, the query at 50 px in the translations font 16.
class HistoryDelegate : public QStyledItemDelegate {
public:
    HistoryDelegate(const TfrmHistory* owner, QObject* parent) : QStyledItemDelegate(parent), owner_(owner) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const auto row = static_cast<std::size_t>(index.row());
        // Items and the rows are changed in separate steps, so a row without an entry is left
        // unpainted.
        if (row >= owner_->Items.size()) return;
        const THistSrchItem& item = owner_->Items[row];
        const bool selected = option.state & QStyle::State_Selected;
        p->save();
        p->fillRect(option.rect, selected ? option.palette.highlight() : QBrush(Qt::white));
        QFont nameFont(QStringLiteral("Arial"));
        nameFont.setPixelSize(13);
        p->setFont(nameFont);
        p->setPen(selected ? Qt::white : Qt::black);
        p->drawText(option.rect.adjusted(5, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                    QString::fromStdString(item.TrnName));
        QFont queryFont(QString::fromStdString(std::string(TranslationFonts[0].Name.str())));
        queryFont.setPixelSize(16);
        p->setFont(queryFont);
        p->drawText(option.rect.adjusted(50, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                    QString::fromStdString(item.QueryText));
        p->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        // The search form computes the popup's height from the same RowHeight; a different value
        // here would cut rows off or leave a gap.
        return {100, TfrmHistory::RowHeight};
    }

private:
    const TfrmHistory* owner_;
};

} // namespace

TfrmHistory::TfrmHistory(QWidget* parent) : QWidget(parent, Qt::Popup) {
    setObjectName(QStringLiteral("frmHistory"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    LBtrnHistory = new QListWidget(this);
    LBtrnHistory->setObjectName(QStringLiteral("LBtrnHistory"));
    // Qt emits itemEntered only while mouse tracking is on.
    LBtrnHistory->setMouseTracking(true);
    LBtrnHistory->setItemDelegate(new HistoryDelegate(this, LBtrnHistory));
    LBtrnHistory->setUniformItemSizes(true);
    LBtrnHistory->installEventFilter(this);
    layout->addWidget(LBtrnHistory);
    // The row under the pointer follows it; a click chooses.
    connect(LBtrnHistory, &QListWidget::itemEntered, this, [this](QListWidgetItem* item) {
        LBtrnHistory->setCurrentItem(item);
    });
    connect(LBtrnHistory, &QListWidget::itemClicked, this, [this] { Choose(); });
}

void TfrmHistory::RefillList() {
    // Clearing also drops the current row, so Choose then hides the popup without picking
    // anything.
    LBtrnHistory->clear();
    for (std::size_t i = 0; i < Items.size(); ++i) LBtrnHistory->addItem(QString());
}

void TfrmHistory::FillHistoryList() {
    std::vector<std::string> damaged;
    std::vector<THistSrchItem> read = DecodeHistory(SearchHost->ReadSearchHistory(), damaged);
    // Appended below what is already there, without a test for duplicates: a second call would
    // list the stored entries twice. The search form calls this only while Items is empty.
    Items.insert(Items.end(), read.begin(), read.end());
    RefillList();
    if (!damaged.empty()) ShowMessage(DamagedHistoryMessage(damaged));
    AssignTrnIndexes();
}

std::uint8_t TfrmHistory::FindTranslation(const THistSrchItem& item) const {
    const std::vector<std::string> names = TranslationList ? TranslationList() : std::vector<std::string>{};
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == item.TrnName) return static_cast<std::uint8_t>(i);
    // A name that is not in the list gives the list's count: with four translations, 4. Without a
    // TranslationList the result is 0.
    return static_cast<std::uint8_t>(names.size());
}

void TfrmHistory::AssignTrnIndexes() {
    if (Items.empty()) return;
    for (THistSrchItem& i : Items) i.TrnIndex = FindTranslation(i);
    if (SelectTranslation) SelectTranslation(Items.front().TrnIndex);
}

void TfrmHistory::Choose() {
    const int row = LBtrnHistory->currentRow();
    if (row >= 0 && static_cast<std::size_t>(row) < Items.size() && Chosen) {
        // A copy with a freshly looked-up position, so the callback may change Items freely. The
        // popup is hidden before the form takes the entry.
        THistSrchItem item = Items[static_cast<std::size_t>(row)];
        item.TrnIndex = FindTranslation(item);
        hide();
        Chosen(item);
        return;
    }
    hide();
}

bool TfrmHistory::eventFilter(QObject* watched, QEvent* event) {
    // Auto-repeat releases pass through, so a held arrow key keeps moving the selection; the final
    // release chooses.
    if (watched == LBtrnHistory && event->type() == QEvent::KeyRelease &&
        !static_cast<QKeyEvent*>(event)->isAutoRepeat()) {
        Choose();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vlk
