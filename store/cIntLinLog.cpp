// The edit log of each sublinear line (".log" beside its word list) and the
// edit information kept per main list in the settings folder.
#include "store/cIntLin.h"

#include "platform/core/DateTime.h"
#include "platform/core/Files.h"
#include "platform/core/IniStore.h"
#include "store/UConvert.h"
#include "store/cIntLinFiles.h"

#include <algorithm>
#include <filesystem>
#include <cstdio>
#include <limits>

namespace vlk {

namespace {

// The settings key of a main list's edit information; "" when the list has no usable name.
std::string EditInfoKey(const std::string& mainFileName) {
    const std::string stem = StripExtension(mainFileName);
    if (!intlin::PlainFileName(stem)) return {};
    return "EditInfo/WL/" + stem + ".ini";
}

// "dd-mm-yyyy hh:nn:ss" of now. The clock counts whole seconds, so a batch
// that logs thousands of lines formats each second once.
const std::string& LogStamp() {
    thread_local double last = -1.0;
    thread_local std::string text;
    const double now = DateTimeNow();
    if (now != last) {
        text = FormatDateTime("dd-mm-yyyy hh:nn:ss", now);
        last = now;
    }
    return text;
}

} // namespace

bool TintLin::AppendEditLog(int L, std::int32_t position, const std::string& text1, const std::string& text2) {
    if (L < 0 || L > 19 || TextDir.empty()) return false;
    // One change is one line of TAB-separated fields; text2 carries its own TABs.
    if (intlin::HasTabOrLineBreak(text1) || intlin::HasLineBreak(text2)) return false;
    const std::string stem = StripExtension(Lines.Line(L).FileName);
    if (!intlin::PlainFileName(stem)) return false;
    char pos[16];
    std::snprintf(pos, sizeof pos, "%6.6d", static_cast<int>(position));
    const std::string path = WithTrailingSlash(TextDir) + stem + ".log";
    std::string own;
    std::string& line = LogHold ? LogHold->FileBytes(path) : own;
    line += LogStamp();
    line += '\t';
    line += pos;
    line += '\t';
    line += text1;
    line += '\t';
    line += text2;
    line += "\r\n";
    if (LogHold) {
        ++LogHold->count_;
        return true;
    }
    return AppendToFile(path, own);
}

TEditLogHold::TEditLogHold(TintLin& store, OnEnd onEnd)
    : store_(store), previous_(store.LogHold), onEnd_(onEnd) {
    store.LogHold = this;
}

TEditLogHold::~TEditLogHold() {
    store_.LogHold = previous_;
    if (onEnd_ == OnEnd::Write && count_ > 0) {
        try {
            Commit();
        } catch (...) {
            // A destructor may run while an exception unwinds; the lines it
            // could not hand on are lost with the allocation that failed.
        }
    }
}

std::string& TEditLogHold::FileBytes(const std::string& path) {
    // Batches log to one file: look at the last one first.
    for (auto it = files_.rbegin(); it != files_.rend(); ++it)
        if (it->first == path) return it->second;
    return files_.emplace_back(path, std::string()).second;
}

bool TEditLogHold::Commit() {
    std::vector<std::pair<std::string, std::string>> files;
    files.swap(files_);
    const std::size_t count = count_;
    count_ = 0;
    if (previous_) {
        for (auto& [path, bytes] : files) previous_->FileBytes(path) += bytes;
        previous_->count_ += count;
        return true;
    }
    // One append per log file.
    bool ok = true;
    for (const auto& [path, bytes] : files) ok = AppendToFile(path, bytes) && ok;
    return ok;
}

std::string TintLin::EditInfoFile(std::string& text) const {
    if (Lines.Count() <= 1) return {};
    const std::string key = EditInfoKey(Lines.Line(0).FileName);
    if (key.empty()) return {};
    IniStore ini(SettingsKeyPath(key));
    for (int k : SublinearLines(Lines)) {
        const Tsubl& s = Lines.Line(k);
        const std::string section = StripExtension(s.FileName);
        ini.WriteInteger(section, "EditCnt", s.EditCnt);
        ini.WriteFloat(section, "lastLB", s.lastLB);
        ini.WriteFloat(section, "lastUB", s.lastUB);
    }
    text = ini.ToText();
    return ini.Path();
}

bool TintLin::WriteEditInfo() {
    if (Lines.Count() <= 1) return true;
    std::string text;
    const std::string path = EditInfoFile(text);
    if (path.empty()) return false;
    ForceDirectories(std::filesystem::path(path).parent_path().string());
    return AtomicWriteFile(path, text);
}

void TintLin::ReadEditInfo() {
    if (PendingLines.Count() <= 1) return;
    const std::string key = EditInfoKey(PendingLines.Line(0).FileName);
    EditInfoStore = std::make_unique<IniStore>(key.empty() ? std::string() : SettingsKeyPath(key));
    for (int k : SublinearLines(PendingLines)) {
        Tsubl& s = PendingLines.Line(k);
        const std::string section = StripExtension(s.FileName);
        s.EditCnt = EditInfoStore->ReadInt32(section, "EditCnt", 0);
        s.lastLB = EditInfoStore->ReadFloat(section, "lastLB", 0.0);
        s.lastUB = EditInfoStore->ReadFloat(section, "lastUB", 0.0);
    }
    EditInfoStore.reset();
}

} // namespace vlk
