#pragma once
// A tool bar built from a table of at most 20 button definitions: kind 0 a
// check button, 1 a divider of 8 pixels, 2 a plain button; text only, in
// definition order.
#include <QToolBar>

#include <array>
#include <cstdint>
#include <string>

class QAction;

namespace vlk {

struct TREButtonDef {
    std::string Caption;
    std::uint8_t Kind = 2;
};

class tREstyleBar : public QToolBar {
    Q_OBJECT
public:
    static constexpr int MaxButtons = 20;
    static constexpr int DividerWidth = 8;
    static constexpr std::uint8_t KindCheck = 0, KindDivider = 1, KindPlain = 2;

    explicit tREstyleBar(QWidget* parent = nullptr);

    // Creates the buttons of definitions 0 .. Count - 1 (Count taken as 0..20).
    void BuildButtons();
    // The action of a check or plain button, the divider's widget action; nullptr before BuildButtons.
    QAction* Button(int index) const;
    int BuiltCount() const { return built_; }

    std::array<TREButtonDef, MaxButtons> Defs{};
    int Count = 0;

private:
    std::array<QAction*, MaxButtons> buttons_{};
    int built_ = 0;
};

} // namespace vlk
