/*
 * Zips the files of chosen sublinear lists, either into a local folder or into a work folder that
 * is then uploaded by FTP. The grid's rows name the lists and their selection decides what is
 * zipped; ZipSelected does the work for both buttons and gathers the failures in notBackedUp_. A
 * local backup updates a list's date and edit count at once. For an upload, uploadLines_ remembers
 * which list each archive came from, and the count falls to 0 only when the worker reports that
 * archive stored; whatever is still in the map when the upload finishes is reported as not
 * uploaded.
 */
#include "editing/ufBackup.h"

#include "platform/core/DateTime.h"
#include "platform/core/Files.h"
#include "platform/core/Notifier.h"
#include "platform/qt/DialogServices.h"
#include "platform/qt/FtpUpload.h"
#include "platform/qt/ZipArchive.h"
#include "render/Csettings.h"
#include "store/UConvert.h"
#include "store/UTypes.h"
#include "store/cIntLin.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>

namespace vlk {

TfrmBackup* frmBackup = nullptr;

namespace {

namespace fs = std::filesystem;

const char* const kCaptions[5] = {"edited sublinear", "edit count", "last Local", "last upload", "last edit"};
const int kWidths[5] = {165, 64, 90, 90, 86};

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// "*" any run, "?" one character; ASCII case does not count.
bool WildMatch(const char* p, const char* s) {
    // Only the last star is remembered: on a mismatch it takes in one more character and the rest
    // of the pattern is tried again from there. For "*.zip" and "a.b.zip" the star first grows to
    // "a", fails at "b" against "z", and ends up holding "a.b". An earlier star need not be
    // revisited, since the later one can stretch over the same characters. Characters are bytes,
    // so "?" matches one byte of a UTF-8 name.
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*s) {
        if (*p == '*') {
            star = p++;
            resume = s;
        } else if (*p == '?' || (*p && LowerAscii(*p) == LowerAscii(*s))) {
            ++p;
            ++s;
        } else if (star) {
            p = star + 1;
            s = ++resume;
        } else {
            return false;
        }
    }
    while (*p == '*') ++p;
    return *p == 0;
}

// The date-time zero (30-12-99) is no date: the list never had one.
QString DateText(double dt, const char* never) {
    return dt <= 0.0 ? QString::fromLatin1(never) : QString::fromStdString(FormatDateTime("dd-mm-yy  hh:mm", dt));
}

bool AbsoluteFolder(const std::string& folder) { return !folder.empty() && folder.front() == '/'; }

} // namespace

std::string BackupZipName(const std::string& mainFileName, const std::string& listName, double changed,
                          bool withDate) {
    // The method below passes the list's own change date, so zipping an unchanged list again gives
    // the same name. Without a date the underscore stays: main file "main.x" and list "greek" give
    // "(main)_greek_.zip".
    return "(" + StripExtension(mainFileName) + ")_" + listName + "_" +
           (withDate ? FormatDateTime("yymmdd", changed) : std::string()) + ".zip";
}

std::string NotBackedUpText(const std::vector<std::string>& lists, std::size_t selected) {
    // Reads as "Not backed up: 2 of 5 lists." with one line per list below; the noun follows the
    // number selected, not the number that failed.
    std::string text = "Not backed up: " + std::to_string(lists.size()) + " of " + std::to_string(selected) +
                       (selected == 1 ? " list." : " lists.");
    for (const std::string& l : lists) text += "\n" + l;
    return text;
}

std::vector<std::string> MatchingFiles(const std::string& mask) {
    std::vector<std::string> names;
    const std::size_t slash = mask.find_last_of('/');
    // A mask without a slash is looked up in ".". The names come back without their folder, so
    // callers join it on again.
    const std::string folder = slash == std::string::npos ? std::string(".") : mask.substr(0, slash + 1);
    const std::string pattern = slash == std::string::npos ? mask : mask.substr(slash + 1);
    std::error_code ec;
    fs::directory_iterator it(ResolvePath(folder), ec);
    if (ec) return names;
    for (const fs::directory_entry& e : it) {
        const std::string name = e.path().filename().string();
        if (name.empty() || name.front() == '.') continue;
        std::error_code dec;
        if (e.is_directory(dec)) continue;
        if (WildMatch(pattern.c_str(), name.c_str())) names.push_back(name);
    }
    // Directory order is unspecified; sorting makes the order of files in an archive, and of
    // uploads, repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

// ---------------------------------------------------------------------------

FtpLoginDialog::FtpLoginDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FtpLoginDialog"));
    setWindowTitle(QStringLiteral("FTP upload"));
    setModal(true);
    auto* form = new QFormLayout;
    Server = new QLineEdit(this);
    Server->setObjectName(QStringLiteral("Server"));
    User = new QLineEdit(this);
    User->setObjectName(QStringLiteral("User"));
    Password = new QLineEdit(this);
    Password->setObjectName(QStringLiteral("Password"));
    Password->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Server"), Server);
    form->addRow(QStringLiteral("User"), User);
    form->addRow(QStringLiteral("Password"), Password);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* box = new QVBoxLayout(this);
    box->addLayout(form);
    box->addWidget(buttons);
    resize(320, sizeHint().height());
}

// server, user and password are changed only on OK; after Cancel they hold what the caller passed.
// The password field is emptied before and after, because the dialog object is reused and would
// otherwise keep the last entry. The cursor goes to the first field still to be filled.
bool FtpLoginDialog::Ask(std::string& server, std::string& user, std::string& password) {
    Server->setText(QString::fromStdString(server));
    User->setText(QString::fromStdString(user));
    Password->clear();
    (Server->text().isEmpty() ? Server : User->text().isEmpty() ? User : Password)->setFocus();
    const bool ok = exec() == QDialog::Accepted;
    if (ok) {
        server = Server->text().trimmed().toStdString();
        user = User->text().toStdString();
        password = Password->text().toStdString();
    }
    Password->clear();
    return ok;
}

// ---------------------------------------------------------------------------

TfrmBackup::TfrmBackup(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmBackup"));
    setWindowTitle(QStringLiteral("Backup Manager"));

    AdvStringGrid1 = new QTableWidget(0, 5, this);
    AdvStringGrid1->setObjectName(QStringLiteral("AdvStringGrid1"));
    QStringList captions;
    for (const char* c : kCaptions) captions << QString::fromLatin1(c);
    AdvStringGrid1->setHorizontalHeaderLabels(captions);
    // The widths were chosen for a narrower font: a column grows to show its
    // caption whole, and a date column a whole date or "never backed up".
    const QFontMetrics cells = AdvStringGrid1->fontMetrics();
    const QFontMetrics header = AdvStringGrid1->horizontalHeader()->fontMetrics();
    const int dateWidth = std::max(cells.horizontalAdvance(QStringLiteral("88-88-88  88:88")),
                                   cells.horizontalAdvance(QStringLiteral("never backed up"))) + 12;
    for (int c = 0; c < 5; ++c) {
        const int caption = header.horizontalAdvance(captions[c]) + 16;
        AdvStringGrid1->setColumnWidth(c, std::max({kWidths[c], caption, c >= 2 ? dateWidth : 0}));
    }
    AdvStringGrid1->verticalHeader()->hide();
    AdvStringGrid1->setWordWrap(false);
    AdvStringGrid1->verticalHeader()->setDefaultSectionSize(AdvStringGrid1->fontMetrics().height() + 6);
    AdvStringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    AdvStringGrid1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    AdvStringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);

    CheckBox2 = new QCheckBox(QStringLiteral("show all"), this);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    CheckBox1 = new QCheckBox(QStringLiteral("add date to Zip name"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setChecked(true);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Button4 = new QPushButton(QStringLiteral("browse..."), this);
    Button4->setObjectName(QStringLiteral("Button4"));
    Button3 = new QPushButton(QStringLiteral("Local backup"), this);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button1 = new QPushButton(QStringLiteral("Upload to Zenthra"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    // QDialog makes its push buttons auto-default; Enter in Edit1 would then press one of them and
    // start a backup or the folder dialog.
    for (QPushButton* b : {Button4, Button3, Button1}) b->setAutoDefault(false);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);

    auto* checks = new QHBoxLayout;
    checks->addWidget(CheckBox2);
    checks->addWidget(CheckBox1);
    checks->addStretch();
    auto* folder = new QHBoxLayout;
    folder->addWidget(Edit1, 1);
    folder->addWidget(Button4);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button3);
    buttons->addWidget(Button1);
    buttons->addStretch();
    auto* box = new QVBoxLayout(this);
    box->addWidget(AdvStringGrid1, 3);
    box->addLayout(checks);
    box->addLayout(folder);
    box->addLayout(buttons);
    box->addWidget(Memo1, 2);
    // The five columns without a scroll bar.
    int columns = 0;
    for (int c = 0; c < 5; ++c) columns += AdvStringGrid1->columnWidth(c);
    resize(columns + 48, 460);

    Login = new FtpLoginDialog(this);
    IdFTP1 = new FtpUpload(this);
    connect(IdFTP1, &FtpUpload::Status, this, &TfrmBackup::IdFTP1Status);
    connect(IdFTP1, &FtpUpload::WorkBegin, this, &TfrmBackup::IdFTP1WorkBegin);
    connect(IdFTP1, &FtpUpload::Work, this, &TfrmBackup::IdFTP1Work);
    connect(IdFTP1, &FtpUpload::Stored, this, [this](const QString& name) {
        // The worker reports archive names; the map leads back to the list. EditCnt covers both
        // kinds of backup: a stored upload sets it to 0 just as a local zip does.
        auto it = uploadLines_.find(name.toStdString());
        if (it == uploadLines_.end() || !IntLin) return;
        Tsubl& s = IntLin->Lines.Line(it->second);
        s.lastUB = DateTimeNow();
        s.EditCnt = 0;
        uploadChanged_ = true;
        // L is copied because erase ends the iterator. Removing the entry marks the archive as
        // settled, as UploadFinished reports whatever is left.
        const int L = it->second;
        uploadLines_.erase(it);
        for (int row = 0; row < AdvStringGrid1->rowCount(); ++row)
            if (LineOfRow(row) == L) ShowRow(row, L);
    });
    connect(IdFTP1, &FtpUpload::NotStored, this, [this](const QString& name, const QString& error) {
        LogAdd(name + QStringLiteral(": ") + error);
        auto it = uploadLines_.find(name.toStdString());
        if (it == uploadLines_.end() || !IntLin) return;
        notBackedUp_.push_back(StripExtension(IntLin->Lines.Line(it->second).FileName) + ": " + it->first + ": " +
                               error.toStdString());
        // Settled as well: without this UploadFinished would name the same list a second time.
        uploadLines_.erase(it);
    });
    connect(IdFTP1, &FtpUpload::Finished, this, &TfrmBackup::UploadFinished);

    connect(CheckBox2, &QCheckBox::clicked, this, [this] { CheckBox2Click(); });
    connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
}

TfrmBackup::~TfrmBackup() {
    // The worker reports into this form: it ends first.
    IdFTP1->Cancel();
    IdFTP1->Wait();
}

void TfrmBackup::SetUploadLimits(const FtpLimits& limits) { IdFTP1->SetLimits(limits); }

void TfrmBackup::LogAdd(const QString& text) { Memo1->appendPlainText(text); }

void TfrmBackup::LogReplaceLast(const QString& text) {
    // Replaces the text of the last line, whatever it says. Callers add an empty line first;
    // otherwise the progress would overwrite the message before it.
    QTextCursor c(Memo1->document()->lastBlock());
    c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    c.insertText(text);
}

void TfrmBackup::ShowRow(int row, int L) {
    const Tsubl& s = IntLin->Lines.Line(L);
    const QString cells[5] = {QString::fromStdString(StripExtension(s.FileName)), QString::number(s.EditCnt),
                              DateText(s.lastLB, "never backed up"), DateText(s.lastUB, "never uploaded"),
                              DateText(s.Header.Changed, "never saved")};
    for (int c = 0; c < 5; ++c) {
        QTableWidgetItem* item = AdvStringGrid1->item(row, c);
        if (!item) {
            item = new QTableWidgetItem;
            AdvStringGrid1->setItem(row, c, item);
        }
        item->setText(cells[c]);
    }
    // The line number rides on the first cell and LineOfRow reads it back from there, so a new row
    // has to be filled through ShowRow.
    AdvStringGrid1->item(row, 0)->setData(Qt::UserRole, L);
}

void TfrmBackup::FillGrid(bool all) {
    AdvStringGrid1->clearSelection();
    AdvStringGrid1->setRowCount(0);
    if (!IntLin) return;
    for (int L : SublinearLines(IntLin->Lines)) {
        // EditCnt goes back to 0 with a local backup or a stored upload, so without all the grid
        // offers only lists edited since then.
        if (!all && IntLin->Lines.Line(L).EditCnt <= 0) continue;
        const int row = AdvStringGrid1->rowCount();
        AdvStringGrid1->insertRow(row);
        ShowRow(row, L);
    }
}

bool TfrmBackup::FillEditedGrid() {
    FillGrid(false);
    AdvStringGrid1->selectAll();
    return AdvStringGrid1->rowCount() > 0;
}

void TfrmBackup::FillAllGrid() { FillGrid(true); }

int TfrmBackup::LineOfRow(int row) const {
    if (!IntLin) return -1;
    const QTableWidgetItem* item = AdvStringGrid1->item(row, 0);
    if (!item) return -1;
    const std::string name = item->text().toStdString();
    // The line table may have changed since the row was filled, so the stored number counts only
    // if that line is still a sublinear one with the same name. If "greek" was stored as 4 and now
    // sits at 6, the search by name returns 6; a name found nowhere gives -1.
    const int L = item->data(Qt::UserRole).toInt();
    const std::vector<int> lines = SublinearLines(IntLin->Lines);
    if (std::find(lines.begin(), lines.end(), L) != lines.end() &&
        StripExtension(IntLin->Lines.Line(L).FileName) == name)
        return L;
    for (int k : lines)
        if (StripExtension(IntLin->Lines.Line(k).FileName) == name) return k;
    return -1;
}

std::vector<int> TfrmBackup::SelectedRows() const {
    std::vector<int> rows;
    for (int row = 0; row < AdvStringGrid1->rowCount(); ++row)
        if (AdvStringGrid1->selectionModel()->isRowSelected(row, QModelIndex())) rows.push_back(row);
    return rows;
}

void TfrmBackup::ListFiles(const std::string& mask) { LBfiles1 = MatchingFiles(mask); }

void TfrmBackup::DeleteZips(const std::string& folder) {
    // LBfiles1 is one list shared by DeleteZips, ZipSelected and UploadZips; each fills it afresh
    // before reading it.
    ListFiles(JoinPath(folder, "*.zip"));
    for (const std::string& name : LBfiles1) DeleteFileChecked(JoinPath(folder, name));
}

std::string TfrmBackup::BackupZipName(int L) const {
    return vlk::BackupZipName(IntLin->Lines.Line(0).FileName, StripExtension(IntLin->Lines.Line(L).FileName),
                              IntLin->Lines.Line(L).Header.Changed, CheckBox1->isChecked());
}

void TfrmBackup::Fail(const std::string& text) {
    LogAdd(QString::fromStdString(text));
    GetNotifier().MessageBox(text, "Error", MsgKind::Error);
}

bool TfrmBackup::ZipSelected(const std::string& folder, bool isUpload) {
    // True means that every selected list was zipped. False with notBackedUp_ still empty means
    // the run ended before the first list: there is no IntLin, or the folder could not be made,
    // which Fail has already shown. ReportNotBackedUp then stays silent.
    notBackedUp_.clear();
    selectedCount_ = 0;
    if (!IntLin) return false;
    if (!DirExistsNoCase(folder) && !ForceDirectories(folder)) {
        Fail("Cannot create Directory " + folder);
        return false;
    }
    const std::string textDir = WithTrailingSlash(IntLin->TextDir);
    bool changed = false;
    // A list that cannot be zipped is logged and passed over: the lists after
    // it are still backed up, and the run's last message names every one left out.
    const std::vector<int> rows = SelectedRows();
    selectedCount_ = rows.size();
    for (int row : rows) {
        const std::string name = AdvStringGrid1->item(row, 0)->text().toStdString();
        const int L = LineOfRow(row);
        LogAdd(QString::fromStdString("zipping: " + name + ".*"));
        if (L < 0) {
            LogAdd(QString::fromStdString("no list: " + name));
            notBackedUp_.push_back(name + ": no such list is loaded");
            continue;
        }
        const std::string archiveName = BackupZipName(L);
        ListFiles(textDir + name + ".*");
        if (LBfiles1.empty()) {
            LogAdd(QString::fromStdString("no files: " + name + ".*"));
            notBackedUp_.push_back(name + ": no file " + textDir + name + ".*");
            continue;
        }
        ZipArchive zip;
        std::string error = zip.Create(JoinPath(folder, archiveName));
        LogAdd(QString());
        // error carries the first failure: it ends the loop, skips Commit and reaches the report,
        // so an archive is committed only with all its files added.
        for (std::size_t i = 0; error.empty() && i < LBfiles1.size(); ++i)
            error = zip.AddFile(textDir + LBfiles1[i], LBfiles1[i]);
        if (error.empty()) error = zip.Commit();
        if (!error.empty()) {
            LogAdd(QString::fromStdString(archiveName + ": " + error));
            notBackedUp_.push_back(name + ": " + archiveName + ": " + error);
            continue;
        }
        LogReplaceLast(QStringLiteral("100%"));
        if (isUpload) {
            // The list counts as backed up only when the worker reports this archive stored, so
            // date and count stay as they are here.
            uploadLines_[archiveName] = L;
            continue;
        }
        Tsubl& s = IntLin->Lines.Line(L);
        s.lastLB = DateTimeNow();
        s.EditCnt = 0;
        changed = true;
        ShowRow(row, L);
    }
    if (changed) IntLin->WriteEditInfo();
    return notBackedUp_.empty();
}

void TfrmBackup::ReportNotBackedUp(const std::string& before) {
    // before is the error of the upload as a whole and comes first; the lists follow. With neither
    // there is no box.
    if (notBackedUp_.empty() && before.empty()) return;
    std::string text = before;
    if (!notBackedUp_.empty()) {
        if (!text.empty()) text += "\n";
        text += NotBackedUpText(notBackedUp_, selectedCount_);
    }
    notBackedUp_.clear();
    Fail(text);
}

void TfrmBackup::UploadZips() {
    ListFiles(JoinPath(UploadDir, "*.zip"));
    if (LBfiles1.empty()) {
        LogAdd(QStringLiteral("Ready."));
        return;
    }
    std::string host;
    int port = 21;
    if (!ParseFtpServer(Settings.FtpHost, host, port)) return;
    std::vector<std::string> paths;
    for (const std::string& name : LBfiles1) paths.push_back(JoinPath(UploadDir, name));
    FtpTarget target{host, port, AppInfo.FtpUser, AppInfo.FtpPassword};
    uploadChanged_ = false;
    // Set before Start so that the buttons are already off when the first reports come in; a
    // refused start turns them on again.
    SetRunning(true);
    if (!IdFTP1->Start(target, paths)) SetRunning(false);
    // The local copy of the password is overwritten once Start has returned, rather than left
    // behind in freed memory.
    std::fill(target.Password.begin(), target.Password.end(), '\0');
}

void TfrmBackup::UploadFinished(bool ok, const QString& error) {
    SetRunning(false);
    if (uploadChanged_ && IntLin) IntLin->WriteEditInfo();
    uploadChanged_ = false;
    // Archives that were zipped but not stored: their lists join those not zipped.
    for (const auto& [archive, L] : uploadLines_)
        if (IntLin && L < IntLin->Lines.Count())
            notBackedUp_.push_back(StripExtension(IntLin->Lines.Line(L).FileName) + ": " + archive + " was not uploaded");
    uploadLines_.clear();
    // A refused password is forgotten, so the next EnsureLogin asks for it again instead of
    // repeating it.
    if (IdFTP1->LoginRefused()) AppInfo.FtpPassword.clear();
    if (closeWhenDone_) {
        // Closed by the user: the cancel is logged, not shown.
        if (!ok) LogAdd(error);
        notBackedUp_.clear();
    } else {
        ReportNotBackedUp(ok ? std::string() : error.toStdString());
    }
    // The close that reject or closeEvent put off happens now that the upload is over.
    if (closeWhenDone_) {
        closeWhenDone_ = false;
        done(QDialog::Rejected);
    }
}

void TfrmBackup::SetRunning(bool running) {
    // The click handlers, reject and closeEvent go by uploading_; the greyed controls only show
    // it. The grid stays usable, since a running upload finds its lists through uploadLines_ and
    // not through the selection.
    uploading_ = running;
    for (QWidget* w : std::initializer_list<QWidget*>{Button1, Button3, Button4, CheckBox1, CheckBox2})
        w->setEnabled(!running);
}

void TfrmBackup::CancelUpload() {
    if (!uploading_) return;
    // Blocks until the worker has ended, unlike reject, which only asks it to stop. Delivering the
    // queued reports afterwards lets UploadFinished run before the caller goes on.
    IdFTP1->Cancel();
    IdFTP1->Wait();
    // The worker's last reports are queued to this form.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

bool TfrmBackup::EnsureLogin() {
    std::string host;
    int port = 0;
    // Nothing is asked while server, user and password are all there and the server can be parsed;
    // host and port serve only as that test.
    if (!Settings.FtpHost.empty() && ParseFtpServer(Settings.FtpHost, host, port) && !AppInfo.FtpUser.empty() &&
        !AppInfo.FtpPassword.empty())
        return true;
    std::string server = Settings.FtpHost;
    std::string user = AppInfo.FtpUser;
    std::string password;
    if (!Login->Ask(server, user, password)) return false;
    // Checked before anything is stored: a bad address leaves the earlier settings as they were.
    if (!ParseFtpServer(server, host, port)) {
        GetNotifier().MessageBox("Not a server address: " + server, "Error", MsgKind::Error);
        return false;
    }
    Settings.FtpHost = server;
    AppInfo.FtpUser = user;
    AppInfo.FtpPassword = password;
    std::fill(password.begin(), password.end(), '\0');
    // The entries are kept even when this is false, so the next dialog starts with the server and
    // user given here.
    return !AppInfo.FtpUser.empty() && !AppInfo.FtpPassword.empty();
}

// ---------------------------------------------------------------------------

void TfrmBackup::FormShow() { Edit1->setText(QString::fromStdString(Settings.LocalBackupDir)); }

void TfrmBackup::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, such as a restore after minimizing;
    // resetting Edit1 then would discard a folder just typed.
    if (!event->spontaneous()) FormShow();
}

void TfrmBackup::CheckBox2Click() {
    if (CheckBox2->isChecked()) FillAllGrid();
}

void TfrmBackup::Button4Click() {
    const std::string chosen = gfx::TheDialogs().AskFolder(QStringLiteral("Backup location"),
                                                           Edit1->text().toStdString(), gfx::FolderPlacement{},
                                                           false, this);
    if (chosen.size() > 2) Edit1->setText(QString::fromStdString(chosen));
    Settings.LocalBackupDir = Edit1->text().toStdString();
}

void TfrmBackup::Button3Click() {
    if (uploading_) return;
    // Saved before the checks, so a typed folder is remembered even when nothing gets zipped.
    Settings.LocalBackupDir = Edit1->text().toStdString();
    if (SelectedRows().empty()) {
        LogAdd(QStringLiteral("Ready."));
        return;
    }
    // "" + "/" + name would be the root, a relative folder the working folder.
    if (!AbsoluteFolder(Settings.LocalBackupDir)) {
        GetNotifier().MessageBox("Choose a backup folder first.", "Error", MsgKind::Error);
        return;
    }
    if (ZipSelected(Settings.LocalBackupDir, false)) LogAdd(QStringLiteral("Ready."));
    else ReportNotBackedUp({});
}

void TfrmBackup::Button1Click() {
    if (uploading_ || !IntLin) return;
    if (SelectedRows().empty()) {
        LogAdd(QStringLiteral("Ready."));
        return;
    }
    if (!EnsureLogin()) return;
    UploadDir = WithTrailingSlash(IntLin->TextDir) + "zipped";
    // The order matters: UploadZips sends whatever zips lie in the folder, so those of an earlier
    // run are deleted first, and the map must be empty before ZipSelected fills it again.
    DeleteZips(UploadDir);
    uploadLines_.clear();
    // Whatever was zipped goes up; the lists left out are named once the upload ends.
    const bool all = ZipSelected(UploadDir, true);
    // With nothing zipped there is no upload, so UploadFinished will not come to give the report;
    // it is given here.
    if (uploadLines_.empty() && !all) {
        ReportNotBackedUp({});
        return;
    }
    UploadZips();
}

void TfrmBackup::IdFTP1Status(const QString& text) { LogAdd(text); }

void TfrmBackup::IdFTP1WorkBegin(qint64 total) {
    total_ = total;
    // The empty line is the one that IdFTP1Work overwrites with each progress text.
    LogAdd(QString());
}

void TfrmBackup::IdFTP1Work(qint64 done) {
    const QString text = FtpUpload::ProgressText(done, total_);
    if (!text.isEmpty()) LogReplaceLast(text);
}

void TfrmBackup::reject() {
    // Esc closes as the close button does.
    if (uploading_) {
        // The dialog stays open for now: the worker still reports into it, and UploadFinished
        // closes it once the cancel has gone through.
        closeWhenDone_ = true;
        IdFTP1->Cancel();
        return;
    }
    QDialog::reject();
}

void TfrmBackup::closeEvent(QCloseEvent* event) {
    if (uploading_) {
        // Same delay as in reject; ignoring the event keeps the window from closing under the
        // running upload.
        closeWhenDone_ = true;
        IdFTP1->Cancel();
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

} // namespace vlk
