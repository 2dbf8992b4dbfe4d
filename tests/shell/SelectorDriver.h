#pragma once
// The passage selector of the started program driven as a user drives it:
// its menu items, a reference typed into its box, a click on a list item, and
// the selector opened from a range field of the search-text window.
#include "render/CRangePanel.h"
#include "search/ufSrchText.h"
#include "shell/Ufmain.h"
#include "shell/ufSelPas.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace vlk::test {

inline void Trigger(const char* name) {
    QAction* a = FrmVLKMain->findChild<QAction*>(QString::fromLatin1(name));
    ASSERT_NE(a, nullptr) << name;
    a->trigger();
}

inline void ClickItem(QListWidget* l, const QString& text, bool release = true) {
    QApplication::processEvents();
    l->doItemsLayout();
    const auto hits = l->findItems(text, Qt::MatchExactly);
    ASSERT_FALSE(hits.isEmpty()) << text.toStdString();
    const QPoint at = l->visualItemRect(hits.first()).center();
    QTest::mousePress(l->viewport(), Qt::LeftButton, {}, at);
    if (release) QTest::mouseRelease(l->viewport(), Qt::LeftButton, {}, at);
}

inline void TypeReference(TFrmSelPas& s, const std::string& text) {
    s.Edit1->setFocus();
    s.Edit1->clear();
    QTest::keyClicks(s.Edit1, QString::fromStdString(text));
    QTest::keyClick(s.Edit1, Qt::Key_Return);
}

// The selector opened with the NT books for the search-text window's first
// range field, as a click on the field and its passage menu opens it.
inline void OpenForRangeField(TFrmSearchText& w) {
    w.show();
    QTest::mouseClick(w.RangePanel1->StartField(), Qt::LeftButton, {}, QPoint(4, 4));
    auto* menu = FrmVLKMain->findChild<QMenu*>(QStringLiteral("pmPassage"));
    ASSERT_NE(menu, nullptr);
    for (QAction* a : menu->actions())
        if (a->text() == QLatin1String("&NT")) a->trigger();
    menu->hide();
    QApplication::processEvents();
}

} // namespace vlk::test
