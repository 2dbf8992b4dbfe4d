/*
 * Runs a tool window that changes one line's stored choices over a verse range and re-sorts that
 * line's list. SetWord must name the line first: it records the number together with file name and
 * folder, and the button handlers compare these with IntLin again through LineStillLoaded before
 * changing anything. MakeRange writes the choice bytes directly and saves the choice file, while
 * SortLine sends each linked entry through the editor and saves the line's files once at the end.
 * Both hold the text folder's lock from the first change to the save.
 */
#include "editing/ufCountRange.h"
#include "render/UFormPlace.h"

#include "editing/ufedit.h"
#include "platform/core/Files.h"
#include "platform/core/Notifier.h"
#include "render/CRangePanel.h"
#include "render/Csettings.h"
#include "render/UViewHost.h"
#include "render/cShared.h"
#include "store/UConvert.h"
#include "store/UEditServices.h"
#include "store/UVerseRef.h"
#include "store/cCalcPos.h"
#include "store/cGndStream.h"
#include "store/cIntLin.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>
#include <optional>

namespace vlk {

TFrmCountRange* FrmCountRange = nullptr;

// Does nothing until the form exists, so callers need no check of their own.
void ResetCountRange() {
    if (FrmCountRange) FrmCountRange->ResetRange();
}

TFrmCountRange::TFrmCountRange(QWidget* parent) : QWidget(parent, Qt::Tool) {
    setObjectName(QStringLiteral("FrmCountRange"));
    setWindowTitle(QStringLiteral("Count-Range"));
    setProperty("Tag", 13);
    RangePanel1 = new TRangePanel(this);
    RangePanel1->setObjectName(QStringLiteral("RangePanel1"));
    RangePanel1->setTitle(QStringLiteral("Update Range"));
    RangePanel1->TextNo = 0;
    BtnResetNEF = new QPushButton(QStringLiteral("Make White"), this);
    BtnResetNEF->setObjectName(QStringLiteral("BtnResetNEF"));
    BtnSetNEF = new QPushButton(QStringLiteral("Make Gray (force)"), this);
    BtnSetNEF->setObjectName(QStringLiteral("BtnSetNEF"));
    BtnSortSubList = new QPushButton(QStringLiteral("Sort SubList"), this);
    BtnSortSubList->setObjectName(QStringLiteral("BtnSortSubList"));
    RichEdit1 = new QPlainTextEdit(this);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setReadOnly(true);
    Label14 = new QLabel(QStringLiteral("-"), this);
    Label14->setObjectName(QStringLiteral("Label14"));
    Label15 = new QLabel(QStringLiteral("-"), this);
    Label15->setObjectName(QStringLiteral("Label15"));

    // The panel's verdict comes from RangeTestValid, which writes it back into the panel's
    // RangeValid.
    connect(RangePanel1, &TRangePanel::OnTestValid, this, &TFrmCountRange::RangeTestValid);
    connect(RangePanel1, &TRangePanel::OnStaticTextMouseDown, this,
            [](QLabel* field, Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) {
                ViewHost->PopupPassageMenu(28, field->mapToGlobal(QPoint(x, y)));
            });
    connect(BtnResetNEF, &QPushButton::clicked, this, [this] { MakeRange(false); });
    connect(BtnSetNEF, &QPushButton::clicked, this, [this] { MakeRange(true); });
    connect(BtnSortSubList, &QPushButton::clicked, this, [this] { SortSubListClick(); });

    // A stored width or height of zero or less counts as no stored size, so 360 x 300 applies
    // before PlaceForm runs.
    const TFormBounds& b = FormBounds[13];
    if (b.Width <= 0 || b.Height <= 0) resize(360, 300);
    PlaceForm(this, 13);
    ResetRange();
    BtnSetNEF->setEnabled(true);
    BtnSortSubList->setEnabled(true);
}

// Lays everything out by hand from the width. At 360 wide each button gets (360 - 24) / 3 = 112,
// so they start at 6, 124 and 242, and the last ends at 354, one margin from the edge.
void TFrmCountRange::resizeEvent(QResizeEvent*) {
    const int w = width(), m = 6;
    RangePanel1->setGeometry(m, m, w - 2 * m, 70);
    const int y = RangePanel1->geometry().bottom() + m;
    const int bw = (w - 4 * m) / 3;
    BtnResetNEF->setGeometry(m, y, bw, 26);
    BtnSetNEF->setGeometry(2 * m + bw, y, bw, 26);
    BtnSortSubList->setGeometry(3 * m + 2 * bw, y, bw, 26);
    Label14->setGeometry(m, y + 30, 80, 20);
    Label15->setGeometry(m + 90, y + 30, 80, 20);
    // The log takes the remaining height but never less than 30, so a very low window cannot give
    // it a negative size.
    RichEdit1->setGeometry(m, y + 54, w - 2 * m, std::max(30, height() - y - 54 - m));
}

void TFrmCountRange::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // The passage selector serves the main view again.
    ViewHost->ResetPassageTarget();
}

// A line number alone may mean another line after a reload, so file name and folder are kept with
// it. A number outside the loaded lines leaves both empty, and LineStillLoaded then refuses it.
void TFrmCountRange::SetWord(int line, std::int32_t word, std::int32_t choice) {
    Line = line;
    WordNumber = word;
    Choice = choice;
    LineFile.clear();
    LineDir.clear();
    if (IntLin && line >= 1 && line < IntLin->Lines.Count()) {
        LineFile = IntLin->Lines.Line(line).FileName;
        LineDir = IntLin->TextDir;
    }
}

// Changing a window flag hides a visible Qt window, so show() has to come after it.
void TFrmCountRange::ShowOnTop() {
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    show();
    raise();
}

// Sets the range to the whole text, position 1 to StreamLast. With no text loaded the old
// references stay.
void TFrmCountRange::ResetRange() {
    RangePanel1->TextNo = 0;
    if (!IntLin || IntLin->StreamLast < 1 || !CalcPos[0]) return;
    RangePanel1->SetStartRef(PosToRef(0, 1));
    RangePanel1->SetEndRef(PosToRef(0, IntLin->StreamLast));
}

// Equal start and end references are valid, giving a range of one verse.
void TFrmCountRange::RangeTestValid() {
    TRangePanel& r = *RangePanel1;
    TCalcpos* cp = CalcPos[0];
    r.RangeValid = !r.StartField()->text().trimmed().isEmpty() && !r.EndField()->text().trimmed().isEmpty() && cp &&
                   cp->RefGreaterOrEqual(r.EndRef, r.StartRef);
}

void TFrmCountRange::AddLog(const std::string& line) { RichEdit1->appendPlainText(QString::fromStdString(line)); }

bool TFrmCountRange::LineStillLoaded() const {
    return IntLin && !LineFile.empty() && Line >= 1 && Line <= 19 && Line < IntLin->Lines.Count() &&
           IntLin->Lines.Line(Line).FileName == LineFile && IntLin->TextDir == LineDir;
}

// The names must match the copies SortLine makes: for "ab.txt" these are "ab.txtxTmp" for the
// choices and "ab.txtTmp" for the list.
std::vector<std::string> TFrmCountRange::SortIntroLines(const std::string& name) {
    return {"Do not interrupt Sort sublist.",
            "But if it happens anyway the file:",
            name + "x",
            "must be restored by copying the " + name + "xTmp",
            "file to " + name + "x",
            name,
            "must be restored by copying the " + name + "Tmp",
            "file to " + name};
}

bool TFrmCountRange::SortSubListClick() {
    if (!frmEdit) return false;
    if (!LineStillLoaded()) {
        GetNotifier().MessageBox("The line " + StripExtension(LineFile) + " is no longer loaded; nothing was stored.", "",
                                 MsgKind::Info);
        return false;
    }
    return SortSubList(*frmEdit, Line, SortIntroLines(LineFile));
}

bool TFrmCountRange::SortSubList(TfrmEdit& editor, int line, const std::vector<std::string>& introLines) {
    return SortLine(editor, line, introLines, [this](const std::string& l) { AddLog(l); }, Label14, Label15);
}

// Re-sorts by applying an edit with empty input to each linked entry. The labels are used
// unchecked, so neither may be null. Words that could not be stored are logged but do not make the
// result false; a failed save does.
bool TFrmCountRange::SortLine(TfrmEdit& editor, int line, const std::vector<std::string>& introLines,
                              const std::function<void(const std::string&)>& log, QLabel* total, QLabel* progress) {
    if (!IntLin || line < 1 || line > 19 || line >= IntLin->Lines.Count()) return false;
    TintLin& t = *IntLin;
    // The whole sort, its copies, saves and log under the text folder's lock, on
    // the files as other running copies left them.
    TTextFolderLock folderLock(t);
    const std::string name = t.Lines.Line(line).FileName;
    const std::string folder = WithTrailingSlash(t.TextDir);
    const std::string choices = folder + name + "x";
    const std::string list = folder + name;
    // A list or choice file that may not be replaced refuses the sort before
    // anything is copied or sorted: its save at the end would fail half way.
    if (const std::string refused = t.RefusedLineFile(line); !refused.empty()) {
        GetNotifier().MessageBox("The " + RefusedText(refused) + "; nothing was stored.", "Error", MsgKind::Error);
        return false;
    }
    // Both copies, or nothing starts; the copies report their own failures.
    if (!CopyFileChecked(choices, choices + "Tmp")) return false;
    // Without the second copy the first is of no use, so it is removed again.
    if (!CopyFileChecked(list, list + "Tmp")) {
        DeleteFileChecked(choices + "Tmp");
        return false;
    }
    for (const std::string& l : introLines) log(l);

    editor.BatchFailures = 0;
    TOccurrenceIndex index;
    index.Build(t);
    {
        // This block ends the batch and gives the editor its former index back before the files
        // are saved. The index itself is declared outside, so it outlives the editor's pointer to
        // it.
        TBatchScope batch;
        struct IndexScope {
            TfrmEdit& e;
            const TOccurrenceIndex* old;
            ~IndexScope() { e.BatchIndex = old; }
        } indexScope{editor, editor.BatchIndex};
        editor.BatchIndex = &index;
        Settings.cntwrdOn = true;
        total->setText(QString::number(max_wl));
        total->show();
        progress->show();
        std::int32_t shown = 0;
        const std::int32_t entries = static_cast<std::int32_t>(t.Entries[line].size());
        for (std::int32_t w = 2; w < max_wl; ++w) {
            // Updates at 100, 200 and so on. repaint() draws at once, since the loop does not
            // return to the event loop.
            if (w - shown > 99) {
                shown = w;
                progress->setText(QString::number(w));
                progress->repaint();
            }
            // EntryCount is read anew on each pass, while entries keeps the size from before the
            // loop; the smaller one ends it.
            if (w >= entries || w >= t.Lines.Line(line).EntryCount) break;
            Twlistrec entry;
            t.GetEntry(line, w, entry);
            if ((entry.flags & EntryFlagLinked) == 0) continue;
            // Prepare takes no arguments: the word to edit is set in Shared and EditMode
            // beforehand.
            Shared.EditLine = line;
            Shared.EditWordCode = w;
            Shared.EditWordPos = 0;
            Shared.EditChoice = NoChoice;
            EditMode = 2;
            editor.Prepare();
            editor.Apply(editor.Validate(std::string()), true);
        }
    }
    const std::string unsaved = t.SaveLineFiles(line);
    if (editor.BatchFailures > 0) log(std::to_string(editor.BatchFailures) + " words could not be stored.");
    total->hide();
    progress->hide();
    // The Tmp copies stay in place here, because the message tells the user to restore from them.
    // They are deleted only after a successful save.
    if (!unsaved.empty()) {
        const std::string text = NotSavedText("The sorted renderings", unsaved) + " Restore the copies: " + list +
                                 "Tmp to " + list + " and " + choices + "Tmp to " + choices + ".";
        log(text);
        GetNotifier().MessageBox(text, "Error", MsgKind::Error);
        return false;
    }
    log("End.");
    log("OK.");
    DeleteFileChecked(choices + "Tmp");
    DeleteFileChecked(list + "Tmp");
    return true;
}

// Returns true only when the choices were also saved. The range is tested afresh rather than
// relying on the panel's last signal.
bool TFrmCountRange::MakeRange(bool gray) {
    RangeTestValid();
    if (!RangePanel1->RangeValid || !LineStillLoaded()) return false;
    TintLin& t = *IntLin;
    const std::int32_t start = RefToPos(0, RangePanel1->StartRef);
    char part = ' ';
    std::int16_t verse = 0;
    // part and verse only receive output that is not used here.
    const std::int32_t end = t.StepVerses(RangeEndToPos(0, RangePanel1->EndRef), 1, true, part, verse);
    if (start < 1 || end < start) return false;
    // The choices change and are saved under the text folder's lock, over what
    // other running copies saved.
    std::optional<TTextFolderLock> folderLock(std::in_place, t);
    std::vector<std::uint8_t>& ch = t.Choices[Line];
    // The word positions of the range with every variant and category shown.
    TViewOptions all = t.Options;
    // Changes a copy of the options, so the view keeps its own. With the text's own settings,
    // words hidden in the view could be passed over and keep their old choice.
    all.toggles = true;
    all.TxtCmsShow = true;
    for (int v = 1; v <= 5; ++v) all.VariantShown(v) = true;
    TGndStream c;
    c.StartPos = start;
    c.EndPos = end;
    c.Reset(t.Stream, all);
    // The guard ends the loop even if the stream never reports its end: positions 10 to 14 allow 6
    // passes.
    for (std::int64_t guard = static_cast<std::int64_t>(end) - start + 2; !c.AtEnd && guard > 0; --guard) {
        if (!c.NextWord()) continue;
        if (c.WordPos < 0 || static_cast<std::size_t>(c.WordPos) >= ch.size()) continue;
        std::uint8_t& k = ch[static_cast<std::size_t>(c.WordPos)];
        // Gray overwrites every choice, white only lifts NoChoice. Bytes 0, 3, NoChoice become all
        // NoChoice with gray, but 0, 3, 0 with white.
        if (gray)
            k = static_cast<std::uint8_t>(NoChoice);
        else if (k == NoChoice)
            k = 0;
    }
    const bool saved = t.SaveChoiceFile(Line);
    // Released before the message box, which would otherwise keep other running copies waiting
    // until it is closed.
    folderLock.reset();
    if (!saved)
        GetNotifier().MessageBox(NotSavedText("The renderings", WithTrailingSlash(t.TextDir) + LineFile + "x"), "Error",
                                 MsgKind::Error);
    // Needed after a failed save too, since the choices in memory have already changed.
    ViewHost->ClearShowCompleteFields();
    return saved;
}

} // namespace vlk
