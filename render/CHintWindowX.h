#pragma once
// The application's hint window: every hint is measured and drawn through the
// renderer, so hints may carry inline markup and the fonts of the text lines.
//
// A hint that begins with "@" is drawn in the renderer state its provider
// prepared (font, character map and mode, right-to-left, text colour). That
// state is copied when the hint is activated and restored for each paint: the
// paint comes later, after other views may have used the one renderer. Any
// other hint is drawn in Arial at 15 pixels, plain.
//
// Qt has no replaceable hint-window class: an application-wide event filter
// takes the tooltip events, asks the widget's registered provider for its hint
// (else its toolTip()) and shows the one window.
#include "render/cRenderTxt.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <string>

namespace vlk {

class THintWindowX : public QWidget {
    Q_OBJECT
public:
    explicit THintWindowX(QWidget* parent = nullptr);

    // Measures the hint, places the window at R (global) grown to the text and
    // kept on the desktop, and shows it without activation. An empty hint hides it.
    void ActivateHint(QRect R, const QString& hint);

    bool Raw() const { return raw_; }
    int Indent() const { return indent_; }
    const std::u16string& Caption() const { return caption_; }
    // Renderer state the last paint drew with (font set, row, variant, char map mode, rtl).
    struct TState {
        std::uint8_t FontSet = 2, FontRow = 0, FontVariant = 0;
        std::int32_t CharMapMode = 0;
        const TCharMapList* CharMap = nullptr;
        std::uint8_t RightToLeft = 0;
        TColor TextColor = 0;
        bool operator==(const TState&) const = default;
    };
    const TState& LastPaintState() const { return painted_; }
    QColor HintColor;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    TState Capture() const;
    void Restore(const TState& s);
    void SelectPlainFont();

    std::uint8_t activating_ = 0;
    bool raw_ = false;
    int indent_ = 0;
    std::u16string caption_;
    TState rawState_;
    TState painted_;
};

// The text of a widget's hint at a local point; globalPos holds where the hint
// goes (below the pointer) and may be changed.
using THintProvider = std::function<QString(QPoint local, QPoint& globalPos)>;
void SetHintProvider(QWidget* w, THintProvider provider);

// Installs the event filter and creates the one hint window (once).
void InstallHintWindow();
// The application's hint window; null before InstallHintWindow.
THintWindowX* AppHintWindow();
// The hint step of the filter for a widget at a local point: asks the
// provider (else toolTip()) and activates the window; true when shown.
bool ShowHintFor(QWidget* w, QPoint local);
// Hides the application's hint (leave, click, key, wheel, the hint pause).
void CancelHint();
inline constexpr int HintHidePause = 2500;

} // namespace vlk
