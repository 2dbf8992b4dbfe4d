/*
 * Builds a frameless window that stays on top and is filled by a single markup label. ShowFor sets
 * the text, the help page and the place, then shows the window; after that the label's events
 * drive it, a click reading the HelpPage stored last and the pointer's leaving hiding the window.
 */
#include "ufDBinfo.h"

#include "platform/qt/Colors.h"
#include "platform/qt/Fonts.h"
#include "render/UViewHost.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>

namespace vlk {

TfrmDBinfo* frmDBinfo = nullptr;

namespace {
constexpr gfx::TColor clCream = 0xF0FBFF;
constexpr gfx::TColor clInfoBk = gfx::SysColorFlag | 24;
} // namespace

TfrmDBinfo::TfrmDBinfo(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      HTMLabel1(new TUniHTMLabel(this)) {
    // The pop-up appears without taking the focus from the window in use.
    setAttribute(Qt::WA_ShowWithoutActivating);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, gfx::ToQColor(clCream));
    setPalette(pal);
    setAutoFillBackground(true);
    resize(503, 42);

    QFont f(gfx::SubstituteFace("Arial"));
    f.setPixelSize(12);
    HTMLabel1->setFont(f);
    HTMLabel1->setGeometry(rect());
    HTMLabel1->SetBorder(TUniHTMLabel::bsSingle, 1);
    HTMLabel1->SetURLColor(Qt::blue);
    HTMLabel1->SetHover(false);
    HTMLabel1->SetVAlignment(TUniHTMLabel::tvaTop);
    HTMLabel1->PaintBackground = [](QPainter& p, const QRect& r) {
        QLinearGradient g(r.topLeft(), r.topRight());
        g.setColorAt(0, gfx::ToQColor(clCream));
        g.setColorAt(1, gfx::ToQColor(clInfoBk));
        p.fillRect(r, g);
    };
    connect(HTMLabel1, &TUniHTMLabel::OnClick, this, [this] { ViewHost->ShowHelpTopic(HelpPage); });
    connect(HTMLabel1, &TUniHTMLabel::OnMouseLeave, this, [this] { hide(); });
}

QString TfrmDBinfo::Escape(const QString& text) {
    // The ampersand goes first: replaced last, it would also hit those of "&lt;" and "&gt;",
    // turning "<" into "&amp;lt;".
    QString s = text;
    s.replace(u'&', QStringLiteral("&amp;"));
    s.replace(u'<', QStringLiteral("&lt;"));
    s.replace(u'>', QStringLiteral("&gt;"));
    return s;
}

void TfrmDBinfo::ShowFor(const std::string& desS, const std::string& helpFP, QPoint cellTopLeft) {
    const QString des = QString::fromStdString(desS);
    HTMLabel1->SetHTMLText("<A HREF=\"\">" + Escape(des) + "</A><br>Click for More Help.");
    HelpPage = helpFP;
    // Measured on the unescaped text, since "&amp;" is drawn as one character.
    const int w = QFontMetrics(HTMLabel1->font()).horizontalAdvance(des) + 10;
    setGeometry(cellTopLeft.x(), cellTopLeft.y(), w, height());
    HTMLabel1->setGeometry(0, 0, w, height());
    show();
}

} // namespace vlk
