#include "RichEdit.h"

#include "RtfWriter.h"

#include <QMimeData>
#include <QTextCursor>

namespace vlk {

TRichEdit::TRichEdit(QWidget* parent) : QTextEdit(parent) { setAcceptRichText(true); }

QString TRichEdit::PlainSelection(const QTextCursor& cursor) {
    QString s = cursor.selectedText();
    s.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    s.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return s;
}

QMimeData* TRichEdit::createMimeDataFromSelection() const {
    QMimeData* data = QTextEdit::createMimeDataFromSelection();
    const QTextCursor c = textCursor();
    if (!data) data = new QMimeData;
    if (!c.hasSelection() || !document()) return data;
    const std::string rtf = WriteRtf(*document(), c.selectionStart(), c.selectionEnd());
    data->setData(QStringLiteral("text/rtf"), QByteArray(rtf.data(), static_cast<qsizetype>(rtf.size())));
    data->setText(PlainSelection(c));
    return data;
}

} // namespace vlk
