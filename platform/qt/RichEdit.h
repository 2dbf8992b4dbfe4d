#pragma once
// A rich edit whose copies carry RTF: the clipboard data of a selection hold
// "text/rtf" (the RTF writer on the selection) and "text/plain" (paragraph and
// line ends as line feeds) beside Qt's own HTML. Ctrl+C, drags and the
// copy command all take this path.
#include <QTextEdit>

class QMimeData;

namespace vlk {

class TRichEdit : public QTextEdit {
    Q_OBJECT
public:
    explicit TRichEdit(QWidget* parent = nullptr);

    // The plain text of a cursor's selection, line ends as line feeds.
    static QString PlainSelection(const QTextCursor& cursor);

protected:
    QMimeData* createMimeDataFromSelection() const override;
};

} // namespace vlk
