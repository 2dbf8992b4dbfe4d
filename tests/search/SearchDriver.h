#pragma once
// What the search tests do as a user would: open the search form on a page,
// type into a word cell or the query edit, press Enter, and read what the
// results panel lists.
#include "search/CSrchResults.h"
#include "search/ufSearch.h"
#include "search/ufSrchText.h"
#include "search/ufHistory.h"
#include "search/ufchk.h"
#include "search/ufAssist.h"
#include "shell/Ufmain.h"
#include "shell/ufAssistant.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <string>
#include <vector>

namespace vlk::test {

inline void Settle(int ms = 30) { QTest::qWait(ms); }

// A main window tall enough for the interlinear rows and two result blocks.
// The Assistant, shown at start, hands the activation back to the main
// window 250 ms after it was activated. That hand-back is awaited here, so
// that it cannot take a search form's cell editor away while a test types.
inline void LargeMainWindow() {
    FrmVLKMain->resize(1600, 1400);
    if (FrmHelp && FrmHelp->isVisible()) {
        (void)QTest::qWaitFor([] { return QApplication::activeWindow() == FrmHelp; }, 1500);
        (void)QTest::qWaitFor([] { return QApplication::activeWindow() == FrmVLKMain && !FrmHelp->Timer1->isActive(); }, 3000);
    }
    Settle();
}

inline void OpenSearchForm(bool interlinear) {
    FrmVLKMain->Action(interlinear ? "actSearchInterlinear" : "actSearchTranslation")->trigger();
    Settle();
}

// Key events carrying each character, as a keyboard of that script sends them.
inline void TypeText(QWidget* w, const QString& text) {
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &release);
    }
}

// Opens the cell editor on word cell `cell` of line `line`; the editor, or null.
inline QLineEdit* OpenCellEditor(int cell, int line) {
    QTableWidget* g = FrmSearch->StringGrid1;
    g->setFocus();
    g->setCurrentCell(line, cell);
    if (!g->item(line, cell)) g->setItem(line, cell, new QTableWidgetItem);
    g->editItem(g->item(line, cell));
    Settle(5);
    return qobject_cast<QLineEdit*>(g->indexWidget(g->currentIndex()));
}

// Types text into word cell `cell` of line `line` through the cell editor; Enter when asked.
inline void TypeIntoCell(int cell, int line, const QString& text, bool enter) {
    QLineEdit* editor = OpenCellEditor(cell, line);
    if (!editor) return;
    editor->setFocus();
    editor->clear();
    TypeText(editor, text);
    if (enter) {
        QTest::keyClick(editor, Qt::Key_Return);
        // The cell commits, then the search runs from a zero timer and hides
        // the form; a loaded machine may need more than one pass for that.
        (void)QTest::qWaitFor([] { return !FrmSearch->isVisible(); }, 2000);
    } else {
        QTest::keyClick(editor, Qt::Key_Tab);
    }
    Settle();
}

inline std::vector<std::string> ResultRows() {
    std::vector<std::string> rows;
    for (const TVerseRow& r : SearchResultsPanel->VerseModel->Rows()) rows.push_back(r.Text);
    return rows;
}

} // namespace vlk::test
