#pragma once
// What the views and pop-ups ask of the main window, which lives in a higher
// folder: the shell registers its own host, tests a recording one. Every
// member does nothing by default, so a view works before a shell exists.
//
// Also the form-bounds table the tool windows keep their places in (the
// shell reads and writes it with its settings).
#include "platform/core/Checked.h"

#include <QPoint>

#include <cstdint>
#include <string>

namespace vlk {

// The word a word action applies to.
struct TWordActionRec {
    std::int32_t Line = 0;
    std::int32_t Word = 0;
    std::int32_t Choice = 0;
    bool operator==(const TWordActionRec&) const = default;
};

class TViewHost {
public:
    virtual ~TViewHost();
    // The pending word action for rec (the shell adds its own action code).
    virtual void RunWordAction(const TWordActionRec& rec);
    virtual void SubListAction(const TWordActionRec& rec);
    // The word-action menu at the pointer (global coordinates); its items use rec.
    virtual void PopupWordActionMenu(const TWordActionRec& rec, QPoint globalPos);
    // The check of the main window's "All Cell View" action.
    virtual bool ShowAllCellViewChecked() const;
    virtual void SetShowAllCellViewChecked(bool checked);
    // A page of the help; nothing happens without a help viewer.
    virtual void ShowHelpTopic(const std::string& topic);
    virtual void HideFocusFrame();
};

// The host in use; never null.
extern TViewHost* ViewHost;
// Registers host (not owned), or the do-nothing one with nullptr.
void SetViewHost(TViewHost* host);

// Window bounds by a form's Tag.
struct TFormBounds {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    bool operator==(const TFormBounds&) const = default;
};
inline constexpr int FormBoundsCount = 25;
extern BoundedArray<TFormBounds, 0, FormBoundsCount - 1> FormBounds;

} // namespace vlk
