// The backup manager's grid, archive names, file masks and local backups,
// on a small text written into a temporary program folder.
#include "tests/editing/BackupFixture.h"

#include "platform/core/DateTime.h"
#include "platform/core/IniStore.h"
#include "platform/core/Files.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <QHeaderView>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace vlk {
namespace {

using test::BackupFixture;
using test::ReadFile;
using test::WriteFile;
namespace fs = std::filesystem;

// Needs an item in each cell of the column, because item() returns null for a cell that was never
// set.
std::vector<std::string> Column(const QTableWidget& grid, int c) {
    std::vector<std::string> cells;
    for (int r = 0; r < grid.rowCount(); ++r) cells.push_back(grid.item(r, c)->text().toStdString());
    return cells;
}

// isRowSelected is true only when the whole row is selected, so single selected cells do not
// count.
int SelectedCount(const QTableWidget& grid) {
    int n = 0;
    for (int r = 0; r < grid.rowCount(); ++r) n += grid.selectionModel()->isRowSelected(r, QModelIndex()) ? 1 : 0;
    return n;
}

// The date counts days from 30 December 1899, with the time of day as the fraction: 39877.5 is
// noon on 5 March 2009, written 090305, and 0.0 gives 991230. Without the date its underscore
// stays, which leaves "_.zip" at the end.
TEST(Backup, ArchiveNames) {
    const struct {
        const char* main;
        const char* list;
        double changed;
        bool date;
        const char* name;
    } cases[] = {
        {"WHNA.WL0", "strong", 39877.5, true, "(WHNA)_strong_090305.zip"},
        {"WHNA.WL0", "strong", 39877.5, false, "(WHNA)_strong_.zip"},
        {"TR.NT.WL0", "gloss", 36526.0, true, "(TR)_gloss_000101.zip"},  // up to the first "."
        {"WHNA.WL0", "gloss", 0.0, true, "(WHNA)_gloss_991230.zip"},     // never saved
    };
    for (const auto& c : cases) EXPECT_EQ(BackupZipName(c.main, c.list, c.changed, c.date), c.name) << c.name;
}

// Plain files matching the mask without regard to case, sorted; folders and
// hidden names never; links as links.
TEST(Backup, MasksAndDeletingZips) {
    BackupFixture f;
    const std::string d = f.TextDir() + "mix/";
    fs::create_directories(d + "strong.d");
    // Each name tests one rule for the masks below: strong.wl and STRONG.WLX differ in case,
    // strong_t.wl lacks the dot right after "strong", .strong.x is hidden, and b.zip.txt only
    // contains ".zip". The folder strong.d fits "strong.*" by name but is no file.
    for (const char* name : {"strong.wl", "STRONG.WLX", "strong_t.wl", ".strong.x", "a.ZIP", "b.zip.txt", "z.zip"})
        WriteFile(d + name, name);
    const std::string outside = f.TextDir() + "outside.zip";
    WriteFile(outside, "keep me");
    // Made read-only so that the test can tell whether deleting the link c.zip changes the
    // permissions of its target.
    fs::permissions(outside, fs::perms::owner_read, fs::perm_options::replace);
    fs::create_symlink(outside, d + "c.zip");
    // A link that leads nowhere. It must still be listed and deleted, which a check that follows
    // links would miss.
    fs::create_symlink(d + "gone", d + "d.zip");
    // The order is by byte value, so capitals come before small letters.
    EXPECT_EQ(MatchingFiles(d + "strong.*"), (std::vector<std::string>{"STRONG.WLX", "strong.wl"}));
    EXPECT_EQ(MatchingFiles(d + "*.zip"), (std::vector<std::string>{"a.ZIP", "c.zip", "d.zip", "z.zip"}));
    EXPECT_EQ(MatchingFiles(d + "nothing.*"), std::vector<std::string>{});
    // A folder that does not exist gives an empty list, not an exception.
    EXPECT_EQ(MatchingFiles(f.TextDir() + "missing/*.zip"), std::vector<std::string>{});

    f.form->DeleteZips(d);
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(d)) left.push_back(e.path().filename().string());
    // directory_iterator gives no fixed order, so the names are sorted before they are compared.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{".strong.x", "STRONG.WLX", "b.zip.txt", "strong.d", "strong.wl",
                                              "strong_t.wl"}));
    // The link went, not what it led to, nor that file's protection.
    EXPECT_EQ(ReadFile(outside), "keep me");
    // Removing write protection through the path c.zip would act on the target, as permission
    // calls follow links by default. The owner's write bit must therefore still be missing here.
    EXPECT_EQ(fs::status(outside).permissions() & fs::perms::owner_write, fs::perms::none);
    EXPECT_TRUE(f.notes.messages.empty());
}

TEST(Backup, GridOfEditedListsAndOfAll) {
    BackupFixture f;
    QTableWidget& grid = *f.form->AdvStringGrid1;
    ASSERT_EQ(grid.columnCount(), 5);
    const char* captions[] = {"edited sublinear", "edit count", "last Local", "last upload", "last edit"};
    const int widths[] = {165, 64, 90, 90, 86};
    for (int c = 0; c < 5; ++c) {
        EXPECT_EQ(grid.horizontalHeaderItem(c)->text().toStdString(), captions[c]);
        EXPECT_GE(grid.columnWidth(c), widths[c]);
        // The caption is shown whole ("edit count" was cut to "dit coun").
        const QString caption = grid.horizontalHeaderItem(c)->text();
        EXPECT_GT(grid.columnWidth(c), grid.horizontalHeader()->fontMetrics().horizontalAdvance(caption) + 8) << captions[c];
    }
    // Returns whether any list has edits. Here strong has 3 and gloss 1, while strong_t has none
    // and gets no row.
    EXPECT_TRUE(f.form->FillEditedGrid());
    EXPECT_EQ(test::Lines(*f.form->Memo1).size(), 1u);
    EXPECT_EQ(Column(grid, 0), (std::vector<std::string>{"strong", "gloss"}));
    EXPECT_EQ(Column(grid, 1), (std::vector<std::string>{"3", "1"}));
    // A list never backed up shows that, not the zero date 30-12-99.
    EXPECT_EQ(Column(grid, 2), (std::vector<std::string>{"never backed up", "never backed up"}));
    // The stored value 39000.25 is 10 October 2006 at a quarter of a day, 06:00. Dates are shown
    // as day-month-year.
    EXPECT_EQ(Column(grid, 3), (std::vector<std::string>{"10-10-06  06:00", "never uploaded"}));
    EXPECT_EQ(Column(grid, 4), (std::vector<std::string>{"05-03-09  12:00", "05-03-09  12:00"}));
    EXPECT_EQ(grid.item(1, 0)->data(Qt::UserRole).toInt(), 2);
    // Edited lists arrive selected, so a backup can be started without choosing rows.
    EXPECT_EQ(SelectedCount(grid), 2);

    // "show all" lists every line unselected; unticking keeps them.
    QTest::mouseClick(f.form->CheckBox2, Qt::LeftButton);
    EXPECT_EQ(Column(grid, 0), (std::vector<std::string>{"strong", "gloss", "strong_t"}));
    EXPECT_EQ(SelectedCount(grid), 0);
    QTest::mouseClick(f.form->CheckBox2, Qt::LeftButton);
    EXPECT_FALSE(f.form->CheckBox2->isChecked());
    EXPECT_EQ(grid.rowCount(), 3);

    // With all counts at zero the fill returns false and also clears the three rows left from
    // before.
    for (int L = 1; L <= 3; ++L) f.t().Lines.Line(L).EditCnt = 0;
    EXPECT_FALSE(f.form->FillEditedGrid());
    EXPECT_EQ(grid.rowCount(), 0);
}

// Two edited lists into a folder two levels deep that does not exist yet.
TEST(Backup, LocalBackupWritesOneArchivePerListAndMarksIt) {
    BackupFixture f;
    // Taken before the run and compared at the end: a backup may read the text folder but must
    // leave nothing in it and change nothing there.
    const auto before = test::Snapshot(f.TextDir());
    const std::string folder = f.ProgramDir() + "backups/2009/march";
    ASSERT_TRUE(f.form->FillEditedGrid());
    f.form->show();
    // Set after show(), because showing the form fills Edit1 from Settings.LocalBackupDir and
    // would replace the text.
    f.form->Edit1->setText(QString::fromStdString(folder));
    // The two times bracket the click, so that lastLB can be checked without knowing the exact
    // moment.
    const double t0 = DateTimeNow();
    QTest::mouseClick(f.form->Button3, Qt::LeftButton);
    const double t1 = DateTimeNow();
    EXPECT_TRUE(f.notes.messages.empty()) << f.Messages().front();
    EXPECT_EQ(Settings.LocalBackupDir, folder);
    // Each list logs its mask and its progress, and "Ready." ends a run without failures. The mask
    // "strong.*" leaves the files of strong_t out of strong's archive.
    EXPECT_EQ(f.Log(), (std::vector<std::string>{"zipping: strong.*", "100%", "zipping: gloss.*", "100%", "Ready."}));

    const std::map<std::string, std::vector<std::string>> expected = {
        {"(WHNA)_strong_090305.zip", {"strong.log", "strong.wl", "strong.wlx"}},
        {"(WHNA)_gloss_090305.zip", {"gloss.log", "gloss.wl", "gloss.wlx"}}};
    std::vector<std::string> archives;
    for (const auto& e : fs::directory_iterator(folder)) archives.push_back(e.path().filename().string());
    // Exactly two entries also means that no temporary file stays behind in the backup folder.
    EXPECT_EQ(archives.size(), 2u);
    for (const auto& [archive, files] : expected) {
        const std::string path = folder + "/" + archive;
        const auto entries = test::ReadZip(path);
        std::vector<std::string> names;
        for (const auto& [name, e] : entries) {
            names.push_back(name);
            EXPECT_EQ(e.method, ZIP_CM_DEFLATE) << name;
            EXPECT_EQ(e.bytes, ReadFile(f.TextDir() + name)) << name;
        }
        EXPECT_EQ(names, files) << archive;
        // A second reader, the system's unzip, tests each archive and must exit with 0. The path
        // is quoted because the shell would otherwise interpret the parentheses in the archive
        // name.
        EXPECT_EQ(std::system(("unzip -tqq '" + path + "' > /dev/null").c_str()), 0) << archive;
    }

    // Only the two lists that were backed up are marked: their edit count goes to 0 and lastLB
    // gets the time of the run. Their upload times stay as they were, and strong_t keeps a lastLB
    // of 0.
    for (int L : {1, 2}) {
        const Tsubl& s = f.t().Lines.Line(L);
        EXPECT_EQ(s.EditCnt, 0);
        EXPECT_GE(s.lastLB, t0);
        EXPECT_LE(s.lastLB, t1);
    }
    EXPECT_EQ(f.t().Lines.Line(1).lastUB, 39000.25);
    EXPECT_EQ(f.t().Lines.Line(2).lastUB, 0.0);
    EXPECT_EQ(f.t().Lines.Line(3).lastLB, 0.0);
    EXPECT_EQ(test::Snapshot(f.TextDir()), before);
    // Written at once: a reload of the lines reads the new values.
    IniStore info(f.EditInfoPath());
    // The default of -1 tells a stored 0 from a missing entry.
    EXPECT_EQ(info.ReadInt32("strong", "EditCnt", -1), 0);
    EXPECT_EQ(info.ReadInt32("gloss", "EditCnt", -1), 0);
    EXPECT_DOUBLE_EQ(info.ReadFloat("gloss", "lastLB", 0.0), f.t().Lines.Line(2).lastLB);
    // The grid shows the new count without being filled again, and the row of a list that now has
    // no edits stays.
    EXPECT_EQ(f.form->AdvStringGrid1->item(0, 1)->text(), QStringLiteral("0"));

    // Again without the date: the same files under the other name.
    f.form->CheckBox1->setChecked(false);
    f.form->AdvStringGrid1->selectRow(1);
    QTest::mouseClick(f.form->Button3, Qt::LeftButton);
    EXPECT_TRUE(fs::exists(folder + "/(WHNA)_gloss_.zip"));
    // The archive without a date holds gloss's three files again, although its edit count is
    // already 0: the selection decides what is backed up, not the count.
    EXPECT_EQ(test::ReadZip(folder + "/(WHNA)_gloss_.zip").size(), 3u);
}

// A list file that cannot be read fails its archive as a whole: the older
// archive stays, nothing is marked; the lists after it are still backed up,
// and the run's last message names the one left out.
TEST(Backup, FailedArchiveKeepsTheOlderOneAndMarksNothing) {
    BackupFixture f;
    const std::string folder = f.ProgramDir() + "backups";
    fs::create_directories(folder);
    const std::string old = folder + "/(WHNA)_strong_090305.zip";
    WriteFile(old, "an older archive");
    // The link fits "strong.*" but leads nowhere, so reading it fails in the middle of strong's
    // archive.
    fs::create_symlink(f.TextDir() + "nowhere", f.TextDir() + "strong.lnk");
    // With no edits strong is missing from the first fill and comes in only through "show all".
    // That puts it ahead of the other two, so the run has to get past its failure to reach them.
    f.t().Lines.Line(1).EditCnt = 0;
    f.t().Lines.Line(3).EditCnt = 2;
    const auto before = test::Snapshot(f.TextDir());
    ASSERT_TRUE(f.form->FillEditedGrid());  // gloss, strong_t
    f.form->AdvStringGrid1->clearSelection();
    QTest::mouseClick(f.form->CheckBox2, Qt::LeftButton);  // all three, none selected
    f.form->AdvStringGrid1->selectAll();
    f.form->Edit1->setText(QString::fromStdString(folder));
    QTest::mouseClick(f.form->Button3, Qt::LeftButton);
    ASSERT_EQ(f.notes.messages.size(), 1u);
    EXPECT_EQ(f.notes.messages[0].caption, "Error");
    // rfind with position 0 compares the start of the text only. The reason after the archive name
    // is left open; the message is printed if the check fails.
    EXPECT_EQ(f.notes.messages[0].text.rfind("Not backed up: 1 of 3 lists.\nstrong: (WHNA)_strong_090305.zip: ", 0), 0u)
        << f.notes.messages[0].text;
    // The older archive has the very name the new one would get, so its unchanged content shows
    // that a failed archive does not replace what stands there.
    EXPECT_EQ(ReadFile(old), "an older archive");
    // A list that failed keeps its zero date and will go on showing as never backed up.
    EXPECT_EQ(f.t().Lines.Line(1).lastLB, 0.0);
    // The run went on after strong: gloss and strong_t come after it.
    EXPECT_EQ(f.t().Lines.Line(2).EditCnt, 0);
    EXPECT_EQ(f.t().Lines.Line(3).EditCnt, 0);
    std::vector<std::string> archives;
    for (const auto& e : fs::directory_iterator(folder)) archives.push_back(e.path().filename().string());
    std::sort(archives.begin(), archives.end());
    EXPECT_EQ(archives, (std::vector<std::string>{"(WHNA)_gloss_090305.zip", "(WHNA)_strong_090305.zip",
                                                  "(WHNA)_strong_t_090305.zip"}));
    // The log ends with the last line of the message, the part after its last line break, instead
    // of "Ready.".
    EXPECT_EQ(f.Log().back(), f.notes.messages[0].text.substr(f.notes.messages[0].text.rfind('\n') + 1));
    // The snapshot was taken after the link was made, so the link too must still be there.
    EXPECT_EQ(test::Snapshot(f.TextDir()), before);
}

// Three edited lists, the archives of some of them refused (a folder stands
// where the archive goes, which refuses as a read-only file does): every other
// list is backed up and marked, and the last message names each list left
// out with the archive that refused; no "Ready." follows it.
TEST(Backup, ARefusedArchiveLeavesOutItsListOnly) {
    const std::vector<std::string> lists = {"strong", "gloss", "strong_t"};
    const struct {
        const char* name;
        std::vector<int> refused;  // indexes into lists, in grid order
    } cases[] = {{"the second", {1}}, {"the last", {2}}, {"the first and the last", {0, 2}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case, so that counts, dates and folders from the case before do
        // not carry over.
        BackupFixture f;
        // Gives strong_t edits as well, which makes all three lists appear in the grid, already
        // selected.
        f.t().Lines.Line(3).EditCnt = 2;
        const std::string folder = f.ProgramDir() + "backups";
        // The expected text is one line with the number refused, then one line per refused list in
        // grid order. For {0, 2} it starts "Not backed up: 2 of 3 lists." and names strong, then
        // strong_t.
        std::string expected = "Not backed up: " + std::to_string(c.refused.size()) + " of 3 lists.";
        for (int i : c.refused) {
            const std::string archive = "(WHNA)_" + lists[static_cast<std::size_t>(i)] + "_090305.zip";
            // Creates the backup folder as well as the folder that blocks the archive.
            fs::create_directories(folder + "/" + archive);
            expected += "\n" + lists[static_cast<std::size_t>(i)] + ": " + archive + ": The file " + folder + "/" +
                        archive + " may not be written";
        }
        ASSERT_TRUE(f.form->FillEditedGrid());
        f.form->Edit1->setText(QString::fromStdString(folder));
        QTest::mouseClick(f.form->Button3, Qt::LeftButton);
        ASSERT_EQ(f.notes.messages.size(), 1u);
        EXPECT_EQ(f.notes.messages[0].caption, "Error");
        EXPECT_EQ(f.notes.messages[0].text, expected);
        EXPECT_NE(f.Log().back(), "Ready.");
        for (int L = 1; L <= 3; ++L) {
            // Lines count from 1 and the refused indexes from 0, hence L - 1.
            const bool refused =
                std::find(c.refused.begin(), c.refused.end(), L - 1) != c.refused.end();
            const std::string archive = folder + "/(WHNA)_" + lists[static_cast<std::size_t>(L - 1)] + "_090305.zip";
            EXPECT_EQ(f.t().Lines.Line(L).EditCnt == 0, !refused) << L;
            EXPECT_EQ(f.t().Lines.Line(L).lastLB > 0.0, !refused) << L;
            // The blocking folder still exists under the archive's name, so the check asks for a
            // regular file and not just for existence.
            EXPECT_EQ(fs::is_regular_file(archive), !refused) << archive;
        }
    }
}

TEST(Backup, FoldersThatCannotServe) {
    BackupFixture f;
    const auto before = test::Snapshot(f.TextDir());
    ASSERT_TRUE(f.form->FillEditedGrid());
    const std::string blocker = f.ProgramDir() + "file";
    // A regular file where a parent folder would be needed, so the last case has an absolute path
    // that cannot be created.
    WriteFile(blocker, "x");
    const struct {
        std::string folder;
        std::string message;
    } cases[] = {
        {"", "Choose a backup folder first."},
        {"relative/backups", "Choose a backup folder first."},
        {blocker + "/backups", "Cannot create Directory " + blocker + "/backups"},
    };
    for (const auto& c : cases) {
        // Cleared for each case, so that exactly one message belongs to each click.
        f.notes.Clear();
        f.form->Edit1->setText(QString::fromStdString(c.folder));
        QTest::mouseClick(f.form->Button3, Qt::LeftButton);
        ASSERT_EQ(f.notes.messages.size(), 1u) << c.folder;
        EXPECT_EQ(f.notes.messages[0].text, c.message);
        // The run stops before any list is handled, and the edit count keeps its 3.
        EXPECT_EQ(f.t().Lines.Line(1).EditCnt, 3);
    }
    // A relative path would be created under the current directory of the test process, so that
    // place is checked too.
    EXPECT_FALSE(fs::exists("relative"));
    EXPECT_EQ(ReadFile(blocker), "x");
    EXPECT_EQ(test::Snapshot(f.TextDir()), before);
    // The file with the edit counts is written only when something is marked, so it must not exist
    // yet.
    EXPECT_FALSE(fs::exists(f.EditInfoPath()));
}

// Nothing selected: nothing zipped; a list without files is never written.
TEST(Backup, NothingSelectedAndListsWithoutFiles) {
    BackupFixture f;
    const std::string folder = f.ProgramDir() + "backups";
    f.form->Edit1->setText(QString::fromStdString(folder));
    // The grid was never filled, so there are no rows to select. Both buttons go straight to
    // "Ready." without making a folder, and the Login window stays hidden.
    QTest::mouseClick(f.form->Button3, Qt::LeftButton);
    QTest::mouseClick(f.form->Button1, Qt::LeftButton);
    EXPECT_EQ(f.Log(), (std::vector<std::string>{"Ready.", "Ready."}));
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_FALSE(fs::exists(f.TextDir() + "zipped"));
    EXPECT_FALSE(f.form->Login->isVisible());

    for (const char* ext : {".wl", ".wlx", ".log"}) fs::remove(f.TextDir() + "gloss" + ext);
    fs::create_directories(folder);
    WriteFile(folder + "/(WHNA)_gloss_090305.zip", "older");
    // Empties the log of the two runs above, so that the comparison below starts with this run.
    f.form->Memo1->clear();
    ASSERT_TRUE(f.form->FillEditedGrid());
    QTest::mouseClick(f.form->Button3, Qt::LeftButton);
    // A list without files is logged as such after its mask. The summary then takes the place of
    // "Ready.", with the same lines the message box shows.
    EXPECT_EQ(f.Log(), (std::vector<std::string>{"zipping: strong.*", "100%", "zipping: gloss.*",
                                                 "no files: gloss.*", "Not backed up: 1 of 2 lists.",
                                                 "gloss: no file " + f.TextDir() + "gloss.*"}));
    ASSERT_EQ(f.notes.messages.size(), 1u);
    EXPECT_EQ(f.notes.messages[0].text, "Not backed up: 1 of 2 lists.\ngloss: no file " + f.TextDir() + "gloss.*");
    // Finding no files must not put an empty archive in place of the older one, and gloss keeps
    // its edit count of 1, while strong is backed up and marked.
    EXPECT_EQ(ReadFile(folder + "/(WHNA)_gloss_090305.zip"), "older");
    EXPECT_EQ(f.t().Lines.Line(2).EditCnt, 1);
    EXPECT_EQ(f.t().Lines.Line(1).EditCnt, 0);
}

TEST(Backup, BrowseSetsTheFolder) {
    BackupFixture f;
    Settings.LocalBackupDir = "/start";
    f.form->show();
    EXPECT_EQ(f.form->Edit1->text(), QStringLiteral("/start"));
    // One answer for each of the three clicks. The first is taken; the second, "/x", and the
    // third, a cancel, must both leave the folder and the setting as the first click set them.
    f.dialogs.folders = {std::string("/chosen/folder"), std::string("/x"), std::nullopt};
    for (const char* expected : {"/chosen/folder", "/chosen/folder", "/chosen/folder"}) {
        QTest::mouseClick(f.form->Button4, Qt::LeftButton);
        EXPECT_EQ(f.form->Edit1->text().toStdString(), expected);
        EXPECT_EQ(Settings.LocalBackupDir, expected);
    }
    ASSERT_EQ(f.dialogs.folderAsks.size(), 3u);
    EXPECT_EQ(f.dialogs.folderAsks[0].caption, QStringLiteral("Backup location"));
    // Each dialog must have the form as its parent.
    EXPECT_EQ(f.dialogs.parents, std::vector<QWidget*>(3, f.form.get()));
    // The first dialog opens at the folder that the form took over from the setting.
    EXPECT_EQ(f.dialogs.folderAsks[0].start, "/start");
    // Typed and cancelled: the typed folder is the setting.
    f.form->Edit1->setText(QStringLiteral("/typed"));
    QTest::mouseClick(f.form->Button4, Qt::LeftButton);
    EXPECT_EQ(Settings.LocalBackupDir, "/typed");
}

} // namespace
} // namespace vlk
