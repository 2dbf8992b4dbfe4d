#pragma once
// The backup manager: the edited sublinear word lists of the active text,
// each packed into one zip archive, either into a local backup folder or into
// the text folder's "zipped" folder, from where every archive is sent to an
// FTP server.
//
// What is easy to get wrong:
// - A list counts as backed up (its edit count 0, its backup time now) only
//   once its archive was really written (local) or really stored on the
//   server (upload): zipping for an upload changes nothing.
// - A list without a matching file is never written: libzip would delete an
//   older archive of that name rather than write an empty one.
// - The edit information is written at once after a run that changed it: a
//   later reload of the lines reads it back and would undo the run.
// - The password lives in AppInfo only, for the run; the login dialog clears
//   its field as soon as it has been read, and it is never logged or shown.
// - A list that cannot be zipped (or, for an upload, stored) does not stop
//   the run: the others are backed up, and the run's last message names
//   every list left out.
// - The upload runs in FtpUpload's thread; while it lasts the buttons are
//   disabled, and closing the form cancels it and closes once it has ended.
#include <QDialog>

#include <map>
#include <string>
#include <vector>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace vlk {

class FtpUpload;
struct FtpLimits;

// "(" + main list up to its first "." + ")_" + list + "_" + "yymmdd" of
// changed (empty without the date) + ".zip".
std::string BackupZipName(const std::string& mainFileName, const std::string& listName, double changed,
                          bool withDate);

// The last message of a run that left lists out: "Not backed up: n of m
// lists." and then each of lists ("name: why") on a line of its own.
std::string NotBackedUpText(const std::vector<std::string>& lists, std::size_t selected);

// The names of the plain files matching mask (a folder, "/", and a pattern
// with "*" and "?"), without regard to ASCII case, sorted by byte order.
// Folders and names starting with "." never count; links count as what they
// name, a dangling one as a file.
std::vector<std::string> MatchingFiles(const std::string& mask);

// The FTP login: server (host or host:port), user and password.
class FtpLoginDialog : public QDialog {
    Q_OBJECT
public:
    explicit FtpLoginDialog(QWidget* parent = nullptr);
    // Shown with the server and user given and an empty password; true on OK
    // with the three values. The password field is empty again either way.
    bool Ask(std::string& server, std::string& user, std::string& password);

    QLineEdit* Server = nullptr;
    QLineEdit* User = nullptr;
    QLineEdit* Password = nullptr;
};

class TfrmBackup : public QDialog {
    Q_OBJECT
public:
    explicit TfrmBackup(QWidget* parent = nullptr);
    ~TfrmBackup() override;

    // The lists with edits, every row selected; true when any is listed.
    bool FillEditedGrid();
    // Every sublinear list, none selected.
    void FillAllGrid();
    // LBfiles1 := the matching files (see MatchingFiles).
    void ListFiles(const std::string& mask);
    // Deletes every "*.zip" of folder; a failure is reported and the rest go on.
    void DeleteZips(const std::string& folder);
    // Zips each selected list into folder; a list that cannot be zipped is
    // logged and the run goes on. False when any selected list was left out
    // (kept for ReportNotBackedUp) or the folder could not be made (reported).
    bool ZipSelected(const std::string& folder, bool isUpload);
    // Sends every "*.zip" of the upload folder; the result arrives later.
    void UploadZips();
    // The archive name of line L with the form's date option.
    std::string BackupZipName(int L) const;

    void FormShow();
    void CheckBox2Click();
    void Button4Click();
    void Button3Click();
    void Button1Click();
    void IdFTP1Status(const QString& text);
    void IdFTP1WorkBegin(qint64 total);
    void IdFTP1Work(qint64 done);

    // An upload is under way.
    bool Uploading() const { return uploading_; }
    // Cancels a running upload and waits for its end (the exit sequence).
    void CancelUpload();
    void SetUploadLimits(const FtpLimits& limits);

    QTableWidget* AdvStringGrid1 = nullptr;
    QCheckBox* CheckBox2 = nullptr;  // "show all"
    QCheckBox* CheckBox1 = nullptr;  // "add date to Zip name"
    QLineEdit* Edit1 = nullptr;
    QPushButton* Button4 = nullptr;  // "browse..."
    QPushButton* Button3 = nullptr;  // "Local backup"
    QPushButton* Button1 = nullptr;  // "Upload to Zenthra"
    QPlainTextEdit* Memo1 = nullptr;
    FtpLoginDialog* Login = nullptr;
    FtpUpload* IdFTP1 = nullptr;
    std::vector<std::string> LBfiles1;
    std::string UploadDir;

    void LogAdd(const QString& text);
    void LogReplaceLast(const QString& text);

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FillGrid(bool all);
    void ShowRow(int row, int L);
    // The row's line, checked against its name (the lines may have changed since the fill); -1 when gone.
    int LineOfRow(int row) const;
    std::vector<int> SelectedRows() const;
    void SetRunning(bool running);
    void UploadFinished(bool ok, const QString& error);
    void Fail(const std::string& text);
    // The run's last message: before (an error that ended it, or "") and the
    // lists it left out, logged and shown; nothing when both are empty.
    void ReportNotBackedUp(const std::string& before);
    bool EnsureLogin();

    bool uploading_ = false;
    bool closeWhenDone_ = false;
    qint64 total_ = 0;
    std::map<std::string, int> uploadLines_;  // archive name -> line, for the run, until stored
    std::vector<std::string> notBackedUp_;    // "name: why" of the run's lists left out
    std::size_t selectedCount_ = 0;           // the lists the run was asked for
    bool uploadChanged_ = false;
};

// Created at start-up; null before.
extern TfrmBackup* frmBackup;

} // namespace vlk
