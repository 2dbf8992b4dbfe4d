/*
 * Looks up typed text in the word list of one line and shows the matches as they are found. A text
 * change goes through TextEdited to StartCheck, which hands a snapshot to a worker thread; the
 * worker queues batches back to Deliver and finally calls CheckDone, both of which run on the
 * user-interface thread. Running admits one scan at a time, RestartRequested cuts a scan short,
 * and generation_ separates its deliveries from older ones. A click on a result turns the item's
 * word number into a one-record list and runs the engine over the main text with it.
 */
#include "search/ufchk.h"

#include "platform/core/Notifier.h"
#include "platform/qt/Fonts.h"
#include "render/cRenderTxt.h"
#include "render/UViewHost.h"
#include "search/CSrchResults.h"
#include "search/USearchHost.h"
#include "search/engine/cSearch.h"
#include "search/ufSearch.h"
#include "store/UConvert.h"
#include "store/cIntLin.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>
#include <charconv>

namespace vlk {

TFrmchk* Frmchk = nullptr;

namespace {

constexpr std::size_t kBatch = 64;

// The main text in line 0's face, up to 33 characters of the line's text 200 px
// further right and 2 px higher in line 1's face.
class CheckDelegate : public QStyledItemDelegate {
public:
    CheckDelegate(const TFrmchk* owner, QObject* parent) : QStyledItemDelegate(parent), owner_(owner) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const std::string item = index.data(Qt::UserRole).toByteArray().toStdString();
        p->save();
        p->fillRect(option.rect, option.state & QStyle::State_Selected ? option.palette.highlight()
                                                                          : option.palette.base());
        const QColor colour = owner_->ListBox1->palette().color(QPalette::Text);
        p->setPen(colour);
        if (!item.empty() && item[0] == 'I' && item.size() >= 9 && IntLin) {
            // Characters 6 to 8 give the byte length of the main text, which starts at 9; the rest
            // belongs to the line. "I00012003abcdef" gives n = 3, main "abc" and line "def". The
            // clamp keeps a length beyond the item's end from making substr throw.
            const int n = std::clamp(std::atoi(item.substr(6, 3).c_str()), 0, static_cast<int>(item.size()) - 9);
            const std::string main = item.substr(9, static_cast<std::size_t>(n));
            const std::string line = item.substr(9 + static_cast<std::size_t>(n));
            auto face = [](int L) {
                QFont f(IntLin->Lines.Count() > L ? gfx::SubstituteFace(IntLin->Lines.Line(L).Fonts[0].Name)
                                                  : QStringLiteral("Arial"));
                f.setPixelSize(13);
                return f;
            };
            p->setFont(face(0));
            p->drawText(option.rect, Qt::AlignLeft | Qt::AlignVCenter,
                        QString::fromStdU16String(ShownLineText(0, main)));
            p->setFont(face(1));
            const QString text = QString::fromStdU16String(ShownLineText(owner_->CheckLine, line)).left(33);
            p->drawText(option.rect.adjusted(200, -2, 0, -2), Qt::AlignLeft | Qt::AlignVCenter, text);
        }
        p->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {200, 16}; }

private:
    const TFrmchk* owner_;
};

} // namespace

std::vector<std::string> CheckLineEntries(const std::vector<std::string>& lineNames, int translationCount) {
    std::vector<std::string> entries;
    if (lineNames.empty()) return entries;
    entries.push_back("Gnd " + lineNames[0]);
    for (int i = 1; i < static_cast<int>(lineNames.size()) && i <= translationCount; ++i)
        entries.push_back("Int  " + lineNames[static_cast<std::size_t>(i)]);
    return entries;
}

std::int32_t ItemWord(const std::string& item) {
    if (item.size() < 6 || item[0] != 'I') return -1;
    std::int32_t w = -1;
    // The number must fill all five characters: "I00012" gives 12, while "I12 45" stops at the
    // blank and gives -1.
    const auto r = std::from_chars(item.data() + 1, item.data() + 6, w);
    return r.ec == std::errc() && r.ptr == item.data() + 6 ? w : -1;
}

TFrmchk::TFrmchk(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("Frmchk"));
    setWindowTitle(QStringLiteral("Check"));
    inbox_ = new TCheckInbox(this);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setGeometry(4, 4, 160, 22);
    Edit1 = new QLineEdit(this);
    Edit1->setGeometry(168, 4, 160, 22);
    Label1 = new QLabel(this);
    Label1->setGeometry(4, 28, 200, 18);
    ListBox1 = new QListWidget(this);
    ListBox1->setItemDelegate(new CheckDelegate(this, ListBox1));
    ListBox1->setUniformItemSizes(true);
    connect(Edit1, &QLineEdit::textChanged, this, &TFrmchk::TextEdited);
    connect(ListBox1, &QListWidget::itemClicked, this, [this](QListWidgetItem* i) { ItemClick(ListBox1->row(i)); });
    WordList.SetRecordCapacity(0, 2);
    WordList.SetIndexCapacity(0, kIndexSlots);
    resize(420, 300);
    FillLineCombo();
}

TFrmchk::~TFrmchk() {
    StopWorker();
    if (Frmchk == this) Frmchk = nullptr;
}

// The flag that cuts a scan short for new text also ends it here, before the join. The worker uses
// this object through its captured pointer, so it must have ended before the members go.
void TFrmchk::StopWorker() {
    terminate_ = true;
    RestartRequested = true;
    if (worker_.joinable()) worker_.join();
    terminate_ = false;
    Running = false;
}

void TFrmchk::FillLineCombo() {
    ComboBox1->clear();
    if (!IntLin) return;
    std::vector<std::string> names;
    for (int L = 0; L < IntLin->Lines.Count(); ++L) names.push_back(StripExtension(IntLin->Lines.Line(L).FileName));
    const int translations = static_cast<int>(SearchHost->TranslationNames().size());
    for (const std::string& e : CheckLineEntries(names, translations)) ComboBox1->addItem(QString::fromStdString(e));
    ComboBox1->setCurrentIndex(ComboBox1->count() > 1 ? 1 : 0);
}

void TFrmchk::resizeEvent(QResizeEvent*) { ListBox1->setGeometry(0, 50, width(), std::max(0, height() - 50)); }

void TFrmchk::closeEvent(QCloseEvent* e) {
    SearchHost->ConcCheckClosed();
    QWidget::closeEvent(e);
}

void TFrmchk::TextEdited() {
    if (!SearchHost->ConcCheckChecked()) return;
    CheckLine = std::max(0, ComboBox1->currentIndex());
    // Typed as the views show a word, with its final sigma.
    TypedText = ShownTextToLineBytes(CheckLine, Edit1->text().toStdU16String());
    StartCheck();
}

void TFrmchk::StartCheck() {
    if (Running) {
        RestartRequested = true;
        return;
    }
    // Cleared before the worker starts, since LookupScan takes this same flag as its signal to
    // stop. An empty text ends here with the former results still listed.
    RestartRequested = false;
    if (TypedText.empty() || !IntLin) return;
    Running = true;
    SearchedText = TypedText;
    Label1->setText(QStringLiteral("Searching..."));
    QPalette pal = ListBox1->palette();
    pal.setColor(QPalette::Text, QColor(0xC0, 0xC0, 0xC0));
    ListBox1->setPalette(pal);
    ListBox1->clear();
    const std::uint64_t gen = ++generation_;
    // CheckDone normally has joined the former worker; assigning to a std::thread that is still
    // joinable would end the program.
    if (worker_.joinable()) worker_.join();
    TLookupSnapshot snapshot = TakeLookupSnapshot(*IntLin, CheckLine);
    LineSigmaPair(CheckLine, snapshot.FinalSigma, snapshot.Sigma);
    QObject* inbox = inbox_;
    // Line, text and snapshot travel as the worker's own copies, so typing can change the members
    // during the scan. Of the window's members the worker reads only RestartRequested, which is
    // atomic.
    worker_ = std::thread([this, inbox, gen, snapshot = std::move(snapshot), line = CheckLine, text = SearchedText] {
        std::vector<std::string> batch;
        auto post = [&] {
            if (batch.empty()) return;
            QMetaObject::invokeMethod(inbox, [this, gen, items = std::move(batch)] { Deliver(gen, items); },
                                      Qt::QueuedConnection);
            batch.clear();
        };
        TLookupSink sink;
        sink.item = [&](const std::string& item) {
            batch.push_back(item);
            if (batch.size() >= kBatch) post();
        };
        sink.message = [&](const std::string& message) {
            // The pending matches go first, so they are listed before the message opens; queued
            // calls to one receiver run in posting order.
            post();
            QMetaObject::invokeMethod(inbox, [message] { ShowMessage(message); }, Qt::QueuedConnection);
        };
        const bool completed = LookupScan(snapshot, line, text, RestartRequested, sink);
        // Sends what is left below a full batch: 130 matches arrive as 64, 64 and 2.
        post();
        QMetaObject::invokeMethod(inbox, [this, gen, completed] { CheckDone(gen, completed); }, Qt::QueuedConnection);
    });
}

void TFrmchk::Deliver(std::uint64_t generation, const std::vector<std::string>& items) {
    // generation_ is changed and compared on the user-interface thread alone, which is why it
    // needs no lock.
    if (generation != generation_) return;
    for (const std::string& item : items) {
        // Latin-1 gives one character per byte, so the shown text sorts as the bytes do; the exact
        // bytes stay under UserRole for the delegate and ItemClick.
        auto* i = new QListWidgetItem(QString::fromLatin1(item.c_str(), static_cast<int>(item.size())));
        i->setData(Qt::UserRole, QByteArray::fromStdString(item));
        ListBox1->addItem(i);
    }
}

void TFrmchk::CheckDone(std::uint64_t generation, bool completed) {
    if (generation != generation_) return;
    if (worker_.joinable()) worker_.join();
    // Sorts by item text; the word number has a fixed width with leading zeros, so I00012 comes
    // before I00103 as the numbers do.
    ListBox1->sortItems();
    Label1->setText(QStringLiteral("Ready"));
    QPalette pal = ListBox1->palette();
    pal.setColor(QPalette::Text, Qt::black);
    ListBox1->setPalette(pal);
    // Must be false before StartCheck below, which would otherwise just ask for a restart that no
    // running worker could answer.
    Running = false;
    if (terminate_) return;
    if (!completed || SearchedText != TypedText) StartCheck();
}

void TFrmchk::ItemClick(int row) {
    QListWidgetItem* i = ListBox1->item(row);
    if (!i || !SearchEngine || !IntLin) return;
    const std::int32_t w = ItemWord(i->data(Qt::UserRole).toByteArray().toStdString());
    if (w < 0) return;
    TSrchList& list = WordList.At(0);
    WordList.ClearLineFlags();
    list.ClearLineFlags();
    // Dropping the earlier click's record leaves the new word as the list's sole one; the index is
    // then cleared and rebuilt to match.
    list.Count = 0;
    list.Append() = TSrchResultRec{static_cast<std::uint16_t>(w), {}, {}};
    list.AllRenderings = true;
    WordList.ListCount = 1;
    WordList.ClearIndex(0);
    WordList.BuildIndex(0);
    TQueryOptionBlock& o = WordQuery.QueryOptionBlock;
    o = TQueryOptionBlock{};
    o.Mode = 1;
    o.TextNo = 0;
    o.AllRenderings = true;
    o.CombineMode = 0;
    o.SelectedCells = 1;
    WordQuery.StartPos = 1;
    WordQuery.EndPos = IntLin->StreamLast;
    WordQuery.Words.CellCount = 1;
    if (SearchResultsPanel) {
        SearchResultsPanel->QueryOptionBlock = o;
        // The panel and the engine get pointers to this window's own list and query, not copies,
        // so both must stay in place while those are used.
        SearchResultsPanel->ScannedLists = &WordList;
        SearchResultsPanel->Flash(true);
    }
    SearchEngine->Query = &WordQuery;
    SearchEngine->RunSearch(WordQuery, WordList, false);
    IntLin->HitHighlight = true;
    SearchHost->SetSearchListNavigation();
    if (SearchResultsPanel) SearchResultsPanel->FillVerseList();
    SearchHost->RefreshInterlinear(2);
}

} // namespace vlk
