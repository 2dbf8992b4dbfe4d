/*
 * Lays out the style bar from one table and ties its actions to a panel. BuildButtons copies
 * caption and kind to the bar and has it build; Bind comes after that, since it fetches the
 * finished actions by table index. A click on a style action changes the panel's runs through
 * ToggleStyle and then lets SyncFromRuns carry them to both fields, while the insert actions go
 * through InsertText.
 */
#include "cREStyleBarShare.h"

#include "editing/cREdit.h"
#include "render/cREstyleBar.h"

#include <QAction>

namespace vlk {

// The position in the table is the button's index on the bar, so the order here is the order
// shown. The mask 0x03FF of "n" covers bits 0..9: it clears sbMs too, which has no button here,
// and leaves bits 10..14 alone.
const std::array<TREStyleButton, 20> StyleBarButtons = {{
    {"n", 2, 0x03FF, nullptr, false},
    {"b", 0, sbBold, nullptr, false},
    {"i", 0, sbItalic, nullptr, false},
    {"u", 0, sbUnderline, nullptr, false},
    {"s", 0, sbSuper, nullptr, false},
    {"", 1, 0, nullptr, false},
    {"L", 0, sbLight, nullptr, false},
    {"bg", 0, sbTint, nullptr, false},
    {"", 1, 0, nullptr, false},
    {"c1", 0, sbC1, nullptr, false},
    {"c2", 0, sbC2, nullptr, false},
    {"c3", 0, sbC3, nullptr, false},
    {"", 1, 0, nullptr, false},
    {"\xC2\xB7", 2, 0, "\xB7", false},
    {"\xC2\xBB", 2, 0, "\xBB", false},
    {"(p)", 2, 0, "(p)", true},
    {"|", 2, 0, "|", true},
    {"-", 2, 0, "-", true},
    {"o", 2, 0, "o", true},
    {"~", 2, 0, "~", true},
}};

TREStyleBarShare::TREStyleBarShare(QObject* parent) : QObject(parent) {}

void TREStyleBarShare::BuildButtons() {
    if (!Bar) return;
    for (std::size_t i = 0; i < StyleBarButtons.size(); ++i)
        Bar->Defs[i] = TREButtonDef{StyleBarButtons[i].Caption, StyleBarButtons[i].Kind};
    Bar->Count = static_cast<int>(StyleBarButtons.size());
    Bar->BuildButtons();
}

void TREStyleBarShare::Bind(TREdit* panel) {
    panel_ = panel;
    if (!Bar || !panel) return;
    std::array<QAction*, 9> styleButtons{};
    QAction* normal = nullptr;
    for (std::size_t i = 0; i < StyleBarButtons.size(); ++i) {
        const TREStyleButton& def = StyleBarButtons[i];
        QAction* a = Bar->Button(static_cast<int>(i));
        if (!a || def.Kind == 1) continue;
        if (def.Kind == 0) {
            // Slots follow StyleButtonBits, not the bar: "L" is entry 6 of the table but lands in
            // slot 3.
            for (std::size_t b = 0; b < StyleButtonBits.size(); ++b)
                if (StyleButtonBits[b] == def.Bits) styleButtons[b] = a;
            connect(a, &QAction::triggered, panel, [panel, bits = def.Bits](bool checked) {
                if (panel->ButtonSyncBusy) return;
                panel->ToggleStyle(checked, bits);
                panel->SyncFromRuns();
            });
        } else if (def.Insert) {
            connect(a, &QAction::triggered, panel, [panel, text = std::string(def.Insert), raised = def.Raised] {
                panel->InsertText(text, raised);
            });
        } else {
            normal = a;
            connect(a, &QAction::triggered, panel, [panel, bits = def.Bits] {
                if (panel->ButtonSyncBusy) return;
                panel->ToggleStyle(false, bits);
                panel->SyncFromRuns();
            });
        }
    }
    panel->SetStyleButtons(styleButtons, normal);
}

} // namespace vlk
