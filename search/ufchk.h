#pragma once
// The word lookup window ("Check"): which entries of a line's word list equal
// a typed text, each with the word it belongs to. The scan runs on a worker
// thread while the user types; a change of the text during a scan cuts it
// short and starts it again. A click on a listed word searches the main text
// for every occurrence of that word.
//
// What is easy to get wrong:
// - The worker reads only a snapshot taken on this thread before each scan,
//   and never touches a widget: it posts batches of items to a plain QObject
//   inbox, tagged with the scan's generation; deliveries of older scans are
//   dropped.
// - A scan that was cut short is always started again, even when the text
//   came back to the one it looked for.
// - The worker is joined when the window goes and at shut-down.
#include "search/engine/CLookupScan.h"
#include "search/engine/CSearchQuery.h"
#include "search/engine/CWLresults.h"

#include <QObject>
#include <QWidget>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;

namespace vlk {

// Where the worker's deliveries land on the user-interface thread.
class TCheckInbox : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
};

// The line combo's entries: "Gnd " + line 0's name, then "Int  " + the name of
// each line i below lineCount and not above translationCount.
std::vector<std::string> CheckLineEntries(const std::vector<std::string>& lineNames, int translationCount);
// The word number of an item text ("I" + "%5.5d" + ...); -1 when it has none.
std::int32_t ItemWord(const std::string& item);

class TFrmchk : public QWidget {
    Q_OBJECT
public:
    explicit TFrmchk(QWidget* parent = nullptr);
    ~TFrmchk() override;

    void FillLineCombo();
    void StartCheck();
    void TextEdited();
    void ItemClick(int row);
    // Stops and joins a running worker (shut-down).
    void StopWorker();

    std::string TypedText;
    std::string SearchedText;
    int CheckLine = 0;
    bool Running = false;
    std::atomic<bool> RestartRequested{false};

    QComboBox* ComboBox1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLabel* Label1 = nullptr;
    QListWidget* ListBox1 = nullptr;

    // The word search's own query and one-record list.
    tSrchQuery WordQuery;
    tWLresults WordList;

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void Deliver(std::uint64_t generation, const std::vector<std::string>& items);
    void CheckDone(std::uint64_t generation, bool completed);

    TCheckInbox* inbox_ = nullptr;
    std::thread worker_;
    std::atomic<bool> terminate_{false};
    std::uint64_t generation_ = 0;
};

extern TFrmchk* Frmchk;

} // namespace vlk
