#pragma once
// The Strong's note window: for a Strong's number (typed, stepped, or the
// focused word's) it shows one section per ticked folder of the settings
// dialog's Strong-note list: the dictionary entry of a lexicon folder, or the
// user's own note of a note folder, which can be edited and saved.
//
// What is easy to get wrong:
// - The note store is shared (MemoNote): its folder, prefixes and target are
//   set anew before every load and save.
// - The editor holds the note with its formats (bold, italic, green numbers);
//   a save writes them back, a typed "G"/"H" number is made green first as the
//   loader would show it, and characters a note file cannot hold are refused.
// - An edited note is never dropped without a question: every way out of edit
//   mode (show, lookup, "End edit") asks first.
// - Own-note folders are found on disk without regard to case ("Mine.S").
#include "render/UViewHost.h"

#include <QTextEdit>
#include <QWidget>

#include <cstdint>
#include <string>
#include <vector>

class QAction;
class QLineEdit;
class QListWidget;
class QMenu;
class QMimeData;
class QTextDocument;
class QToolBar;

namespace vlk {

// --- what the window decides, apart from the widgets

// The folder of own Strong's notes named `name` in the program folder: an
// existing "<name>.s" in any letter case, else "<name>.S". Ends in "/".
std::string StrongNotesDir(const std::string& programDir, const std::string& name);
// A dictionary folder shows entries of its own language only.
bool IsLexiconFolder(const std::string& name, char letter);
// A section is a user note when the folder is a note folder other than "Strongs".
bool IsNoteSection(const TStrongNoteFolder& folder);
// The characters of text (in order, each once) that a note file cannot hold.
std::u16string UnstorableNoteChars(const std::u16string& text);
// Makes every black "G"/"H" followed by digits green up to the last digit, as
// the note loader shows such a number; true when something changed.
bool GreenTypedStrongNumbers(QTextDocument& doc);

struct TSnoteSection {
    std::int32_t Number = 0;
    std::int32_t HeadStart = 0;
    std::int32_t TextStart = 0;
    std::int32_t End = 0;
    std::int32_t Folder = 0;  // index into the folder list
    char Letter = 'G';
};
// The section holding document position pos (HeadStart <= pos < End), or -1.
int SectionAt(const std::vector<TSnoteSection>& sections, int pos);

// The note editor: a paste inserts plain text in the format at the caret, so
// nothing shows that a save would drop.
class TSnoteEditor : public QTextEdit {
    Q_OBJECT
public:
    using QTextEdit::QTextEdit;

protected:
    void insertFromMimeData(const QMimeData* source) override;
};

class TFrmSNote : public QWidget {
    Q_OBJECT
public:
    static constexpr int FormTag = 2;
    explicit TFrmSNote(QWidget* parent = nullptr);
    ~TFrmSNote() override;

    // --- controls
    QTextEdit* Richedit1 = nullptr;   // the entry view
    TSnoteEditor* Richedit2 = nullptr; // the note editor
    QToolBar* ToolBar = nullptr;
    QMenu* NotesMenu = nullptr;       // "Notes": one check item per listed folder
    QAction* NotesMenuAction = nullptr;
    QAction* SaveAction = nullptr;
    QAction* EndEditAction = nullptr;
    QWidget* SearchPanel = nullptr;
    QLineEdit* Edit2 = nullptr;        // the search box
    QListWidget* ListBox1 = nullptr;   // the word's Strong references
    QToolBar* StepBar = nullptr;
    QAction* MinusAction = nullptr;
    QAction* PlusAction = nullptr;
    QAction* CVAction = nullptr;
    QMenu* PopupMenu = nullptr;
    QAction* EditAction = nullptr;     // "&Edit"

    // --- fields
    std::int32_t WordEntry = 0;
    std::uint8_t StrongChoice = 0;
    std::int32_t StrongNumber = -1;
    char StrongLetter = 'G';
    std::vector<TSnoteSection> SectionTable;

    // --- operations
    void LookupInput();
    void ShowWordEntry();
    void ShowWordRenderings();
    void ShowStrongEntries(const std::string& text);
    void ShowEntry(bool replace);
    void ApplyZoom(double zoom);
    void ResetView();
    // Leaves edit mode; an edited note is offered for saving first. False when
    // the user chose to save and the save failed: the editor stays.
    bool LeaveEditMode();
    // Stores the edited note; false (reported, editor open) when it was refused or failed.
    bool SaveNote();
    bool Editing() const;
    // Opens the note editor, empty, on the own note letter + number of folder
    // (a tool that fills notes drives the form this way, as a user would).
    // What the editor held is dropped unasked: the caller owns it.
    void OpenNoteEditor(char letter, std::int32_t number, const std::string& folder);
    // The folder menu from the host's folder list (the shell calls it at start-up
    // and after a settings change); the item of folder i has Tag (data) i + 1.
    void BuildFolderMenu();

    // --- handlers
    void Edit2Changed();
    void ListBox1Click();
    void Richedit1DblClick();
    // Right button at pos (view coordinates): the pop-up for the note section there.
    void Richedit1RightClick(QPoint pos);
    void EditClick();
    void SaveClick();
    void EndEditClick();
    void StepClick(int delta);
    void CVClick();
    void FolderItemClick(QAction* item);

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void BuildUI();
    void LayoutPanels();
    void SetSearchText(const QString& text);
    void SetSearchFont(bool latin, std::uint32_t colour);
    void SetNoteStore(const TStrongNoteFolder& folder, char letter);
    std::vector<TStrongNoteFolder> Folders() const;
    static std::string LabelOf(const TSnoteSection& s);
    double zoom_ = 1.0;
    bool focusBack_ = false;
    int lastKey_ = 0;
    // The note being edited.
    TSnoteSection edited_;
    std::string editedFolder_;
    bool editing_ = false;
};

extern TFrmSNote* FrmSNote;

} // namespace vlk
