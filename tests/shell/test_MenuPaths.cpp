// Every menu path the help pages and the README name ("File > Print",
// "Interlinear > Click on original word > Concordant View") walked through the
// menus of the started program's windows, and the main window's menu list of
// the help's main page against that window's menus.
#include "shell/Ufmain.h"
#include "tests/support/StartedProgram.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace vlk {
namespace {

using test::StartedProgram;
namespace fs = std::filesystem;
const std::string kSample = VLK_SAMPLE_DATA_DIR;

// A name as the help writes it, compared without a trailing "...", the
// surrounding blanks or letter case.
QString Plain(QString name) {
    name = name.trimmed();
    while (name.endsWith(QLatin1Char('.'))) name.chop(1);
    return name.trimmed().toLower();
}

// A menu or item as the user sees it: without its mnemonic and the key shown
// beside it ("Memo    F7").
QString Shown(QString caption) {
    static const QRegularExpression keyColumn(QStringLiteral("(\t| {2,}).*$"));
    caption.remove(keyColumn);
    caption.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    caption.remove(QLatin1Char('&'));
    caption.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return Plain(caption);
}

// One visible menu or item, with the items under it.
struct MenuNode {
    QString name;
    std::vector<MenuNode> items;
};

MenuNode NodeOf(QAction* a) {
    MenuNode n{Shown(a->text()), {}};
    if (QMenu* m = a->menu())
        for (QAction* item : m->actions())
            if (item->isVisible() && !item->isSeparator()) n.items.push_back(NodeOf(item));
    return n;
}

// The menu bars of every window, by window title.
std::map<QString, std::vector<MenuNode>> MenuBars() {
    std::map<QString, std::vector<MenuNode>> bars;
    for (QWidget* w : QApplication::topLevelWidgets())
        for (QMenuBar* bar : w->findChildren<QMenuBar*>()) {
            if (bar->window() != w) continue;
            const QString title = w->windowTitle().isEmpty() ? w->objectName() : w->windowTitle();
            // " OT ", " NT " and "BookMarks" are commands of the bar itself.
            for (QAction* a : bar->actions())
                if (a->isVisible() && !a->isSeparator()) bars[title].push_back(NodeOf(a));
        }
    return bars;
}

std::string Dump(const std::vector<MenuNode>& nodes, int depth = 1) {
    std::string out;
    for (const MenuNode& n : nodes)
        out += std::string(static_cast<std::size_t>(2 * depth), ' ') + n.name.toStdString() + "\n" +
               Dump(n.items, depth + 1);
    return out;
}

const MenuNode* Child(const std::vector<MenuNode>& nodes, const QString& name) {
    for (const MenuNode& n : nodes)
        if (n.name == name) return &n;
    return nullptr;
}

// The text a reader sees: tags out, entities decoded, README markup out, blanks collapsed.
QString Readable(QString text) {
    text.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    for (const auto& [entity, c] : {std::pair{"&gt;", ">"}, {"&lt;", "<"}, {"&nbsp;", " "}, {"&quot;", "\""},
                                     {"&amp;", "&"}})
        text.replace(QLatin1String(entity), QLatin1String(c));
    text.remove(QLatin1Char('`'));
    text.remove(QStringLiteral("**"));
    return text.simplified();
}

QString Trimmed(QString word) {
    static const QRegularExpression edges(QStringLiteral("^[\\s(\"']+|[\\s,.;:)\"']+$"));
    return word.remove(edges);
}

// Walks every "A > B > C" of text through the menu bars; the paths that no
// window has, each with the text around it.
std::vector<std::string> UnknownPaths(const QString& text,
                                      const std::map<QString, std::vector<MenuNode>>& bars) {
    std::vector<std::string> unknown;
    const QString sep = QStringLiteral(" > ");
    qsizetype at = text.indexOf(sep);
    while (at >= 0) {
        const QString context = text.mid(std::max<qsizetype>(0, at - 40), 100);
        // The first name ends at the separator; it is the longest run of words before it that names a menu.
        const QStringList before = text.left(at).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        bool walked = false;
        qsizetype end = at;
        for (const auto& [title, roots] : bars) {
            const MenuNode* node = nullptr;
            for (qsizetype n = std::min<qsizetype>(5, before.size()); n >= 1 && !node; --n)
                node = Child(roots, Plain(Trimmed(before.mid(before.size() - n).join(QLatin1Char(' ')))));
            qsizetype pos = at;
            while (node && pos >= 0) {
                const qsizetype from = pos + sep.size();
                const qsizetype next = text.indexOf(sep, from);
                // A name between two separators is one whole item ...
                if (next >= 0)
                    if (const MenuNode* inner = Child(node->items, Plain(text.mid(from, next - from)))) {
                        node = inner;
                        pos = next;
                        continue;
                    }
                // ... the last one the longest run of words after the separator that names an item.
                const QStringList after = text.mid(from).split(QLatin1Char(' '), Qt::SkipEmptyParts);
                const MenuNode* last = nullptr;
                for (qsizetype n = std::min<qsizetype>(6, after.size()); n >= 1 && !last; --n)
                    if ((last = Child(node->items, Plain(Trimmed(after.mid(0, n).join(QLatin1Char(' '))))))) {
                        end = from + after.mid(0, n).join(QLatin1Char(' ')).size();
                    }
                walked = last != nullptr;
                break;
            }
            if (walked) break;
        }
        if (!walked) {
            unknown.push_back(context.toStdString());
            // The rest of the same path is not walked again: its names run from separator to separator.
            static const QRegularExpression between(QStringLiteral("^[^,.;:()]{1,60}$"));
            end = at + sep.size();
            for (qsizetype next = text.indexOf(sep, end); next >= 0 && between.match(text.mid(end, next - end)).hasMatch();
                 next = text.indexOf(sep, end))
                end = next + sep.size();
        }
        at = text.indexOf(sep, end);
    }
    return unknown;
}

// The items of each "<li><b>Menu</b>: Item, Item (what it does), ..." of the
// main page's menu list: split at commas and "and" outside parentheses, the
// names written as captions are (capitalised or in double quotes); the prose
// between them is not.
std::map<QString, QStringList> MenuList(const QString& html) {
    std::map<QString, QStringList> out;
    const qsizetype from = html.indexOf(QStringLiteral("<h2>Menus</h2>"));
    const qsizetype to = html.indexOf(QStringLiteral("<h2>"), from + 1);
    const QString list = html.mid(from, to - from);
    static const QRegularExpression item(QStringLiteral("<li><b>(.*?)</b>:(.*?)</li>"),
                                         QRegularExpression::DotMatchesEverythingOption);
    for (auto m = item.globalMatch(list); m.hasNext();) {
        const auto hit = m.next();
        QString names;
        int depth = 0;
        for (const QChar c : Readable(hit.captured(2))) {
            if (c == QLatin1Char('(')) ++depth;
            if (depth == 0) names += c;
            if (c == QLatin1Char(')')) --depth;
        }
        names.replace(QStringLiteral(" and "), QStringLiteral(","));
        QStringList items;
        for (const QString& n : names.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QString name = n.trimmed();
            if (name.size() > 2 && name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"')))
                items.push_back(Plain(name.mid(1, name.size() - 2)));
            else if (!name.isEmpty() && name[0].isUpper())
                items.push_back(Plain(Trimmed(name)));
        }
        out[Plain(Readable(hit.captured(1)))] = items;
    }
    return out;
}

QString ReadText(const std::string& path) { return QString::fromStdString(StartedProgram::Read(path)); }

TEST(MenuPaths, HelpAndReadmeNameTheMenusAsTheyAre) {
    StartedProgram p(kSample);
    ASSERT_EQ(p.Run([&] {
                  const auto bars = MenuBars();
                  std::string all;
                  for (const auto& [title, roots] : bars) all += title.toStdString() + "\n" + Dump(roots);
                  SCOPED_TRACE("the menus:\n" + all);
                  ASSERT_TRUE(bars.count(FrmVLKMain->windowTitle())) << "the main window's menu bar";

                  std::vector<std::string> pages;
                  for (const auto& e : fs::recursive_directory_iterator(kSample + "help"))
                      if (e.path().extension() == ".html") pages.push_back(e.path().string());
                  ASSERT_GE(pages.size(), 5u);
                  pages.push_back(VLK_README);
                  int paths = 0;
                  for (const std::string& page : pages) {
                      const QString text = Readable(ReadText(page));
                      paths += static_cast<int>(text.count(QStringLiteral(" > ")));
                      for (const std::string& u : UnknownPaths(text, bars)) ADD_FAILURE() << page << ": ..." << u << "...";
                  }
                  EXPECT_GE(paths, 10) << "the pages name menu paths";

                  // The main page's list: every menu of the main window, each item in its menu.
                  const std::vector<MenuNode>& main = bars.at(FrmVLKMain->windowTitle());
                  const auto listed = MenuList(ReadText(kSample + "help/main.html"));
                  EXPECT_GE(listed.size(), 8u);
                  for (const auto& [menu, items] : listed) {
                      QStringList names = menu.split(QStringLiteral(","));
                      for (const QString& name : names) {
                          const MenuNode* node = Child(main, Plain(name));
                          if (!node) {
                              ADD_FAILURE() << "no menu " << name.toStdString();
                              continue;
                          }
                          if (names.size() > 1) continue;  // the passage selector's three, without items
                          for (const QString& item : items)
                              EXPECT_NE(Child(node->items, item), nullptr)
                                  << name.toStdString() << " has no item " << item.toStdString();
                      }
                  }
              }),
              0);
}

// What the walker takes as a path and what it refuses.
TEST(MenuPaths, TheWalkerFindsNamesInProse) {
    const std::map<QString, std::vector<MenuNode>> bars{
        {"main",
         {{"file", {{"print", {}}, {"export", {{"import", {}}}}}},
          {"interlinear", {{"click on original word", {{"concordant view", {}}, {"strongnotes", {}}}}}}}},
        {"links", {{"file", {{"load", {}}}}}}};
    struct Case {
        const char* text;
        std::size_t unknown;
    } cases[] = {
        {"Choose Interlinear > Click on original word > Concordant View, then click a word.", 0},
        {"chosen under Interlinear > Click on original word > StrongNotes (the note)", 0},
        {"Interlinear > Click on original word > Strong&Notes", 1},  // the menu shows no "&"
        {"File > Export > Import reads it back (File > Print prints).", 0},
        {"and File > Load and Save read it", 0},  // the other window's File
        {"File > Import reads it back", 1},
        {"Extra > Log View", 1},
        {"Interlinear > Click on original word > Search", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UnknownPaths(QString::fromLatin1(c.text), bars).size(), c.unknown) << c.text;
}

} // namespace
} // namespace vlk
