#pragma once
// Builds the style bar of a rich-text panel (20 buttons: "n", the nine style
// check buttons with dividers, the seven insert buttons) and binds it to the
// panel. Clicks do nothing while the panel sets the buttons' state itself.
#include <QObject>

#include <array>
#include <string>

namespace vlk {

class TREdit;
class tREstyleBar;

// Caption, kind (0 check, 1 divider, 2 plain), style bit or inserted bytes.
struct TREStyleButton {
    const char* Caption;   // UTF-8
    std::uint8_t Kind;
    std::uint16_t Bits;    // check buttons; "n": the bits it clears
    const char* Insert;    // insert buttons: bytes of the line's encoding
    bool Raised;           // inserted as superscript
};
extern const std::array<TREStyleButton, 20> StyleBarButtons;

class TREStyleBarShare : public QObject {
    Q_OBJECT
public:
    explicit TREStyleBarShare(QObject* parent = nullptr);

    tREstyleBar* Bar = nullptr;
    void BuildButtons();
    void Bind(TREdit* panel);
    TREdit* Panel() const { return panel_; }

private:
    TREdit* panel_ = nullptr;
};

} // namespace vlk
