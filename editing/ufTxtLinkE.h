#pragma once
// The text-link editor: starts an empty link set for a translation, switches
// the views between normal display, link display and link editing, links the
// words of a verse by the Strong's numbers tagged in another translation,
// lists a set's tables, and loads and saves ".tlk" files.
//
// What is easy to get wrong:
// - "Load" and "Save" use one name, the holder's link file of the slot
//   (text-data name + "_" + the text name + ".tlk"); no other name is read.
// - Changed links are never dropped without a question: before "Init" or
//   "Load" replaces a set, before the holder renames its slots, at shut-down.
// - A file the holder refused as damaged is replaced only when the user agrees.
// - "use Strong" checks its columns first and says what is missing; its
//   positions are counted on the untagged text (FindStrongTag, PlainTextPos).
#include "render/cShared.h"

#include <QWidget>

#include <cstdint>
#include <string>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace vlk {

class TTxtLink;

// --- the positions of "use Strong", apart from the widgets (1-based)

// The last letter of the word tagged by the k-th "<s>" + number + "</s>" of
// text: from just before the tag back over other tags, digits, "_" and blanks.
// 0 when the text has fewer than k such tags.
std::int32_t FindStrongTag(const std::string& text, const std::string& number, std::int32_t k);
// Position p of the tagged text counted in the untagged text: "<s>…</s>",
// "_" and a blank after a blank are not counted.
std::int32_t PlainTextPos(const std::string& text, std::int32_t p);
// Positions from `from` up to before `to` whose next character is a blank;
// text inside "<l>" … "</l>" is passed over.
std::vector<std::int32_t> AddSpansBetween(const std::string& text, std::int32_t from, std::int32_t to);
// Column 1's text as "use Strong" reads it: doubled blanks made single (twice),
// " ," made ",", trailing blanks dropped.
std::string TidyTaggedText(std::string text);

class TfrmTxtLinkE : public QWidget, public TLinkEditorView {
    Q_OBJECT
public:
    static constexpr int FormTag = 24;
    explicit TfrmTxtLinkE(QWidget* parent = nullptr);
    ~TfrmTxtLinkE() override;

    QMenuBar* MenuBar = nullptr;
    QAction* Load1 = nullptr;
    QAction* Save1 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QPushButton* Button1 = nullptr;  // "Init"
    QPushButton* Button5 = nullptr;  // "use Strong"
    QPushButton* Button3 = nullptr;  // "fill sg"
    QGroupBox* RadioGroup1 = nullptr;
    QRadioButton* RadioNormal = nullptr;
    QRadioButton* RadioLink = nullptr;
    QRadioButton* RadioEdit = nullptr;
    QTableWidget* StringGrid1 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QPlainTextEdit* Memo2 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;

    // The named slots 1..10 of the holder, each item carrying its slot.
    void FillTranslations();
    // The slot of the selected item, -1 when none.
    int SelectedSlot() const;

    void Button1Click();   // "Init"
    void Button3Click();   // "fill sg"
    void Button5Click();   // "use Strong"
    void RadioGroup1Click(int mode);
    void Load1Click();
    void Save1Click();

    // Asks to save a changed set (Yes saves, No drops); false only when the
    // user said Yes and the save failed.
    static bool OfferToSave(TTxtLink* links);
    // Every changed set of the holder.
    static void OfferAllChanged();
    // Writes links to their own file, asking first over a file refused as
    // damaged; reports a failure. False when nothing was written.
    static bool SaveLinks(TTxtLink& links);

    // TLinkEditorView.
    void SetLabel(int n, const std::string& text) override;
    void ClearMemo() override;
    void AddMemoLine(const std::string& line) override;
    void AddMessage(const std::string& line) override;

private:
    void BuildUI();
    // What "use Strong" misses, "" when all is there.
    std::string UseStrongMissing() const;
};

extern TfrmTxtLinkE* frmTxtLinkE;

} // namespace vlk
