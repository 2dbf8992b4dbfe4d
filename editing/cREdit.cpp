/*
 * Keeps three forms of one rendering in step: the formatted text in rich_, the markup in line_ and
 * the runs between them. An edit in the rich edit goes from document to Runs to TagText to the
 * edit line (RichChange); an edit in the markup goes the other way (EditLineChange); a style
 * button or an inserted text changes Runs and pushes them out to both (SyncFromRuns). Code that
 * uses run indices relies on a document of one paragraph with one character per byte, so that a
 * caret position is also an index into Runs.
 */
#include "cREdit.h"

#include "platform/core/Cp1252.h"
#include "platform/core/Numeric.h"
#include "platform/qt/Colors.h"
#include "platform/qt/RichEdit.h"
#include "platform/qt/RichTextSink.h"
#include "render/cRenderTxt.h"
#include "store/UConvert.h"

#include <QAction>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

#include <cmath>
#include <memory>

namespace vlk {

namespace {

constexpr TColor White = 0xFFFFFF;

gfx::TColor G(TColor c) { return static_cast<gfx::TColor>(c); }
constexpr TColor EditLineColor = 0xDDEEEE;

QString FromU16(const std::u16string& s) {
    return QString(reinterpret_cast<const QChar*>(s.data()), static_cast<qsizetype>(s.size()));
}
std::u16string ToU16(const QString& s) {
    return std::u16string(reinterpret_cast<const char16_t*>(s.utf16()), static_cast<std::size_t>(s.size()));
}

// The renderer's map conversions on the map of a panel's line.
template <class F>
auto WithMap(const TCharMapList* map, F&& f) {
    // RenderTxt may not exist when a panel converts text; a scope made here then supplies one
    // until the return. The panel's map is lent to the renderer only for the call and the old one
    // is put back, since charMap is shared by all code that uses this renderer.
    std::unique_ptr<TRenderTxtScope> own;
    if (!RenderTxt) own = std::make_unique<TRenderTxtScope>();
    TRenderTxt& r = *RenderTxt;
    const TCharMapList* saved = r.charMap;
    r.charMap = map;
    auto result = f(r);
    r.charMap = saved;
    return result;
}

// A white background counts as none, so text pasted from a white page does not arrive tinted. A
// foreground that equals no palette entry past the base sets no colour bit.
std::uint16_t StyleOfLook(const QTextCharFormat& fmt, const TREPalette& palette) {
    std::uint16_t style = 0;
    if (fmt.fontWeight() >= QFont::Bold) style |= sbBold;
    if (fmt.fontItalic()) style |= sbItalic;
    if (fmt.fontUnderline()) style |= sbUnderline;
    if (IsRaisedFormat(fmt)) style |= sbSuper;
    if (fmt.hasProperty(QTextFormat::BackgroundBrush) && fmt.background().style() != Qt::NoBrush &&
        (gfx::FromQColor(fmt.background().color()) & 0xFFFFFF) != White)
        style |= sbTint;
    if (fmt.hasProperty(QTextFormat::ForegroundBrush))
        DecodeColor(palette, static_cast<TColor>(gfx::FromQColor(fmt.foreground().color())), style);
    return style;
}

std::uint16_t StyleOf(const QTextCharFormat& fmt, const TREPalette& palette) {
    // The property goes first because the look cannot show bits 9..14; decoding it would lose
    // them.
    if (fmt.hasProperty(StyleProperty)) return static_cast<std::uint16_t>(fmt.intProperty(StyleProperty));
    return StyleOfLook(fmt, palette);
}

} // namespace

// ---------------------------------------------------------------------------
// Palette and formats

TREPalette MakePalette(TColor base) {
    TREPalette p;
    p.Colors[0] = base;
    p.Colors[1] = BlendColor(base, 0xFF0000, 0.7);
    p.Colors[2] = BlendColor(base, 0xAA00AA, 1.0);
    p.Colors[3] = BlendColor(base, 0x008888, 1.0);
    for (int i = 0; i < 4; ++i) p.Colors[static_cast<std::size_t>(4 + i)] = BlendColor(White, p.Colors[static_cast<std::size_t>(i)], 0.5);
    return p;
}

void DecodeColor(const TREPalette& palette, TColor colour, std::uint16_t& style) {
    // Cleared first, so a colour that is not found leaves plain base text. A match with entry 6,
    // for example, gives sbLight | sbC2, 8 + 128 = 136.
    style = static_cast<std::uint16_t>(style & ~(sbLight | sbC1 | sbC2 | sbC3));
    colour &= 0xFFFFFF;
    static constexpr std::array<std::pair<int, std::uint16_t>, 7> order = {{
        {1, sbC1}, {2, sbC2}, {3, sbC3}, {4, sbLight}, {5, sbLight | sbC1}, {6, sbLight | sbC2}, {7, sbLight | sbC3}}};
    for (const auto& [entry, bits] : order)
        if ((palette.Colors[static_cast<std::size_t>(entry)] & 0xFFFFFF) == colour) {
            style |= bits;
            return;
        }
}

TColor StyleColor(const TREPalette& palette, std::uint16_t style) {
    int i = 0;
    if (style & sbC1) i = 1;
    if (style & sbC2) i = 2;
    if (style & sbC3) i = 3;
    return palette.Colors[static_cast<std::size_t>((style & sbLight) ? 4 + i : i)];
}

QTextCharFormat StyleFormat(std::uint16_t style, const TREPalette& palette, TColor tint, int fullPixels) {
    QTextCharFormat f;
    f.setProperty(StyleProperty, static_cast<int>(style));
    f.setFontWeight(style & sbBold ? QFont::Bold : QFont::Normal);
    f.setFontItalic((style & sbItalic) != 0);
    f.setFontUnderline((style & sbUnderline) != 0);
    // A pixel counts as 15 twips and 20 twips as a point. 16 pixels give 240 twips, 12 points;
    // raised, the size is 200 twips, 10 points, and the lift 60 twips, which is 30 percent of that
    // size. A size of 0 falls back to 9 points, or to 1 when raised, so that no zero size reaches
    // Qt.
    const double full = std::abs(fullPixels) * 15.0; // twips
    if (style & sbSuper) {
        const double size = static_cast<double>(RoundHalfEven(full * 10.0 / 12.0));
        const double offset = static_cast<double>(RoundHalfEven(full / 4.0));
        f.setFontPointSize(size > 0 ? size / 20.0 : 1.0);
        // The offset is a share of the run's own size.
        f.setBaselineOffset(size > 0 ? 100.0 * offset / size : 0.0);
    } else {
        f.setFontPointSize(full > 0 ? full / 20.0 : 9.0);
        f.setBaselineOffset(0.0);
    }
    if (style & sbTint) f.setBackground(gfx::ToQColor(G(BlendColor(tint, palette.Base(), 0.15))));
    else f.clearBackground();
    f.setForeground(gfx::ToQColor(G(StyleColor(palette, style))));
    return f;
}

// ---------------------------------------------------------------------------
// Bytes and characters

QString TLineCodec::ToWide(const std::string& bytes) const {
    if (!Map) return FromU16(Cp1252ToUtf16(bytes));
    return FromU16(WithMap(Map, [&](TRenderTxt& r) { return r.CharMapToWide(bytes); }));
}

std::string TLineCodec::ToBytes(const QString& text) const {
    if (!Map) return Utf16ToCp1252(ToU16(text));
    return WithMap(Map, [&](TRenderTxt& r) { return r.WideToCharMap(ToU16(text)); });
}

// The codec borrows the map from IntLin and does not own it, so it is good only while that map
// stays in place. A line number outside 0..19, or no IntLin, gives the default: Windows-1252, left
// to right.
TLineCodec TLineCodec::OfLine(int lineNo) {
    TLineCodec c;
    if (!IntLin || lineNo < 0 || lineNo > 19) return c;
    const Tsubl& line = IntLin->Lines.Line(lineNo);
    c.RightToLeft = line.RightToLeft;
    if (line.Remap > 0 && !IntLin->CharMaps[lineNo].empty()) c.Map = &IntLin->CharMaps[lineNo];
    return c;
}

// ---------------------------------------------------------------------------
// Document conversions

void RunsToDocument(const TStyleRuns& runs, QTextDocument& doc, const TREPalette& palette, TColor tint,
                    int fullPixels, const TLineCodec& codec) {
    doc.clear();
    QTextCursor c(&doc);
    std::string pending;
    std::uint16_t previous = 0;
    // Neighbours of equal style go in as one insertion. pending holds characters in the style
    // previous, so it is written out before a run of another style joins it: a, b, c with styles
    // 0, 1, 1 are inserted as "a" and "bc".
    const auto flush = [&] {
        if (!pending.empty()) c.insertText(codec.ToWide(pending), StyleFormat(previous, palette, tint, fullPixels));
        pending.clear();
    };
    for (const StyleRun& r : runs) {
        if (r.Style != previous) flush();
        pending += r.Ch;
        previous = r.Style;
    }
    flush();
}

TStyleRuns DocumentToRuns(const QTextDocument& doc, const TREPalette& palette, const TLineCodec& codec) {
    TStyleRuns runs;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        // The panel is one line: a break becomes a blank in the style before it.
        const auto blank = [&runs] { runs.push_back({' ', runs.empty() ? std::uint16_t(0) : runs.back().Style}); };
        if (b != doc.begin()) blank();
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (!f.isValid()) continue;
            const std::uint16_t style = StyleOf(f.charFormat(), palette);
            const QString text = f.text();
            // Both conversions give one byte per UTF-16 unit, so positions match.
            const std::string bytes = codec.ToBytes(text);
            for (qsizetype i = 0; i < text.size() && i < static_cast<qsizetype>(bytes.size()); ++i) {
                const QChar ch = text[i];
                if (ch == QChar::LineSeparator || ch == u'\r' || ch == u'\n') blank();
                else runs.push_back({bytes[static_cast<std::size_t>(i)], style});
            }
        }
    }
    return runs;
}

// ---------------------------------------------------------------------------
// The panel

TREdit::TREdit(QWidget* parent) : QWidget(parent), rich_(new TRichEdit(this)), line_(new QLineEdit(this)) {
    palette_ = MakePalette(0);
    rich_->setAcceptRichText(true);
    rich_->setLineWrapMode(QTextEdit::NoWrap);
    rich_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rich_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rich_->setTabChangesFocus(true);
    rich_->document()->setDocumentMargin(2);
    QPalette lp = line_->palette();
    lp.setColor(QPalette::Base, gfx::ToQColor(EditLineColor));
    line_->setPalette(lp);
    rich_->installEventFilter(this);
    line_->installEventFilter(this);
    // SyncOn starts off, so the handlers connected here convert nothing until the owner turns it
    // on or SyncFromRuns does.
    connect(line_, &QLineEdit::textChanged, this, [this] { EditLineChange(); });
    connect(line_, &QLineEdit::returnPressed, this, [this] { emit OnEditEnter(); });
    connect(rich_, &QTextEdit::textChanged, this, [this] { RichChange(); });
    connect(rich_, &QTextEdit::cursorPositionChanged, this, [this] { UpdateStyleButtons(); });
    connect(rich_, &QTextEdit::selectionChanged, this, [this] { UpdateStyleButtons(); });
    const int h = rich_->fontMetrics().height() + 8;
    rich_->setFixedHeight(h);
    line_->setFixedHeight(line_->sizeHint().height());
    setMinimumHeight(h + line_->sizeHint().height());
}

int TREdit::FullPixels() const {
    const QFont f = rich_->document()->defaultFont();
    return f.pixelSize() > 0 ? f.pixelSize() : QFontInfo(f).pixelSize();
}

// Text already shown keeps its colours until the next RunsToRichEdit; its styles still read back
// right, since they come from StyleProperty and not from the colours.
void TREdit::SetFontColor(TColor colour) { palette_ = MakePalette(colour); }

void TREdit::SetCodec(const TLineCodec& codec) {
    codec_ = codec;
    const Qt::LayoutDirection dir = codec.RightToLeft ? Qt::RightToLeft : Qt::LeftToRight;
    rich_->setLayoutDirection(dir);
    line_->setLayoutDirection(dir);
    QTextOption opt = rich_->document()->defaultTextOption();
    opt.setTextDirection(dir);
    rich_->document()->setDefaultTextOption(opt);
}

// Read from the edit line, not from TagText, which can lag behind it while SyncOn is off.
std::string TREdit::TaggedText() const { return codec_.ToBytes(line_->text()); }

void TREdit::SetLineKeepingText(int lineNo) {
    const TLineCodec old = codec_;
    SetLine(lineNo);
    QString text = line_->text();
    for (QChar& c : text) {
        const std::string byte = old.ToBytes(QString(c));
        // Only a character that survives the round trip through the old encoding stood for a byte
        // there; one that comes back different was replaced on the way and is kept as typed.
        if (byte.size() != 1 || old.ToWide(byte) != QString(c)) continue;
        const QString now = codec_.ToWide(byte);
        if (now.size() == 1) c = now[0];
    }
    // With SyncOn off the setText below converts nothing, though it still emits OnEditChange;
    // SetTaggedText then does the conversion once, in the new codec.
    const bool sync = SyncOn;
    SyncOn = false;
    line_->setText(text);
    SetTaggedText(codec_.ToBytes(text));
    SyncOn = sync;
}

// Call it with SyncOn off: a write to the document would otherwise run RichChange, which replaces
// Runs while RunsToDocument is still walking them by reference. Rebuilding loses the caret, so
// anchor and position are kept as numbers and cut to the new length.
void TREdit::RunsToRichEdit() {
    QTextCursor c = rich_->textCursor();
    const int anchor = c.anchor(), pos = c.position();
    RunsToDocument(Runs, *rich_->document(), palette_, TintColor, FullPixels(), codec_);
    QTextCursor restored(rich_->document());
    const int last = rich_->document()->characterCount() - 1;
    restored.setPosition(std::min(anchor, last));
    restored.setPosition(std::min(pos, last), QTextCursor::KeepAnchor);
    if (Runs.empty()) restored.setCharFormat(StyleFormat(0, palette_, TintColor, FullPixels()));
    rich_->setTextCursor(restored);
    // Typing goes on in the style before the caret (base at an empty field).
    if (Runs.empty()) rich_->setCurrentCharFormat(StyleFormat(0, palette_, TintColor, FullPixels()));
}

void TREdit::RichEditToRuns() { Runs = DocumentToRuns(*rich_->document(), palette_, codec_); }

// Changes Runs alone; the fields follow when the caller runs SyncFromRuns. A selection from 2 to 5
// touches runs 2, 3 and 4, and without a selection nothing changes.
void TREdit::ToggleStyle(bool set, std::uint16_t bits) {
    const QTextCursor c = rich_->textCursor();
    const int s = c.selectionStart(), n = c.selectionEnd() - s;
    for (int i = s; i < s + n && i < static_cast<int>(Runs.size()); ++i) {
        std::uint16_t& st = Runs[static_cast<std::size_t>(i)].Style;
        st = static_cast<std::uint16_t>(set ? (st | bits) : (st & ~bits));
    }
}

// OnEditChange goes out even with SyncOn off, so the owner also hears of edits made in the rich
// edit, whose handler writes this line.
void TREdit::EditLineChange() {
    if (SyncOn) {
        SyncOn = false;
        SetTaggedText(codec_.ToBytes(line_->text()));
        SyncOn = true;
    }
    emit OnEditChange();
}

void TREdit::SetTaggedText(const std::string& text) {
    TagText = text;
    TaggedToRuns();
    RunsToRichEdit();
}

void TREdit::RichChange() {
    if (!SyncOn) return;
    SyncOn = false;
    // With the last character gone, the rebuild puts the base format back at the caret; the next
    // key could otherwise go on in the deleted style.
    if (rich_->document()->isEmpty()) {
        Runs.clear();
        RunsToRichEdit();
    }
    RichEditToRuns();
    // A pasted line break became a blank: show the one line the runs hold.
    if (rich_->document()->blockCount() > 1 || rich_->toPlainText().contains(QChar::LineSeparator)) RunsToRichEdit();
    RunsToTagged();
    line_->setText(codec_.ToWide(TagText));
    SyncOn = true;
}

// The edit line is written with SyncOn on again, so changed markup comes back through
// EditLineChange, which rebuilds Runs and the rich edit from it. SyncOn is on afterwards, whatever
// it was before.
void TREdit::SyncFromRuns() {
    SyncOn = false;
    RunsToRichEdit();
    SyncOn = true;
    RunsToTagged();
    line_->setText(codec_.ToWide(TagText));
}

void TREdit::Clear() {
    SyncOn = false;
    TagText.clear();
    TaggedToRuns();
    line_->clear();
    rich_->clear();
    SyncFromRuns();
    UpdateStyleButtons();
}

void TREdit::UpdateStyleButtons() {
    ButtonSyncBusy = true;
    const int k = rich_->textCursor().selectionEnd(); // the run before the caret, or the last selected
    // A caret at 3 shows the style of Runs[2]; at 0, or beyond the runs read so far, no button is
    // checked.
    const std::uint16_t style = k > 0 && k <= static_cast<int>(Runs.size()) ? Runs[static_cast<std::size_t>(k - 1)].Style : 0;
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        if (buttons_[i]) buttons_[i]->setChecked((style & StyleButtonBits[i]) != 0);
    ButtonSyncBusy = false;
}

void TREdit::SetStyleButtons(const std::array<QAction*, 9>& buttons, QAction* normal) {
    buttons_ = buttons;
    normal_ = normal;
    UpdateStyleButtons();
}

void TREdit::InsertText(const std::string& bytes, bool super) {
    QTextCursor c = rich_->textCursor();
    const int start = c.selectionStart();
    c.insertText(codec_.ToWide(bytes));
    rich_->setTextCursor(c);
    // The change handler rebuilt the runs when synchronised; read them here too,
    // since the style below is set on the runs.
    RichEditToRuns();
    // One character stands for each byte, so the end follows from the byte count: a raised "(p)"
    // put at 4 selects 4 to 7, ToggleStyle raises runs 4, 5 and 6, and the caret ends at 7.
    const int end = start + static_cast<int>(bytes.size());
    QTextCursor sel(rich_->document());
    sel.setPosition(start);
    sel.setPosition(std::min(end, rich_->document()->characterCount() - 1), QTextCursor::KeepAnchor);
    rich_->setTextCursor(sel);
    if (super) ToggleStyle(true, sbSuper);
    SyncFromRuns();
    QTextCursor after(rich_->document());
    after.setPosition(std::min(end, rich_->document()->characterCount() - 1));
    rich_->setTextCursor(after);
}

bool TREdit::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (watched == rich_) {
            // The flag is cleared before the emit and read right after it, so a receiver has to
            // set it during the call; a value left from an earlier key would swallow this one.
            KeyConsumed = false;
            emit OnRichEditKeyDown(k->key(), k->modifiers());
            if (KeyConsumed) return true;
            // One line: Enter belongs to the owner (the word editor's OK).
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) return true;
            if (!k->text().isEmpty()) emit OnRichEditKeyPress(k->text());
        } else if (watched == line_) {
            emit OnEditKeyDown(k->key(), k->modifiers());
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TREdit::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    rich_->setGeometry(0, 0, width(), rich_->height());
    line_->setGeometry(0, rich_->height(), width(), line_->height());
}

} // namespace vlk
