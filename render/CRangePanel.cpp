/*
 * Builds a two-field range picker whose state is a background colour: white marks the field that
 * the next SetRef fills, and no other member records it. A press on a field reaches the panel
 * through the event filter, which activates that field and signals the owner. SetRef then passes
 * the white to the other field and stores the reference. Layout places the children by hand and
 * runs again on each resize or change of orientation.
 */
#include "CRangePanel.h"

#include "platform/qt/Cursors.h"
#include "platform/qt/Fonts.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>

#include <algorithm>

namespace vlk {

namespace {

constexpr int kFieldHeight = 17;
const QColor kActive(255, 255, 255);

QLabel* MakeField(QWidget* parent, int tag) {
    auto* f = new QLabel(parent);
    f->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Without auto-fill the label would not paint its Window colour, and the active field could
    // not be told apart.
    f->setAutoFillBackground(true);
    f->setProperty("Tag", tag);
    f->setCursor(gfx::ProgramCursor(gfx::Cursor_hand));
    return f;
}

} // namespace

TRangePanel::TRangePanel(QWidget* parent)
    : QGroupBox(parent), startLabel_(new QLabel("Start", this)), endLabel_(new QLabel("End", this)),
      startField_(MakeField(this, 1)), endField_(MakeField(this, 2)) {
    for (QLabel* f : {startField_, endField_}) {
        QPalette pal = f->palette();
        pal.setColor(QPalette::Window, palette().color(QPalette::Window));
        f->setPalette(pal);
        // QLabel has no signal for a plain press, so the panel watches the fields in eventFilter.
        f->installEventFilter(this);
    }
    SetHorizontal(false);
}

QString TRangePanel::FieldText(const TVerseRef& ref) {
    return QString(" %1 %2 : %3").arg(QString::fromStdString(ref.BookAbbrev.str())).arg(ref.Chapter).arg(ref.Verse);
}

bool TRangePanel::IsActive(const QLabel* field) const {
    return field->palette().color(QPalette::Window) == kActive;
}

void TRangePanel::Activate(QLabel* active, QLabel* other) {
    QPalette a = active->palette();
    a.setColor(QPalette::Window, kActive);
    active->setPalette(a);
    QPalette o = other->palette();
    o.setColor(QPalette::Window, palette().color(QPalette::Window));
    other->setPalette(o);
}

// Stores the reference before signalling, so that a handler of OnTestValid reads the new range.
// The active field stays as it is.
void TRangePanel::SetStartRef(const TVerseRef& ref) {
    StartRef = ref;
    startField_->setText(FieldText(ref));
    emit OnTestValid();
}

void TRangePanel::SetEndRef(const TVerseRef& ref) {
    EndRef = ref;
    endField_->setText(FieldText(ref));
    emit OnTestValid();
}

void TRangePanel::SetRef(const TVerseRef& ref) {
    if (IsActive(startField_)) {
        // Switching first means that a handler of OnTestValid already finds the end field active.
        Activate(endField_, startField_);
        SetStartRef(ref);
    } else {
        Activate(startField_, endField_);
        SetEndRef(ref);
    }
}

void TRangePanel::SetFontname(const std::string& face) {
    Fontname = face;
    if (face.empty()) return;
    for (QLabel* f : {startField_, endField_}) {
        QFont font = f->font();
        font.setFamily(gfx::SubstituteFace(face));
        f->setFont(font);
    }
}

void TRangePanel::SetHorizontal(bool horizontal) {
    horizontal_ = horizontal;
    Layout();
}

void TRangePanel::Layout() {
    startLabel_->adjustSize();
    endLabel_->adjustSize();
    if (!horizontal_) {
        for (QWidget* w : {static_cast<QWidget*>(startLabel_), static_cast<QWidget*>(endLabel_),
                           static_cast<QWidget*>(startField_), static_cast<QWidget*>(endField_)})
            w->setFont(font());
        // Measured again because the font set above can change the label widths.
        startLabel_->adjustSize();
        endLabel_->adjustSize();
        startLabel_->move(10, 20);
        const int x = startLabel_->x() + startLabel_->width() + 5;
        // Right-aligns the two labels: with widths 30 and 24, x is 45 and the end label starts at
        // 16, so both end at 40.
        endLabel_->move(x - 5 - endLabel_->width(), 40);
        const int w = width() - x - 4;
        startField_->setGeometry(x, 20, w, kFieldHeight);
        endField_->setGeometry(x, 40, w, kFieldHeight);
    } else {
        // One row: label, 5, field, 10, label, 5, field; the fields share the rest.
        int x = 10;
        startLabel_->move(x, 20);
        x += startLabel_->width() + 5;
        // With a panel width of 200 and label widths 30 and 24, room is 200 - 4 - 45 - 10 - 24 - 5
        // = 112, so each field gets 56 and the second ends at 196. A panel too narrow gives width
        // 0, not a negative one.
        const int room = width() - 4 - x - 10 - endLabel_->width() - 5;
        const int fw = room > 0 ? room / 2 : 0;
        startField_->setGeometry(x, 20, fw, kFieldHeight);
        x += fw + 10;
        endLabel_->move(x, 20);
        x += endLabel_->width() + 5;
        endField_->setGeometry(x, 20, fw, kFieldHeight);
    }
    for (QWidget* w : {static_cast<QWidget*>(startLabel_), static_cast<QWidget*>(endLabel_),
                       static_cast<QWidget*>(startField_), static_cast<QWidget*>(endField_)})
        w->setVisible(true);
}

QSize TRangePanel::minimumSizeHint() const {
    const int labels = std::max(startLabel_->sizeHint().width(), endLabel_->sizeHint().width());
    const int rows = horizontal_ ? 20 + kFieldHeight + 4 : 40 + kFieldHeight + 4;
    return {std::max(QGroupBox::minimumSizeHint().width(), 10 + labels + 5 + 80 + 4), rows};
}

void TRangePanel::resizeEvent(QResizeEvent* event) {
    QGroupBox::resizeEvent(event);
    Layout();
}

bool TRangePanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress && (watched == startField_ || watched == endField_)) {
        auto* field = static_cast<QLabel*>(watched);
        // Activating before the signal lets an owner that calls SetRef in its handler fill the
        // clicked field.
        Activate(field, field == startField_ ? endField_ : startField_);
        const auto* me = static_cast<QMouseEvent*>(event);
        const QPoint p = me->position().toPoint();
        emit OnStaticTextMouseDown(field, me->button(), me->modifiers(), p.x(), p.y());
        // The press is consumed here, so the label itself does not receive it.
        return true;
    }
    return QGroupBox::eventFilter(watched, event);
}

} // namespace vlk
