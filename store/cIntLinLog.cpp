// The edit log of each sublinear line (".log" beside its word list) and the
// edit information kept per main list in the settings folder.
#include "store/cIntLin.h"

#include "platform/core/DateTime.h"
#include "platform/core/Files.h"
#include "platform/core/IniStore.h"
#include "store/UConvert.h"
#include "store/cIntLinFiles.h"

#include <algorithm>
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

} // namespace

bool TintLin::AppendEditLog(int L, std::int32_t position, const std::string& text1, const std::string& text2) {
    if (L < 0 || L > 19 || TextDir.empty()) return false;
    // One change is one line of TAB-separated fields; text2 carries its own TABs.
    if (intlin::HasTabOrLineBreak(text1) || intlin::HasLineBreak(text2)) return false;
    const std::string stem = StripExtension(Lines.Line(L).FileName);
    if (!intlin::PlainFileName(stem)) return false;
    char pos[16];
    std::snprintf(pos, sizeof pos, "%6.6d", static_cast<int>(position));
    std::string line = FormatDateTime("dd-mm-yyyy hh:nn:ss", DateTimeNow());
    line += '\t';
    line += pos;
    line += '\t';
    line += text1;
    line += '\t';
    line += text2;
    line += "\r\n";
    const std::string path = WithTrailingSlash(TextDir) + stem + ".log";
    if (LogHold) {
        LogHold->lines_.emplace_back(path, std::move(line));
        return true;
    }
    return AppendToFile(path, line);
}

TEditLogHold::TEditLogHold(TintLin& store) : store_(store), previous_(store.LogHold) { store.LogHold = this; }

TEditLogHold::~TEditLogHold() { store_.LogHold = previous_; }

bool TEditLogHold::Commit() {
    // One append per log file, its lines in the order they came.
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& [path, line] : lines_) {
        auto it = std::find_if(files.begin(), files.end(), [&](const auto& f) { return f.first == path; });
        if (it == files.end()) files.emplace_back(path, line);
        else it->second += line;
    }
    lines_.clear();
    bool ok = true;
    for (const auto& [path, bytes] : files) ok = AppendToFile(path, bytes) && ok;
    return ok;
}

bool TintLin::WriteEditInfo() {
    if (Lines.Count() <= 1) return true;
    const std::string key = EditInfoKey(Lines.Line(0).FileName);
    if (key.empty()) return false;
    EditInfoStore = std::make_unique<IniStore>(SettingsKeyPath(key));
    for (int k : SublinearLines(Lines)) {
        const Tsubl& s = Lines.Line(k);
        const std::string section = StripExtension(s.FileName);
        EditInfoStore->WriteInteger(section, "EditCnt", s.EditCnt);
        EditInfoStore->WriteFloat(section, "lastLB", s.lastLB);
        EditInfoStore->WriteFloat(section, "lastUB", s.lastUB);
    }
    const bool ok = EditInfoStore->Save();
    EditInfoStore.reset();
    return ok;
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
