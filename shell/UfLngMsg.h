#pragma once
// The "Information" notice shown at start-up when Hebrew points do not
// combine with their letters on this system: what the user sees wrong, a
// link to the help page on adding that support, and a box to never see the
// notice again. Only "OK" with the box ticked writes anything.
#include <QWidget>

class QCheckBox;
class QPushButton;
class QTextEdit;

namespace vlk {

class TFrmLngMsg : public QWidget {
    Q_OBJECT
public:
    // Shows itself, centred on owner when given.
    explicit TFrmLngMsg(QWidget* owner = nullptr);

    void BitBtn1Click();  // "Help Instructions"
    void BitBtn2Click();  // "OK"

    QTextEdit* RichEdit1 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
};

// The help page the notice points to, under the program folder.
inline constexpr const char* HebrewSupportPage = "help/AddHebrewSupport/index.html";

} // namespace vlk
