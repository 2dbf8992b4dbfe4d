/*
 * Builds the maintenance window and runs its tools one at a time. The constructor sets up the
 * menus and widgets, then lets the Add...Tools functions register their entries through AddTool
 * and AddButton. Both wrap the tool in RunTool, which turns every entry off, notes the current
 * reference, runs the tool and logs an exception. The running flag and the entries come back
 * however the tool ends.
 */
#include "tools/ufExtraFunctions.h"

#include "platform/core/Checked.h"
#include "platform/core/Cp1252.h"
#include "platform/core/Files.h"
#include "store/cTxtData.h"

#include <QAction>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdio>
#include <exception>

namespace vlk {

TfrmExtraFunctions* frmExtraFunctions = nullptr;

std::string Fmt3(std::int64_t n) {
    // C's "%3.0d" prints no digit for 0; the reports want "  0".
    char buf[32];
    // The width is a minimum: 7 gives "  7" and 1234 gives "1234".
    std::snprintf(buf, sizeof buf, "%3lld", static_cast<long long>(n));
    return buf;
}

std::string ToolRefText(const TVerseRef& r) {
    std::string s = r.BookCode.str() + " " + std::to_string(r.Chapter) + ":" + std::to_string(r.Verse);
    // The part follows the verse without a blank, as in "MAT 1:2b"; both a blank and a zero byte
    // count as no part.
    if (r.VersePart != ' ' && r.VersePart != 0) s += r.VersePart;
    return s;
}

TfrmExtraFunctions::TfrmExtraFunctions(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmExtraFunctions"));
    setWindowTitle(QStringLiteral("Extra Functions"));
    resize(760, 520);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);
    MainMenu = new QMenuBar(this);
    MainMenu->setObjectName(QStringLiteral("MainMenu"));
    MainMenu->setNativeMenuBar(false);
    root->setMenuBar(MainMenu);
    // The menus must exist before the Add...Tools calls below, because AddTool looks them up by
    // these captions.
    for (const char* m : {"Main", "ChangeSubL", "Make", "FillSubL", "Strong", "Misc"}) AddMenu(QString::fromLatin1(m));

    auto* body = new QHBoxLayout;
    root->addLayout(body, 1);
    auto* left = new QVBoxLayout;
    body->addLayout(left);
    ButtonPanel = new QWidget(this);
    ButtonPanel->setObjectName(QStringLiteral("ButtonPanel"));
    auto* grid = new QGridLayout(ButtonPanel);
    grid->setContentsMargins(0, 0, 0, 0);
    left->addWidget(ButtonPanel);
    auto* edits = new QHBoxLayout;
    Edit4 = new QLineEdit(this);
    Edit4->setObjectName(QStringLiteral("Edit4"));
    Edit5 = new QLineEdit(QStringLiteral("13734"), this);
    Edit5->setObjectName(QStringLiteral("Edit5"));
    edits->addWidget(Edit4);
    edits->addWidget(Edit5);
    left->addLayout(edits);
    Image = QImage(360, 360, QImage::Format_RGB32);
    // A new QImage has undefined pixels until it is filled.
    Image.fill(Qt::white);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(QPixmap::fromImage(Image));
    left->addWidget(Image1);
    left->addStretch(1);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setPlainText(QStringLiteral("Memo1"));
    body->addWidget(Memo1, 1);

    AddFormTools(*this);
    AddWordListTools(*this);
    AddLexiconTools(*this);
    // Only menus that hold entries are shown.
    for (QMenu* m : menus_) m->menuAction()->setVisible(!m->actions().isEmpty());
}

TfrmExtraFunctions::~TfrmExtraFunctions() {
    if (frmExtraFunctions == this) frmExtraFunctions = nullptr;
}

QMenu* TfrmExtraFunctions::AddMenu(const QString& caption) {
    QMenu* m = MainMenu->addMenu(caption);
    m->setObjectName(caption);
    menus_.push_back(m);
    return m;
}

QMenu* TfrmExtraFunctions::Menu(const QString& caption) const {
    for (QMenu* m : menus_)
        if (m->objectName() == caption) return m;
    return nullptr;
}

// An unknown menu caption returns nullptr and registers nothing. The menu is made visible here
// because the constructor hides empty ones, and an entry may be added later.
QAction* TfrmExtraFunctions::AddTool(const QString& menu, const QString& caption, std::function<void()> tool) {
    QMenu* m = Menu(menu);
    if (!m) return nullptr;
    QAction* a = m->addAction(caption);
    a->setObjectName(caption);
    connect(a, &QAction::triggered, this, [this, tool = std::move(tool)] { RunTool(tool); });
    m->menuAction()->setVisible(true);
    return a;
}

QPushButton* TfrmExtraFunctions::AddButton(const QString& caption, std::function<void()> tool) {
    auto* b = new QPushButton(caption, ButtonPanel);
    b->setObjectName(caption);
    auto* grid = static_cast<QGridLayout*>(ButtonPanel->layout());
    // Buttons fill the grid two to a row in the order they are added: the fourth has n = 3 and
    // lands in row 1, column 1.
    const int n = static_cast<int>(buttons_.size());
    grid->addWidget(b, n / 2, n % 2);
    buttons_.push_back(b);
    connect(b, &QPushButton::clicked, this, [this, tool = std::move(tool)] { RunTool(tool); });
    return b;
}

void TfrmExtraFunctions::SetEntriesEnabled(bool on) {
    MainMenu->setEnabled(on);
    for (QMenu* m : menus_)
        for (QAction* a : m->actions()) a->setEnabled(on);
    for (QPushButton* b : buttons_) b->setEnabled(on);
}

// A null tool, or a call while another tool runs, returns false without doing anything. True means
// that the tool was started, even if it ended with a logged exception.
bool TfrmExtraFunctions::RunTool(const std::function<void()>& tool) {
    if (running_ || !tool) return false;
    running_ = true;
    // The destructor does the restoring, so it also happens for exceptions the handler below does
    // not catch.
    struct Back {
        TfrmExtraFunctions& f;
        ~Back() {
            f.running_ = false;
            f.SetEntriesEnabled(true);
        }
    } back{*this};
    SetEntriesEnabled(false);
    // Only the starting value: the member is public, and a tool that moves through the text can
    // update it so that the error line names the right place.
    ToolRef = ToolRefText(CurrentRef);
    try {
        tool();
    } catch (const std::exception& e) {
        Log("error at " + ToolRef + ": " + e.what());
    }
    return true;
}

void TfrmExtraFunctions::ProcessMessages() {
    // User input is held back by Qt, not discarded; it is delivered when events are next processed
    // without this flag.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

std::string TfrmExtraFunctions::ProgramFolder() { return ProgramDir(); }

void TfrmExtraFunctions::Log(const std::string& line) {
    Memo1->appendPlainText(QString::fromStdU16String(Cp1252ToUtf16(line)));
}

void TfrmExtraFunctions::ClearLog() { Memo1->clear(); }

TToolLog TfrmExtraFunctions::Logger() {
    // The returned function holds a plain pointer to the form and must not be called after the
    // form is gone.
    return [this](const std::string& s) { Log(s); };
}

} // namespace vlk
