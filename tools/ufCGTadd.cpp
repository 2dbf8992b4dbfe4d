// The variant text alignment tool (see the header).
#include "tools/ufCGTadd.h"

#include "store/UTextLines.h"

namespace vlk {

namespace {

bool Has(const std::string& s, const char* what) { return s.find(what) != std::string::npos; }

// Splits at blanks only: "a  b " gives "a" and "b", and a text of blanks gives no words. Tabs and
// line ends stay inside a word.
std::vector<std::string> Words(const std::string& s) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && s[i] == ' ') ++i;
        std::size_t end = i;
        while (end < s.size() && s[end] != ' ') ++end;
        if (end > i) out.push_back(s.substr(i, end - i));
        i = end;
    }
    return out;
}

std::string Trimmed(const std::string& s) {
    // The early return keeps npos out of substr, which would throw for an empty or all-blank text.
    const std::size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// Each word gets a mark of its own: "ab cd" appends "_vK ab _vK cd ". A blank text appends
// nothing.
void AddExtraWords(const std::string& text, std::string& line) {
    for (const std::string& w : Words(text)) line += "_vK " + w + " ";
}

} // namespace

// --- alignment

bool CgtSignsAbsent(const std::string& signs) {
    if (Has(signs, "TS")) return true;
    // The same mark has to occur both before a blank and before "[]". "VA VA[]" counts as absent;
    // "VA VB[]" does not, because neither mark has both forms.
    for (const char* v : {"VA", "VB", "VS", "VT"}) {
        const std::string open = std::string(v) + " ", pair = std::string(v) + "[]";
        if (Has(signs, open.c_str()) && Has(signs, pair.c_str())) return true;
    }
    return false;
}

// The test is case-sensitive, so "_ aAb" becomes "ab". A key made up of dropped characters only
// gives an empty string, which CgtMatchKey accepts without reading anything.
std::string CgtKeyLetters(const std::string& key) {
    std::string out;
    for (char c : key)
        if (std::string("_^= ABST").find(c) == std::string::npos) out.push_back(c);
    return out;
}

// A difference does not end the reading: one character is still consumed for each remaining
// letter, so r ends where a word of that length would end and the caller can select the whole
// stretch. With letters "ab", the text "1:2 ab" skips four characters and matches with Index 6;
// "axb" fails with Index 2. Separators after the last letter are left for the next call.
bool CgtMatchKey(const std::string& text, TCgtReader& r, const std::string& letters) {
    bool match = true;
    std::size_t k = 0;
    while (k < letters.size()) {
        if (r.Index >= text.size()) return false;  // the text ends before the word does
        const char c = text[r.Index++];
        // The mode changes before the comparison below, and the parenthesis itself then uses up a
        // letter. A "(" the key does not have is therefore a difference.
        if (c == '(') r.InParens = true;
        else if (c == ')') r.InParens = false;
        else if (!r.InParens && (c == '\n' || c == '\r' || c == ' ' || c == ':' || (c >= '0' && c <= '9'))) continue;
        if (c != letters[k]) match = false;
        ++k;
    }
    return match;
}

// The order of the tests carries the rule. A word absent by its signs is marked whether or not it
// matched, except when it matched and its key holds a blank: that one falls through to Keep. A
// difference in a word that is not absent is marked if the word belongs to a variant, and stops
// the walk otherwise.
TCgtAction CgtDecide(bool absent, bool variantWord, bool match, bool keyHasBlank) {
    if (absent && !match) return TCgtAction::MarkAbsentNoMatch;
    if (absent && !keyHasBlank) return TCgtAction::MarkAbsentMatch;
    if (variantWord && !match) return TCgtAction::MarkSkipVariant;
    if (!match && !absent) return TCgtAction::Stop;
    return TCgtAction::Keep;
}

const char* CgtActionMessage(TCgtAction a) {
    switch (a) {
    case TCgtAction::MarkAbsentNoMatch: return "Signs + NO match";
    case TCgtAction::MarkAbsentMatch: return "Signs + match ";
    case TCgtAction::MarkSkipVariant: return "skip variant";
    default: return "";
    }
}

// --- export

std::string CgtPlainTag(const std::array<std::uint8_t, 10>& inVariant, const std::vector<std::string>& sigla) {
    std::string tag;
    // Only the first five of the ten flags are looked at, and a flag without a siglum adds
    // nothing. Flags 1, 0, 1 with sigla A, B, S give "AS".
    for (std::size_t k = 0; k < 5; ++k)
        if (inVariant[k] && k < sigla.size()) tag += sigla[k];
    return tag;
}

// "AB" becomes "AKB", "B" becomes "KB" and "AA" becomes "AAK". An empty tag stays empty, so a word
// outside the variants is exported without a mark.
std::string CgtKTag(const std::string& plainTag) {
    if (plainTag.empty()) return {};
    const std::size_t i = plainTag.find_first_not_of('A');
    std::string k = plainTag;
    if (i == std::string::npos) k += 'K';
    else k.insert(i, 1, 'K');
    return k;
}

// Sign cells write their bracket and words write their text with marks; cells of other kinds write
// nothing. The caller has to pass the cells in text order with the same state, since the bracket
// flags carry over from one call to the next.
void CgtExportCell(const TCgtCell& cell, const TCgtCell* next, TCgtExportState& state, std::string& line,
                   std::vector<std::string>& log) {
    // The flag holds for the directly following cell only, so it is read and cleared before
    // anything else can return.
    const bool closedByWord = state.ClosedByWord;
    state.ClosedByWord = false;
    if (cell.Kind == 3) {
        const std::string prefix = cell.PlainTag.empty() ? std::string() : "_v" + cell.PlainTag + " ";
        switch (cell.SignKind) {
        case 6:
            line += prefix + "{[} ";
            state.BracketOpen = true;
            break;
        case 7:
            // The word before has already written this bracket ahead of its extra words; writing
            // it here would put it in the line twice.
            if (closedByWord) {
                state.BracketOpen = false;
                break;
            }
            line += prefix + "{]} ";
            state.BracketOpen = false;
            break;
        // Double brackets do not touch BracketOpen, so a word never closes them early.
        case 8: line += prefix + "{[[} "; break;
        case 9: line += prefix + "{]]} "; break;
        default: break;
        }
        return;
    }
    if (cell.Kind != 1) return;
    if (cell.Cat3) line += "_t( ";
    if (cell.Cat5) line += "_tR ";
    if (cell.Cat6) line += "_t< ";
    const std::string& t0 = cell.T0;
    const std::string t1 = Trimmed(cell.T1);
    const std::size_t underscore = t1.find('_');
    // An underscore is accepted only as the first character of the trimmed rendering. Anywhere
    // else the word is logged and its text is left out of the line.
    if (underscore != std::string::npos && underscore != 0) {
        log.push_back("_ pos error");
        return;
    }
    const std::string kTag = CgtKTag(cell.PlainTag);
    // The leading underscore says that the word itself is not in the K text: its tag is written
    // without "K", or as "ABST" when it has none. What follows from the third character on are
    // words that stand there instead, so a lone "_" adds nothing.
    if (underscore == 0) {
        line += "_v" + (cell.PlainTag.empty() ? std::string("ABST") : cell.PlainTag) + " " + t0 + " ";
        if (t1.size() == 2) log.push_back("Error length<3");
        if (t1.size() > 2) {
            // The bracket has to close before the extra words, although its sign cell comes after
            // this one. With T0 "foo", T1 "_ bar", tag "AB" and a closing sign tagged "AB" next,
            // an open bracket gives "_vAB foo _vAB {]} _vK bar ". A closing sign without a tag is
            // left to its own cell.
            if (state.BracketOpen && next && next->Kind == 3 && next->SignKind == 7 && !next->PlainTag.empty()) {
                line += "_v" + next->PlainTag + " {]} ";
                state.BracketOpen = false;
                state.ClosedByWord = true;
            }
            AddExtraWords(t1.substr(2), line);
        }
        return;
    }
    const std::string tagged = kTag.empty() ? std::string() : "_v" + kTag + " ";
    if (t1 == t0) {
        line += tagged + t0 + " ";
        return;
    }
    // An empty t0 would be found at position 0 of any text, so it is treated as not found.
    const std::size_t at = t0.empty() ? std::string::npos : t1.find(t0);
    if (at == std::string::npos) {
        log.push_back("extra words error");
        log.push_back(line);
        line += tagged + t0 + " ";  // where t0 stands in t1 is unknown: no extra words
        return;
    }
    const std::size_t after = at + t0.size();
    if (after < t1.size() && t1[after] != ' ') {
        log.push_back("Error");
        log.push_back(line);
    }
    // Words around t0 are extra and keep their order. T0 "foo" with tag "A" and T1 "new foo bar"
    // gives "_vK new _vAK foo _vK bar ".
    if (at > 0) AddExtraWords(t1.substr(0, at), line);
    line += tagged + t0 + " ";
    AddExtraWords(t1.substr(after), line);
}

// --- the ".cgt" file

std::vector<std::string> CgtFileLines(const std::string& bytes) { return SplitLines(bytes); }

std::string CgtFileBytes(std::vector<std::string> viewLines) {
    // Only an unchanged separator in last place is dropped. If text was typed after it or into it,
    // it is saved like any other line.
    if (!viewLines.empty() && viewLines.back() == CgtSeparator) viewLines.pop_back();
    std::string out;
    for (const std::string& l : viewLines) out += l + "\r\n";
    return out;
}

} // namespace vlk

// ---------------------------------------------------------------------------
// The form

#include "platform/core/Cp1252.h"
#include "platform/core/Files.h"
#include "platform/core/Notifier.h"
#include "render/UTxtDrw.h"
#include "store/UVerseRef.h"
#include "store/cIntLin.h"
#include "tools/ufExtraFunctions.h"

#include <QCoreApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace vlk {

TFrmCGTadd* FrmCGTadd = nullptr;

namespace {

// The cast works because both types are 16-bit units. Every Windows-1252 character fits in one
// such unit, which lets a byte index into Text serve as a position in the view.
QString FromCp1252(const std::string& bytes) {
    const std::u16string w = Cp1252ToUtf16(bytes);
    return QString(reinterpret_cast<const QChar*>(w.data()), static_cast<qsizetype>(w.size()));
}
std::string ToCp1252(const QString& s) { return Utf16ToCp1252(s.toStdU16String()); }

std::string RefLabel(const std::string& code, const TVerseRef& r) {
    return code + " " + std::to_string(r.Chapter) + ":" + std::to_string(r.Verse);
}

// Looks at the same five flags that CgtPlainTag turns into sigla.
bool AnyVariant(const TLayoutCell& c) {
    return std::any_of(c.InVariant.begin(), c.InVariant.begin() + 5, [](std::uint8_t v) { return v != 0; });
}

} // namespace

TFrmCGTadd::TFrmCGTadd(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("FrmCGTadd"));
    setWindowTitle(QStringLiteral("FrmCGTadd"));
    BuildUI();
    resize(760, 520);
    FillFileList();
}

// The global pointer must not outlive the form; once it is null, ShowAlignmentTool creates a new
// one.
TFrmCGTadd::~TFrmCGTadd() {
    if (FrmCGTadd == this) FrmCGTadd = nullptr;
}

void TFrmCGTadd::BuildUI() {
    FileListBox1 = new QListWidget(this);
    FileListBox1->setObjectName(QStringLiteral("FileListBox1"));
    RichEdit1 = new QPlainTextEdit(this);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEdit1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // The stretch a stop selects stays visible while the focus is elsewhere.
    QPalette p = RichEdit1->palette();
    p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::HighlightedText));
    RichEdit1->setPalette(p);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);

    // The caption doubles as the object name, so changing a caption also changes the name the
    // button is found by.
    auto button = [this](const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(caption);
        return b;
    };
    LoadTextButton = button(QStringLiteral("Load text"));
    InitButton = button(QStringLiteral("Init"));
    NextButton = button(QStringLiteral("Next"));
    Button5 = button(QStringLiteral("Button5"));
    ExportButton = button(QStringLiteral("export"));
    EndButton = button(QStringLiteral("End"));

    auto* left = new QVBoxLayout;
    left->addWidget(FileListBox1, 1);
    for (QPushButton* b : {LoadTextButton, InitButton, NextButton, Button5, ExportButton, EndButton}) left->addWidget(b);
    auto* right = new QVBoxLayout;
    right->addWidget(RichEdit1, 3);
    right->addWidget(Memo1, 1);
    auto* all = new QHBoxLayout(this);
    all->addLayout(left, 1);
    all->addLayout(right, 4);

    connect(LoadTextButton, &QPushButton::clicked, this, [this] { LoadTextClick(); });
    connect(InitButton, &QPushButton::clicked, this, [this] { InitClick(); });
    connect(NextButton, &QPushButton::clicked, this, [this] { NextClick(); });
    connect(Button5, &QPushButton::clicked, this, [this] { Button5Click(); });
    connect(ExportButton, &QPushButton::clicked, this, [this] { ExportClick(); });
    connect(EndButton, &QPushButton::clicked, this, [this] { EndClick(); });
}

void TFrmCGTadd::showEvent(QShowEvent* e) {
    // The list is read again on each showing, so files added or removed in the meantime turn up.
    QWidget::showEvent(e);
    FillFileList();
}

void TFrmCGTadd::FillFileList() {
    // The name is copied before clear() deletes the items; afterwards the entry of that name is
    // selected again if the file still exists.
    const QString current = FileListBox1->currentItem() ? FileListBox1->currentItem()->text() : QString();
    QDir dir(QString::fromStdString(TfrmExtraFunctions::ProgramFolder()));
    QStringList names = dir.entryList({QStringLiteral("*.cgt")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    FileListBox1->clear();
    FileListBox1->addItems(names);
    const QList<QListWidgetItem*> again = FileListBox1->findItems(current, Qt::MatchExactly);
    if (!current.isEmpty() && !again.isEmpty()) FileListBox1->setCurrentItem(again.first());
}

void TFrmCGTadd::Log(const std::string& cp1252Line) { Memo1->appendPlainText(FromCp1252(cp1252Line)); }

std::string TFrmCGTadd::ViewText() const { return ToCp1252(RichEdit1->toPlainText()); }

void TFrmCGTadd::Select(std::size_t fromIndex, std::size_t toIndex) {
    QTextCursor c(RichEdit1->document());
    // The document counts a final paragraph end that is no cursor position, hence the 1 taken off.
    // Both ends are clamped to it, because setPosition refuses a position out of range.
    const int end = RichEdit1->document()->characterCount() - 1;
    c.setPosition(std::min(static_cast<int>(fromIndex), end));
    c.setPosition(std::min(static_cast<int>(toIndex), end), QTextCursor::KeepAnchor);
    RichEdit1->setTextCursor(c);
    RichEdit1->ensureCursorVisible();
}

// Work runs synchronously, which is why the callers may capture locals by reference. A call made
// while another is running is dropped. The exception is caught here so that the buttons and
// running_ are restored after an error too.
void TFrmCGTadd::Run(const std::function<void()>& work) {
    if (running_) return;
    running_ = true;
    const QList<QPushButton*> buttons = {LoadTextButton, InitButton, NextButton, Button5, ExportButton, EndButton};
    for (QPushButton* b : buttons) b->setEnabled(false);
    try {
        work();
    } catch (const std::exception& e) {
        Log("error at " + RefLabel(BookCode, Ref) + ": " + e.what());
    }
    for (QPushButton* b : buttons) b->setEnabled(true);
    running_ = false;
}

void TFrmCGTadd::LoadTextClick() {
    QListWidgetItem* item = FileListBox1->currentItem();
    if (!item) return;
    Run([&] {
        const std::string name = item->text().toStdString();
        std::string bytes;
        if (!ReadWholeFile(TfrmExtraFunctions::ProgramFolder() + name, bytes)) {
            Log("file not found: " + name);
            return;
        }
        std::vector<std::string> lines = CgtFileLines(bytes);
        // The separator's dashes are not passed over by the matcher, so a word compared past the
        // end of the variant text meets a difference.
        lines.push_back(CgtSeparator);
        std::string text;
        for (std::size_t i = 0; i < lines.size(); ++i) text += (i ? "\n" : "") + lines[i];
        RichEdit1->setPlainText(FromCp1252(text));
        // Set only after a successful read: a failed load leaves the view, Name and BookCode of
        // the earlier file in step. The reader positions are not reset here but in InitClick.
        Name = name;
        // The file name has to begin with the book code: "MAT.cgt" gives "MAT".
        BookCode = name.substr(0, 3);
    });
}

void TFrmCGTadd::InitClick() {
    Run([&] {
        // The new reference is built in a copy, and nothing of the form's state or CurrentRef
        // changes until the book has been found.
        TVerseRef r = CurrentRef;
        r.BookCode = BookCode;
        r.Chapter = 1;
        r.Verse = 1;
        // A book the text lacks would start the alignment at the text's first book.
        const std::int32_t pos = IntLin ? RefToPos(0, r) : 0;
        if (pos <= 0 || !EqualsNoCase(PosToRef(0, pos).BookCode.str(), BookCode) || BookCode.empty()) {
            Log("no book " + BookCode);
            return;
        }
        Text = ViewText();
        Memo1->clear();
        // Reader, PageStart and PageMarker go back together; NextClick starts from PageStart and
        // the marker, not from Reader.
        Reader = {};
        PageStart = {};
        PageMarker = 0;
        CurrentRef = r;
        Ref = CurrentRef;
    });
}

// Compares the words of one verse with the variant text. Reader runs on from page to page, while
// Ref, PageMarker and PageStart are noted at the top of each page so that a later NextClick can
// repeat the whole verse.
void TFrmCGTadd::AlignPage(TBatchFrame& b, bool& stopped) {
    const bool firstPage = b.Pages() == 1;
    Ref = b.Ref();
    PageMarker = b.MarkerPos();
    PageStart = Reader;
    for (int i = 0; i < b.CellCount(); ++i) {
        const TLayoutCell& c = b.Cell(i);
        // The mark sits on the first verse of the next book; the book the
        // walk starts in may carry it too.
        if (c.Kind == ckVerseStart && c.BookEnd && !(firstPage && i == 0)) {
            Log("end book");
            b.Stop();
            return;
        }
        if (c.Kind != ckWord) continue;
        const std::string key = IntLin->GetSublinearText(1, c.Code, c.Choice.at(1));
        if (key == "_") continue;  // a variant word marked before: not compared
        const std::string signs = IntLin->GetSublinearText(2, c.Code, c.Choice.at(2));
        // Kept for two uses: the start of the selection, and the place to return to when the word
        // turns out not to be in the variant text.
        const TCgtReader start = Reader;
        const bool match = CgtMatchKey(Text, Reader, CgtKeyLetters(key));
        const TCgtAction action =
            CgtDecide(CgtSignsAbsent(signs), AnyVariant(c), match, key.find(' ') != std::string::npos);
        if (!match) Select(start.Index, Reader.Index);
        if (action == TCgtAction::Stop) {
            stopped = true;
            b.Stop();
            return;
        }
        if (action == TCgtAction::Keep) continue;
        b.Write(1, c, "_");
        Log(RefLabel(BookCode, Ref) + "   " + CgtActionMessage(action));
        // A marked word used up nothing of the variant text, so the next word is read from the
        // same place. Without this every following word would be compared too far on.
        Reader = start;
    }
}

void TFrmCGTadd::NextClick() {
    if (!TBatchFrame::LineIs(1, "GNT_K.wl") || !TBatchFrame::LineIs(2, "Signs.wl")) return;
    // Before "Init" there is no book to align with.
    if (Ref.BookCode.str().empty()) return;
    Run([&] {
        // The text as it stands in the view: a difference the last run stopped
        // at may have been corrected there.
        Text = ViewText();
        // The verse of the last stop is walked again from its beginning. Words already marked
        // there now read "_" and are passed over, so the reader arrives at the same place.
        Reader = PageStart;
        bool stopped = false;
        TBatchFrame frame([this](const std::string& line) { Log(line); });
        frame.WalkFrom(Ref, PageMarker, [&](TBatchFrame& b) { AlignPage(b, stopped); });
        RichEdit1->setFocus();
    });
}

// Saves what the view shows, including corrections not yet picked up by NextClick. The target is
// the file that was loaded, whichever entry the list has selected now.
void TFrmCGTadd::Button5Click() {
    if (Name.empty()) return;
    Run([&] {
        std::vector<std::string> lines;
        for (QTextBlock b = RichEdit1->document()->begin(); b.isValid(); b = b.next()) lines.push_back(ToCp1252(b.text()));
        const std::string path = TfrmExtraFunctions::ProgramFolder() + Name;
        if (!AtomicWriteFile(path, CgtFileBytes(lines)))
            GetNotifier().MessageBox("Could not save " + path, "Error", MsgKind::Error);
    });
}

void TFrmCGTadd::ExportClick() {
    if (!IntLin || IntLin->Lines.Count() < 2) return;
    if (ToUpperAscii(IntLin->Lines.Line(0).FileName) != "GNT_V.WL0" ||
        ToUpperAscii(IntLin->Lines.Line(1).FileName) != "GNT_K.WL")
        return;
    Run([&] {
        Memo1->clear();
        Log("Begin");
        std::vector<std::string> sigla;
        for (const TvariantInfo& v : IntLin->Variants) sigla.push_back(v.Siglum);
        std::string out;
        // Declared outside the page callback: a bracket opened in one verse may close in a later
        // one.
        TCgtExportState state;
        std::vector<std::string> log;
        auto cellOf = [&](const TLayoutCell& c) {
            TCgtCell x;
            x.Kind = c.Kind;
            x.SignKind = c.SignKind;
            x.PlainTag = CgtPlainTag(c.InVariant, sigla);
            x.Cat3 = c.CellSwitches[3] != 0;
            x.Cat5 = c.CellSwitches[5] != 0;
            x.Cat6 = c.CellSwitches[6] != 0;
            if (c.Kind == ckWord) {
                Twlistrec rec;
                IntLin->GetEntry(0, c.Code, rec);
                x.T0 = rec.text;
                x.T1 = IntLin->GetSublinearText(1, c.Code, c.Choice.at(1));
            }
            return x;
        };
        TBatchFrame frame([this](const std::string& line) { Log(line); });
        const bool done = frame.Walk("MAT", [&](TBatchFrame& b) {
            const TVerseRef& r = b.Ref();
            std::string line = r.BookCode.str() + " " + std::to_string(r.Chapter) + ":" + std::to_string(r.Verse) + " ";
            std::vector<TCgtCell> cells;
            // All cells of the verse are collected first, since a word needs to look at the cell
            // after it. The last cell gets nullptr, so a bracket closing in the next verse is
            // written by its own sign cell.
            for (int i = 0; i < b.CellCount(); ++i) cells.push_back(cellOf(b.Cell(i)));
            for (std::size_t i = 0; i < cells.size(); ++i) {
                CgtExportCell(cells[i], i + 1 < cells.size() ? &cells[i + 1] : nullptr, state, line, log);
                for (const std::string& l : log) Log(l);
                log.clear();
            }
            out += line + "\r\n";
        });
        // The text is gathered in memory and written only after a complete walk; a walk that
        // failed leaves the file untouched.
        if (!done) return;
        const std::string path = TfrmExtraFunctions::ProgramFolder() + "GNT_M.txt";
        if (!AtomicWriteFile(path, out)) {
            Log("could not write " + path);
            return;
        }
        Log("End");
    });
}

void TFrmCGTadd::EndClick() {}

void ShowAlignmentTool(TfrmExtraFunctions& tools) {
    // The tool is created once and keeps its text and position while hidden. It belongs to the
    // maintenance form's parent, not to that form, and so can outlive it.
    if (!FrmCGTadd) FrmCGTadd = new TFrmCGTadd(tools.parentWidget());
    tools.hide();
    FrmCGTadd->show();
    FrmCGTadd->raise();
}

} // namespace vlk
