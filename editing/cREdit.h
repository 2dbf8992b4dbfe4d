#pragma once
// The rich-text panel: a rendering shown twice and kept in step, formatted in
// a one-line rich edit and as inline markup in an edit line below it.
//
// The style set of every character rides on its character format as one
// integer property (StyleProperty), beside the formats that show bits 0..8;
// bits 9..14 (ms, hl, h1..h3, A) show nothing but survive typing through it.
// Text without the property (pasted from elsewhere) is decoded from its look.
//
// Runs and tagged text are bytes in the line's encoding; both fields show
// characters through the line's character map, or Windows-1252 without one.
//
// SyncOn is the owner's switch and the guard between the two change handlers:
// each conversion writes the other field, whose handler then does nothing.
#include "editing/cREShare.h"
#include "store/cIntLin.h"

#include <QTextFormat>
#include <QWidget>

#include <array>
#include <cstdint>
#include <string>

class QAction;
class QLineEdit;
class QTextCharFormat;
class QTextDocument;

namespace vlk {

class TRichEdit;

inline constexpr int StyleProperty = QTextFormat::UserProperty + 0x5254;

// Bits with a rich-edit form.
enum TStyleBit : std::uint16_t {
    sbBold = 1, sbItalic = 2, sbUnderline = 4, sbLight = 8, sbSuper = 16, sbTint = 32,
    sbC1 = 64, sbC2 = 128, sbC3 = 256, sbMs = 512,
};

// base, c1, c2, c3, then their light variants in the same order.
struct TREPalette {
    std::array<TColor, 8> Colors{};
    TColor Base() const { return Colors[0]; }
    TColor Light(int i) const { return Colors[static_cast<std::size_t>(4 + i)]; }
};
TREPalette MakePalette(TColor base);
// Clears l, c1, c2, c3 of style and sets them from colour; the first equal
// palette entry in the order c1, c2, c3, light base, light c1..c3 wins.
void DecodeColor(const TREPalette& palette, TColor colour, std::uint16_t& style);
// The colour a style shows in: the highest of c1..c3 wins, light when l is set.
TColor StyleColor(const TREPalette& palette, std::uint16_t style);

// How a panel shows bytes: through a line's character map, else Windows-1252.
struct TLineCodec {
    const TCharMapList* Map = nullptr;
    bool RightToLeft = false;
    QString ToWide(const std::string& bytes) const;
    std::string ToBytes(const QString& text) const;
    // Line lineNo of IntLin's line table (a map only when the line remaps).
    static TLineCodec OfLine(int lineNo);
};

// Runs into a document as formats. fullPixels: the field's font size.
void RunsToDocument(const TStyleRuns& runs, QTextDocument& doc, const TREPalette& palette, TColor tint,
                    int fullPixels, const TLineCodec& codec);
// The document's characters as runs: the property where present, else decoded
// from the look. A paragraph or line break reads as a blank.
TStyleRuns DocumentToRuns(const QTextDocument& doc, const TREPalette& palette, const TLineCodec& codec);
// The format runs of style show in (property included).
QTextCharFormat StyleFormat(std::uint16_t style, const TREPalette& palette, TColor tint, int fullPixels);

class TREdit : public QWidget {
    Q_OBJECT
public:
    explicit TREdit(QWidget* parent = nullptr);

    // --- what the owner sets and reads
    void SetFontColor(TColor colour);
    TColor FontColor() const { return palette_.Base(); }
    TColor TintColor = 0xFFFFFF;
    void SetCodec(const TLineCodec& codec);
    void SetLine(int lineNo) { SetCodec(TLineCodec::OfLine(lineNo)); }
    // The panel moves to another line with the text it holds: a character
    // that stood for a byte of the old line (a key typed, in that line's font
    // encoding) becomes the new line's character for that byte; one the old
    // line could not hold stays as typed. Both fields show the result.
    void SetLineKeepingText(int lineNo);
    // The result: the edit line's text as bytes.
    std::string TaggedText() const;

    // --- the conversions of the panel
    void TaggedToRuns() { Runs = TaggedTextToRuns(TagText); }
    void RunsToTagged() { TagText = RunsToTaggedText(Runs); }
    void RunsToRichEdit();
    void RichEditToRuns();
    void ToggleStyle(bool set, std::uint16_t bits);

    void EditLineChange();
    void RichChange();
    void SyncFromRuns();
    void SetTaggedText(const std::string& text);
    void Clear();
    void UpdateStyleButtons();
    // Inserts text at the caret (replacing the selection), raised when super,
    // and leaves the caret after it.
    void InsertText(const std::string& bytes, bool super);

    // The nine style buttons in bit order (b, i, u, L, s, bg, c1, c2, c3) and "n".
    void SetStyleButtons(const std::array<QAction*, 9>& buttons, QAction* normal);

    TRichEdit* RichEdit() const { return rich_; }
    QLineEdit* EditLine() const { return line_; }
    const TREPalette& Palette() const { return palette_; }
    int FullPixels() const;

    std::string TagText;
    TStyleRuns Runs;
    bool SyncOn = false;
    bool ButtonSyncBusy = false;
    // Set by a receiver of OnRichEditKeyDown that handled the key itself: the
    // rich edit then does not see it.
    bool KeyConsumed = false;

signals:
    void OnEditChange();
    void OnEditEnter();
    void OnEditKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void OnRichEditKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void OnRichEditKeyPress(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    TRichEdit* rich_;
    QLineEdit* line_;
    TREPalette palette_;
    TLineCodec codec_;
    std::array<QAction*, 9> buttons_{};
    QAction* normal_ = nullptr;
};

// The check buttons' bits in the order of the panel's button references.
inline constexpr std::array<std::uint16_t, 9> StyleButtonBits = {
    sbBold, sbItalic, sbUnderline, sbLight, sbSuper, sbTint, sbC1, sbC2, sbC3};

} // namespace vlk
