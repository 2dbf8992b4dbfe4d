/*
 * Sets up a small text on disk and in memory with a backup form over it, and turns results into
 * plain maps and string lists that a test can compare whole. A test can take a folder's contents
 * before and after a run, unpack an archive, and read the form's memo or the recorded
 * notifications. The fixture works on program-wide state: the notifier, Settings, AppInfo and
 * frmBackup. Only one may live at a time, since its destructor sets the notifier and frmBackup to
 * null instead of to their earlier values.
 */
#pragma once
// A text for the backup manager's tests: main list "WHNA.WL0" with the lists
// "strong.wl" (line 1), "gloss.wl" (line 2) and "strong_t.wl" (line 3), each
// with its choice file and log, written with the sample writers into a
// temporary program folder, and the form on it. Lines 1 and 2 are edited.
#include "editing/ufBackup.h"
#include "platform/core/Files.h"
#include "platform/core/Notifier.h"
#include "render/Csettings.h"
#include "store/UTypes.h"
#include "store/cIntLin.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/WordListFixture.h"

#include <QPlainTextEdit>
#include <QTableWidget>

#include <zip.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vlk::test {

namespace fs = std::filesystem;

// Every file under folder (links as the bytes they lead to, dangling ones as
// "->" + target), but for "zipped/".
inline std::map<std::string, std::string> Snapshot(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
        const std::string rel = fs::relative(it->path(), folder).string();
        if (rel == "zipped") {
            // Without this the iterator would still descend, and files such as "zipped/a.zip"
            // would get in, since only the folder's own path equals "zipped".
            it.disable_recursion_pending();
            continue;
        }
        // fs::exists follows the link, so it is false for a dangling one. A link to a folder
        // matches neither branch and is not entered, so it leaves no entry.
        if (it->is_symlink() && !fs::exists(it->path())) files[rel] = "->" + fs::read_symlink(it->path()).string();
        else if (it->is_regular_file()) files[rel] = ReadFile(it->path().string());
    }
    return files;
}

struct ZipEntry {
    std::string bytes;
    std::uint16_t method = 0;
};
inline std::map<std::string, ZipEntry> ReadZip(const std::string& path) {
    std::map<std::string, ZipEntry> entries;
    int err = 0;
    // ZIP_CHECKCONS makes an inconsistent archive fail to open. The map is then empty, just as for
    // a missing file.
    zip_t* z = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
    if (!z) return entries;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st);
        ZipEntry e;
        e.method = st.comp_method;
        // st.size is the unpacked size, so bytes holds the content whatever the method.
        e.bytes.resize(st.size);
        if (zip_file_t* f = zip_fopen_index(z, static_cast<zip_uint64_t>(i), 0)) {
            zip_fread(f, e.bytes.data(), st.size);
            zip_fclose(f);
        }
        entries[st.name] = e;
    }
    zip_close(z);
    return entries;
}

inline std::vector<std::string> Lines(const QPlainTextEdit& memo) {
    std::vector<std::string> lines;
    // split keeps empty parts: an empty memo gives one empty string, not an empty list.
    for (const QString& l : memo.toPlainText().split(QLatin1Char('\n'))) lines.push_back(l.toStdString());
    return lines;
}

class BackupFixture {
public:
    static constexpr double kSaved = 39877.5;  // 5 March 2009, noon

    BackupFixture() : w({"strong.wl", "gloss.wl", "strong_t.wl"}) {
        SetNotifier(&notes);
        savedSettings = Settings;
        savedApp = AppInfo;
        TintLin& t = w.t();
        t.Lines.Line(0).FileName = "WHNA.WL0";
        WordListSpec main;
        main.entries = SelfLinked(4, "w");
        WriteWordList(w.Path("WHNA.WL0"), main);
        for (const char* stem : {"strong", "gloss", "strong_t"}) {
            WordListSpec list;
            list.entries = SelfLinked(4, stem);
            WriteWordList(w.Path(std::string(stem) + ".wl"), list);
            WriteChoiceFile(w.Path(std::string(stem) + ".wlx"), {0, 0, 0, 0});
            WriteFile(w.Path(std::string(stem) + ".log"), std::string(stem) + " edited\r\n");
        }
        for (int L = 1; L <= 3; ++L) t.Lines.Line(L).Header.Changed = kSaved;
        t.Lines.Line(1).EditCnt = 3;
        t.Lines.Line(2).EditCnt = 1;
        t.Lines.Line(1).lastUB = 39000.25;
        // Built last, when the files and the line data are in place.
        form = std::make_unique<TfrmBackup>();
        frmBackup = form.get();
    }
    ~BackupFixture() {
        // Cleared first, so that the global never points to a destroyed form.
        frmBackup = nullptr;
        form.reset();
        Settings = savedSettings;
        AppInfo = savedApp;
        SetNotifier(nullptr);
    }

    TintLin& t() { return w.t(); }
    std::string TextDir() const { return w.TextDir(); }
    // parent_path only drops a trailing slash at first: "/p/a/b/" gives "/p/a/b", then "/p/a",
    // then "/p".
    std::string ProgramDir() const { return fs::path(w.TextDir()).parent_path().parent_path().parent_path().string() + "/"; }
    std::string EditInfoPath() const { return SettingsDir() + "EditInfo/WL/WHNA.ini"; }
    std::vector<std::string> Log() const { return Lines(*form->Memo1); }
    std::vector<std::string> Messages() const {
        std::vector<std::string> m;
        for (const auto& n : notes.messages) m.push_back(n.text);
        return m;
    }

    RecordingNotifier notes;
    ScriptedDialogs dialogs;
    WordListStore w;
    TSettings savedSettings;
    Tapp savedApp;
    std::unique_ptr<TfrmBackup> form;
};

} // namespace vlk::test
