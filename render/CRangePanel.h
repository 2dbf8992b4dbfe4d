#pragma once
// A passage range picker: a group box with a start and an end field under the
// labels "Start" and "End". The active end is the white field; a click on a
// field makes it active and tells the owner (which opens the passage
// selector), and SetRef fills the active end and activates the other one, so
// two picks in a row fill both ends. After every change OnTestValid lets the
// owner decide whether the range holds (most owners keep it in RangeValid).
//
// With neither field active (as after construction) the first SetRef fills
// the end: owners that want the start first preset or click it.
#include "store/UTypes.h"

#include <QGroupBox>

#include <cstdint>
#include <string>

class QLabel;

namespace vlk {

class TRangePanel : public QGroupBox {
    Q_OBJECT
public:
    explicit TRangePanel(QWidget* parent = nullptr);

    void SetStartRef(const TVerseRef& ref);
    void SetEndRef(const TVerseRef& ref);
    void SetRef(const TVerseRef& ref);

    bool Horizontal() const { return horizontal_; }
    // Lays the four controls out again from the panel's present width.
    void SetHorizontal(bool horizontal);
    // The face of the two fields; empty keeps the panel's font.
    void SetFontname(const std::string& face);

    // " " + abbreviation + " " + chapter + " : " + verse; the verse part is not shown.
    static QString FieldText(const TVerseRef& ref);

    QLabel* StartField() const { return startField_; }
    QLabel* EndField() const { return endField_; }
    QLabel* StartLabel() const { return startLabel_; }
    QLabel* EndLabel() const { return endLabel_; }
    bool IsActive(const QLabel* field) const;
    // Room for both rows (one when horizontal) under the title.
    QSize minimumSizeHint() const override;

    TVerseRef StartRef;
    TVerseRef EndRef;
    bool RangeValid = false;
    std::string Fontname;
    std::int32_t TextNo = 0;

signals:
    // The clicked field (its Tag property 1 start, 2 end), button, modifiers and point.
    void OnStaticTextMouseDown(QLabel* field, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);
    void OnTestValid();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The fields follow the panel's width, wherever a layout or its owner puts it.
    void resizeEvent(QResizeEvent* event) override;

private:
    void Activate(QLabel* active, QLabel* other);
    void Layout();

    QLabel* startLabel_;
    QLabel* endLabel_;
    QLabel* startField_;
    QLabel* endField_;
    bool horizontal_ = false;
};

} // namespace vlk
