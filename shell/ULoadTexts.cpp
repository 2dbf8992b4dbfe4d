/*
 * Loads an original text with its sublinear lines, finds and prepares the translations, and writes
 * progress to a replaceable log. LoadOriginalText settles which text to use and lets
 * LoadSublinearLines fill IntLin's pending records. FindTranslations sets the shared count and
 * names, so it has to run before the functions that loop over the translations or clamp to their
 * count. SetupTranslations also uses the pending text name and therefore follows the text load,
 * while LineHasWizard reads the applied lines and folder instead.
 */
#include "shell/ULoadTexts.h"

#include "editing/ufExport.h"
#include "platform/core/Files.h"
#include "platform/core/IniStore.h"
#include "platform/core/Notifier.h"
#include "render/Csettings.h"
#include "render/cRenderTxt.h"
#include "render/UViewTables.h"
#include "render/cShared.h"
#include "render/cTrnNote.h"
#include "shell/UStartUp.h"
#include "store/UConvert.h"
#include "store/UEditServices.h"
#include "store/UWordGP.h"
#include "store/cCalcPos.h"
#include "store/cIntLin.h"
#include "store/cTxtLink.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace vlk {

namespace fs = std::filesystem;

// At most 10, the limit set in FindTranslations. Names are filled from slot 1 up to this count and
// are empty beyond it.
std::int32_t TranslationCount = 0;
BoundedArray<std::string, 1, 10> TranslationNames{};
// Copied from IntLin's StreamLast once the main list has loaded; a run without the main list
// leaves it alone.
std::int32_t LastStreamPos = 0;
TCharTableSet OrgCharTable;
TCharTableSet LineCharTable;

namespace {

// Stands in whenever no log is set, so the loaders can write without testing for null.
class NullLog : public ILoadLog {
public:
    void Clear() override {}
    void Add(const std::string&, int, TColor) override {}
    void NewLine() override {}
    void Repaint() override {}
};
NullLog nullLog;
ILoadLog* loadLog = &nullLog;

// Takes the messages of a loader that must stay silent.
class SilentNotifier : public Notifier {
public:
    MsgResult MessageBox(const std::string&, const std::string&, MsgKind) override { return MsgResult::Ok; }
    void Status(const std::string&) override {}
    void Beep() override {}
};

// Swaps in the silent notifier for the lifetime of the scope. The destructor puts the previous one
// back on every way out, exceptions included, and does so before silent_ is destroyed. Copying is
// barred because each copy would restore the notifier again.
class SilentScope {
public:
    SilentScope() : previous_(&GetNotifier()) { SetNotifier(&silent_); }
    ~SilentScope() { SetNotifier(previous_); }
    SilentScope(const SilentScope&) = delete;
    SilentScope& operator=(const SilentScope&) = delete;

private:
    SilentNotifier silent_;
    Notifier* previous_;
};

constexpr TColor kHeading = 0xCCCCCC;
constexpr TColor kGrey = 0x808080;
constexpr TColor kLightGrey = 0xAAAAAA;
const std::string kDot = "\xE2\x97\x8F"; // U+25CF

bool LessNoCase(const std::string& a, const std::string& b) {
    const std::string la = ToLowerAscii(a), lb = ToLowerAscii(b);
    // Names that differ only in case fall back to a plain comparison, which keeps the order
    // definite: "ABC" comes before "abc".
    return la != lb ? la < lb : a < b;
}

// Sub-folders of dir whose names pass keep, sorted without regard to case.
template <typename Keep>
std::vector<std::string> Folders(const std::string& dir, Keep keep) {
    std::vector<std::string> r;
    std::error_code ec;
    // With the error code, a folder that is missing or cannot be opened gives an empty list
    // instead of an exception.
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        if (!e.is_directory(ec)) continue;
        std::string name = e.path().filename().string();
        if (keep(name)) r.push_back(std::move(name));
    }
    std::sort(r.begin(), r.end(), LessNoCase);
    return r;
}

} // namespace

// The log is not owned: the caller keeps it alive, or passes null to return to the silent one
// before destroying it.
void SetLoadLog(ILoadLog* log) { loadLog = log ? log : &nullLog; }
ILoadLog& LoadLog() { return *loadLog; }

std::vector<std::string> TextList() {
    return Folders(IntLin->DataDir, [](const std::string& n) { return !n.empty() && n[0] != '.'; });
}

bool LoadOriginalText() {
    TintLin& il = *IntLin;
    const std::vector<std::string> texts = TextList();
    const auto listed = std::find_if(texts.begin(), texts.end(),
                                     [&](const std::string& t) { return EqualsNoCase(t, il.PendingTextName); });
    // When the wanted text is not among the folders, the first in sorted order replaces it and the
    // pending automatic preset load is switched off. Only an empty list ends the attempt here.
    if (listed == texts.end()) {
        if (texts.empty()) {
            GetNotifier().MessageBox("No original text available. Program will terminate.", "", MsgKind::Error);
            return false;
        }
        il.PendingTextName = texts.front();
        Settings.PendingAutoPresetLoad = false;
    }
    // The file name and folder must follow the choice above, since LoadSublinearLines joins the
    // two into the path of the main list.
    il.PendingLines.Line(0).FileName = il.PendingTextName + ".WL0";
    il.PendingTextDir = il.PendingTextFolder();
    il.LoadGs();
    if (!LoadSublinearLines(true)) return false;
    il.PendingOptions.Hebrew = EqualsNoCase(il.PendingLines.Line(0).lng, "hebrew");
    return true;
}

// With withMain the entries are cleared and the word lists loaded in full. Without it only
// LoadWordListInfo runs for each line, nothing is added to the log per line, and a missing main
// list returns false without a message.
bool LoadSublinearLines(bool withMain) {
    TintLin& il = *IntLin;
    TWl& w = il.PendingLines;
    ILoadLog& log = LoadLog();
    log.Clear();
    log.NewLine();
    log.NewLine();
    if (withMain) il.ClearEntries();
    // An import a kill stopped between its two saves is undone before the pair is read.
    RecoverInterruptedImport(il.PendingTextDir);

    const std::string mainFile = il.PendingTextDir + w.Line(0).FileName;
    // A missing main list is as fatal as an incomplete one: nothing can be shown.
    const auto mainFailed = [&] {
        GetNotifier().MessageBox(il.PendingTextName + ".WL0 " + " Could not load the Main text", "", MsgKind::Error);
        return false;
    };
    if (!FileExistsNoCase(mainFile)) return withMain ? mainFailed() : false;

    StrongLine = WordInfoLine = CompareLineA = CompareLineB = CHES2LineNo = 0;
    if (withMain) {
        log.Add("Interlinear", 11, kHeading);
        log.NewLine();
        if (il.LoadWordList(0) > 0) return mainFailed();
        LastStreamPos = il.StreamLast;
        AddLoadLogLine(0);
    } else {
        il.LoadWordListInfo(0);
    }

    int t = 1;
    const int count = w.Count();
    for (int s = 1; s < count; ++s) {
        if (s > t) w.Line(t) = w.Line(s);
        Tsubl& line = w.Line(t);
        if (line.FileName.empty() || !FileExistsNoCase(il.PendingTextDir + line.FileName)) continue;
        bool failed = false;
        if (withMain) {
            failed = il.LoadLine(t) > 0;
            if (!failed) AddLoadLogLine(t);
        } else {
            il.LoadWordListInfo(t);
        }
        // A sublinear that fails costs only itself: t does not advance, so the next record
        // overwrites this slot, and the function can still return true.
        if (failed) {
            ShowMessage(il.DataDir + il.PendingTextName + "/" + line.FileName + " Could not load the Sublinear");
            continue;
        }
        const std::string& f = line.FileName;
        // These numbers must be t, the slot the line ends up in, and not s, its place before the
        // gaps were closed.
        if (EqualsNoCase(f, "strong.wl")) StrongLine = t;
        if (EqualsNoCase(f, "P_WHM.wl") && line.SpecialId == 1) WordInfoLine = t;
        if (EqualsNoCase(f, "CGTS.wl")) CompareLineA = t;
        if (EqualsNoCase(f, "CHES2.wl")) CHES2LineNo = t;
        if (EqualsNoCase(f, "CGES_id.wl")) CompareLineB = t;
        ++t;
    }
    log.NewLine();
    // Records past the kept lines are stale copies of moved ones.
    for (int L = t; L < MaxLines; ++L) {
        Tsubl fresh;
        // Fonts belong to the slot, so they survive while the rest of the record returns to its
        // defaults.
        fresh.Fonts = w.Line(L).Fonts;
        w.Line(L) = fresh;
    }
    w.SetLineCount(t);
    // At least one line has to be visible; if none is, the main text is switched on.
    bool anyVisible = false;
    for (int L = 0; L < t; ++L) anyVisible = anyVisible || w.Line(L).Visible;
    if (!anyVisible) w.Line(0).Visible = true;
    il.ReadEditInfo();
    return true;
}

// Besides logging, this fills an empty Id from the file name, so "strong.wl" gives "strong", and
// that Id stays in the pending record. A line with neither is not logged.
void AddLoadLogLine(int line) {
    Tsubl& s = IntLin->PendingLines.Line(line);
    if (s.Id.empty()) s.Id = StripExtension(s.FileName);
    if (s.Id.empty()) return;
    ILoadLog& log = LoadLog();
    log.Add(s.Id, 11, kGrey);
    log.Add("\t" + kDot + " ", 11, kLightGrey);
    if (!s.desS.empty()) {
        log.Add(s.desS, 11, kGrey);
        log.Add(" " + kDot + " ", 11, kLightGrey);
    }
    log.Add(s.rights, 11, kGrey);
    log.NewLine();
    log.NewLine();
    log.Repaint();
}

void FindTranslations() {
    // The length test demands at least one character before the suffix, so a folder called just
    // ".t" is refused.
    const std::vector<std::string> folders = Folders(ProgramFolder, [](const std::string& n) {
        return n.size() > 2 && EqualsNoCase(std::string_view(n).substr(n.size() - 2), ".t");
    });
    // Beyond ten folders, the later ones in sorted order are left out: 12 folders give a count of
    // 10.
    TranslationCount = static_cast<std::int32_t>(std::min<std::size_t>(folders.size(), 10));
    // Cleared first so that a repeated search finding fewer folders leaves no old names in the
    // upper slots.
    TranslationNames = {};
    for (int n = 1; n <= TranslationCount; ++n) {
        const std::string& f = folders[static_cast<std::size_t>(n - 1)];
        TranslationNames[n] = f.substr(0, f.size() - 2);
    }
    ILoadLog& log = LoadLog();
    log.NewLine();
    log.Add("Translations", 11, kHeading);
    log.NewLine();
    log.NewLine();
    std::string text = std::to_string(TranslationCount) + " translations loaded - ";
    for (int n = 1; n <= TranslationCount; ++n) text += (n > 1 ? " " + kDot + " " : std::string()) + TranslationNames[n];
    text += " - for more info see Help - Database info";
    log.Add(text, 11, kGrey);
    log.NewLine();
    log.Repaint();
}

// Dir and Name are set before the init calls, and a slot without an object is skipped. The number
// must be from 1 to 10.
void SetupTranslation(int n) {
    CheckIndex(n, 1, 10, "translation");
    const std::string& name = TranslationNames[n];
    const std::string dir = ProgramFolder + name + ".t/";
    // Failures stay silent: the translation is listed with empty tables.
    SilentScope silent;
    if (TCalcpos* c = CalcPos[n]) {
        c->Dir = dir;
        c->Name = name;
        c->Init();
    }
    if (TWordGP* g = WordGP[n]) {
        g->Dir = dir;
        g->Name = name;
        g->init();
    }
}

void SetupTranslations() {
    for (int n = 1; n <= TranslationCount; ++n) SetupTranslation(n);
    // Slot n holds translation n's links; slot 0 stays unnamed. The set name is
    // the original text's, so links made against another text are not found.
    // The text just loaded is the pending one: it becomes TextName only when
    // the settings are applied, after this.
    if (TextLinkSet && IntLin) {
        // Eleven entries let the index equal the translation number. With 3 translations, slots 4
        // to 10 stay empty like slot 0.
        std::vector<std::string> names(11);
        for (int n = 1; n <= TranslationCount; ++n) names[static_cast<std::size_t>(n)] = TranslationNames[n] + ".trn";
        TextLinkSet->SetFiles(ProgramFolder + "translations/", IntLin->PendingTextName, std::move(names));
    }
}

// The GDOpen test matters because OpenCloseGD is to be called only for a translation whose file is
// open.
void CloseTranslationFiles() {
    for (int n = 1; n <= TranslationCount; ++n)
        if (TWordGP* g = WordGP[n]; g && g->GDOpen) g->OpenCloseGD();
}

// The first character of a stored column name is its kind, taken without regard to case, and 'O'
// is read as 'V'. An empty name gives 0. The cast is needed because toupper is undefined for
// negative char values.
char StoredColumnKind(const std::string& stored) {
    if (stored.empty()) return 0;
    const char k = static_cast<char>(std::toupper(static_cast<unsigned char>(stored[0])));
    return k == 'O' ? 'V' : k;
}

// Splits each stored name into kind and name, so "Tabc" looks for kind 'T' and name "abc" in
// TrnNoteTable. The table must already be filled, as entry 1 is used for a column that is empty or
// matches nothing.
void AssignTranslationColumns() {
    for (int g = 1; g <= 3; ++g) {
        for (int c = 1; c <= 10; ++c) {
            const std::string& stored = Settings.DBname[g][c];
            const char kind = StoredColumnKind(stored);
            const std::string name = stored.empty() ? std::string() : stored.substr(1);
            int entry = 1;
            for (int e = 1; e <= TrnNoteTableCount; ++e) {
                if (TrnNoteTable[e].Kind == kind && EqualsNoCase(TrnNoteTable[e].Name, name)) {
                    entry = e;
                    break;
                }
            }
            TtrnNote& col = TrnNotes[g][c];
            col.EntryNo = static_cast<std::uint8_t>(entry);
            const TTrnNoteEntry& e = TrnNoteTable[entry];
            // Kinds other than 'N' and 'V' are treated as a translation.
            col.Kind = e.Kind == 'N' || e.Kind == 'V' ? e.Kind : 'T';
            col.ColName = e.Name;
            col.BlockSize = e.BlockSize;
            if (col.Kind == 'T') {
                // Entries 1..TranslationCount are the translations in text order.
                col.TrnNo = static_cast<std::uint8_t>(TranslationCount == 0 ? 0 : std::clamp(entry, 1, TranslationCount));
            }
            // A notes column keeps NotesNo, its own column number, and reads
            // the folder its entry names.
        }
    }
}

void ShowStartPassage() {
    const TVerseRef& ref = Settings.StartPassage[0];
    if (TCalcpos* c = CalcPos[0]) {
        // Book and chapter are set first because Position() then supplies the place from which
        // FindVerseMarker looks for the verse.
        c->SetBks(ref.BookCode.str());
        c->SetChapter(ref.Chapter);
        CurrentPos = IntLin->FindVerseMarker(c->Position(), ref);
    }
    if (RenderTxt) RenderTxt->SetupViewFonts(0, 0, ZoomFactor);
}

// Also copies the line's character tables into the shared sets, even when the answer is false. An
// "ORG" list fills OrgCharTable with both texts; other lists share LineCharTable, so the last one
// asked about wins. A line without tables leaves both unchanged.
bool LineHasWizard(int line) {
    const Tsubl& s = IntLin->Lines.Line(line);
    if (s.CharTableCount >= 1) {
        if (s.ListType == "ORG") OrgCharTable = {s.CharTableCount, s.CharTableText1, s.CharTableText2};
        else LineCharTable = {s.CharTableCount, s.CharTableText1, {}};
    }
    const std::string path = IntLin->TextDir + StripExtension(s.FileName) + ".wzd";
    if (!FileExistsNoCase(path)) return false;
    // The .wzd file alone is not enough: a missing or empty entry "1" also counts as no wizard.
    return !IniStore(path).ReadString("wizard", "1", "").empty();
}

} // namespace vlk
