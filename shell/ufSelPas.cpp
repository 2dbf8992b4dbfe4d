/*
 * Runs the pop-up in which a passage is picked from book, chapter and verse lists, typed as a
 * reference, or taken from a bookmark list. Each choice refills the next list: SelectBook fills
 * the chapters and calls SelectChapter, which fills the verses, with ChosenRef carrying the
 * passage between them. Typed text is split and drives the same lists through ParseReference, and
 * UnlistedReason then tells what the lists lack, so it has to run after the parse. AcceptPassage
 * and GoToBookmark end a choice by hiding the window and calling ExecuteAction. The position table
 * is shared and remembers the last book set, so code reading from it sets the book first.
 */
#include "shell/ufSelPas.h"

#include "platform/core/Cp1252.h"
#include "platform/core/Files.h"
#include "platform/core/Numeric.h"
#include "platform/qt/Colors.h"
#include "platform/qt/Desktop.h"
#include "render/Csettings.h"
#include "shell/UStartUp.h"
#include "shell/Ufmain.h"
#include "store/CBookRef.h"
#include "store/UConvert.h"
#include "store/UWordGP.h"
#include "store/cCalcPos.h"
#include "store/cIntLin.h"

#include <QApplication>
#include <QEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cctype>

namespace vlk {

// Set by the constructor and cleared by the destructor only while it still points at the dying
// window, so a newer window keeps its entry.
TFrmSelPas* FrmSelPas = nullptr;
// Index of the text whose books and verses are listed: CalcPos is read for 0 to 10, WordGP from 1
// up. With 0 the verses come from IntLin. The constructor sets it back to 1.
int SelectorTextNo = 1;

namespace {

// The cast matters: std::isdigit is undefined for negative values, which a plain char above 127
// can have.
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// Design bounds of the lists (client 547 x 425).
const QRect kBookList(5, 50, 200, 370);
const QRect kChapterBox(210, 50, 160, 170);
const QRect kVerseBox(375, 50, 167, 170);
const QRect kBookmarkList(210, 235, 332, 185);
constexpr int kItemHeight = 15;
constexpr int kBookmarkHeight = 16;
// The name label in book mode, beside the reference box.
constexpr int kNameTop = 2, kNameHeight = 31;
constexpr TColor kChapterColour = 0xF2F8F9;
constexpr TColor kVerseColour = 0xE9F1F5;

} // namespace

// ---------------------------------------------------------------------------
// List logic

TRefParts SplitReference(const std::string& text) {
    // "Gen 3:5a" gives Book "Gen", Chapter "3", Verse "5" and Rest "a". Nothing is checked here;
    // whatever could not be read ends up in Rest, so an empty Rest means the text was read whole.
    TRefParts r;
    std::size_t i = 0;
    while (i < text.size() && text[i] != ' ' && text[i] != '.') r.Book += text[i++];
    if (i < text.size()) ++i; // the separator
    while (i < text.size() && IsDigit(text[i])) r.Chapter += text[i++];
    // A separator is skipped only after a chapter was read. In "1 Kings 2" the book is "1", no
    // digits follow the space, and "Kings 2" stays whole in Rest.
    if (!r.Chapter.empty() && i < text.size()) {
        ++i; // whatever follows the chapter
        while (i < text.size() && IsDigit(text[i])) r.Verse += text[i++];
    }
    // Trailing blanks are dropped so that they do not count as unread text. "Gen 3:" leaves Rest
    // empty too, since its colon was taken as the separator.
    if (i < text.size()) r.Rest = text.substr(i);
    while (!r.Rest.empty() && r.Rest.back() == ' ') r.Rest.pop_back();
    return r;
}

// Turns what was typed into a book code. BKAList is asked before BKNList, so a match in the first
// wins; an empty result means neither list knows the text.
std::string FindTypedBook(const TbookRef& books, const std::string& typed) {
    if (typed.empty()) return {};
    std::string code = TbookRef::ValueOf(books.BKAList, typed);
    if (code.empty()) code = TbookRef::ValueOf(books.BKNList, typed);
    return code;
}

// Shortens text until it and the three dots fit the width by the caller's measure. Texts of up to
// 10 characters come back whole even when they are too wide.
QString FitTextEllipsis(const QString& text, int width, const std::function<int(const QString&)>& measure) {
    if (text.size() <= 10 || measure(text) <= width) return text;
    const QString dots = QStringLiteral("...");
    const int dotsWidth = measure(dots);
    const int len = static_cast<int>(text.size());
    auto fits = [&](int n) { return measure(text.left(n)) + dotsWidth <= width; };
    // Grows in steps of 10, then steps back one at a time, which saves measuring every length. If
    // 23 of 37 characters fit, n goes 10, 20, 30 and then back down to 23.
    int n = 10;
    while (n < len && fits(n)) n += 10;
    // The last step can pass the end (40 for a text of 37), so n is brought back to the length
    // first. If not even one character fits, n reaches 0 and the dots stand alone.
    n = std::min(n, len);
    while (n > 0 && !fits(n)) --n;
    return text.left(n) + dots;
}

namespace {

// Digits as the number they write: leading zeros dropped ("07" is "7").
std::string Decimal(const std::string& digits) {
    const std::size_t first = digits.find_first_not_of('0');
    // "000" becomes "0", while empty input stays empty so that a missing number is not taken for
    // zero.
    if (first == std::string::npos) return digits.empty() ? digits : "0";
    return digits.substr(first);
}

// The verse number of a verse-box item, as text ("2" of "2a").
std::string ItemNumber(const std::string& item) {
    std::int16_t verse = 0;
    char part = ' ';
    VerseFromItem(item, verse, part);
    return std::to_string(verse);
}

// Part letters match in either case, so a typed "2A" finds the item "2a".
bool SamePart(char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

// The verse-box item for a typed verse number and, when given, part: the
// first item of that number, or of that number and part; -1 when none.
int FindVerseItem(const std::vector<std::string>& items, const std::string& verse, char part) {
    // With items "1", "2a", "2b", verse "2" gives row 1 without a part, row 2 with part 'B', and
    // -1 with part 'c'. Numbers are compared as text, so the caller strips leading zeros with
    // Decimal first; an overlong typed number simply finds nothing.
    for (std::size_t i = 0; i < items.size(); ++i) {
        std::int16_t v = 0;
        char p = ' ';
        VerseFromItem(items[i], v, p);
        if (std::to_string(v) == verse && (part == ' ' || SamePart(p, part))) return static_cast<int>(i);
    }
    return -1;
}

std::vector<std::string> ItemTexts(const QListWidget* list) {
    std::vector<std::string> out;
    for (int i = 0; i < list->count(); ++i) out.push_back(list->item(i)->text().toStdString());
    return out;
}

// The part a typed reference asks for: a single letter after the verse; ' ' when none.
char TypedPart(const TRefParts& typed) {
    // Two or more letters, as in "5ab", are no part: the result is ' ' and UnlistedPassageText
    // then reports the rest as not understood.
    const bool letter = typed.Rest.size() == 1 && std::isalpha(static_cast<unsigned char>(typed.Rest[0]));
    return !typed.Verse.empty() && letter ? typed.Rest[0] : ' ';
}

} // namespace

// Checks the reference from left to right (book, chapter, verse, part) and returns the reason for
// the first one that fails, or an empty text when all are listed. The chapters and verses passed
// in must be those of the named book and chapter, or the counts in the reasons belong to another
// passage.
std::string UnlistedPassageText(const TRefParts& typed, const std::string& name, bool listed,
                                const std::vector<std::string>& chapters, const std::vector<std::string>& verses) {
    const auto unread = [&](const std::string& after) {
        return "\"" + typed.Rest + "\"" + (after.empty() ? "" : " after " + after) + " is not understood.";
    };
    // No book and nothing unread gives no reason at all, so a caller that needs a book has to test
    // for it separately, as AcceptTypedReference does.
    if (typed.Book.empty()) return typed.Rest.empty() ? std::string() : unread("");
    if (name.empty()) return "No book is called \"" + typed.Book + "\".";
    if (!listed) return name + " is not in this text.";
    // The parts of a split verse are listed under one number each: counted once.
    const auto count = [](std::vector<std::string> numbers, const char* one, const char* many) {
        // std::unique drops only neighbouring duplicates, hence the sort. Items "1", "2a", "2b",
        // "3" arrive as 1, 2, 2, 3 and count as 3 verses.
        std::sort(numbers.begin(), numbers.end());
        const std::size_t n = static_cast<std::size_t>(std::unique(numbers.begin(), numbers.end()) - numbers.begin());
        return std::to_string(n) + " " + (n == 1 ? one : many) + ".";
    };
    // A reference may stop after the book, or below after the chapter; that is accepted as long as
    // no unread text follows.
    if (typed.Chapter.empty()) return typed.Rest.empty() ? std::string() : unread(name);
    const std::string chapter = Decimal(typed.Chapter);
    if (std::find(chapters.begin(), chapters.end(), chapter) == chapters.end())
        return name + " has " + count(chapters, "chapter", "chapters");
    if (typed.Verse.empty()) return typed.Rest.empty() ? std::string() : unread(name + " " + chapter);
    const std::string verse = Decimal(typed.Verse);
    // The number is looked up without its part first, so a missing verse and a missing part get
    // different reasons.
    if (FindVerseItem(verses, verse, ' ') < 0) {
        std::vector<std::string> numbers;
        for (const std::string& v : verses) numbers.push_back(ItemNumber(v));
        return name + " " + chapter + " has " + count(numbers, "verse", "verses");
    }
    if (typed.Rest.empty()) return {};
    const std::string at = name + " " + chapter + ":" + verse;
    const char part = TypedPart(typed);
    if (part == ' ') return unread(at);
    if (FindVerseItem(verses, verse, part) < 0) return at + " has no part " + typed.Rest + ".";
    return {};
}

// Lists the books of one testament in table order. Each item keeps its table index in BookNo,
// because the filter makes list rows and table numbers differ.
std::vector<TBookItem> BookListItems(const TCalcpos& table, char order) {
    std::vector<TBookItem> items;
    // Books are numbered from 1; the clamp keeps a bad count from running past the table.
    const int count = std::clamp(table.BookCount, 0, kMaxBooks);
    for (int b = 1; b <= count; ++b) {
        const Tbk_rec& bk = table.Books[b];
        if (bk.Testament == order) items.push_back({" " + bk.BookName, b});
    }
    return items;
}

// Relies on the chapters of a book standing together in the table: it skips to the first entry of
// the book and stops at the first entry of another. An unknown book gives an empty list.
// LastChapter itself is included.
std::vector<int> ChapterListItems(const TCalcpos& table, int book) {
    std::vector<int> items;
    const int last = std::min<int>(table.LastChapter, kMaxChapters);
    int i = 0;
    while (i <= last && table.Chapters[i].Book != book) ++i;
    for (; i <= last && table.Chapters[i].Book == book; ++i) items.push_back(table.Chapters[i].Chapter);
    return items;
}

// Scans the words of a text for verse marks, which are values from 65000 up: 65003 starts verse 3,
// and the word after it tells the part. The end "last" is included, "limit" is not. The word after
// a mark may lie one past both, so record must be able to answer for that index.
std::vector<std::string> VerseListItems(const std::function<std::uint16_t(std::int32_t)>& record, std::int32_t start,
                                        std::int32_t last, int count, std::int32_t limit) {
    std::vector<std::string> items;
    int verses = 0;
    // Starts at -1 so that a mark for verse 0 (65000) still counts as a new verse.
    int previous = -1;
    for (std::int32_t p = std::max(start, 0); p <= last && p < limit; ++p) {
        const std::uint16_t code = record(p);
        if (code < 65000) continue;
        const int verse = code - 65000;
        // Parts of one verse share its number and count once. The test stands before the counting,
        // so with count 2 the marks 1, 2, 2, 3 list both parts of verse 2 and stop at 3.
        if (verse != previous && verses == count) break;
        if (verse != previous) ++verses;
        previous = verse;
        bool f14 = false, f13 = false;
        const char part = DecodeVersePart(record(p + 1), f14, f13);
        std::string item = std::to_string(verse);
        if (std::isalpha(static_cast<unsigned char>(part))) item += part;
        items.push_back(item);
    }
    return items;
}

// Takes a list item apart: "12b" gives 12 and 'b', "7" gives 7 and ' '. Empty text gives verse 0
// without a part.
void VerseFromItem(const std::string& item, std::int16_t& verse, char& part) {
    std::string s = item.substr(0, 10);
    part = ' ';
    if (!s.empty() && !IsDigit(s.back())) {
        part = s.back();
        s.pop_back();
    }
    // The value is held at 32767 after each digit, so neither the multiplication nor the narrowing
    // to 16 bits below can overflow.
    int v = 0;
    for (char c : s)
        if (IsDigit(c)) v = std::min(v * 10 + (c - '0'), 32767);
    verse = static_cast<std::int16_t>(v);
}

std::string BookmarkLabel(const TVerseRef& ref) {
    std::string s = ref.BookAbbrev.str() + " " + std::to_string(ref.Chapter) + " : " + std::to_string(ref.Verse);
    return s.substr(0, 20);
}

// ---------------------------------------------------------------------------
// The lists

TSelList::TSelList(TFrmSelPas* owner, int itemHeight) : tListboxX(owner), owner_(owner), itemHeight_(itemHeight) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setFlow(QListView::TopToBottom);
    // Items run down a column and go on in the next one to the right, so a long list scrolls
    // sideways; that is why the vertical bar is off.
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::Box);
    setMouseTracking(true);
    SetColumns(1);
    // Drawing is handed to the window, because bookmark rows need the passages it keeps beside the
    // list.
    OnDrawItem = [this](QPainter* p, int row, const QRect& r, QStyle::State s) {
        owner_->DrawItem(this, p, row, r, (s & QStyle::State_Selected) != 0);
    };
}

// Sets how many columns fit the present width; 200 px with 2 columns gives cells of (200 - 2) / 2
// = 99. The cell size goes stale when the width changes, so resizeEvent repeats the call with the
// kept count.
void TSelList::SetColumns(int columns) {
    columns_ = std::max(1, columns);
    setGridSize(QSize(std::max(1, (width() - 2) / columns_), itemHeight_));
}

void TSelList::resizeEvent(QResizeEvent* e) {
    tListboxX::resizeEvent(e);
    SetColumns(columns_);
}

// Keys pass through three stages: the window's HandleKey, then ListKey, then the list's own
// handling. The first one to take the key ends the chain.
void TSelList::keyPressEvent(QKeyEvent* e) {
    if (owner_->HandleKey && owner_->HandleKey(e)) return;
    bool consumed = false;
    owner_->ListKey(this, e, consumed);
    if (consumed) return;
    tListboxX::keyPressEvent(e);
    // Runs after the list has handled the arrow, because SelectBook reads the current row, which
    // has moved only by then.
    if (this == owner_->ListBox1 && (e->key() == Qt::Key_Up || e->key() == Qt::Key_Down)) owner_->SelectBook(true, true);
}

void TSelList::mousePressEvent(QMouseEvent* e) {
    // The list's own handling goes first so that the current row is the pressed one when ListMouse
    // reads it. The other mouse handlers keep the same order.
    tListboxX::mousePressEvent(e);
    owner_->ListMouse(this, e);
}

void TSelList::mouseMoveEvent(QMouseEvent* e) {
    // While held open, the list follows the pointer without a press of its own.
    if (Grabbed) {
        if (QListWidgetItem* it = itemAt(e->position().toPoint())) setCurrentItem(it);
    } else {
        tListboxX::mouseMoveEvent(e);
    }
    owner_->ListMouse(this, e);
}

void TSelList::mouseReleaseEvent(QMouseEvent* e) {
    // Ends the hold begun by StartHeldPress. The grab is given back before ListMouse runs, since
    // that may hide the window. The list saw no press for this release, so its own handling is
    // left out.
    if (Grabbed) {
        Grabbed = false;
        viewport()->releaseMouse();
    } else {
        tListboxX::mouseReleaseEvent(e);
    }
    owner_->ListMouse(this, e);
}

void TSelList::mouseDoubleClickEvent(QMouseEvent* e) {
    tListboxX::mouseDoubleClickEvent(e);
    owner_->ListDoubleClick(this);
}

void TSelList::focusInEvent(QFocusEvent* e) {
    tListboxX::focusInEvent(e);
    owner_->ListFocus(this);
}

// ---------------------------------------------------------------------------
// The window

TFrmSelPas::TFrmSelPas(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("FrmSelPas"));
    // The widgets must exist before the lines below size the window and clear the bookmark list.
    BuildUI();
    // Creation.
    BookmarkRect = kBookmarkList;
    BookListRect = kBookList;
    ChapterRect = kChapterBox;
    VerseRect = kVerseBox;
    // Spans from the book list's top left corner to the bookmark list's bottom right one: the area
    // the bookmark list fills when it is shown alone.
    FrameRect = QRect(BookListRect.topLeft(), QPoint(BookmarkRect.right() + 1, BookmarkRect.bottom()));
    ListMode = 0;
    // Matches no list mode, so the first ShowBookLists is sure to fill the book list.
    LastListMode = -1;
    HeldOpen = false;
    Typed = false;
    // Verse box right edge plus margin, 375 + 167 + 5 = 547; book list bottom plus margin, 50 +
    // 370 + 5 = 425.
    resize(VerseRect.x() + VerseRect.width() + 5, BookListRect.y() + BookListRect.height() + 5);
    ListBox4->clear();
    marks_.clear();
    SelectorTextNo = 1;
    FrmSelPas = this;
}

TFrmSelPas::~TFrmSelPas() {
    if (FrmSelPas == this) FrmSelPas = nullptr;
}

void TFrmSelPas::BuildUI() {
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(13);
    f.setBold(true);
    Edit1->setFont(f);
    Edit1->setGeometry(392, 8, 150, 22);
    // The filter lets the window see the keys of the reference box first: Enter accepts, and other
    // keys mark the coming change as typed.
    Edit1->installEventFilter(this);

    ListBox1 = new TSelList(this, kItemHeight);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setGeometry(kBookList);
    ListBox1->SetColumns(2);
    ListBox2 = new TSelList(this, kItemHeight);
    ListBox2->setObjectName(QStringLiteral("ListBox2"));
    ListBox2->setGeometry(kChapterBox);
    ListBox2->Colour = kChapterColour;
    ListBox3 = new TSelList(this, kItemHeight);
    ListBox3->setObjectName(QStringLiteral("ListBox3"));
    ListBox3->setGeometry(kVerseBox);
    ListBox3->Colour = kVerseColour;
    ListBox4 = new TSelList(this, kBookmarkHeight);
    ListBox4->setObjectName(QStringLiteral("ListBox4"));
    ListBox4->setGeometry(kBookmarkList);
    // Bookmarks are one row each in a single column, so the wrapping and scroll bars set by the
    // list's constructor are reversed here.
    ListBox4->setFlow(QListView::TopToBottom);
    ListBox4->setWrapping(false);
    ListBox4->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ListBox4->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Has to follow the Colour assignments above, because the background is copied from Colour
    // once, here.
    for (TSelList* l : {ListBox1, ListBox2, ListBox3, ListBox4}) {
        QPalette pal = l->palette();
        pal.setColor(QPalette::Base, gfx::ToQColor(l->Colour));
        l->setPalette(pal);
    }

    Label4 = new QLabel(QStringLiteral("BookMarks"), this);
    Label4->setGeometry(kBookmarkList.x(), kBookmarkList.y() - 16, 120, 15);
    Label1 = new QLabel(this);
    // Two lines: a reason with a long book name does not fit beside the reference box in one.
    Label1->setWordWrap(true);
    Label1->setGeometry(kChapterBox.x(), kNameTop, 170, kNameHeight);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    StaticText1 = new QLabel(QStringLiteral("Chapter"), this);
    StaticText2 = new QLabel(QStringLiteral("Verse"), this);
    for (QLabel* l : {StaticText1, StaticText2}) {
        l->setAutoFillBackground(true);
        l->adjustSize();
    }
    StaticText1->setPalette(QPalette(gfx::ToQColor(kChapterColour)));
    StaticText2->setPalette(QPalette(gfx::ToQColor(kVerseColour)));

    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &TFrmSelPas::Timer1Timer);

    // Only a change announced by Typed is parsed; text the program writes itself must not move the
    // lists. The flag is used up at once, so each typed change is parsed one time.
    connect(Edit1, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (!Typed) return;
        Typed = false;
        ReferenceTyped = true;
        ParseReference(t.toStdString());
    });
}

// Null when the number is outside 0 to 10 or no table is loaded for it; callers test for that.
TCalcpos* TFrmSelPas::Table() const {
    return SelectorTextNo >= 0 && SelectorTextNo <= 10 ? CalcPos[SelectorTextNo] : nullptr;
}

// Writes the reference without parsing it. Typed is cleared before setText because textChanged
// fires inside that call, and a key that changed nothing, such as an arrow, may have left the flag
// set.
void TFrmSelPas::SetReferenceText(const QString& text) {
    Typed = false;
    ReferenceTyped = false;
    Edit1->setText(text);
}

// ---------------------------------------------------------------------------
// Modes

void TFrmSelPas::ShowBookLists(const std::string& order) {
    // "B" lists the books marked 'B'; any other value lists those marked 'A'.
    OrderB = order == "B";
    ListMode = OrderB ? 2 : 1;
    ListBox4->setFrameShape(QFrame::Box);
    // The list is filled and reset only when the mode changed. Opening the same mode again keeps
    // the book, chapter and verse chosen before.
    if (ListMode != LastListMode) {
        LastListMode = ListMode;
        FillBookList(order);
        LayoutLists(1, true);
    } else {
        LayoutLists(1, false);
    }
}

void TFrmSelPas::FillBookList(const std::string& order) {
    OrderB = order == "B";
    ListMode = OrderB ? 2 : 1;
    // Recorded here as well because ParseReference calls this directly; a later ShowBookLists in
    // the same mode then leaves the typed passage in place.
    LastListMode = ListMode;
    ListBox4->hide();
    Label4->hide();
    ListBox1->show();
    ListBox1->setGeometry(BookListRect.x(), BookListRect.y(), 200, BookListRect.height());
    ListBox1->SetColumns(2);
    // Everything to the right hangs on this edge. With the list at 5 and 200 wide it is 205: the
    // window becomes 205 + 5 + 332 + 5 = 547 wide, chapters start at 210 and verses at 375.
    const int right = ListBox1->geometry().right() + 1;
    resize(right + 5 + BookmarkRect.width() + 5, height());
    ChapterRect.moveLeft(right + 5);
    VerseRect.moveLeft(ChapterRect.right() + 1 + 5);
    ListBox4->setGeometry(right + 5, BookmarkRect.y(), BookmarkRect.width(), BookmarkRect.height());
    Label1->setGeometry(right + 5, kNameTop, BookmarkRect.width() - Edit1->width() - 10, kNameHeight);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Uses the window's new width, so it must come after the resize: 547 - 5 - 150 = 392.
    Edit1->move(width() - 5 - Edit1->width(), Edit1->y());
    Edit1->show();

    ListBox1->clear();
    // Row 0 is taken when the chosen book is not in this testament. Only the row is set; the
    // callers here go on to SelectBook, which fills the chapters.
    int sel = 0;
    if (TCalcpos* t = Table()) {
        const std::vector<TBookItem> items = BookListItems(*t, OrderB ? 'B' : 'A');
        for (std::size_t i = 0; i < items.size(); ++i) {
            auto* it = new QListWidgetItem(QString::fromStdString(items[i].Text), ListBox1);
            it->setData(Qt::UserRole, items[i].BookNo);
            if (EqualsNoCase(t->Books[items[i].BookNo].Code.str(), ChosenRef.BookCode.str()))
                sel = static_cast<int>(i);
        }
    }
    if (ListBox1->count() > 0) ListBox1->setCurrentRow(sel);
    if (ListBox4->count() > 0) ListBox4->setCurrentRow(0);
}

void TFrmSelPas::ShowBookmarks() {
    // The value 3 differs from both book modes, so the next ShowBookLists rebuilds the layout.
    // RefusedPassage also reads it to decide where its reason goes.
    LastListMode = 3;
    Edit1->hide();
    Label1->hide();
    StaticText1->hide();
    StaticText2->hide();
    ListBox1->hide();
    ListBox2->hide();
    ListBox3->hide();
    // Left 5 plus right 542 gives 547, which leaves the same margin on both sides.
    resize(FrameRect.left() + FrameRect.right(), height());
    Label4->move(FrameRect.left(), FrameRect.top() - 16);
    Label4->show();
    ListBox4->raise();
    ListBox4->setGeometry(FrameRect);
    ListBox4->setFrameShape(QFrame::NoFrame);
    ListBox4->show();
}

void TFrmSelPas::PlaceAt(QPoint p) {
    // Works with the present size, so the mode that resizes the window has to be set before.
    move(PlaceSelectorBelowMenu(p, size(), gfx::TheDesktop().ScreenRect(p)));
}

void TFrmSelPas::StartHeldPress() {
    // The press that opened the window is still down, so the bookmark list grabs the mouse to
    // follow it. HeldOpen makes GoToBookmark ignore a release until the pointer has moved inside
    // the list; a mere click therefore leaves the list open.
    HeldOpen = true;
    ListBox4->Grabbed = true;
    ListBox4->viewport()->grabMouse();
}

// ---------------------------------------------------------------------------
// Choosing

void TFrmSelPas::SelectBook(bool showText, bool reset) {
    // With reset the book starts at its first chapter and verse; without it the chapter and verse
    // in ChosenRef are kept where the lists hold them. showText also writes the book into the
    // reference box.
    QListWidgetItem* it = ListBox1->currentItem();
    if (!it) return;
    // The table number stored with the item, not the row, which counts only the books of one
    // testament. FillChapterList reads it from BookIndex.
    BookIndex = it->data(Qt::UserRole).toInt();
    ChosenRef.BookNo = static_cast<std::uint8_t>(std::clamp(BookIndex, 0, 255));
    if (reset) ChosenRef.Chapter = 0;
    FillChapterList();
    if (reset && ListBox2->count() > 0) {
        ListBox2->setCurrentRow(0);
        ChosenRef.Chapter = static_cast<std::uint8_t>(ListBox2->item(0)->text().toInt());
    }
    // Row numbers now mean other chapters, so the next drag over any row must count as a change.
    LastChapterHover = -1;
    // Must happen before SelectChapter: FillVerseList finds the book in the table by
    // ChosenRef.BookCode and would otherwise list the former book's verses.
    if (TCalcpos* t = Table(); t && t->Books.InRange(BookIndex)) {
        ChosenRef.BookAbbrev = t->Books[BookIndex].Abbrev.str();
        ChosenRef.BookCode = t->Books[BookIndex].Code.str();
    }
    SelectChapter(showText, reset);
    // SelectChapter has just written the book with its chapter; this replaces it with the book
    // alone, as no chapter was picked yet.
    if (showText) {
        Label1->clear();
        SetReferenceText(QString::fromStdString(ChosenRef.BookAbbrev.str()));
    }
    ListBox2->setFocusPolicy(Qt::StrongFocus);
}

void TFrmSelPas::FillChapterList() {
    ListBox2->clear();
    TCalcpos* t = Table();
    if (!t) return;
    // The first chapter is selected when the book lacks the one in ChosenRef.
    int sel = 0;
    const std::vector<int> items = ChapterListItems(*t, BookIndex);
    for (std::size_t i = 0; i < items.size(); ++i) {
        ListBox2->addItem(QString::number(items[i]));
        if (items[i] == ChosenRef.Chapter) sel = static_cast<int>(i);
    }
    if (ListBox2->count() > 0) ListBox2->setCurrentRow(sel);
}

void TFrmSelPas::SelectChapter(bool showText, bool reset) {
    QListWidgetItem* it = ListBox2->currentItem();
    if (!it || it->text().isEmpty()) return;
    ChosenRef.Chapter = static_cast<std::uint8_t>(std::clamp(it->text().toInt(), 0, 255));
    // Without reset the old verse stays in ChosenRef, and FillVerseList looks for its row. If the
    // chapter lacks it, the row falls back while ChosenRef keeps the old number; AcceptPassage
    // reads the row again for that reason.
    if (reset) ChosenRef.Verse = 0;
    FillVerseList();
    if (reset && ListBox3->count() > 0) {
        ListBox3->setCurrentRow(0);
        VerseFromItem(ListBox3->item(0)->text().toStdString(), ChosenRef.Verse, ChosenRef.VersePart);
    }
    if (showText) SetReferenceText(QString::fromStdString(ChosenRef.BookAbbrev.str()) + " " + it->text() + ":");
    ListBox3->setFocusPolicy(Qt::StrongFocus);
}

void TFrmSelPas::FillVerseList() {
    ListBox3->clear();
    TCalcpos* t = Table();
    if (!t) return;
    // Book first, then chapter: BkCr, Position and VerseChapter below all answer for the place set
    // by these two calls. A negative BkCr leaves the list empty.
    t->SetBks(ChosenRef.BookCode.str());
    t->SetChapter(ChosenRef.Chapter);
    if (t->BkCr() < 0) return;
    const std::int32_t start = t->Position();
    const int count = t->VerseChapter();
    const std::int32_t limit = t->Chapters.InRange(t->BkCr() + 1) ? t->Chapters[t->BkCr() + 1].Start : start;
    std::vector<std::string> items;
    // Translations are read through their WordGP; text 0, or a number without one, uses the IntLin
    // stream. That reader returns 0 outside the stream, which is no verse mark, so the look at the
    // word after a mark needs no check of its own.
    if (SelectorTextNo >= 1 && WordGP[SelectorTextNo]) {
        const TWordGP* gp = WordGP[SelectorTextNo];
        items = VerseListItems([gp](std::int32_t p) { return gp->Record(p); }, start, gp->GDLast, count, limit);
    } else if (IntLin) {
        const TintLin* il = IntLin;
        items = VerseListItems(
            [il](std::int32_t p) {
                return p >= 0 && p < static_cast<std::int32_t>(il->Stream.size())
                           ? il->Stream[static_cast<std::size_t>(p)]
                           : std::uint16_t{0};
            },
            start, il->StreamLast, count, limit);
    }
    for (const std::string& item : items) ListBox3->addItem(QString::fromStdString(item));
    const std::string verse = std::to_string(ChosenRef.Verse);
    // Tries the verse with its part, then any item of that number, then the first row. With part
    // 'b' chosen and only "2" listed, the second search finds it.
    int sel = FindVerseItem(items, verse, ChosenRef.VersePart);
    if (sel < 0) sel = std::max(0, FindVerseItem(items, verse, ' '));
    if (ListBox3->count() > 0) ListBox3->setCurrentRow(sel);
}

void TFrmSelPas::SelectVerse(bool showText) {
    QListWidgetItem* it = ListBox3->currentItem();
    if (!it || it->text().isEmpty()) return;
    if (showText) {
        // The chapter is taken from its list as text, so the box shows the rows as they stand, for
        // instance "Gen 3:5a".
        const QListWidgetItem* c = ListBox2->currentItem();
        SetReferenceText(QString::fromStdString(ChosenRef.BookAbbrev.str()) + " " + (c ? c->text() : QString()) +
                         ":" + it->text());
    }
    VerseFromItem(it->text().toStdString(), ChosenRef.Verse, ChosenRef.VersePart);
}

// Ends a choice made in the lists. It returns false, with the window still open and the reason in
// Label1, when MissingPassage objects to the verse.
bool TFrmSelPas::AcceptPassage() {
    if (!ListBox1->currentItem() && ListBox1->count() > 0) ListBox1->setCurrentRow(0);
    if (!ListBox2->currentItem() && ListBox2->count() > 0) ListBox2->setCurrentRow(0);
    // The verse is read from the row once more, because arrow keys move the row without going
    // through SelectVerse.
    if (QListWidgetItem* it = ListBox3->currentItem()) {
        std::int16_t verse = 0;
        char part = ' ';
        VerseFromItem(it->text().toStdString(), verse, part);
        ChosenRef.Verse = verse;
        ChosenRef.VersePart = part;
    }
    // The lists are translation 1's: a verse it numbers so may be missing from
    // the original text, which would show another verse in its place.
    if (RefusedPassage()) return false;
    // Done after the check, so a refused passage leaves no bookmark.
    AddBookmarkEntry(true);
    // Hidden before the action runs, so the passage is drawn without the pop-up over it.
    if (isVisible()) hide();
    ClickMode = 7;
    if (ExecuteAction) ExecuteAction();
    ListBox4->setFocusPolicy(Qt::StrongFocus);
    return true;
}

bool TFrmSelPas::RefusedPassage() {
    // Without a MissingPassage callback nothing is refused. The check looks at ChosenRef, so
    // callers fill that in first.
    const std::string why = MissingPassage ? MissingPassage(ChosenRef) : std::string();
    if (why.empty()) return false;
    if (LastListMode == 3) {
        // The bookmark list fills the pop-up: the label goes beside its caption.
        const int left = Label4->x() + Label4->sizeHint().width() + 15;
        const int bottom = Label4->geometry().bottom() + 1;
        Label1->setGeometry(left, bottom - kNameHeight, FrameRect.right() - left, kNameHeight);
        Label1->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
        Label1->raise();
        Label1->show();
    }
    Label1->setText(QString::fromStdString(why));
    return true;
}

// Adds ChosenRef to the list and to marks_ at the same position. The two must stay in step, since
// GoToBookmark and DrawItem use the list row as index into marks_.
void TFrmSelPas::AddBookmarkEntry(bool atTop) {
    std::string text = "___";
    if (SelectorTextNo >= 1 && WordGP[SelectorTextNo]) {
        TWordGP& gp = *WordGP[SelectorTextNo];
        // Moves the translation's shared WordGP to this passage, so its former position is lost.
        gp.Ref = ChosenRef;
        // A verse the translation lacks keeps the mark, not another verse's text.
        if (gp.SeekHeldVerse()) {
            gp.ReadVerseText();
            text = gp.VerseText;
        }
    }
    // The verse text is held in code page 1252 and has to become UTF-8 before Qt takes it.
    auto* it = new QListWidgetItem(QString::fromStdString(Cp1252ToUtf8(text)));
    // A newly accepted passage goes on top; stored ones are appended so that they keep their saved
    // order.
    if (atTop) {
        ListBox4->insertItem(0, it);
        marks_.insert(marks_.begin(), ChosenRef);
        ListBox4->setCurrentRow(0);
    } else {
        ListBox4->addItem(it);
        marks_.push_back(ChosenRef);
    }
}

void TFrmSelPas::LoadBookmarks() {
    // Book codes are looked up in translation 1's table when it is loaded, otherwise in that of
    // the selected text.
    TCalcpos* t = CalcPos[1] ? CalcPos[1] : Table();
    for (int i = 0; i < std::min(Settings.BookmarkCount, 10); ++i) {
        TVerseRef r = Settings.Bookmarks[i];
        // The first entry without a book code ends the list, even when the count says more follow.
        if (r.BookCode.str().empty()) break;
        if (t) {
            t->SetBks(r.BookCode.str());
            // An unknown book keeps its code as abbreviation.
            r.BookAbbrev = t->Found ? t->Bka() : r.BookCode.str();
            r.BookNo = t->Found ? static_cast<std::uint8_t>(std::clamp(t->Bnr(), 0, 255)) : 0;
        }
        // AddBookmarkEntry takes its passage from ChosenRef, so after loading ChosenRef holds the
        // last bookmark read.
        ChosenRef = r;
        AddBookmarkEntry(false);
    }
}

void TFrmSelPas::GoToBookmark() {
    const int row = ListBox4->currentRow();
    // HeldOpen means that the release belongs to the press that opened the window and chooses
    // nothing.
    if (row < 0 || HeldOpen || row >= static_cast<int>(marks_.size())) return;
    const TVerseRef& r = marks_[static_cast<std::size_t>(row)];
    if (r.Verse <= 0) return;
    ChosenRef = r;
    // On refusal the window stays open with the reason, though ChosenRef already holds the
    // bookmark's passage.
    if (RefusedPassage()) return;
    ClickMode = 7;
    hide();
    if (ExecuteAction) ExecuteAction();
}

std::vector<TVerseRef> TFrmSelPas::BookmarkRefs() const { return marks_; }

// Moves the lists as far as the text can be followed. It runs at each typed change, so unfinished
// text is normal: a part that is missing or not found leaves the list at its last match.
void TFrmSelPas::ParseReference(const std::string& text) {
    const TRefParts parts = SplitReference(text);
    Label1->clear();
    if (!BookRef) return;
    const std::string code = FindTypedBook(*BookRef, parts.Book);
    Label1->setText(QString::fromStdString(BookRef->BookName(code)));
    if (code.empty()) return;
    TCalcpos* t = Table();
    if (!t) return;
    t->SetBks(code);
    // Tells which of the two book lists holds the book; it is compared with OrderB, the list now
    // shown.
    const bool nt = InNewTestament(*t, code);
    // A passage can arrive before the selector was ever opened: no books listed yet.
    if (nt != OrderB || ListBox1->count() == 0) {
        FillBookList(nt ? "B" : "A");
        LayoutLists(1, false);
        SelectBook(false, true);
    }
    // Set again because SelectBook above may have moved the table to another book through
    // FillVerseList.
    t->SetBks(code);
    const int bnr = t->Bnr();
    for (int i = 0; i < ListBox1->count(); ++i) {
        if (ListBox1->item(i)->data(Qt::UserRole).toInt() != bnr) continue;
        ChosenRef.BookCode = code;
        // Selecting resets chapter and verse, so it is done only when the row differs. Otherwise
        // each further character of "Gen 3:5" would throw the lists back to chapter 1.
        if (ListBox1->currentRow() != i) {
            ListBox1->setCurrentRow(i);
            SelectBook(false, true);
        }
    }
    if (!parts.Chapter.empty()) {
        // Leading zeros are dropped for the exact match, so "07" finds chapter "7".
        const auto hits = ListBox2->findItems(QString::fromStdString(Decimal(parts.Chapter)), Qt::MatchExactly);
        if (!hits.isEmpty() && ListBox2->currentItem() != hits.first()) {
            ListBox2->setCurrentItem(hits.first());
            SelectChapter(false, true);
        }
        if (!parts.Verse.empty()) {
            const std::vector<std::string> verses = ItemTexts(ListBox3);
            const std::string verse = Decimal(parts.Verse);
            int row = FindVerseItem(verses, verse, TypedPart(parts));
            // A part that is not listed falls back to the verse's first item. The lists then show
            // a near match, and UnlistedReason reports the missing part.
            if (row < 0) row = FindVerseItem(verses, verse, ' ');
            if (row >= 0) {
                ListBox3->setCurrentRow(row);
                VerseFromItem(verses[static_cast<std::size_t>(row)], ChosenRef.Verse, ChosenRef.VersePart);
            }
        }
    }
}

// Compares the text with what the lists hold now, so ParseReference must have handled the same
// text before. Although const, it moves the shared table to the typed book.
std::string TFrmSelPas::UnlistedReason(const std::string& text) const {
    const TRefParts parts = SplitReference(text);
    const std::string code = BookRef ? FindTypedBook(*BookRef, parts.Book) : std::string();
    std::string name;
    bool listed = false;
    if (!code.empty()) {
        name = BookRef->BookName(code);
        if (name.empty()) name = code;
        TCalcpos* t = Table();
        const QListWidgetItem* book = ListBox1->currentItem();
        if (t) t->SetBks(code);
        // The book counts as listed only if its row is the current one; otherwise the chapter and
        // verse lists belong to another book.
        listed = t && t->Found && book && book->data(Qt::UserRole).toInt() == t->Bnr();
    }
    return UnlistedPassageText(parts, name, listed, ItemTexts(ListBox2), ItemTexts(ListBox3));
}

void TFrmSelPas::ReferenceEnter() {
    // The lists follow each typed character and keep the last match: a typed
    // reference they do not hold would take another verse's place.
    if (ReferenceTyped) {
        const std::string why = UnlistedReason(Edit1->text().toStdString());
        if (!why.empty()) {
            Label1->setText(QString::fromStdString(why));
            return;
        }
    }
    if (ListBox3->count() > 0) AcceptPassage();
}

// Takes a whole reference from outside the lists. The result is Accepted, NotListed when the text
// was read to its end but the lists lack it, or Refused for the rest, with the reason in why
// unless that is null.
TTypedPassage TFrmSelPas::AcceptTypedReference(const std::string& text, std::string* why) {
    ParseReference(text);
    const TRefParts parts = SplitReference(text);
    std::string reason = UnlistedReason(text);
    // Read whole, it names a passage; only the lists lack it.
    if (!reason.empty() && parts.Rest.empty()) {
        if (why) *why = reason;
        return TTypedPassage::NotListed;
    }
    if (!parts.Book.empty() && reason.empty() && ListBox3->count() > 0) {
        if (AcceptPassage()) return TTypedPassage::Accepted;
        // AcceptPassage returns no text; RefusedPassage has left its reason in the label. Empty
        // input skips this branch and is refused with an empty reason.
        reason = Label1->text().toStdString();
    }
    if (why) *why = reason;
    return TTypedPassage::Refused;
}

void TFrmSelPas::TypeIntoReference(const QString& key) {
    Edit1->setFocus();
    // Must be set before setText, which fires textChanged at once; without it the added character
    // would not move the lists.
    Typed = true;
    Edit1->setText(Edit1->text() + key);
    Edit1->setCursorPosition(static_cast<int>(Edit1->text().size()));
}

// ---------------------------------------------------------------------------
// Layout

void TFrmSelPas::PlaceFloating(TSelList* box, const QRect& rect, QListWidgetItem* item, int left) {
    int h = rect.height();
    // One column for each 32 px: a width of 160 gives 5 columns, and the box grows by 18 px once
    // it holds more than 50 items.
    const int cols = std::max(1, rect.width() / 32);
    box->SetColumns(cols);
    if (box->count() > cols * 10) h += 18;
    int top = rect.top();
    if (item && Settings.FloatingCVbox) {
        const QListWidget* from = box == ListBox2 ? static_cast<QListWidget*>(ListBox1) : ListBox2;
        // The box opens level with the chosen row but stays within the book list's height. A row
        // 300 px down gives 50 + 300 = 350; with a height of 170 that passes 420, so the top
        // becomes 250.
        top = from->geometry().top() + from->visualItemRect(item).top();
        if (top + h > BookListRect.bottom() + 1) top = BookListRect.bottom() + 1 - h;
        if (top < BookListRect.top()) top = BookListRect.top();
        box->setGeometry(left, top, rect.width(), h);
    } else {
        box->setGeometry(rect.left(), rect.top(), rect.width(), h);
    }
    // Repeated because the cell size depends on the width that was set just above.
    box->SetColumns(cols);
}

void TFrmSelPas::LayoutLists(int step, bool reset) {
    // Step 1 puts the lists at their fixed places, step 2 follows the choice of a book, step 3 the
    // choice of a chapter. With floating boxes, steps 2 and 3 open the next box beside the chosen
    // row.
    const bool floating = Settings.FloatingCVbox;
    if (step == 1) {
        ListBox2->setGeometry(ChapterRect);
        ListBox3->setGeometry(VerseRect);
        ListBox2->SetColumns(ChapterRect.width() / 32);
        ListBox3->SetColumns(VerseRect.width() / 32);
        ListBox2->show();
        ListBox3->show();
        if (reset && floating) {
            SelectBook(true, true);
            SelectChapter(true, true);
        } else if (reset) {
            SelectBook(true, true);
        }
        StaticText1->move(ChapterRect.right() + 1 - StaticText1->width(), ChapterRect.top() - StaticText1->height());
        StaticText2->move(VerseRect.right() + 1 - StaticText2->width(), VerseRect.top() - StaticText2->height());
        StaticText1->show();
        StaticText2->show();
        Label1->show();
        StaticText1->raise();
        StaticText2->raise();
        ListBox3->raise();
        ListBox4->raise();
        ListBox4->show();
        return;
    }
    if (step == 2) {
        QListWidgetItem* item = ListBox1->currentItem();
        // The chapter box opens two thirds of the way across the book's row, or at its fixed place
        // when no book is current.
        const int left = item ? ListBox1->geometry().left() + ListBox1->visualItemRect(item).left() +
                                    (2 * ListBox1->visualItemRect(item).width()) / 3
                              : ChapterRect.left();
        // The chapters are filled before PlaceFloating, which needs their number for the height.
        // Step 3 does the same with the verses.
        SelectBook(true, reset);
        PlaceFloating(ListBox2, ChapterRect, floating ? item : nullptr, left);
        if (floating) {
            ListBox3->hide();
            StaticText2->hide();
            StaticText1->move(ListBox2->geometry().right() + 1 - StaticText1->width(),
                              ListBox2->geometry().top() - StaticText1->height());
            StaticText1->raise();
            ListBox2->raise();
            ListBox4->raise();
        }
        // A book with a single chapter leaves nothing to pick, so its verses open at once.
        if (ListBox2->count() == 1) LayoutLists(3, reset);
        return;
    }
    // step 3
    QListWidgetItem* item = ListBox2->currentItem();
    const int left = item ? ListBox2->geometry().left() + ListBox2->visualItemRect(item).right() + 1 : VerseRect.left();
    SelectChapter(true, reset);
    PlaceFloating(ListBox3, VerseRect, floating ? item : nullptr, left);
    if (floating) {
        ListBox3->show();
        StaticText2->move(ListBox3->geometry().right() + 1 - StaticText2->width(),
                          ListBox3->geometry().top() - StaticText2->height());
        StaticText2->show();
        StaticText2->raise();
        ListBox3->raise();
        // The floating verse box may reach down over the bookmarks, so they are hidden; step 1
        // shows the bookmark list again.
        ListBox4->hide();
        Label4->hide();
    }
}

// ---------------------------------------------------------------------------
// Events

void TFrmSelPas::ListKey(TSelList* list, QKeyEvent* e, bool& consumed) {
    const int key = e->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    const QString ch = e->text();
    // Tab and Escape are excluded so that they are not taken for text to put into the reference
    // box.
    const bool character = !ch.isEmpty() && ch.at(0).isPrint() && key != Qt::Key_Tab && key != Qt::Key_Escape;
    if (list == ListBox1) {
        if (enter) {
            SelectBook(true, true);
            (ListBox2->count() == 1 ? ListBox3 : ListBox2)->setFocus();
            consumed = true;
        } else if (character) {
            // A character typed in the book list starts a new reference; in the chapter list below
            // it is added to the one already shown.
            SetReferenceText(QString());
            TypeIntoReference(ch);
            consumed = true;
        }
    } else if (list == ListBox2) {
        if (enter) {
            SelectChapter(true, true);
            ListBox3->setFocus();
            consumed = true;
        } else if (key == Qt::Key_Left) {
            ListBox1->setFocus();
            consumed = true;
        } else if (character) {
            TypeIntoReference(ch);
            consumed = true;
        }
    } else if (list == ListBox3) {
        if (enter) {
            AcceptPassage();
            consumed = true;
        } else if (key == Qt::Key_Left) {
            ListBox2->setFocus();
            consumed = true;
        }
    } else if (list == ListBox4 && enter) {
        GoToBookmark();
        consumed = true;
    }
}

void TFrmSelPas::ListMouse(TSelList* list, QMouseEvent* e) {
    // Each test that uses this leaves out events above the viewport, which a drag with the button
    // down can deliver.
    const bool below = e->position().y() > 0;
    const QEvent::Type type = e->type();
    if (list == ListBox1) {
        if (type == QEvent::MouseButtonPress && e->button() == Qt::LeftButton && below) {
            PressSeen = true;
            LayoutLists(2, true);
            // Fixed boxes show chapters and verses together, so both are brought up to date. With
            // floating boxes the verses wait for a chapter.
            if (!Settings.FloatingCVbox) LayoutLists(3, true);
        } else if (type == QEvent::MouseMove && (e->buttons() & Qt::LeftButton)) {
            const int sel = list->currentRow();
            // Moves come many to a row; comparing with the last row refills the lists only when
            // the drag reaches another book.
            if (list->hasFocus() && sel >= 0 && sel != LastBookHover && below) {
                LayoutLists(2, true);
                if (!Settings.FloatingCVbox) LayoutLists(3, true);
                LastBookHover = sel;
            }
            PressSeen = true;
        }
    } else if (list == ListBox2) {
        if (type == QEvent::MouseButtonRelease) {
            // Verses open on release rather than on press, which also lets a drag that began in
            // the list end on a chapter.
            LayoutLists(3, true);
        } else if (type == QEvent::MouseMove && (e->buttons() & Qt::LeftButton)) {
            const int sel = list->currentRow();
            if (list->hasFocus() && sel >= 0 && sel != LastChapterHover && below) {
                LayoutLists(3, true);
                LastChapterHover = sel;
            }
        }
    } else if (list == ListBox3) {
        if (type == QEvent::MouseButtonRelease) {
            if (ListBox3->count() > 0) AcceptPassage();
        } else if (type == QEvent::MouseMove && (e->buttons() & Qt::LeftButton)) {
            const int sel = list->currentRow();
            if (list->hasFocus() && sel >= 0 && sel != LastVerseHover) {
                SelectVerse(true);
                LastVerseHover = sel;
            }
        }
    } else if (list == ListBox4) {
        if (type == QEvent::MouseButtonRelease)
            GoToBookmark();
        else if (type == QEvent::MouseMove && below && list->rect().contains(e->position().toPoint()))
            HeldOpen = false;
    }
}

void TFrmSelPas::ListDoubleClick(TSelList* list) {
    if (list == ListBox1) {
        SelectBook(true, true);
        // A double click on a book accepts its first chapter and first verse; SelectBook has
        // already put both lists there.
        SelectChapter(false, true);
        if (ListBox3->count() > 0) ListBox3->setCurrentRow(0);
        AcceptPassage();
    } else if (list == ListBox2) {
        SelectChapter(true, true);
        if (ListBox3->count() > 0) ListBox3->setCurrentRow(0);
        AcceptPassage();
    }
}

void TFrmSelPas::ListFocus(TSelList* list) {
    // Gives the keyboard a row to start from; a row already current is kept.
    if ((list == ListBox1 || list == ListBox4) && list->currentRow() < 0 && list->count() > 0) list->setCurrentRow(0);
}

void TFrmSelPas::keyPressEvent(QKeyEvent* e) {
    // HandleKey is asked here, in the lists and in the box's filter, so its keys work wherever the
    // focus is.
    if (HandleKey && HandleKey(e)) return;
    QWidget::keyPressEvent(e);
}

bool TFrmSelPas::eventFilter(QObject* o, QEvent* e) {
    if (o == Edit1 && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (HandleKey && HandleKey(k)) return true;
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            ReferenceEnter();
            return true;
        }
        // Set before the box handles the key, so the change that follows is parsed. Keys that
        // alter nothing set it too, which is why SetReferenceText clears it.
        Typed = true;
    }
    return QWidget::eventFilter(o, e);
}

void TFrmSelPas::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() != QEvent::ActivationChange) return;
    // Losing activation does not hide the window at once but starts the 100 ms timer, whose end
    // hides it.
    if (isActiveWindow())
        PressSeen = false;
    else
        Timer1->start();
}

void TFrmSelPas::Timer1Timer() {
    Timer1->stop();
    hide();
}

void TFrmSelPas::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(QColor(0x80, 0x80, 0x80));
    // An outline drawn with a 1 px pen reaches one pixel beyond the rectangle's width and height,
    // hence the -1. The window has no frame of its own.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

// ---------------------------------------------------------------------------
// Drawing

void TFrmSelPas::DrawItem(TSelList* list, QPainter* p, int row, const QRect& r, bool selected) {
    const TColor fill = selected ? Settings.Colors[clListHL] : list->Colour;
    // An unselected row gets its own fill colour as pen, so no outline shows.
    const TColor pen = selected ? Settings.Colors[clListHLpen] : list->Colour;
    p->save();
    p->setBrush(gfx::ToQColor(fill));
    p->setPen(gfx::ToQColor(pen));
    p->drawRect(r.adjusted(0, 0, -1, -1));
    p->setPen(Qt::black);
    const QFontMetrics fm(p->font());
    // QFontInfo gives the real pixel size even when the font was set in points. At 13 px the line
    // is 16.9, rounded to 17, and in a 15 px row starting at 0 it begins at -1 to stay centred.
    const int h = static_cast<int>(RoundHalfEven(std::abs(1.3 * QFontInfo(p->font()).pixelSize())));
    const int y = (r.top() + r.bottom() + 1 - h) / 2;
    const QListWidgetItem* it = list->item(row);
    const QString text = it ? it->text() : QString();
    const QRect line(r.left(), y, r.width(), h);
    if (list == ListBox1) {
        p->drawText(line.adjusted(5, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
    } else if (list == ListBox2 || list == ListBox3) {
        p->drawText(line.adjusted(0, 0, -5, 0), Qt::AlignRight | Qt::AlignVCenter, text);
    } else if (row >= 0 && row < static_cast<int>(marks_.size()) && marks_[static_cast<std::size_t>(row)].Chapter > 0) {
        const TVerseRef& ref = marks_[static_cast<std::size_t>(row)];
        p->drawText(line.adjusted(3, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                    QString::fromStdString(BookmarkLabel(ref)));
        // The first 75 px belong to the reference label, so the verse text is fitted to what is
        // left of the row.
        const QString fitted = FitTextEllipsis(text, r.width() - 75, [&](const QString& s) {
            return fm.horizontalAdvance(s);
        });
        p->drawText(line.adjusted(75, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, fitted);
    }
    p->restore();
}

} // namespace vlk
