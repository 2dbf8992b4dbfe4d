#pragma once
// The search assistant: a line's assistant file (".wzd", an INI file beside
// the line's word list) as a first pick list and up to six further lists; the
// picks compose the search text that goes into the search form's current
// word cell or its translation query.
//
// What is easy to get wrong:
// - The parsed file is kept by its resolved path, so the same name in another
//   text's folder is read anew, and a name differing in case on disk is found.
// - File order matters: items and rows are shown in the order they stand.
// - A slot key that is not an integer 0..10, or an item line past the sixth,
//   is skipped and named in one message per file and section.
#include "platform/core/IniStore.h"

#include <QWidget>

#include <array>
#include <memory>
#include <set>
#include <string>
#include <vector>

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace vlk {

// The non-empty picks in slot order, each followed by one blank.
std::string ComposeQuery(const std::array<std::string, 11>& picks);

class TFrmAssist : public QWidget {
    Q_OBJECT
public:
    explicit TFrmAssist(QWidget* parent = nullptr);

    void LoadWizard(const std::string& path);
    void FillFirstList();
    // Row r (1-based, as in the lists) of the first list, or of further list k (1..6).
    void AsgList1ClickCell(int row);
    void AsgListXClickCell(int k, int row);
    std::string ComposeQuery() const { return vlk::ComposeQuery(Picks); }
    void OkClick();

    std::string WizardFile;  // the resolved path last parsed
    std::unique_ptr<IniStore> Wizard;
    int Rows = 1, Cols = 1;
    std::string HelpPage;
    std::string FirstTitle;
    std::array<std::string, 11> Picks;
    std::array<int, 7> Slots{};          // slot of further list k
    std::array<std::string, 7> Titles;   // header of list k (0 the first list)
    std::vector<std::string> FirstKeys;  // the file's own key of each first-list row, as bytes

    QLineEdit* Edit1 = nullptr;
    QPushButton* BtnOK = nullptr;
    std::array<QTableWidget*, 7> Lists{};

    static constexpr int RowHeight = 21;
    static constexpr int ListsTop = 34;
    static constexpr int ListsBottomMargin = 5;
    // The most rows a file without "rows" opens with, the header one of them.
    static constexpr int MaxFirstRows = 20;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void Report(const std::string& section, const std::vector<std::string>& keys);
    std::set<std::string> reported_;
};

extern TFrmAssist* FrmAssist;

} // namespace vlk
