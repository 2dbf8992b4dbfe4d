/*
 * Edits a note as rich text and writes it back as coded text to the place it was read from.
 * SetKeptNote records the stored note and the codes the editor gives for it; Save1Click compares
 * against both, so an unedited note is not rewritten. The same window can show the interlinear
 * passage instead: InterlinearRtfRows collects the laid-out cells by row, RtfTabStops spaces them,
 * and SetInterlinearRTF writes them as tabbed paragraphs with saving hidden. MemoColumn and
 * MemoRef are shared globals that name the note to be saved. A small label window that takes no
 * focus completes the set.
 */
#include "ufrichedit.h"
#include "render/UFormPlace.h"

#include "editing/cREShare.h"
#include "editing/cREdit.h"
#include "platform/core/Cp1252.h"
#include "platform/core/Notifier.h"
#include "platform/qt/RichEdit.h"
#include "platform/qt/RichTextSink.h"
#include "render/CIntLinWin.h"
#include "render/UTxtDrw.h"
#include "render/cRenderTxt.h"
#include "render/UViewHost.h"
#include "store/UConvert.h"
#include "store/Unotes.h"
#include "store/cIntLin.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolBar>

#include <algorithm>
#include <cstdlib>
#include <map>

namespace vlk {

// The note column being edited. Save1Click writes only for 1 to 10; with 0 it just closes the
// window and refreshes the passage.
std::uint8_t MemoColumn = 0;
TVerseRef MemoRef;
TfrmRichEdit* frmRichEdit = nullptr;
TFrmInfo* FrmInfo = nullptr;

namespace {

// CR LF, a lone CR and a lone LF each end one line, so "a\r\nb" and "a\nb" both give two lines. An
// empty string gives one empty line, and a break at the end adds an empty last line.
std::vector<std::string> SplitLines(const std::string& s) {
    std::vector<std::string> lines(1);
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r' || s[i] == '\n') {
            if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
            lines.emplace_back();
        } else {
            lines.back() += s[i];
        }
    }
    return lines;
}

// SetKeptNote and Save1Click both convert through here, so their results can be compared.
std::string Codes(QTextDocument* doc) {
    TRichTextSink sink(doc);
    return TREshare::RichEditToCodes(sink);
}

} // namespace

// Compares line by line, so a different style of line break does not count as a change.
bool SameNoteLines(const std::string& a, const std::string& b) { return SplitLines(a) == SplitLines(b); }

TfrmRichEdit::TfrmRichEdit(QWidget* parent) : QMainWindow(parent, Qt::Window | Qt::WindowStaysOnTopHint) {
    setWindowTitle(QStringLiteral("Memo"));
    setObjectName(QStringLiteral("frmRichEdit"));
    RichEdit1 = new TRichEdit(this);
    RichEdit1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setCentralWidget(RichEdit1);

    ToolBar = addToolBar(QStringLiteral("Memo Toolbar"));
    ToolBar->setObjectName(QStringLiteral("Memo Toolbar"));
    ToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    actCopy = ToolBar->addAction(QStringLiteral("SelectionTo&Clipboard"));
    actClear = ToolBar->addAction(QStringLiteral("Clear"));
    TBXsave = ToolBar->addAction(QStringLiteral("Save"));
    ToolBar->addSeparator();
    // Text glyphs stand in for the pictures of the check items.
    const auto check = [this](const QString& glyph, const QString& tip, auto setup) {
        // setup changes a copy of the item's font, so each letter is drawn in the style it
        // switches on.
        QAction* a = ToolBar->addAction(glyph);
        a->setCheckable(true);
        a->setToolTip(tip);
        QFont f = a->font();
        setup(f);
        a->setFont(f);
        return a;
    };
    BoldButton = check("B", "Bold", [](QFont& f) { f.setBold(true); });
    ItalicButton = check("I", "Italic", [](QFont& f) { f.setItalic(true); });
    UnderlineButton = check("U", "Underline", [](QFont& f) { f.setUnderline(true); });
    SuperscriptButton = check(QString::fromUtf8("\xCB\xA2"), "Superscript", [](QFont&) {});

    mnuCopy = menuBar()->addAction(QStringLiteral("SelectionTo&Clipboard"));
    mnuClear = menuBar()->addAction(QStringLiteral("Clea&r"));
    mnuSave = menuBar()->addAction(QStringLiteral("&Save"));

    connect(actCopy, &QAction::triggered, this, [this] { CopySelection(); });
    connect(mnuCopy, &QAction::triggered, this, [this] { CopySelection(); });
    connect(actClear, &QAction::triggered, this, [this] { ClearText(); });
    connect(mnuClear, &QAction::triggered, this, [this] { ClearText(); });
    connect(TBXsave, &QAction::triggered, this, [this] { Save1Click(); });
    connect(mnuSave, &QAction::triggered, this, [this] { Save1Click(); });
    connect(BoldButton, &QAction::triggered, this, [this] { BoldButtonClick(); });
    connect(ItalicButton, &QAction::triggered, this, [this] { ItalicButtonClick(); });
    connect(UnderlineButton, &QAction::triggered, this, [this] { UnderlineButtonClick(); });
    connect(SuperscriptButton, &QAction::triggered, this, [this] { superscriptButtonClick(); });
    // Both signals are needed: the caret can move without a selection, and a selection can change
    // while the caret stays.
    connect(RichEdit1, &QTextEdit::cursorPositionChanged, this, [this] { RichEdit1SelectionChange(); });
    connect(RichEdit1, &QTextEdit::selectionChanged, this, [this] { RichEdit1SelectionChange(); });
    SetSaveVisible(false);

    const TFormBounds& b = FormBounds[FormTag];
    // Without stored bounds the window gets a default size, which has to be set before PlaceForm
    // places it.
    if (b.Width <= 0 || b.Height <= 0) resize(480, 320);
    PlaceForm(this, FormTag);
}

void TfrmRichEdit::SetSaveVisible(bool visible) {
    TBXsave->setVisible(visible);
    mnuSave->setVisible(visible);
}

bool TfrmRichEdit::SaveVisible() const { return TBXsave->isVisible(); }

// Call this after the note has been put into the editor, because shownCodes_ is taken from the
// document as it stands. It can differ from the stored text even when nothing was typed.
void TfrmRichEdit::SetKeptNote(const std::string& text, const TMemoNoteSource& source) {
    keptNote_ = text;
    source_ = source;
    shownCodes_ = Codes(RichEdit1->document());
}

void TfrmRichEdit::CopySelection() { RichEdit1->copy(); }

void TfrmRichEdit::ClearText() {
    RichEdit1->clear();
    // Clearing counts as an edit in Qt, so the flag is reset afterwards.
    RichEdit1->document()->setModified(false);
}

void TfrmRichEdit::CaretToEnd() {
    // textCursor() returns a copy; moving it has no effect on the editor until it is set back.
    QTextCursor c = RichEdit1->textCursor();
    c.movePosition(QTextCursor::End);
    RichEdit1->setTextCursor(c);
}

void TfrmRichEdit::Save1Click() {
    // Nothing typed is changed on the way to the file: a character stored as
    // "?" or read back as a control byte ("@" turns red) stops the save.
    const std::u16string bad = CharsNoteCannotHold(RichEdit1->toPlainText().toStdU16String());
    if (!bad.empty()) {
        const QString chars = QString::fromStdU16String(bad);
        QStringList names;
        // A character outside the basic plane takes two UTF-16 units, so the step is 2 there and
        // the pair is listed as one character.
        for (qsizetype i = 0; i < chars.size(); i += chars.at(i).isHighSurrogate() ? 2 : 1)
            names << chars.mid(i, chars.at(i).isHighSurrogate() ? 2 : 1);
        const std::string list = names.join(QStringLiteral(" ")).toStdString();
        ShowMessage(names.size() == 1 ? "The note cannot hold the character " + list + "."
                                      : "The note cannot hold the characters " + list + ".",
                    "Memo");
        return;
    }
    // Hidden before writing and shown again if the write fails, with the text still in the editor.
    hide();
    const std::string text = Codes(RichEdit1->document());
    if (MemoColumn >= 1 && MemoColumn <= 10) {
        Tnotes& n = Notes[MemoColumn];
        // Written where the note was read, whatever was painted since.
        if (n.DBDir != source_.DBDir || n.Kind != source_.Kind || n.BlockSize != source_.BlockSize) n.SetOpen(false);
        // The target is set anew from source_, since the Tnotes entry is shared and may have been
        // pointed at another database. When the place differs, the entry is closed first so that
        // files still open for the old place are not used.
        n.DBDir = source_.DBDir;
        n.Kind = source_.Kind;
        n.BlockSize = source_.BlockSize;
        n.DBDirW = n.DBDir;
        n.Ref = MemoRef;
        // The text must differ from the stored note and from what the editor gave right after
        // loading. A note that merely converts to slightly different codes is therefore left
        // alone.
        const bool changed = !SameNoteLines(text, keptNote_) && !SameNoteLines(text, shownCodes_);
        if (changed) {
            // On failure the two comparison texts keep their old values, so the next save sees the
            // change again and retries.
            if (!n.SaveNote(text)) {
                ShowError("The note could not be saved.");
                show();
                return;
            }
            // The saved text becomes the new base, so a second save without further typing writes
            // nothing.
            keptNote_ = text;
            shownCodes_ = text;
        }
    }
    // The passage is shown again even when nothing was written.
    ViewHost->ShowPassage(3, true, true);
}

void TfrmRichEdit::RichEdit1SelectionChange() {
    // While busy_ is set the button handlers return at once, so showing the format at the caret
    // cannot change the text.
    busy_ = true;
    const QTextCharFormat f = RichEdit1->textCursor().charFormat();
    // Weights heavier than bold also show as bold.
    BoldButton->setChecked(f.fontWeight() >= QFont::Bold);
    ItalicButton->setChecked(f.fontItalic());
    UnderlineButton->setChecked(f.fontUnderline());
    SuperscriptButton->setChecked(IsRaisedFormat(f));
    busy_ = false;
}

// Only the properties that change sets are merged, so a selection with mixed fonts or colours
// keeps its other differences.
void TfrmRichEdit::SetAttribute(const std::function<void(QTextCharFormat&)>& change) {
    QTextCharFormat f;
    change(f);
    // The selection, or the format typing goes on with.
    RichEdit1->mergeCurrentCharFormat(f);
}

void TfrmRichEdit::BoldButtonClick() {
    if (busy_) return;
    // The action has already switched its check state when the handler runs, so isChecked() is the
    // wanted state.
    const bool on = BoldButton->isChecked();
    SetAttribute([on](QTextCharFormat& f) { f.setFontWeight(on ? QFont::Bold : QFont::Normal); });
}

void TfrmRichEdit::ItalicButtonClick() {
    if (busy_) return;
    const bool on = ItalicButton->isChecked();
    SetAttribute([on](QTextCharFormat& f) { f.setFontItalic(on); });
}

void TfrmRichEdit::UnderlineButtonClick() {
    if (busy_) return;
    const bool on = UnderlineButton->isChecked();
    SetAttribute([on](QTextCharFormat& f) { f.setFontUnderline(on); });
}

// Raises text by a smaller size and a baseline offset, both worked out from the document's default
// font rather than from the text selected.
void TfrmRichEdit::superscriptButtonClick() {
    if (busy_) return;
    const QFont base = RichEdit1->document()->defaultFont();
    // pixelSize() is -1 for a font set in points; QFontInfo then supplies the pixels.
    const int h = std::abs(base.pixelSize() > 0 ? base.pixelSize() : QFontInfo(base).pixelSize());
    const bool on = SuperscriptButton->isChecked();
    SetAttribute([h, on](QTextCharFormat& f) {
        if (on) {
            // With h at 14 the size is 2100 / 14 = 150 twips, or 7.5 points, and the offset is 210
            // / 4 = 52 twips. Qt takes the offset as a percentage, here about 34.7.
            const int size = (h * 15 * 10) / 14; // twips
            const int offset = (h * 15) / 4;
            f.setFontPointSize(size > 0 ? size / 20.0 : 1.0);
            f.setBaselineOffset(size > 0 ? 100.0 * offset / size : 0.0);
        } else {
            // Back to the full height at 15 twips per pixel: 14 pixels give 210 twips, or 10.5
            // points.
            f.setFontPointSize(h > 0 ? h * 15 / 20.0 : 9.0);
            f.setBaselineOffset(0.0);
        }
        // Qt's own superscript alignment would shrink and raise the text a second time.
        f.setVerticalAlignment(QTextCharFormat::AlignNormal);
    });
}

// Builds one TRtfRow for each distinct cell y. Within a row, Texts[k] holds the texts of visible
// line k, and its entry i belongs to Stops[i]. The cells are read from the shared layout tables,
// so the passage must have been laid out just before.
std::vector<TRtfRow> InterlinearRtfRows() {
    std::vector<TRtfRow> rows;
    if (!IntLin) return rows;
    const TLineLayout& lay = IntLin->Lines.Layout;
    const int visible = lay.VisibleCount;
    const TViewOptions& o = IntLin->Options;
    const int plane = 0;
    const int last = std::clamp<int>(LastCell[plane], 0, LayoutCellCount);

    // Rows are told apart by the cells' y; each row's cells in ascending x,
    // so right-to-left rows read as on the screen.
    std::map<std::int32_t, std::vector<int>> byY;
    // The map sorts by y, while this list keeps the order in which the rows first appear among the
    // cells; the result follows the list.
    std::vector<std::int32_t> order;
    for (int i = 0; i < last; ++i) {
        const TLayoutCell& cell = LayoutCells[plane][i];
        if (!byY.count(cell.Y)) order.push_back(cell.Y);
        byY[cell.Y].push_back(i);
    }
    for (const std::int32_t y : order) {
        std::vector<int>& cells = byY[y];
        // A stable sort leaves cells with the same x in layout order.
        std::stable_sort(cells.begin(), cells.end(),
                         [&](int a, int b) { return LayoutCells[plane][a].X < LayoutCells[plane][b].X; });
        TRtfRow row;
        row.Texts.assign(static_cast<std::size_t>(visible), {});
        for (const int i : cells) {
            const TLayoutCell& cell = LayoutCells[plane][i];
            std::int32_t x = cell.X;
            for (int k = 0; k < visible; ++k) {
                QString text;
                if (cell.Kind == ckWord && cell.ConnectCount == 0) {
                    // A word's records are those the render just composed for it.
                    const std::int64_t rec = static_cast<std::int64_t>(i) * visible + k;
                    if (rec < CellTextRecords) {
                        const std::string& raw = CellTextCache[plane][static_cast<std::int32_t>(rec)].Text;
                        text = QString::fromStdU16String(ShownLineText(lay.VisibleLines[k].Line, TRenderTxt::StripTags(raw)));
                    }
                } else if (cell.Kind == ckVerseStart && k == 0) {
                    // The verse label, where the screen has room for it: before the
                    // verse's first word (after it, mirrored).
                    text = QString::number(cell.Chapter) + QLatin1Char(':') + QString::number(cell.Verse);
                    // The label begins to the left of its cell: x 200 with an ExtraLeft of 30
                    // gives a stop at 170.
                    if (o.LayoutSwitch4 && !o.right2left) x -= cell.ExtraLeft;
                }
                // Empty texts are added too; leaving one out would shift the rest of that line to
                // the wrong stops.
                row.Texts[static_cast<std::size_t>(k)].push_back(text);
            }
            row.Stops.push_back(x);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// Converts the cells' x values to tab positions and pushes a stop right where the text before it
// needs more room. Stops 0, 30, 150 with widths 60, 20 give 0, 60, 200: the second would be 40 but
// has to clear the first text. A missing width counts as 0.
std::vector<double> RtfTabStops(const std::vector<std::int32_t>& stops, const std::vector<double>& widths) {
    std::vector<double> tabs;
    tabs.reserve(stops.size());
    for (std::size_t i = 0; i < stops.size(); ++i) {
        double at = stops[i] * 20.0 / 15.0;
        // A text wider than its room would jump the next stop and shift the rest of its row.
        if (i > 0) at = std::max(at, tabs[i - 1] + (i - 1 < widths.size() ? widths[i - 1] : 0.0));
        tabs.push_back(at);
    }
    return tabs;
}

// Replaces the editor's content with the passage, one paragraph for each visible line of each row.
void TfrmRichEdit::SetInterlinearRTF() {
    show();
    // The passage is no note, so saving it over one is not offered.
    SetSaveVisible(false);
    QTextDocument* doc = RichEdit1->document();
    doc->clear();
    QTextCursor c(doc);
    if (!IntLin) return;
    // The layout tables serve other passes too (printing, exports, the search
    // results' fitting): the passage is laid out again as the window shows it.
    if (TIntLinWin* win = ViewHost->InterlinearWindow()) win->Refresh(3);
    // Read after the refresh above, so the line count matches the cells just laid out.
    const TLineLayout& lay = IntLin->Lines.Layout;
    const int visible = lay.VisibleCount;
    std::vector<QTextCharFormat> formats;
    for (int k = 0; k < visible; ++k) {
        QTextCharFormat cf;
        cf.setFontFamilies({QString::fromStdString(IntLin->Lines.Line(lay.VisibleLines[k].Line).Fonts[0].Name)});
        cf.setFontPointSize(10);
        formats.push_back(cf);
    }

    // A cleared document still holds one empty paragraph. The first line uses it; inserting a new
    // one would leave a blank line at the top.
    bool first = true;
    for (const TRtfRow& row : InterlinearRtfRows()) {
        // Each slot's widest text in the paragraph fonts, with the blank before it.
        std::vector<double> widths(row.Stops.size(), 0.0);
        // All lines of a row are measured before any is written, because they share one set of
        // stops; that keeps the words of a column under each other.
        for (int k = 0; k < visible; ++k) {
            const QFontMetricsF m(formats[static_cast<std::size_t>(k)].font());
            const std::vector<QString>& texts = row.Texts[static_cast<std::size_t>(k)];
            for (std::size_t i = 0; i < texts.size(); ++i)
                if (!texts[i].isEmpty()) widths[i] = std::max(widths[i], m.horizontalAdvance(QStringLiteral(" ") + texts[i]));
        }
        QList<QTextOption::Tab> tabs;
        for (const double at : RtfTabStops(row.Stops, widths)) tabs.append(QTextOption::Tab(at, QTextOption::LeftTab));
        for (int k = 0; k < visible; ++k) {
            const std::vector<QString>& texts = row.Texts[static_cast<std::size_t>(k)];
            QString text;
            // Every cell at its own stop, the first too: a row need not start at
            // the left edge (a right-to-left row ends at the right one).
            for (const QString& t : texts) text += QStringLiteral("\t ") + t;
            QTextBlockFormat bf;
            bf.setTabPositions(tabs);
            // Right-to-left lines keep the screen's order of their cells.
            bf.setLayoutDirection(Qt::LeftToRight);
            const QTextCharFormat& cf = formats[static_cast<std::size_t>(k)];
            if (first) {
                c.setBlockFormat(bf);
                c.setBlockCharFormat(cf);
                first = false;
            } else {
                c.insertBlock(bf, cf);
            }
            // A line gets one tab for each cell, so the number of tabs matches the number of
            // stops.
            c.insertText(text, cf);
        }
    }
    // An empty last paragraph in a plain font, so typing after the passage does not go on with its
    // tabs and font. If there were no rows, the existing paragraph takes the format.
    QTextCharFormat closing;
    closing.setFontFamilies({QStringLiteral("MS Sans Serif")});
    closing.setFontPointSize(8);
    if (first) c.setBlockCharFormat(closing);
    else c.insertBlock(QTextBlockFormat(), closing);
    // The cursor stands at the end of the text, so the caret lands there.
    RichEdit1->setTextCursor(c);
}

// A frameless hint window above the others. The window flag and the attribute below together keep
// it from taking the focus when it appears, so typing elsewhere goes on.
TFrmInfo::TFrmInfo(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
      label_(new QLabel(this)) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setObjectName(QStringLiteral("FrmInfo"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(label_);
}

void TFrmInfo::SetText(const QString& text) {
    label_->setText(text);
    // The window has no fixed size, so it is fitted to each new text.
    adjustSize();
}

QString TFrmInfo::Text() const { return label_->text(); }

} // namespace vlk
