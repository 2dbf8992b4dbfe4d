/*
 * Shows the lexicon and note texts of a Strong's number and lets the user edit the notes. A number
 * or word typed into Edit2, or a word entry set from outside, ends up in StrongNumber and
 * StrongLetter, and ShowEntry writes one section per ticked folder into Richedit1. SectionTable
 * keeps where each section lies, so a right click can find the note to edit in Richedit2, and
 * SaveNote stores it. Loading and saving share one MemoNote, which SetNoteStore must point at the
 * right folder first. Code that changes the view has to get past LeaveEditMode, which may refuse.
 */
#include "UfSnote.h"
#include "render/UFormPlace.h"

#include "platform/core/Cp1252.h"
#include "platform/core/Files.h"
#include "platform/core/Notifier.h"
#include "platform/core/Numeric.h"
#include "platform/qt/Colors.h"
#include "platform/qt/Fonts.h"
#include "platform/qt/RichTextSink.h"
#include "render/CIntLinWin.h"
#include "render/Ufnt.h"
#include "render/cRenderTxt.h"
#include "render/cShared.h"
#include "search/engine/cSearch.h"
#include "store/UConvert.h"
#include "store/UEditServices.h"
#include "store/UTypes.h"
#include "store/UmemoNote.h"
#include "store/cIntLin.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace vlk {

TFrmSNote* FrmSNote = nullptr;

namespace {

// Colour of the search field while the typed word has no entry; LookupInput goes back to 0 once
// one is found.
constexpr std::uint32_t kTeal = 0x808000;
constexpr std::uint32_t kNoteHeading = 0x009900;
constexpr std::uint32_t kLexiconHeading = 0xFF0000;

QString Q(const std::string& s) { return QString::fromStdString(s); }

std::u16string U16(const QString& s) {
    return std::u16string(reinterpret_cast<const char16_t*>(s.utf16()), static_cast<std::size_t>(s.size()));
}
QString FromU16(const std::u16string& s) {
    return QString(reinterpret_cast<const QChar*>(s.data()), static_cast<qsizetype>(s.size()));
}

// Takes ASCII digits only, whereas QChar::isDigit would also accept the digits of other scripts.
bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Line 0's 8-bit codes of a typed text (its character map, or Windows-1252), and back.
std::string ToLine0Bytes(const std::u16string& text) {
    return ThroughLineMap(0, text, &TRenderTxt::WideToCharMap, Utf16ToCp1252);
}

// Words as the field shows them: a word's last sigma in its final form, which
// goes back to the byte the text stores.
std::string ShownToLine0Bytes(const std::u16string& text) {
    return ThroughLineMap(0, text, &TRenderTxt::ShownToCharMap, Utf16ToCp1252);
}

std::u16string Line0BytesShown(const std::string& bytes) {
    return ThroughLineMap(0, bytes, &TRenderTxt::CharMapToShown, Cp1252ToUtf16);
}

// A typed final sigma finds the entry stored with the plain one: the engine
// folds line 0's pair when it compares.
void SetLine0SigmaPair() {
    if (!SearchEngine || !IntLin || IntLin->Lines.Count() < 1 || IntLin->Lines.Line(0).Remap <= 0) return;
    // Each sigma must become a single byte, the two must differ, and neither may be '?', which
    // stands for a character without a code. Otherwise unrelated letters could be treated as
    // equal.
    const std::string fin = ToLine0Bytes(u"\u03C2"), plain = ToLine0Bytes(u"\u03C3");
    if (fin.size() == 1 && plain.size() == 1 && fin != "?" && plain != "?" && fin != plain)
        SearchEngine->Matcher.SetLetterPair(0, static_cast<unsigned char>(fin[0]), static_cast<unsigned char>(plain[0]));
}

bool Line0RightToLeft() { return IntLin && IntLin->Lines.Count() > 0 && IntLin->Lines.Line(0).RightToLeft; }

QTextCharFormat PlainFormat() {
    QTextCharFormat f;
    f.setForeground(gfx::ToQColor(0));
    f.setFontWeight(QFont::Normal);
    f.setFontItalic(false);
    return f;
}

std::string Label(char letter, std::int32_t n) { return std::string(1, letter) + std::to_string(n); }

} // namespace

// --- pure parts

std::string StrongNotesDir(const std::string& programDir, const std::string& name) {
    // A folder already on disk wins, with the spelling it has there; only without one is the name
    // built with ".S".
    const std::string base = WithTrailingSlash(programDir);
    if (auto found = FindPathNoCase(base + name + ".s"); found && DirExistsNoCase(*found))
        return WithTrailingSlash(*found);
    return base + name + ".S/";
}

// The lexicon for the other letter does not match, so for G25 the HEBREW section in ShowEntry has
// a heading but no text.
bool IsLexiconFolder(const std::string& name, char letter) {
    return (name == "HEBREW" && letter == 'H') || (name == "GREEK" && letter == 'G');
}

// Only these sections can be edited: Richedit1RightClick offers the menu for nothing else.
bool IsNoteSection(const TStrongNoteFolder& folder) { return folder.Kind == 'S' && folder.Name != "Strongs"; }

std::u16string UnstorableNoteChars(const std::u16string& text) {
    std::u16string out;
    for (char16_t c : text) {
        // A real question mark can be stored but converts to '?', just as an unknown character
        // does, so it has to be passed over before the test. Line and paragraph separators count
        // as line ends, not as text.
        if (c == u'?' || c == 0x2029 || c == 0x2028 || c == u'\n' || c == u'\r') continue;
        if (Char16ToCp1252(c) != '?') continue;
        // Lists each character once, in the order of first appearance, for the message in
        // SaveNote.
        if (out.find(c) == std::u16string::npos) out.push_back(c);
    }
    return out;
}

// Colours each G or H that is directly followed by a digit, together with its digits. Only formats
// change, so the block positions stay valid during the walk.
bool GreenTypedStrongNumbers(QTextDocument& doc) {
    const QColor green = gfx::ToQColor(TmemoNote::StrongColour);
    auto isGreen = [&](const QTextCharFormat& f) {
        return f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().color() == green;
    };
    bool changed = false;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QString t = b.text();
        for (int i = 0; i + 1 < t.size(); ++i) {
            if ((t[i] != u'G' && t[i] != u'H') || !IsDigit(t[i + 1])) continue;
            QTextCursor c(&doc);
            // Without a selection, charFormat gives the format of the character before the cursor,
            // so the cursor has to stand just behind the letter.
            c.setPosition(b.position() + i + 1);
            if (isGreen(c.charFormat())) continue;  // the letter's format
            int end = i + 1;
            while (end < t.size() && IsDigit(t[end])) ++end;
            // In "see G25" the letter is at i = 4 and end is 7, so three characters are selected.
            // Afterwards i is set to 6, and the loop goes on behind the number.
            c.setPosition(b.position() + i);
            c.setPosition(b.position() + end, QTextCursor::KeepAnchor);
            // Holds nothing but the colour, so the merge leaves bold and italic as they are.
            QTextCharFormat f;
            f.setForeground(green);
            c.mergeCharFormat(f);
            changed = true;
            i = end - 1;
        }
    }
    return changed;
}

// The ranges include HeadStart and exclude End, so a click on a heading counts as its section,
// while the empty line between two sections gives -1.
int SectionAt(const std::vector<TSnoteSection>& sections, int pos) {
    for (std::size_t i = 0; i < sections.size(); ++i)
        if (sections[i].HeadStart <= pos && pos < sections[i].End) return static_cast<int>(i);
    return -1;
}

// Takes the text alone and gives it the format at the caret, so pasted colours and fonts do not
// get into a note. Content without text is ignored.
void TSnoteEditor::insertFromMimeData(const QMimeData* source) {
    if (!source || !source->hasText()) return;
    textCursor().insertText(source->text(), currentCharFormat());
}

// --- the form

TFrmSNote::TFrmSNote(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("FrmSNote"));
    setWindowTitle(QStringLiteral("StrongNote"));
    // The widgets must exist before the window can be sized, as resizeEvent calls LayoutPanels,
    // which uses them all.
    BuildUI();
    const TFormBounds& b = FormBounds[FormTag];
    // Bounds without a width or height mean that no size is stored, so a default is set before the
    // window is placed.
    if (b.Width <= 0 || b.Height <= 0) resize(420, 480);
    PlaceForm(this, FormTag);
}

TFrmSNote::~TFrmSNote() {
    // Clears the global pointer only if it means this window, so deleting another instance does
    // not cut off the current one.
    if (FrmSNote == this) FrmSNote = nullptr;
}

void TFrmSNote::BuildUI() {
    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    NotesMenu = new QMenu(QStringLiteral("Notes"), this);
    NotesMenu->setObjectName(QStringLiteral("NotesMenu"));
    NotesMenuAction = NotesMenu->menuAction();
    ToolBar->addAction(NotesMenuAction);
    if (auto* b = qobject_cast<QToolButton*>(ToolBar->widgetForAction(NotesMenuAction)))
        b->setPopupMode(QToolButton::InstantPopup);
    SaveAction = ToolBar->addAction(QStringLiteral("Save"));
    SaveAction->setObjectName(QStringLiteral("Save"));
    EndEditAction = ToolBar->addAction(QStringLiteral("End edit"));
    EndEditAction->setObjectName(QStringLiteral("EndEdit"));

    SearchPanel = new QWidget(this);
    SearchPanel->setObjectName(QStringLiteral("SearchPanel"));
    Edit2 = new QLineEdit(SearchPanel);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setAcceptDrops(true);
    ListBox1 = new QListWidget(SearchPanel);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    StepBar = new QToolBar(SearchPanel);
    StepBar->setObjectName(QStringLiteral("StepBar"));
    MinusAction = StepBar->addAction(QStringLiteral("-"));
    MinusAction->setToolTip(QStringLiteral("Down Strong number"));
    PlusAction = StepBar->addAction(QStringLiteral("+"));
    PlusAction->setToolTip(QStringLiteral("Up Strong number"));
    CVAction = StepBar->addAction(QStringLiteral("CV"));
    CVAction->setToolTip(QStringLiteral("Show Strong in Concordant View"));

    Richedit1 = new QTextEdit(this);
    Richedit1->setObjectName(QStringLiteral("Richedit1"));
    Richedit1->setReadOnly(true);
    Richedit1->setFrameShape(QFrame::NoFrame);
    Richedit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // With this policy Qt delivers the right button as an ordinary mouse press, which eventFilter
    // turns into the edit menu.
    Richedit1->setContextMenuPolicy(Qt::PreventContextMenu);
    Richedit1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Richedit2 = new TSnoteEditor(this);
    Richedit2->setObjectName(QStringLiteral("Richedit2"));
    Richedit2->setAcceptRichText(false);
    Richedit2->hide();

    PopupMenu = new QMenu(this);
    EditAction = PopupMenu->addAction(QStringLiteral("&Edit"));
    EditAction->setObjectName(QStringLiteral("EditNote"));

    SaveAction->setVisible(false);
    EndEditAction->setVisible(false);

    // textChanged also fires when the program sets the text. Richedit1DblClick and StepClick rely
    // on that to start a lookup, while SetSearchText closes the gate to prevent it.
    connect(Edit2, &QLineEdit::textChanged, this, [this] { Edit2Changed(); });
    connect(Edit2, &QLineEdit::returnPressed, this, [this] { LookupInput(); });
    connect(ListBox1, &QListWidget::itemClicked, this, [this] { ListBox1Click(); });
    connect(MinusAction, &QAction::triggered, this, [this] { StepClick(-1); });
    connect(PlusAction, &QAction::triggered, this, [this] { StepClick(1); });
    connect(CVAction, &QAction::triggered, this, [this] { CVClick(); });
    connect(EditAction, &QAction::triggered, this, [this] { EditClick(); });
    connect(SaveAction, &QAction::triggered, this, [this] { SaveClick(); });
    connect(EndEditAction, &QAction::triggered, this, [this] { EndEditClick(); });
    connect(NotesMenu, &QMenu::triggered, this, [this](QAction* a) { FolderItemClick(a); });
    Edit2->installEventFilter(this);
    // A text edit gets its mouse events through its viewport, so the filter has to sit there.
    Richedit1->viewport()->installEventFilter(this);
    Richedit2->installEventFilter(this);
    // F1 anywhere in the window: the program's key filter reads this.
    setProperty("helpTopic", QStringLiteral("StrongNotes.html"));
    LayoutPanels();
}

void TFrmSNote::LayoutPanels() {
    constexpr int m = 5;
    // The lower limit of 60 keeps the widths and heights computed below from turning negative in a
    // tiny window.
    const int w = std::max(width(), 60), h = std::max(height(), 60);
    const int tb = ToolBar->sizeHint().height();
    ToolBar->setGeometry(m, m, w - 2 * m, tb);
    const int top = m + tb + m;
    // isVisible is false for a child while the window itself is hidden, so editing_ has to be
    // tested as well.
    if (Richedit2->isVisible() || editing_) {
        Richedit2->setGeometry(m, top, w - 2 * m, h - top - m);
        return;
    }
    // At a width of 420 the panel gets 150 and the entry view starts at 160 with 255, which leaves
    // the margin of 5 on the right. In a narrow window the two share the space equally.
    const int panelW = std::min(150, (w - 3 * m) / 2);
    SearchPanel->setGeometry(m, top, panelW, h - top - m);
    const int sb = StepBar->sizeHint().height();
    Edit2->setGeometry(0, 0, panelW, Edit2->sizeHint().height());
    StepBar->setGeometry(0, Edit2->height() + m, panelW, sb);
    const int listTop = Edit2->height() + m + sb + m;
    ListBox1->setGeometry(0, listTop, panelW, std::max(10, h - top - m - listTop));
    Richedit1->setGeometry(m + panelW + m, top, w - panelW - 3 * m, h - top - m);
}

std::vector<TStrongNoteFolder> TFrmSNote::Folders() const { return ViewHost->StrongNoteFolders(); }

void TFrmSNote::BuildFolderMenu() {
    NotesMenu->clear();
    const std::vector<TStrongNoteFolder> folders = Folders();
    for (std::size_t i = 0; i < folders.size(); ++i) {
        QAction* a = NotesMenu->addAction(Q(folders[i].Name));
        a->setCheckable(true);
        a->setChecked(folders[i].Ticked);
        // Stored from 1 because an action without data reads as 0, which FolderItemClick then
        // recognises and ignores.
        a->setData(static_cast<int>(i) + 1);
    }
}

void TFrmSNote::FolderItemClick(QAction* item) {
    const int index = item->data().toInt() - 1;
    if (index < 0) return;
    ViewHost->SetStrongNoteFolderTicked(index, item->isChecked());
    QApplication::processEvents();
    // Builds the view anew from the search field; if the field is empty, the old sections stay
    // until the next lookup.
    LookupInput();
}

// Sets the text without a lookup. The signal arrives while setText is still running, so
// Edit2Changed sees the closed gate; restoring the old value, not a fixed one, lets calls be
// nested.
void TFrmSNote::SetSearchText(const QString& text) {
    const std::uint8_t old = IntLinRefreshGate;
    IntLinRefreshGate = 0;
    Edit2->setText(text);
    IntLinRefreshGate = old;
}

void TFrmSNote::SetSearchFont(bool latin, std::uint32_t colour) {
    QFont f = Edit2->font();
    if (latin) f.setFamily(Q(ViewHost->LatinFieldFace()));
    else if (IntLin && IntLin->Lines.Count() > 0) f.setFamily(gfx::SubstituteFace(IntLin->Lines.Line(0).Fonts[0].Name));
    Edit2->setFont(f);
    QPalette p = Edit2->palette();
    p.setColor(QPalette::Text, gfx::ToQColor(colour));
    Edit2->setPalette(p);
}

// MemoNote keeps these settings until the next call, so this must run before each load or save.
// Folders of kind 'S' have a directory of their own and use the Strong's letter as prefix; the
// others lie in the verse note folder and are told apart by up to six characters of their name.
void TFrmSNote::SetNoteStore(const TStrongNoteFolder& folder, char letter) {
    if (folder.Kind == 'S') {
        MemoNote.DBDir = StrongNotesDir(ProgramDir(), folder.Name);
        MemoNote.FolderPrefix = std::string(1, letter);
        MemoNote.FilePrefix = std::string(1, letter);
        MemoNote.Ext = "txt";
        MemoNote.ShortKeys = false;
    } else {
        MemoNote.DBDir = ViewHost->VerseNoteFolder();
        MemoNote.FolderPrefix = folder.Name.substr(0, 6);
        MemoNote.FilePrefix = std::string(1, folder.Kind);
        MemoNote.Ext = "";
        MemoNote.ShortKeys = true;
    }
}

void TFrmSNote::Edit2Changed() {
    if (IntLinRefreshGate == 0) return;
    // Typing a, b, c builds "cba": after each letter the caret moves back in front of it, and
    // LookupInput reverses the word for the search. Digits, G and H are exempt, since a Strong's
    // number is typed left to right.
    if (AppInfo.NoComplexScript && Line0RightToLeft()) {
        // Letters are entered right to left: the caret goes back before the new one.
        const bool numberKey = (lastKey_ >= Qt::Key_0 && lastKey_ <= Qt::Key_9) || lastKey_ == Qt::Key_G ||
                               lastKey_ == Qt::Key_H;
        if (!numberKey && lastKey_ != Qt::Key_Backspace && lastKey_ != Qt::Key_Delete && Edit2->cursorPosition() > 0)
            Edit2->setCursorPosition(Edit2->cursorPosition() - 1);
    }
    LookupInput();
}

void TFrmSNote::LookupInput() {
    const QString text = Edit2->text();
    if (text.isEmpty()) return;
    const std::string bytes = Utf16ToCp1252(U16(text));
    std::int32_t pos = 1;
    char letter = 'G';
    const std::int32_t n = NextStrongNumber(pos, bytes, letter);
    if (n >= 0) {
        // If the user's changed note cannot be saved, the lookup stops here, before the number or
        // the list is touched.
        if (!LeaveEditMode()) return;
        StrongNumber = n;
        StrongLetter = letter;
        ListBox1->clear();
        SetSearchFont(true, 0);
        if (IntLinRefreshGate != 0) ShowEntry(true);
        return;
    }
    if (!IntLin) return;
    std::string word = ShownToLine0Bytes(U16(text));
    // The reversal undoes the typing order before the letters are converted and compared with
    // stored entries; numeric text stays as typed.
    if (AppInfo.NoComplexScript && Line0RightToLeft()) ReverseUnlessNumeric(word);
    TranslitToFontLetters(word, IntLin->Options);
    bool found = false;
    std::int32_t entry = 0;
    if (SearchEngine) {
        SetLine0SigmaPair();
        entry = SearchEngine->FindEntryByText(0, word, found);
    }
    // Also reached without a search engine. WordEntry and the view keep their last state, and only
    // the colour tells that nothing matched.
    if (!found) {
        SetSearchFont(false, kTeal);
        return;
    }
    WordEntry = entry;
    SetSearchFont(false, 0);
    if (IntLinRefreshGate != 0) ShowWordRenderings();
}

// The way back from LookupInput: WordEntry is given and the field gets its text. The word is
// reversed and shaped for display, then set without a lookup, which is why the renderings are
// requested separately at the end.
void TFrmSNote::ShowWordEntry() {
    SetSearchFont(false, 0);
    if (!IntLin) return;
    Twlistrec rec;
    try {
        IntLin->GetEntry(0, WordEntry, rec);
    } catch (const RangeError&) {
        // An entry number outside the line leaves the field's text as it was.
        return;
    }
    std::string word = rec.text;
    if (AppInfo.NoComplexScript && Line0RightToLeft()) ReverseUnlessNumeric(word);
    ShapeOriginalWord(word, IntLin->Options);
    SetSearchText(FromU16(Line0BytesShown(word)));
    ShowWordRenderings();
}

void TFrmSNote::ShowWordRenderings() {
    // Comes first because the steps below replace what the window shows; a refusal leaves the
    // editor open.
    if (!LeaveEditMode()) return;
    if (!isVisible()) show();
    // 255 is taken as no choice made, so the first rendering is used.
    if (StrongChoice == 255) StrongChoice = 0;
    if (StrongLine < 1 || !IntLin) return;
    TSubList s;
    s.line = StrongLine;
    s.start = WordEntry;
    try {
        IntLin->GetRenderings(s);
    } catch (const RangeError&) {
        return;
    }
    // Emptied only after the renderings were read, so a failed read keeps the old list.
    ListBox1->clear();
    int selected = -1;
    for (int i = 0; i < s.count; ++i) {
        const std::string& t = s.renderings[i].text;
        if (t.empty()) continue;
        // Empty renderings get no row, so row and index can differ. For the renderings "", "G25"
        // and "G26" with StrongChoice 1, the selected row is 0. If the chosen rendering itself is
        // empty, the first row is taken below.
        if (i == StrongChoice) selected = ListBox1->count();
        ListBox1->addItem(Q(t));
    }
    if (selected < 0 && ListBox1->count() > 0) selected = 0;
    if (selected >= 0) {
        ListBox1->setCurrentRow(selected);
        // Setting the row from code does not raise itemClicked, so the entries have to be shown
        // here.
        ShowStrongEntries(ListBox1->item(selected)->text().toStdString());
    }
}

void TFrmSNote::ListBox1Click() {
    if (QListWidgetItem* it = ListBox1->currentItem()) {
        if (!LeaveEditMode()) return;
        ShowStrongEntries(it->text().toStdString());
    }
}

// A rendering may hold several numbers. NextStrongNumber moves pos on after each; the first one
// replaces the view and the rest are appended, so StrongNumber ends up as the last. Text without a
// number leaves the view alone.
void TFrmSNote::ShowStrongEntries(const std::string& text) {
    std::int32_t pos = 1;
    bool first = true;
    for (;;) {
        char letter = 'G';
        const std::int32_t n = NextStrongNumber(pos, text, letter);
        if (n < 0) break;
        StrongNumber = n;
        StrongLetter = letter;
        ShowEntry(first);
        first = false;
    }
}

// Appends one section per ticked folder, after emptying the view if replace is set. Text is added
// only at the end, so the positions recorded for earlier sections stay right.
void TFrmSNote::ShowEntry(bool replace) {
    if (StrongNumber < 0) return;
    Richedit1->setUpdatesEnabled(false);
    QTextDocument* doc = Richedit1->document();
    if (replace) {
        SectionTable.clear();
        doc->clear();
    }
    TRichTextSink sink(doc);
    MemoNote.RichEdit = &sink;
    const std::vector<TStrongNoteFolder> folders = Folders();
    // Qt counts the closing paragraph mark too; without it an empty document has length 0, and the
    // result is also the end position.
    auto length = [&] { return doc->characterCount() - 1; };
    for (std::size_t i = 0; i < folders.size(); ++i) {
        const TStrongNoteFolder& f = folders[i];
        if (!f.Ticked) continue;
        TSnoteSection s;
        const bool note = IsNoteSection(f);
        if (length() > 0) sink.NewLine();  // an empty line between sections
        s.HeadStart = length();
        if (note) sink.Insert("____ [ " + f.Name + " ] ____", kNoteHeading, false, false);
        else sink.Insert("_____" + f.Name + "_____", kLexiconHeading, false, false);
        sink.NewLine();
        sink.NewLine();
        // Taken after the heading and its two line breaks, so EditClick can pick up the note
        // without its heading.
        s.TextStart = length();
        s.Number = StrongNumber;
        s.Letter = StrongLetter;
        // This is an index into the folder list of this moment, which is why Richedit1RightClick
        // checks it again before use.
        s.Folder = static_cast<std::int32_t>(i);
        if (note) {
            SetNoteStore(f, StrongLetter);
            MemoNote.LoadNote(StrongNumber);
        } else if (IsLexiconFolder(f.Name, StrongLetter)) {
            SetNoteStore(f, StrongLetter);
            MemoNote.LoadNote(StrongNumber);
        }
        s.End = length();
        SectionTable.push_back(s);
    }
    // The sink is a local object, so MemoNote must let go of it before the function ends.
    MemoNote.RichEdit = nullptr;
    Richedit1->setUpdatesEnabled(true);
    Richedit1->moveCursor(QTextCursor::Start);
    Richedit1->verticalScrollBar()->setValue(0);
    if (focusBack_ && ListBox1->isVisible()) ListBox1->setFocus();
    // Cleared on each call, so one double click brings the focus back to the list once at most.
    focusBack_ = false;
}

void TFrmSNote::ApplyZoom(double zoom) {
    zoom_ = zoom;
    const TTrnFont& nf = NoteFonts[0];
    QFont f(Q(nf.Name.str()));
    // The stored height can be negative, hence abs: -16 at zoom 1.25 gives 20 pixels. Qt requires
    // a pixel size above zero, so 1 is the minimum.
    f.setPixelSize(std::max<int>(1, static_cast<int>(RoundHalfEven(std::abs(nf.Height) * zoom))));
    Richedit1->setFont(f);
    Richedit1->document()->setDefaultFont(f);
    Richedit2->setFont(f);
    Richedit2->document()->setDefaultFont(f);
    Richedit1->viewport()->update();
}

void TFrmSNote::ResetView() {
    LeaveEditMode();
    ViewHost->SetClickAction(6, 20);
    SetSearchFont(false, 0);
    ApplyZoom(ZoomFactor);
}

bool TFrmSNote::Editing() const { return editing_; }

// Returns false only if the user wants to save and saving fails; the editor then stays open with
// its text. Any answer but Yes drops the changes. Without an edit in progress it merely restores
// the search view, so callers need not ask first.
bool TFrmSNote::LeaveEditMode() {
    if (editing_ && Richedit2->document()->isModified()) {
        const MsgResult r = GetNotifier().MessageBox(
            "The note of " + LabelOf(edited_) + " in " + editedFolder_ + " was changed. Save it?", "StrongNote",
            MsgKind::Confirm);
        if (r == MsgResult::Yes && !SaveNote()) return false;
    }
    editing_ = false;
    Richedit2->hide();
    SaveAction->setVisible(false);
    EndEditAction->setVisible(false);
    SearchPanel->show();
    Richedit1->show();
    LayoutPanels();
    return true;
}

void TFrmSNote::Richedit1RightClick(QPoint pos) {
    const QString sel = Richedit1->textCursor().selectedText();
    bool number = false;
    sel.trimmed().toInt(&number);
    // With a bare number selected, the edit menu is not offered.
    if (!sel.isEmpty() && number) return;
    const int at = Richedit1->cursorForPosition(pos).position();
    const int i = SectionAt(SectionTable, at);
    if (i < 0) return;
    const TSnoteSection& s = SectionTable[static_cast<std::size_t>(i)];
    const std::vector<TStrongNoteFolder> folders = Folders();
    // The folders may have changed since the section was drawn, so index, tick and kind are tested
    // against the current list.
    if (s.Folder < 0 || s.Folder >= static_cast<int>(folders.size())) return;
    const TStrongNoteFolder& f = folders[static_cast<std::size_t>(s.Folder)];
    if (!f.Ticked || !IsNoteSection(f)) return;
    // popup returns at once, and EditClick runs later, so section and folder name are copied;
    // SectionTable may be rebuilt in between.
    edited_ = s;
    editedFolder_ = f.Name;
    EditAction->setText(Q("Edit " + f.Name));
    PopupMenu->popup(Richedit1->viewport()->mapToGlobal(pos));
}

void TFrmSNote::EditClick() {
    Richedit2->clear();
    Richedit2->setCurrentCharFormat(PlainFormat());
    QTextCursor c(Richedit1->document());
    c.setPosition(edited_.TextStart);
    // A position beyond the end would be refused by Qt, so the end is limited to the last valid
    // one.
    c.setPosition(std::min(edited_.End, Richedit1->document()->characterCount() - 1), QTextCursor::KeepAnchor);
    Richedit1->setTextCursor(c);
    QTextCursor e(Richedit2->document());
    if (c.hasSelection() && !c.selectedText().isEmpty()) {
        // The fragment brings its formats along, so colours in the note survive the edit. An empty
        // note starts with its label instead, such as "G25".
        e.insertFragment(c.selection());
    } else {
        e.insertText(Q(LabelOf(edited_)), PlainFormat());
    }
    // What is typed on a new last line starts plain, not in the last run's format.
    e.movePosition(QTextCursor::End);
    if (e.block().text().isEmpty()) {
        e.setBlockCharFormat(PlainFormat());
        e.setCharFormat(PlainFormat());
    }
    Richedit2->setTextCursor(e);
    // Filling the editor counts as a modification, so the flag is reset; otherwise LeaveEditMode
    // would ask about a note that nobody changed.
    Richedit2->document()->setModified(false);
    editing_ = true;
    SearchPanel->hide();
    Richedit1->hide();
    Richedit2->show();
    SaveAction->setVisible(true);
    EndEditAction->setVisible(true);
    LayoutPanels();
    Richedit2->setFocus();
}

// Opens an empty editor for a given number without going through a section. The text positions in
// edited_ stay at their defaults, since saving needs only number, letter and folder name.
void TFrmSNote::OpenNoteEditor(char letter, std::int32_t number, const std::string& folder) {
    edited_ = TSnoteSection{};
    edited_.Number = number;
    edited_.Letter = letter;
    editedFolder_ = folder;
    StrongNumber = number;
    StrongLetter = letter;
    Richedit2->clear();
    Richedit2->setCurrentCharFormat(PlainFormat());
    Richedit2->document()->setModified(false);
    editing_ = true;
    SearchPanel->hide();
    Richedit1->hide();
    Richedit2->show();
    SaveAction->setVisible(true);
    EndEditAction->setVisible(true);
    LayoutPanels();
}

std::string TFrmSNote::LabelOf(const TSnoteSection& s) { return Label(s.Letter, s.Number); }

bool TFrmSNote::SaveNote() {
    if (!editing_) return false;
    QTextDocument* doc = Richedit2->document();
    // Checked before the document is altered, so a refused note stays exactly as typed.
    const std::u16string bad = UnstorableNoteChars(U16(doc->toPlainText()));
    if (!bad.empty()) {
        ShowError("The note was not saved: these characters cannot be stored in a Strong's note file: " +
                  Utf16ToUtf8(bad) + ".");
        return false;
    }
    // Colouring and the added lines below also mark the document as modified, so the flag is
    // remembered to be put back if the save fails.
    const bool wasModified = doc->isModified();
    GreenTypedStrongNumbers(*doc);
    // The note ends with an empty line: the last line the store reads (a
    // final line break ends a line, it starts none) must be empty.
    TRichTextSink sink(doc);
    // Text without a final line break needs two new blocks, one to end the last line and one to
    // make an empty line; text that has the break needs one. The bound of two ends the loop in
    // either case.
    for (int guard = 0; guard < 2; ++guard) {
        const std::vector<TRichLine> lines = sink.Lines();
        if (!lines.empty() && lines.back().empty()) break;
        QTextCursor end(doc);
        end.movePosition(QTextCursor::End);
        end.insertBlock(QTextBlockFormat(), PlainFormat());
    }
    // The kind is fixed to 'S' because only note sections can be edited.
    SetNoteStore(TStrongNoteFolder{editedFolder_, 'S', true}, edited_.Letter);
    MemoNote.RichEdit = &sink;
    const bool ok = MemoNote.SaveNote(edited_.Number);
    const std::string file = MemoNote.FilePath();
    MemoNote.RichEdit = nullptr;
    if (!ok) {
        doc->setModified(wasModified);
        ShowError("The Strong's note could not be saved to " + file + ".");
        return false;
    }
    // Tells LeaveEditMode that nothing is left to ask about.
    doc->setModified(false);
    return true;
}

void TFrmSNote::SaveClick() { SaveNote(); }

void TFrmSNote::EndEditClick() {
    if (!LeaveEditMode()) return;
    // Runs the lookup again so that the view shows the note as it was saved.
    LookupInput();
}

void TFrmSNote::Richedit1DblClick() {
    std::string text = Richedit1->textCursor().selectedText().toStdString();
    if (text.empty()) return;
    StepStrongNumber(text, 0);
    // Set before the text, because the lookup and ShowEntry, which reads the flag, run inside
    // setText.
    focusBack_ = true;
    Edit2->setText(Q(text));
}

// Steps from the selected rendering, or from the field if the list has no current row. The lookup
// of a number empties the list, so further steps continue from the field.
void TFrmSNote::StepClick(int delta) {
    QListWidgetItem* it = ListBox1->currentItem();
    std::string text = it ? it->text().toStdString() : Edit2->text().toStdString();
    const std::int32_t n = StepStrongNumber(text, delta);
    StrongNumber = n;
    Edit2->setText(Q(text));
}

void TFrmSNote::CVClick() {
    // Nothing to show without a number or a selected rendering. With a rendering but no number,
    // label goes out empty.
    if (StrongNumber < 0 && !ListBox1->currentItem()) return;
    const std::string label = StrongNumber >= 0 ? Label(StrongLetter, StrongNumber) : std::string();
    QListWidgetItem* it = ListBox1->currentItem();
    ViewHost->ShowStrongInConcView(it ? it->text().toStdString() : label, label);
}

void TFrmSNote::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    ResetView();
}

void TFrmSNote::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    ViewHost->SetClickAction(6, 20);
}

void TFrmSNote::closeEvent(QCloseEvent* e) {
    ViewHost->HideFocusFrame();
    QWidget::closeEvent(e);
}

void TFrmSNote::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    LayoutPanels();
}

// Returning true swallows the event. For Edit2 this covers Escape, foreign drags and drops; for
// the entry view, the right button and the double click.
bool TFrmSNote::eventFilter(QObject* watched, QEvent* e) {
    if (watched == Edit2) {
        switch (e->type()) {
        case QEvent::KeyPress: {
            auto* k = static_cast<QKeyEvent*>(e);
            // Recorded before the field handles the key, so Edit2Changed already knows which key
            // caused the change.
            lastKey_ = k->key();
            if (k->key() == Qt::Key_Escape) return true;
            break;
        }
        case QEvent::FocusIn:
            ViewHost->SetClickAction(6, 20);
            SetSearchFont(false, 0);
            break;
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // Drag enter and drag move events derive from QDropEvent in Qt, so one cast serves
            // both.
            auto* d = static_cast<QDropEvent*>(e);
            // Only the entry view's own text is taken.
            if (d->source() != Richedit1 && d->source() != Richedit1->viewport()) {
                e->ignore();
                return true;
            }
            break;
        }
        case QEvent::Drop: {
            auto* d = static_cast<QDropEvent*>(e);
            if (d->source() != Richedit1 && d->source() != Richedit1->viewport()) return true;
            // Uses the view's selection rather than the dragged data, and replaces the whole field
            // instead of inserting at the caret.
            Edit2->setText(Richedit1->textCursor().selectedText());
            d->acceptProposedAction();
            return true;
        }
        default:
            break;
        }
        return false;
    }
    if (watched == Richedit1->viewport()) {
        if (e->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(e)->button() == Qt::RightButton) {
            Richedit1RightClick(static_cast<QMouseEvent*>(e)->position().toPoint());
            return true;
        }
        if (e->type() == QEvent::MouseButtonDblClick) {
            // The word is selected first, as the view does on a double click.
            QTextCursor c = Richedit1->cursorForPosition(static_cast<QMouseEvent*>(e)->position().toPoint());
            // The event is swallowed, so the view's own word selection does not run and has to be
            // made here; Richedit1DblClick reads it.
            c.select(QTextCursor::WordUnderCursor);
            Richedit1->setTextCursor(c);
            Richedit1DblClick();
            return true;
        }
        return false;
    }
    return false;
}

} // namespace vlk
