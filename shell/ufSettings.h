#pragma once
// The settings dialog: which original text and which of its sublinear lines
// show, in what order, the display presets with their automatic choice per
// testament, and the view colours. It edits only the pending copies; OK
// applies them (ApplySettings), saves them under the chosen preset and reloads
// the text; Cancel only hides it. Creating a line, adding or deleting a
// preset acts at once (the Preset menu follows the preset files).
//
// What is easy to get wrong:
// - Showing the dialog starts again from the copies in effect and refills
//   every control, so nothing cancelled earlier is applied later.
// - Reading a preset never creates its file; a missing or damaged preset is
//   never applied and never written over.
// - Apply keeps the old text when the new one cannot be loaded: the copies in
//   effect before it are put back and their text reloaded.
// - Guards (PresetLoadRunning, PaintReady, ApplyingSettings, the open preset
//   store) are scoped: an error inside apply leaves none of them set.
#include "render/UViewHost.h"

#include <QDialog>
#include <QPoint>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTabBar;
class QTabWidget;
class QTableWidget;
class QTextEdit;

namespace vlk {

// --- logic apart from the widgets

enum class TPresetState { Ok, Missing, Damaged };
// Missing: the user's file is gone; damaged: it cannot be read (a folder, an
// I/O error) or holds a NUL byte.
TPresetState PresetFileState(const std::string& name);
// "<name>.pre could not be found." / "<name>.pre is damaged and was not loaded."; "" when Ok.
std::string PresetStateMessage(const std::string& name, TPresetState state);
// The Preset menu's one ticked name: the one spelt as active, else the first
// equal without regard to case (files may differ in case only); -1 when none.
int ActivePresetIndex(const std::vector<std::string>& names, const std::string& active);
// The preset's "OrgTxt"/"1" without creating anything; def when the file or key is absent.
std::string PresetTextName(const std::string& name, const std::string& def);
// A text is valid when DataDir + t + "/" + t + ".wl0" exists (letter case ignored).
bool MainTextExists(const std::string& text);
// 1 "NT", 2 "OT", 3 "ALL" or an empty name, else 0.
int TestamentOfCoverage(const std::string& textName, const std::string& coverage);
int TextTestament(const std::string& textName);
// The "*.wl" word lists of a text folder without extension, sorted without regard to case.
std::vector<std::string> WordListNames(const std::string& folder);

// Moves of "Selected Lines": index 0 is the main word list and never moves.
// Drops from "Available SubLin." and reorders: the result, or the list unchanged.
struct TLineItem {
    std::string Name;
    bool Checked = false;
    bool operator==(const TLineItem&) const = default;
};
using TLineItems = std::vector<TLineItem>;
inline constexpr int MaxSelectedLines = 20;
// Inserts name at target (appended when target is past the end or negative),
// never before the main line, never a name already there, never a 21st line.
bool InsertLine(TLineItems& items, const std::string& name, bool checked, int target);
// Moves from (above 0) to target (the last item when negative or past the end; not 0).
bool MoveLine(TLineItems& items, int from, int target);
// Removes index (the last item when negative); the main line stays.
bool RemoveLine(TLineItems& items, int index);
// Checks the first item when none is checked.
void EnsureOneCheckedIn(TLineItems& items);

// The example of a line in the font grid: its character table's text, or the Latin sample.
std::string FontExampleText(const std::string& charTableText1);
inline constexpr const char* LatinFontSample = "AaBbCcDdEeFfGgHhIiJjKkLlMmNn";

// Note folders: own "<name>.N" / "<name>.S" folders of the program folder (any
// case), and foreign databases in subfolders of the note-database folder whose
// names end in "00" with no digit second: by the first letter of their first
// block file "?000??.*", G or H Strong's notes, T nothing, else verse notes
// whose block size is characters 2-6 of the second file's name (50 when there
// is one file or the number is not above 0). At most 31 and 21 entries.
struct TNoteFolder {
    std::string Name;
    char Kind = 'N';
    int BlockSize = 0;
    bool operator==(const TNoteFolder&) const = default;
};
struct TNoteFolders {
    std::vector<TNoteFolder> Verse, Strong;
};
TNoteFolders ScanNoteFolders(const std::string& programFolder, const std::string& noteDatabaseFolder);

// --- the dialog

class TfrmSettings : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSettings(QWidget* parent = nullptr);
    ~TfrmSettings() override;

    // First tab.
    void SelectMainText();
    bool SelectTextInList();
    void FillSelectedLines();
    void AddAvailableLine(const std::string& name, bool visible);
    void RemoveSelectedLine();
    void TakeSelectedLines();
    void EnsureOneChecked();
    void TakeVisibleFlags();
    void CopyCheckedLines();
    void UpdateLineActions();
    void LineSwitch(int i);
    bool CreateSublinear(const std::string& name, std::uint8_t choice);
    void NewSublinear(std::uint8_t choice);
    void ShowDescription(const std::string& fileName);

    // Presets and applying.
    void BuildPresetList();
    std::string PresetMainText(const std::string& name);
    int PresetTestament(const std::string& name);
    void SelectPreset(bool withWindowOptions);
    void FillAutoPresetCombos();
    void AddPreset();
    void DeletePreset();
    // False when the settings could not be applied (the old ones stay).
    bool ApplySettings(bool flag);
    void OKClick();
    void CancelClick();
    // The preset names of the list, in order.
    std::vector<std::string> PresetNames() const;
    // Selects the list's entry equal to name; false when none.
    bool SelectPresetByName(const std::string& name);
    // The automatic boxes take name for the testament code (1 NT, 2 OT, 3 both).
    void TakeAutoPreset(const std::string& name, int testament);

    // Fonts of the output target FontTarget (0 screen, 1 and 2 the print presets).
    void RefreshFontGrids();
    void FillFontGrids(int t);
    void TakeFontGrid();
    void FontCellClicked(int row, int column);
    void ResetFonts();
    int FontTarget = 0;
    int FontEditRow = -1;

    // Note folders.
    void FillNoteLists();
    void CheckStrongNoteFolders();
    void NewNoteFolder(bool strong);
    // "Strong-Notes" with their ticks, for the settings saved at shut-down.
    std::vector<std::pair<std::string, bool>> StrongFolderTicks() const;
    // The listed Strong-note folders with their kind letters and ticks.
    std::vector<TStrongNoteFolder> StrongNoteFolders() const;
    void SetStrongNoteFolderTicked(int index, bool ticked);
    // The settings' list of ticked folders with name ticked or not.
    void KeepStrongNoteTick(const std::string& name, bool ticked);
    TNoteFolders NoteKinds;

    // Colours.
    void SetColorHeaders();
    void FillColorNames();
    void ColorCellClicked(int row, int column);

    // Drag inside and into "Selected Lines", by list rows.
    void DropFromAvailable(int availableRow, int target);
    void DropReorder(int from, int target);

    bool MainTextValid = false;

    QTabWidget* Tabs = nullptr;
    QListWidget* LBpreset = nullptr;
    QCheckBox* CBautoload = nullptr;
    QComboBox* CBpresetOT = nullptr;
    QComboBox* CBpresetNT = nullptr;
    QListWidget* LBorgtexts = nullptr;
    QListWidget* CLBselected = nullptr;
    QListWidget* ListBox4 = nullptr;
    QTextEdit* TntRichEdit1 = nullptr;
    QTableWidget* StringGrid3 = nullptr;
    QTabBar* TabControl1 = nullptr;
    QTableWidget* StringGrid1 = nullptr;
    QTableWidget* StringGrid2 = nullptr;
    QPushButton* BitBtn4 = nullptr;
    QListWidget* LBnotes = nullptr;
    QListWidget* CheckListBox1 = nullptr;
    QPushButton* BtnSettingsOK = nullptr;
    QPushButton* BitBtn1 = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void BuildUI();
    void BuildFontsTab(QWidget* tab);
    void BuildNotesTab(QWidget* tab);
    void FormShow();
    TLineItems SelectedItems() const;
    void SetSelectedItems(const TLineItems& items, int selection);
    void SetOkEnabled();
    QPoint ListOrigin(QListWidget* list) const;

    bool filling_ = false;
    // Drags inside the line lists: where the press was and from which list.
    QPoint pressAt_;
    QListWidget* pressList_ = nullptr;
    int pressRow_ = -1;
    bool dragging_ = false;
};

extern TfrmSettings* frmSettings;

// The preset menu of the main window and the one routine that loads a preset by name.
void BuildPresetMenu(const std::vector<std::string>& names);
// Ticks the menu's item of the preset in effect and no other.
void CheckActivePresetItem();
void preSetClick(const std::string& caption);
void LoadPresetByName(const std::string& name, bool setTranslations);
// A new sublinear line appended and applied at once (the word editor's command).
void AddSublinearByName(const std::string& name);
// The Strong's note window's folder menu from the dialog's Strong-note list;
// "HEBREW" is ticked for a Hebrew text and "GREEK" for a Greek one first.
void BuildStrongFolderMenu();

} // namespace vlk
