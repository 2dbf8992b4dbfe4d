#pragma once
// The database information pop-up: over a cell of the search form's list of
// lines it names the line's word list as a link with "Click for More Help."
// below; a click opens the list's help page, and it hides when the pointer
// leaves it.
//
// The description is shown literally: it is escaped before it becomes markup.
#include "render/UHTMLabel.h"

#include <QPoint>
#include <QWidget>

#include <string>

namespace vlk {

class TfrmDBinfo : public QWidget {
    Q_OBJECT
public:
    explicit TfrmDBinfo(QWidget* parent = nullptr);

    // Fills the label from a line's description and help page and shows the
    // pop-up at the cell's top-left corner (global), as wide as the description.
    void ShowFor(const std::string& desS, const std::string& helpFP, QPoint cellTopLeft);
    static QString Escape(const QString& text);

    TUniHTMLabel* HTMLabel1;
    std::string HelpPage;
};

// Created at start-up; null before.
extern TfrmDBinfo* frmDBinfo;

} // namespace vlk
