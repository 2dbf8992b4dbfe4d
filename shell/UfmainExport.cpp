/*
 * Carries what the views show out of the program: a clicked verse or note as text into the Memo
 * window, an interlinear window or a grid as a picture into a PNG file. ShowVerseTextMemo turns
 * the clicked point into a cell, a passage and a table entry, fetches the text through that
 * column's shared note or translation reader, and appends it through the shared formatter Wtext.
 * The picture commands draw into a QImage first and pass it to SavePicture, so asking for a name
 * comes after the drawing. BuildExportMenu creates the actions that start the interlinear commands
 * and open the export form.
 */
#include "UfmainExport.h"

#include "editing/cREShare.h"
#include "editing/ufExport.h"
#include "editing/ufrichedit.h"
#include "platform/core/Files.h"
#include "platform/core/Notifier.h"
#include "platform/qt/RichEdit.h"
#include "platform/qt/DialogServices.h"
#include "render/CIntLinWin.h"
#include "render/CpaintboxX.h"
#include "render/UViewTables.h"
#include "render/UWtext.h"
#include "render/cShared.h"
#include "render/cTrnNote.h"
#include "shell/ULoadTexts.h"
#include "shell/Ufmain.h"
#include "store/CBookRef.h"
#include "store/UVerseRef.h"
#include "store/UWordGP.h"
#include "store/Unotes.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>

#include <cmath>
#include <numeric>
#include <utility>

namespace vlk {

// Nothing separates book code and chapter: Luke 3:16 gives "LUK3_16.png".
std::string InterlinearPictureName(const TVerseRef& passage) {
    const TVerseRef r = CopyRef(passage);
    return std::string(r.BookCode.str()) + std::to_string(r.Chapter) + "_" + std::to_string(r.Verse) + ".png";
}

// Group 3 gives {1, 3}, group 2 gives {2, 2}. The range is not checked here; ShowVerseTextMemo
// admits only 1 to 3 before it calls.
TMemoSource MemoSourceOf(int group) { return {group == 3 ? 1 : group, group}; }

std::string MemoVerseHeading(const std::string& translation, const std::string& book, const TVerseRef& ref) {
    // The blank after the second \x14 also ends the escape: a digit or a letter a to f in its
    // place would be read as part of the hex number.
    return "\x14" + translation + "\x14 " + book + " " + std::to_string(ref.Chapter) + ":" + std::to_string(ref.Verse) + " ";
}

std::string MemoNoteCaption(const std::string& book, const TVerseRef& ref) {
    return book + " " + std::to_string(ref.Chapter) + ":" + std::to_string(ref.Verse) + " Notes";
}

QImage GridPicture(QWidget& grid, const std::vector<int>& columnWidths, int lineColumns) {
    // The lower of the two counts keeps the sum inside the vector. Widths {80, 200, 200, 200} with
    // two lines give n = 3, width 480 and a picture 481 wide; a negative lineColumns counts as 0
    // and leaves the word column.
    const std::size_t n = std::min(columnWidths.size(), static_cast<std::size_t>(std::max(lineColumns, 0)) + 1);
    const int width = std::accumulate(columnWidths.begin(), columnWidths.begin() + static_cast<std::ptrdiff_t>(n), 0);
    QImage picture(width + 1, grid.height() + 3, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so the margin the grid does not cover must be filled.
    picture.fill(Qt::white);
    QPainter p(&picture);
    grid.render(&p, QPoint(0, 0));
    return picture;
}

std::string SavePicture(const QImage& picture, const std::string& proposedName, QWidget* parent) {
    const std::string name =
        gfx::TheDialogs().AskSaveFileName("Save picture", ProgramDir() + proposedName, "PNG picture (*.png)", parent);
    if (name.empty()) return {};
    // The format is given outright, so the extension the user types does not decide it.
    if (!picture.save(QString::fromStdString(name), "PNG")) {
        ShowError("Write Error " + name);
        return {};
    }
    return name;
}

// ---------------------------------------------------------------------------

namespace {

// The Memo's font for the text that follows: face, pixel height, colour.
void SetMemoFont(TfrmRichEdit& memo, const TTrnFont& font, double zoom, TColor colour) {
    QFont f(QString::fromStdString(font.Name.str()));
    // The height may be negative, so its size alone counts: -16 at zoom 1.5 gives 24 pixels. Qt
    // refuses a pixel size of 0 or less, hence the minimum of 1.
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(std::abs(font.Height) * zoom))));
    memo.RichEdit1->document()->setDefaultFont(f);
    memo.RichEdit1->setFont(f);
    // Red is in the lowest byte: 0xFF8000 gives red 0, green 128, blue 255.
    memo.RichEdit1->setTextColor(QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF));
}

// Writes a text with control bytes at the end of the Memo through the formatter.
void WriteToMemo(TfrmRichEdit& memo, const std::string& text, std::uint8_t fontRow, TColor colour, bool firstLine) {
    if (!Wtext) return;
    Twtext& w = *Wtext;
    // The formatter only borrows the caller's string, which has to live until the write is done;
    // the pointer is cleared afterwards.
    w.Text = &text;
    // The length has 16 bits. A longer text is cut at 65535 bytes, where a plain cast would turn
    // 65536 into 0.
    w.TextLength = static_cast<std::uint16_t>(std::min<std::size_t>(text.size(), 0xFFFF));
    if (firstLine) w.FirstLine = 0;
    w.FontRow = fontRow;
    w.Variant = 0;
    w.TextColor = colour;
    // One line per paragraph: the Memo wraps by itself.
    w.BoxLeft = 0;
    w.BoxRight = 1 << 24;
    w.BoxTop = 0;
    w.BoxBottom = 1 << 24;
    QTextCursor c(memo.RichEdit1->document());
    // A new cursor stands at the document's start, so without this move the text would go in front
    // of what the Memo holds.
    c.movePosition(QTextCursor::End);
    w.WriteToRichEdit(c);
    w.Text = nullptr;
}

void AppendEmptyLines(TfrmRichEdit& memo, int n) {
    QTextCursor c(memo.RichEdit1->document());
    c.movePosition(QTextCursor::End);
    for (int i = 0; i < n; ++i) c.insertBlock();
    // Moves the visible caret along, so that it stands below the added lines.
    memo.RichEdit1->setTextCursor(c);
}

} // namespace

// Kind 'N' replaces the Memo's content and can be saved; 'V' and 'T' are appended as copies with
// saving hidden; other kinds show nothing.
void TFrmVLKMain::ShowVerseTextMemo(const TViewArea& area, int group, int column) {
    TfrmRichEdit* memo = frmRichEdit;
    if (!memo || group < 1 || group > 3) return;
    try {
        memo->CaretToEnd();
        // Only the ten columns of a group exist.
        if (column < 1 || column > 10) return;
        // Set before the cell is looked up, so it changes even when the click hits no cell, while
        // MemoRef keeps its old passage then.
        MemoColumn = static_cast<std::uint8_t>(column);
        const TtrnNote& clicked = TrnNotes[group][column];
        const std::int32_t cell = clicked.CellAt(area.ViewPoint.X, area.ViewPoint.Y);
        if (cell < 1) return;
        MemoRef = clicked.Cells.Item(cell).CellRef;
        const std::string book = BookRef ? TbookRef::ValueOf(BookRef->BKS1List, MemoRef.BookCode.str()) : std::string();
        const TMemoSource src = MemoSourceOf(group);
        // For a click in group 3, column 4, kind and font come from TrnNotes[1][4], the
        // translation number further down from TrnNotes[3][4].
        const TtrnNote& source = TrnNotes[src.KindGroup][column];
        if (source.EntryNo < 1 || source.EntryNo > TrnNoteTableCount) return;
        const TTrnNoteEntry& entry = TrnNoteTable[source.EntryNo];
        // Keeps the index into the font tables within 0 to 2.
        const int target = std::clamp<int>(area.Target, 0, 2);

        if (entry.Kind == 'N' || entry.Kind == 'V') {
            const bool own = entry.Kind == 'N';
            if (own) memo->ClearText();
            SetMemoFont(*memo, source.ColFont, ZoomFactor, source.ColFont.Color);
            Tnotes& n = Notes[column];
            // The clicked column's folder, whatever column was painted last.
            const std::string dir = NoteFolderOf(entry.Kind, entry.Name);
            // The reader is shared and may still be open on another folder, kind or block size; it
            // is closed before those fields are overwritten.
            if (n.DBDir != dir || n.Kind != entry.Kind || n.BlockSize != entry.BlockSize) n.SetOpen(false);
            n.DBDir = dir;
            n.Kind = entry.Kind;
            n.BlockSize = entry.BlockSize;
            n.Ref = MemoRef;
            n.SetOpen(true);
            std::string kept;
            if (n.Open()) {
                n.ReadNote();
                if (n.Found) {
                    kept = n.NoteText;
                    WriteToMemo(*memo, n.NoteText, RowNote, NoteFonts[target].Color, own);
                }
                n.SetOpen(false);
            }
            n.DBDirW = n.DBDir;
            if (own) {
                // An empty kept text when there is no note: an unedited empty
                // Memo then saves nothing over this verse.
                memo->SetKeptNote(kept, TMemoNoteSource{n.DBDir, n.Kind, n.BlockSize});
                memo->setWindowTitle(QString::fromStdString(MemoNoteCaption(book, MemoRef)));
                memo->SetSaveVisible(true);
            } else {
                AppendEmptyLines(*memo, 2);
                memo->SetSaveVisible(false);
                memo->setWindowTitle(QStringLiteral("Memo Copy to Clipboard"));
            }
            memo->show();
            memo->raise();
        } else if (entry.Kind == 'T') {
            SetMemoFont(*memo, source.ColFont, 1.0, 0);
            // The number indexes several tables, so it is checked first. Leaving here, or when the
            // verse is not found, adds no text, though the Memo's font is already changed.
            const std::uint8_t trnNo = TrnNotes[src.TrnGroup][column].TrnNo;
            if (trnNo < 1 || trnNo > 10 || !WordGP[trnNo]) return;
            // The heading is held back and written together with the verse, so a verse that is not
            // found leaves no lone heading.
            std::string text = MemoVerseHeading(TranslationNames[trnNo], book, MemoRef);
            TWordGP& gp = *WordGP[trnNo];
            if (CalcPos[trnNo]) CalcPos[trnNo]->SetBks(MemoRef.BookCode.str());
            gp.Ref = MemoRef;
            if (!gp.SeekHeldVerse()) return;
            gp.ReadVerseText();
            text += gp.VerseText;
            WriteToMemo(*memo, text, RowTranslation, TranslationFonts[target].Color, false);
            AppendEmptyLines(*memo, 3);
            memo->SetSaveVisible(false);
            memo->setWindowTitle(QStringLiteral("Memo for copy to Clipboard"));
            memo->show();
            memo->raise();
        }
    } catch (const RangeError&) {
        // A damaged table entry or cell list shows nothing.
    }
}

void TFrmVLKMain::actExportIntAsPNGExecute() {
    TIntLinWin* win = IntLinWin;
    if (!win || !win->PaintBox) return;
    QImage picture(win->PaintBox->width() + 1, win->PaintBox->height() + 1, QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        // The screen's picture and the window's area come back however the render ends.
        struct Restore {
            TIntLinWin& win;
            QImage& picture;
            TViewArea area;
            ~Restore() {
                // Swapping again puts the screen's picture back and leaves the finished drawing in
                // the local picture.
                std::swap(win.PaintBox->Image(), picture);
                win.Area = area;
            }
        } restore{*win, picture, win->Area};
        // The render methods paint into the paint box's image, so the blank picture takes its
        // place for the time of the drawing.
        std::swap(win->PaintBox->Image(), picture);
        try {
            // A RangeError ends the drawing early; what was painted up to then is still offered
            // for saving.
            if (win->LayoutKind > 0) win->RenderLinesWithTranslation();
            else win->RenderFullInterlinear();
        } catch (const RangeError&) {
        }
    }
    // Must stay after the inner block: until Restore has run, the local picture holds the screen's
    // image, not the drawing.
    SavePicture(picture, InterlinearPictureName(win->PassageRef), this);
}

void TFrmVLKMain::actExportCViewAsPNGExecute(QWidget& grid, const std::vector<int>& columnWidths, int lineColumns) {
    SavePicture(GridPicture(grid, columnWidths, lineColumns), GridPictureName, this);
}

void TFrmVLKMain::actCopyInterlinearRTFExecute() {
    if (frmRichEdit) frmRichEdit->SetInterlinearRTF();
}

void TFrmVLKMain::BuildExportMenu(QMenu* file) {
    QMenu* exportMenu = file->addMenu(QStringLiteral("Export"));
    // CreatePrintDialog finds the menu under "&File" by this name and puts "Print" before it;
    // under another name "Print" would go to the end.
    exportMenu->setObjectName(QStringLiteral("SpTBXSubmenuItem_Export"));
    exportMenu->menuAction()->setObjectName(QStringLiteral("SpTBXSubmenuItem_Export"));
    QAction* png = MakeAction("act_ExportIntAsPNG", QStringLiteral("Interlinear as .PNG image"));
    connect(png, &QAction::triggered, this, [this] { actExportIntAsPNGExecute(); });
    QAction* rtf = MakeAction("act_CopyInterlinearRTF", QStringLiteral("Interlinear as RTF to Memo"));
    connect(rtf, &QAction::triggered, this, [this] { actCopyInterlinearRTFExecute(); });
    exportMenu->addAction(png);
    exportMenu->addAction(rtf);
    // The export/import form on its page 0..3.
    const char* const formPages[][2] = {{"actExportInt", "Interlinear WordList or Text"},
                                        {"actExportTrn", "Translations or Notes"},
                                        {"actExportSR", "Search results"},
                                        {"actImport", "Import"}};
    exportMenu->addSeparator();
    // The row number is the page number, so the table's order must follow the form's pages. Each
    // action captures its own copy of page, and the form is looked up only on the click.
    for (int page = 0; page < 4; ++page) {
        QAction* a = MakeAction(formPages[page][0], QString::fromUtf8(formPages[page][1]));
        connect(a, &QAction::triggered, this, [page] {
            if (FrmExImport) FrmExImport->ShowPage(page);
        });
        exportMenu->addAction(a);
    }
    // Joins the menu with the concordant view, which hands over its grid.
    MakeAction("act_ExportCVAsPNG", QStringLiteral("Concordant View as .PNG image"));
}

} // namespace vlk
