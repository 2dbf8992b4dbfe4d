#pragma once
// The concordant view's find-and-replace dialog: a find and a replace field
// (rich text and inline markup), the style bar bound to the field being
// edited, a progress bar, and the buttons that hand their texts and options
// to the view's FindReplace. Closing it ends the view's find-and-replace mode.
#include <QWidget>

#include <string>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace vlk {

class TREdit;
class TREStyleBarShare;
class tREstyleBar;

class TfrmCVfindReplace : public QWidget {
    Q_OBJECT
public:
    explicit TfrmCVfindReplace(QWidget* parent = nullptr);

    // Both fields in the font of line (at the view's zoom); emptied first when asked.
    void PrepareFields(int line, bool clear);
    // The button's run: mode and options as the table gives them.
    void Run(int mode);
    void CopyClick();
    void REditX_Enter(TREdit* field);

    tREstyleBar* REstyleBar1 = nullptr;
    TREStyleBarShare* StyleShare = nullptr;
    QProgressBar* AdvProgressBar1 = nullptr;
    QLabel *Label1 = nullptr, *Label2 = nullptr;
    TREdit* FindField = nullptr;
    TREdit* ReplaceField = nullptr;
    QPushButton *BitBtn1 = nullptr, *BitBtn2 = nullptr, *BitBtn3 = nullptr, *BitBtn4 = nullptr, *BitBtn5 = nullptr,
                *BitBtn6 = nullptr, *BitBtn7 = nullptr, *BitBtn8 = nullptr, *BitBtn9 = nullptr;
    QCheckBox *cbWWM = nullptr, *CBcaseSens = nullptr, *CBstyleSens = nullptr;

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void PlaceFields();
    int line_ = 0;
};

extern TfrmCVfindReplace* frmCVfindReplace;

} // namespace vlk
