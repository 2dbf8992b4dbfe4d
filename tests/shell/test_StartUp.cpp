/*
 * Runs the start-up against real settings and preset files in a user folder and a factory folder,
 * then reads back what it left on disk. The tests write both sets of files, call StartUpReset or a
 * single store function, and compare file contents, messages and the global Settings. Factory and
 * user files hold different values, so a value read back tells which side it came from. The stores
 * are global, so a test closes the settings store before it opens the same file through an
 * IniStore of its own.
 */
#include "tests/shell/ShellFixture.h"

#include "render/Csettings.h"
#include "shell/UApplySettings.h"
#include "shell/UPresets.h"
#include "shell/USettingsStore.h"
#include "shell/UStartUp.h"

#include <filesystem>
#include <set>

namespace fs = std::filesystem;

namespace vlk::test {
namespace {

class StartUpTest : public ShellTest {
protected:
    void WriteIni(const std::string& path, const std::string& text) {
        fs::create_directories(fs::path(path).parent_path());
        WriteFile(path, text);
    }
    // Factory settings naming presets A, B, C, and their factory files.
    void WriteFactory() {
        WriteIni(FactoryDir() + "VLK.ini", "[misc]\nTBXTheme=Factory\npresetName=A\npresetNT=B\npresetOT=C\n");
        for (const char* p : {"A", "B", "C"})
            WriteIni(FactoryDir() + p + std::string(".pre"), std::string("[OrgTxt]\n1=F") + p + "\n");
    }
    // Gives "FA" for a factory copy of A and "UA" for the user's own file. An empty result means
    // that there is no file, and "?" that the file lacks the key.
    std::string Origin(const std::string& preset) {
        const std::string path = UserPresetPath(preset);
        return fs::exists(path) ? IniStore(path).ReadString("OrgTxt", "1", "?") : "";
    }
};

TEST_F(StartUpTest, ResetDecisionTable) {
    struct Names {
        const char* label;
        const char *active, *nt, *ot;
    };
    const Names names[] = {
        {"all set", "A", "B", "C"},
        {"active empty", "", "B", "C"},
        {"NT empty", "A", "", "C"},
        {"active unsafe", "../x", "B", "C"},
    };
    // With no mark or 0 the start resets without asking; with 1 it asks and the answer decides;
    // with 2 it neither asks nor resets. Over two copies and four sets of names that makes 40
    // cases.
    enum Mode { Absent, Zero, OneYes, OneNo, Two };
    for (int copy : {1, 2}) {
        for (Mode mode : {Absent, Zero, OneYes, OneNo, Two}) {
            for (const Names& n : names) {
                const std::string label = std::string(n.label) + ", copy " + std::to_string(copy) + ", mode " +
                                          std::to_string(static_cast<int>(mode));
                // Each case needs an empty user folder: a "default" preset or a C copied by the
                // case before would falsify the checks below.
                fs::remove_all(UserDir());
                fs::create_directories(UserDir());
                WriteFactory();
                AppInfo.InstanceNo = copy;
                // The second copy keeps its settings under another suffix but shares the preset
                // files, which is why VLK.ini must not appear in its cases.
                SettingsKeySuffix = copy == 1 ? ".ini" : ".ini2";
                std::string user = "[misc]\nTBXTheme=User\npresetName=" + std::string(n.active) +
                                   "\npresetNT=" + n.nt + "\npresetOT=" + n.ot + "\n";
                if (mode != Absent)
                    user += "[Misc]\nStartUpMode=" + std::string(mode == Zero ? "0" : mode == Two ? "2" : "1") + "\n";
                WriteIni(UserSettingsPath(), user);
                // The user's own presets A and B; C is missing.
                WriteIni(UserPresetPath("A"), "[OrgTxt]\n1=UA\n");
                WriteIni(UserPresetPath("B"), "[OrgTxt]\n1=UB\n");
                notes.Clear();
                notes.answer = mode == OneNo ? MsgResult::No : MsgResult::Yes;

                StartUpReset();
                CloseSettingsStore();

                const bool asked = mode == OneYes || mode == OneNo;
                const bool reset = mode == Absent || mode == Zero || mode == OneYes;
                EXPECT_EQ(notes.messages.size(), asked ? 1u : 0u) << label;
                EXPECT_EQ(ResetRequested, reset) << label;
                const IniStore settings(UserSettingsPath());
                EXPECT_EQ(settings.ReadString("misc", "TBXTheme", ""), reset ? "Factory" : "User") << label;
                // The mark is 1 afterwards whatever it was before. The fallback of 0 makes a
                // missing key fail the check.
                EXPECT_EQ(settings.ReadInt32("Misc", "StartUpMode", 0), 1) << label;
                if (copy == 2) {
                    EXPECT_FALSE(fs::exists(UserDir() + "VLK.ini")) << label;
                }

                // Which presets came from the factory.
                const bool copyAll = reset && copy == 1;
                EXPECT_EQ(Origin("A"), copyAll ? "FA" : "UA") << label;
                EXPECT_EQ(Origin("B"), copyAll ? "FB" : "UB") << label;
                EXPECT_EQ(Origin("C"), "FC") << label;
                // A reset brings the factory's names, so the active preset is A again. Without one
                // the user's name counts, and an empty name or "../x" is replaced by "default".
                const bool namesFromUser = !reset;
                const bool defaultActive = namesFromUser && std::string(n.active) != "A";
                EXPECT_EQ(fs::exists(UserPresetPath("default")), defaultActive) << label;
                EXPECT_EQ(Settings.ActivePreset, defaultActive ? "default" : "A") << label;
                // Joined to the user folder as it stands, "../x" would lead out of it.
                EXPECT_FALSE(fs::exists(dir.ConfigHome() + "x.pre")) << label;
            }
        }
    }
}

TEST_F(StartUpTest, FirstStartTakesTheFactoryValuesWithoutAsking) {
    WriteFactory();
    StartUpReset();
    EXPECT_TRUE(SettingsStore.IsOpen());
    EXPECT_FALSE(SettingsStore.FromDefaults());
    EXPECT_TRUE(notes.messages.empty());
    EXPECT_EQ(Settings.TBXTheme, "Factory");
    for (const char* p : {"A", "B", "C"}) EXPECT_EQ(Origin(p), std::string("F") + p);
    // The start-up holds the store: the final mark goes through it.
    EXPECT_TRUE(CloseSettingsStore());
    // StartUpReset left the mark at 1, which would make the next start ask; 2 lets it pass without
    // a question.
    EXPECT_TRUE(WriteStartUpMode(2));
    EXPECT_EQ(ReadStartUpMode(), 2);
}

TEST_F(StartUpTest, ADamagedActivePresetIsSetAside) {
    WriteFactory();
    WriteIni(UserSettingsPath(), "[Misc]\nStartUpMode=2\n[misc]\npresetName=A\npresetNT=B\npresetOT=C\n");
    // The length is given because a plain C string would end at the zero byte, after 12 of the 15
    // bytes, and the file would not be damaged. The mark of 2 above rules out a reset as the
    // source of "FA" or of the message.
    WriteIni(UserPresetPath("A"), std::string("[OrgTxt]\n1=U\0A\n", 15));
    StartUpReset();
    EXPECT_TRUE(fs::exists(UserPresetPath("A") + ".damaged"));
    EXPECT_EQ(Origin("A"), "FA");
    ASSERT_EQ(notes.messages.size(), 1u);
    EXPECT_NE(notes.messages[0].text.find("A.pre.damaged"), std::string::npos);
}

TEST_F(StartUpTest, StoresOpenCreateNothingAndSaveOnlyWhatWasWritten) {
    const std::string kept = ";written by hand\n[OrgTxt]\n1=TR\n";
    WriteIni(UserPresetPath("A"), kept);
    Settings.PendingPreset = "A";
    LoadActivePreset();
    EXPECT_TRUE(PresetStore.IsOpen());
    EXPECT_EQ(IntLin->PendingTextName, "TR");
    EXPECT_TRUE(ClosePresetStore());
    EXPECT_EQ(Read(UserPresetPath("A")), kept) << "nothing written, nothing saved";

    // Opening and closing the store on a missing file must not create it.
    OpenSettingsStore(false);
    EXPECT_TRUE(CloseSettingsStore());
    EXPECT_FALSE(fs::exists(UserSettingsPath()));

    // Names that could lead to another folder are refused before a store is opened, while spaces
    // and digits are allowed.
    EXPECT_FALSE(OpenPresetStore("a/b", false));
    EXPECT_FALSE(OpenPresetStore("..", false));
    EXPECT_FALSE(PresetStore.IsOpen());
    EXPECT_TRUE(IsSafePresetName("New Testament 2"));
}

TEST_F(StartUpTest, CopiesAndFactoryFiles) {
    WriteFactory();
    const std::string factoryBefore = Read(FactoryDir() + "A.pre");
    EXPECT_TRUE(CopyFactoryPreset("A"));
    EXPECT_EQ(Origin("A"), "FA");
    EXPECT_EQ(Read(FactoryDir() + "A.pre"), factoryBefore) << "a copy never writes a factory file";
    EXPECT_TRUE(CopyFactoryPreset("Nowhere")) << "a missing factory file gives the defaults";
    EXPECT_TRUE(fs::exists(UserPresetPath("Nowhere")));

    // Unlike the copy above, SavePresetFile does write the factory file, with the text name that
    // IntLin holds now.
    IntLin->TextName = "Saved";
    EXPECT_TRUE(SavePresetFile("A"));
    EXPECT_EQ(IniStore(FactoryDir() + "A.pre").ReadString("OrgTxt", "1", ""), "Saved");
}

// An exit killed between its renames left VLK.ini new and the preset old:
// the start puts VLK.ini back before it reads it, and lists no copy as a preset.
TEST_F(StartUpTest, AnExitKilledHalfWayIsPutBackBeforeTheSettingsAreRead) {
    WriteFactory();
    const std::string dir = UserDir();
    WriteIni(dir + "VLK.ini", "[Misc]\nStartUpMode=2\n[misc]\nTBXTheme=Old\npresetName=A\npresetNT=B\npresetOT=C\n");
    for (const char* p : {"A", "B", "C"}) WriteIni(UserPresetPath(p), std::string("[OrgTxt]\n1=U") + p + "\n");
    // The hard links keep the old bytes under the ".settings.old" names. VLK.ini is removed before
    // it is written anew, since writing in place would change the linked copy too.
    fs::create_hard_link(dir + "VLK.ini", dir + ".VLK.ini.settings.old");
    fs::create_hard_link(dir + "A.pre", dir + ".A.pre.settings.old");
    WriteFile(dir + ".A.pre.settings.new", "[OrgTxt]\n1=New\n");
    WriteFile(dir + ".settings.journal", "VLKSET 1\r\n1 VLK.ini\r\n1 A.pre\r\n");
    fs::remove(dir + "VLK.ini");
    WriteFile(dir + "VLK.ini", "[Misc]\nStartUpMode=2\n[misc]\nTBXTheme=New\npresetName=A\npresetNT=B\npresetOT=C\n");

    StartUpReset();
    CloseSettingsStore();

    // VLK.ini had been replaced and A.pre had not, yet both must end up old: "Old" and "UA", not
    // "New".
    EXPECT_EQ(IniStore(dir + "VLK.ini").ReadString("misc", "TBXTheme", ""), "Old");
    EXPECT_EQ(Origin("A"), "UA");
    for (const auto& e : fs::directory_iterator(dir))
        EXPECT_EQ(e.path().filename().string().find(".settings"), std::string::npos) << e.path();
    EXPECT_EQ(PresetList(), (std::vector<std::string>{"A", "B", "C"}));
}

TEST_F(StartUpTest, PresetListTakesNamesBeforePre) {
    // Hidden: a save's copies in progress (".NT.pre.settings.new") and temporary files.
    for (const char* f : {"b.pre", "A.PRE", "c.pre.damaged", "VLK.ini", "x.Pre2", "b.pre.damaged", ".NT.pre.settings.new",
                          ".d.pre.tmpAbC123"})
        WriteIni(UserDir() + f, "");
    // The name ends at ".pre" in either case, whatever follows: "x.Pre2" gives x, and "b.pre" with
    // "b.pre.damaged" gives b once.
    EXPECT_EQ(PresetList(), (std::vector<std::string>{"A", "b", "c", "x"}));
}

TEST_F(StartUpTest, ComplexScriptFromTheMeasure) {
    // Stands in for a font: a string of more than 6 UTF-16 units gets the first width, a shorter
    // one the second. Against 46, a width of 50 sets NoComplexScript and 49 clears it, so the
    // limit lies between 3 and 4 units wider.
    auto widths = [](int pointed, int plain) {
        return [=](const std::u16string& s) { return s.size() > 6 ? pointed : plain; };
    };
    CheckComplexScript(widths(50, 46));
    EXPECT_EQ(AppInfo.NoComplexScript, 1);
    CheckComplexScript(widths(49, 46));
    EXPECT_EQ(AppInfo.NoComplexScript, 0);
}

} // namespace
} // namespace vlk::test
