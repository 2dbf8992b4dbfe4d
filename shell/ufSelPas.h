#pragma once
// The passage selector: a frameless stay-on-top pop-up under " &OT ", " &NT "
// and "&BookMarks". Book mode lists the books of one testament ('A' Old, 'B'
// New) with a chapter box, a verse box and a reference box one can type into
// ("mat 5:3"); bookmarks mode shows only the bookmark list.
//
// What is easy to get wrong:
// - The selector never moves the main window: every choice ends in ChosenRef
//   and click mode 7 handed to the action dispatcher, whose action byte the
//   caller set (22 goes to the passage; others fill ranges).
// - It reads the versification and the verse texts of translation 1
//   (SelectorTextNo); without a translation it falls back to the original
//   text's book table and word stream, and bookmark texts read "___".
// - Text the selector writes into the reference box itself must not be parsed
//   again (Typed); only keys typed into it are.
// - A bookmarks menu opened with the button still held must not jump on the
//   release that ends the menu gesture (HeldOpen), only after the pointer
//   moved into the list.
#include "render/ClistboxX.h"
#include "shell/UMainSeams.h"
#include "store/UTypes.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QTimer;

namespace vlk {

class TCalcpos;
class TWordGP;
class TbookRef;

// --- list logic, apart from the widgets

// The parts of a typed reference: the characters before the first blank or
// ".", the digits after that separator, one character skipped, the digits
// after it; Rest is what follows unread (trailing blanks dropped): after the
// verse, or after the book or chapter when no digits follow. "Mat 5:3",
// "MAT.5.3" and "mat 5" are read; "Mat5:3" is all book; "jn 1:5a" leaves "a".
struct TRefParts {
    std::string Book, Chapter, Verse, Rest;
    bool operator==(const TRefParts&) const = default;
};
TRefParts SplitReference(const std::string& text);
// The code of a typed book: among the abbreviations, then the names, letter
// case ignored; "" when none.
std::string FindTypedBook(const TbookRef& books, const std::string& typed);

// text whole when it has at most 10 characters or fits width; else the longest
// prefix that fits with "..." after it.
QString FitTextEllipsis(const QString& text, int width, const std::function<int(const QString&)>& measure);

struct TBookItem {
    std::string Text; // " " + the book's name
    int BookNo = 0;
    bool operator==(const TBookItem&) const = default;
};
// Books 1..count of the table whose testament letter is order ('A' or 'B').
std::vector<TBookItem> BookListItems(const TCalcpos& table, char order);
// The chapters the chapter table lists for book.
std::vector<int> ChapterListItems(const TCalcpos& table, int book);
// Verse-box items of the markers from start on: the verse number, and the
// verse part's letter when a split verse's part carries one ("2a"). Stops
// after count verses (the parts of one verse count once), at limit (the next
// chapter's start) or at the stream's end.
std::vector<std::string> VerseListItems(const std::function<std::uint16_t(std::int32_t)>& record, std::int32_t start,
                                        std::int32_t last, int count, std::int32_t limit);
// A verse-box item: its number and, when its last character is not a digit,
// that character as the verse part (else ' '). At most 10 characters are read.
void VerseFromItem(const std::string& item, std::int16_t& verse, char& part);
// Abbreviation + " " + chapter + " : " + verse, at most 20 characters.
std::string BookmarkLabel(const TVerseRef& ref);
// Why a typed reference names no verse the lists hold ("John 1 has 18
// verses.", "John 1:5 has no part x.", "\"-7\" after John 1:5 is not
// understood."), or "" when it names one, or only a book or a chapter of it.
// Numbers are read as they are written: 1:07 is 1:7. A letter after the verse
// is its part, taken only where the verse box lists that part. name: the
// display name of the typed book ("" when none matched); listed: that book is
// the book list's selection; chapters and verses: the items of the chapter box
// and of the verse box (the chapter typed, when listed).
std::string UnlistedPassageText(const TRefParts& typed, const std::string& name, bool listed,
                                const std::vector<std::string>& chapters, const std::vector<std::string>& verses);

// Translation 1 when one is loaded, else 0 (the original text).
extern int SelectorTextNo;

// --- the window

class TFrmSelPas;

// One of the selector's four lists: items flow top to bottom in columns of
// fixed cells; keys and pointer events go to the selector after the list's own handling.
class TSelList : public tListboxX {
public:
    TSelList(TFrmSelPas* owner, int itemHeight);
    void SetColumns(int columns);
    int Columns() const { return columns_; }
    std::uint32_t Colour = 0xFFFFFF;
    // The list follows the pointer of a press that began elsewhere (a held menu).
    bool Grabbed = false;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;

private:
    TFrmSelPas* owner_;
    int itemHeight_;
    int columns_ = 1;
};

class TFrmSelPas : public QWidget {
    Q_OBJECT
public:
    explicit TFrmSelPas(QWidget* parent = nullptr);
    ~TFrmSelPas() override;

    TVerseRef ChosenRef;

    void ShowBookLists(const std::string& order);
    void ShowBookmarks();
    void PlaceAt(QPoint p);
    void StartHeldPress();
    void AddBookmarkEntry(bool atTop);
    void LoadBookmarks();
    void ParseReference(const std::string& text);
    // Enter in the reference box: accepts when the verse box holds items. A
    // typed reference that names no verse of the lists accepts nothing: the
    // name label says why and the typed text stays for correction.
    void ReferenceEnter();
    // A passage typed elsewhere (another program's "-v"): parsed as the
    // reference box parses it and accepted as Enter accepts it, but only when
    // it names a verse listed here. Otherwise nothing is accepted and why says
    // why (as the name label does); NotListed when the text names a passage
    // whole and only the lists lack its book, chapter or verse.
    TTypedPassage AcceptTypedReference(const std::string& text, std::string* why = nullptr);

    void SelectBook(bool showText, bool reset);
    void SelectChapter(bool showText, bool reset);
    void SelectVerse(bool showText);
    // False, with nothing accepted and the name label saying why, when the
    // passage is to be shown and the original text lacks it (MissingPassage).
    bool AcceptPassage();
    void GoToBookmark();
    void FillBookList(const std::string& order);
    void FillChapterList();
    void FillVerseList();
    void LayoutLists(int step, bool reset);
    void TypeIntoReference(const QString& key);
    // Hides the selector after it lost activation (the timer's tick).
    void Timer1Timer();

    // References of the bookmark list, the most recent first.
    std::vector<TVerseRef> BookmarkRefs() const;

    // Seams: the dispatcher of click actions (mode 7 reads ChosenRef) and the
    // program-wide key handler that sees every key first (true: consumed).
    std::function<void()> ExecuteAction;
    std::function<bool(QKeyEvent*)> HandleKey;
    // Why the chosen passage is not to be taken: the dispatcher would show it
    // and the original text lacks it ("Genesis 31:55 is not in WLC."); "" to take it.
    std::function<std::string(const TVerseRef&)> MissingPassage;

    QLineEdit* Edit1 = nullptr;
    TSelList* ListBox1 = nullptr; // books
    TSelList* ListBox2 = nullptr; // chapters
    TSelList* ListBox3 = nullptr; // verses
    TSelList* ListBox4 = nullptr; // bookmarks
    QLabel* Label1 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* StaticText1 = nullptr;
    QLabel* StaticText2 = nullptr;
    QTimer* Timer1 = nullptr;

    int ListMode = 0;
    int LastListMode = -1;
    bool OrderB = false;
    bool HeldOpen = false;
    bool Typed = false;
    // The reference box holds what the user typed, not what the selector wrote.
    bool ReferenceTyped = false;
    int BookIndex = 0;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    friend class TSelList;
    void BuildUI();
    void DrawItem(TSelList* list, QPainter* p, int row, const QRect& r, bool selected);
    void SetReferenceText(const QString& text);
    void ListKey(TSelList* list, QKeyEvent* e, bool& consumed);
    void ListMouse(TSelList* list, QMouseEvent* e);
    void ListDoubleClick(TSelList* list);
    void ListFocus(TSelList* list);
    void PlaceFloating(TSelList* box, const QRect& rect, QListWidgetItem* item, int left);
    TCalcpos* Table() const;
    // UnlistedPassageText for text against the lists as they stand.
    std::string UnlistedReason(const std::string& text) const;
    // Says in the name label why ChosenRef is not taken (MissingPassage); false to take it.
    bool RefusedPassage();

    int LastBookHover = -1;
    int LastChapterHover = -1;
    int LastVerseHover = -1;
    bool PressSeen = false;
    QRect BookListRect, ChapterRect, VerseRect, BookmarkRect, FrameRect;
    std::vector<TVerseRef> marks_; // parallel to ListBox4's items
};

extern TFrmSelPas* FrmSelPas;

} // namespace vlk
