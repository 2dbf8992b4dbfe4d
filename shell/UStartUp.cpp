/*
 * Holds the globals of the start-up and fills them before any window exists. InitProgram goes step
 * by step: the folders first, then the copy number and the settings suffix made from it, then
 * settings, text store and fonts, then the reset, and the book names last. A text store or book
 * table that is already there is used; one is created only where the shared pointer is null.
 * CheckComplexScript stands apart and sets a single flag by comparing two widths.
 */
#include "shell/UStartUp.h"

#include "platform/core/Files.h"
#include "render/Csettings.h"
#include "render/cRenderTxt.h"
#include "render/cShared.h"
#include "render/cTrnNote.h"
#include "shell/UApplySettings.h"
#include "shell/UInstances.h"
#include "shell/USettingsStore.h"
#include "store/CBookRef.h"
#include "store/cIntLin.h"

#include <memory>

namespace vlk {

std::string ProgramFolder;
std::string DefaultsFolder;
std::string SettingsKeySuffix = ".ini";
std::string HelpFilePath;
bool ResetRequested = false;
// Indexed by the form code 0 to 3. Hidden (0) has no window state of its own and maps to Normal.
std::array<TWinState, 4> WinStateMap = {TWinState::Normal, TWinState::Minimized, TWinState::Normal,
                                        TWinState::Maximized};
BoundedArray<std::uint8_t, 0, 24> FormStatus{};
bool PresetLoadRunning = false;
BoundedArray<TInstanceEntry, 1, 3> InstanceTable{};
bool OtherCopyFound = false;
std::uint8_t ClickMode = 0;
BoundedArray<std::uint8_t, 0, 7> ClickActions{};
std::int32_t Gndmode = 1;
std::int32_t Intmode = 1;
BoundedArray<std::string, 0, 7> FontNames{};
std::string PendingNoteDatabaseDir;
std::string StatusCaption;
std::string PendingStatusCaption;
bool PassageBanner = false;

namespace {
// The text store and book names when the application object did not make them.
std::unique_ptr<TintLin> ownIntLin;
std::unique_ptr<TbookRef> ownBookRef;
} // namespace

// Modes 4 and 5 are not written here and keep what they hold.
void SetStartClickActions() {
    ClickActions[0] = 1;
    ClickActions[1] = 0;
    ClickActions[2] = 7;
    ClickActions[3] = 6;
    ClickActions[6] = 20;
    ClickActions[7] = 22;
}

void FillFontNames() {
    FontNames[0] = "koine VLK";
    FontNames[1] = "Arial";
    FontNames[2] = "Arial";
    FontNames[3] = "Arial";
    FontNames[4] = "Arial";
    FontNames[5] = "symbol";
    FontNames[6] = "Hebrew VLK";
    FontNames[7] = "Times New Roman";
}

// IntLin, BookRef and their owners are left alone, so a later InitProgram finds and reuses the
// same objects.
void ResetStartUpGlobals() {
    ProgramFolder.clear();
    DefaultsFolder.clear();
    SettingsKeySuffix = ".ini";
    HelpFilePath.clear();
    ResetRequested = false;
    FormStatus = {};
    PresetLoadRunning = false;
    InstanceTable = {};
    OtherCopyFound = false;
    ClickMode = 0;
    ClickActions = {};
    Gndmode = 1;
    Intmode = 1;
    FontNames = {};
    NoteDatabaseDir.clear();
    PendingNoteDatabaseDir.clear();
    StatusCaption.clear();
    PendingStatusCaption.clear();
    PassageBanner = false;
}

TInitResult InitProgram() {
    ProgramFolder = WithTrailingSlash(ProgramDir());
    DefaultsFolder = ProgramFolder + "Default.ini/";
    FindOtherMainWindows();
    SettingsKeySuffix = AppInfo.InstanceNo > 1 ? ".ini" + std::to_string(AppInfo.InstanceNo) : ".ini";

    ResetSettings();
    if (!IntLin) {
        ownIntLin = std::make_unique<TintLin>();
        IntLin = ownIntLin.get();
        // Borrowed from the store just made, which keeps ownership. A store that was there before
        // leaves CalcPos[0] as it is.
        CalcPos[0] = IntLin->Calcpos.get();
    }
    IntLin->DataDir = TintLin::DataDirFor(ProgramFolder);

    // The fonts first: the reset copies factory presets, whose missing keys
    // take the current values, and those must be the factory fonts.
    FillFontNames();
    for (int target = 0; target <= 2; ++target) SetDefaultFonts(target);
    PendingNoteDatabaseDir = NoteDatabaseDir = ProgramFolder + "olb/";

    // This return comes before the reset and the book names, so BookRef may still be null and
    // HelpFilePath is not set.
    if (!ForceDirectories(SettingsDir())) return TInitResult::NoSettingsFolder;
    StartUpReset();

    if (!BookRef) {
        ownBookRef = std::make_unique<TbookRef>();
        BookRef = ownBookRef.get();
    }
    BookRef->PrgDir = ProgramFolder;
    BookRef->Load();
    HelpFilePath = ProgramFolder + "help/";

    ClickMode = 0;
    PassageBanner = false;
    return TInitResult::Ok;
}

void CheckComplexScript(const TMeasureWide& measure) {
    static const std::u16string pointed = u"\u05D1\u05BC\u05B0\u05E8\u05B5\u05D0\u05E9\u05C1\u05B4\u05D9\u05EA";
    static const std::u16string plain = u"\u05D1\u05E8\u05D0\u05E9\u05D9\u05EA";
    TMeasureWide m = measure;
    if (!m && RenderTxt) {
        m = [](const std::u16string& text) {
            RenderTxt->SetScratchFont("Arial", 12, 0);
            RenderTxt->SelectScratchFont(0, 0);
            gfx::TextSize size{};
            RenderTxt->TextExtentW(text, size);
            return static_cast<std::int32_t>(size.cx);
        };
    }
    // With a plain width of 40, a pointed width of 43 leaves the flag at 0 and 44 sets it to 1.
    // When m is empty nothing is measured and the flag becomes 0.
    AppInfo.NoComplexScript = m && m(pointed) > m(plain) + 3 ? 1 : 0;
}

} // namespace vlk
