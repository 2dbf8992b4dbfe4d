/*
 * Builds the clipboard data of a selection by hand, so that RTF from WriteRtf travels with plain
 * text and Qt's HTML.
 */
#include "RichEdit.h"

#include "RtfWriter.h"

#include <QMimeData>
#include <QTextCursor>

#include <memory>

namespace vlk {

TRichEdit::TRichEdit(QWidget* parent) : QTextEdit(parent) { setAcceptRichText(true); }

QString TRichEdit::PlainSelection(const QTextCursor& cursor) {
    QString s = cursor.selectedText();
    // selectedText marks paragraph ends with U+2029 and Shift+Enter breaks with U+2028, which
    // plain-text readers would not take as line ends.
    s.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    s.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return s;
}

QMimeData* TRichEdit::createMimeDataFromSelection() const {
    const QTextCursor c = textCursor();
    if (!c.hasSelection() || !document()) return QTextEdit::createMimeDataFromSelection();
    // Qt's own data answer a fixed list of formats: build plain data instead
    // and keep its HTML beside ours.
    auto* data = new QMimeData;
    // Qt's data serve just as the source of the HTML; the unique_ptr frees them once it is copied.
    if (const std::unique_ptr<QMimeData> own(QTextEdit::createMimeDataFromSelection()); own && own->hasHtml())
        data->setHtml(own->html());
    const std::string rtf = WriteRtf(*document(), c.selectionStart(), c.selectionEnd());
    data->setData(QStringLiteral("text/rtf"), QByteArray(rtf.data(), static_cast<qsizetype>(rtf.size())));
    data->setText(PlainSelection(c));
    return data;
}

} // namespace vlk
