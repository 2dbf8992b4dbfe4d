// The tests, timings, checks and exports of the maintenance form: they read
// the text and its lines and write reports, never a word list.
#include "tools/ufExtraFunctions.h"

#include "editing/ufLogView.h"
#include "platform/core/Cp1252.h"
#include "platform/core/Files.h"
#include "platform/qt/Canvas.h"
#include "render/CIntLinWin.h"
#include "render/UTxtBox.h"
#include "render/UViewHost.h"
#include "render/cRenderTxt.h"
#include "search/CCView.h"
#include "search/CSrchResults.h"
#include "search/engine/CSearchStr.h"
#include "search/engine/cSearch.h"
#include "store/CBookRef.h"
#include "store/UVerseRef.h"
#include "store/cCalcPos.h"
#include "store/cIntLin.h"
#include "store/cTxtData.h"
#include "store/cTxtLink.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace vlk {

namespace {

constexpr const char* kCrLf = "\r\n";

// Every tool that needs the main text fetches it here: without a store, or with StreamLast below
// 1, this throws, so a caller can use the reference without a null test and can rely on positions
// 1 to StreamLast holding something.
TintLin& Text() {
    if (!IntLin || IntLin->StreamLast < 1) throw std::runtime_error("no text loaded");
    return *IntLin;
}

// The number in an edit box; a text that is none ends the tool.
std::int32_t NumberIn(const QLineEdit* e) {
    bool ok = false;
    // Blanks around the number are allowed; an empty box, stray letters or a value too large for
    // int makes toInt clear ok. The message quotes the text as typed, untrimmed.
    const int n = e->text().trimmed().toInt(&ok);
    if (!ok) throw std::runtime_error("'" + e->text().toStdString() + "' is not a valid integer value");
    return n;
}

// The report replaces the file in one step; a failed write leaves the old one.
void WriteReport(const std::string& path, const std::string& bytes) {
    if (!AtomicWriteFile(path, bytes)) throw std::runtime_error("cannot write " + path);
}

// The four characters with a meaning in HTML become entities before anything reaches the page. A
// "<" that CViewCellHtml leaves in the text because no ">" follows is therefore shown and not read
// as a tag.
std::string Utf8Escaped(std::u16string_view s) {
    std::string out;
    for (char16_t c : s) {
        switch (c) {
        case u'&': out += "&amp;"; break;
        case u'<': out += "&lt;"; break;
        case u'>': out += "&gt;"; break;
        case u'"': out += "&quot;"; break;
        default: out += Utf16ToUtf8(std::u16string_view(&c, 1));
        }
    }
    return out;
}

} // namespace

// Walks the converted text once: characters collect in run, and each tag first flushes the run
// escaped, then adds its own HTML. Tag "s" becomes sup; b, i and u stay; other tags vanish while
// the text between them remains. "a<s>1</s>&" gives "a<sup>1</sup>&amp;". A negative line means
// that the text belongs to no line and gets the plain Windows-1252 conversion.
std::string CViewCellHtml(const std::string& text, int line) {
    // The conversion keeps the tags as they are.
    const std::u16string shown = line >= 0 ? ShownLineText(line, text) : Cp1252ToUtf16(text);
    std::string out;
    std::u16string run;
    auto flush = [&] {
        out += Utf8Escaped(run);
        run.clear();
    };
    std::size_t i = 0;
    while (i < shown.size()) {
        // A "<" counts as a tag only when a ">" follows somewhere; otherwise close is npos and the
        // character joins the run, so "a<b" comes out as "a&lt;b".
        const std::size_t close = shown[i] == u'<' ? shown.find(u'>', i) : std::u16string::npos;
        if (close == std::u16string::npos) {
            run += shown[i];
            ++i;
            continue;
        }
        // The text before the tag has to go out first, else the tag would stand in front of it.
        flush();
        std::string tag;
        // Characters past ASCII turn into "?", so a tag that holds one matches none of the known
        // names and is dropped.
        for (std::size_t j = i + 1; j < close; ++j) tag += static_cast<char>(shown[j] < 0x80 ? shown[j] : u'?');
        tag = ToLowerAscii(tag);
        const bool end = !tag.empty() && tag[0] == '/';
        // With the slash removed, one comparison serves both the opening and the closing form; end
        // remembers which it was.
        if (end) tag.erase(0, 1);
        if (tag == "s") out += end ? "</sup>" : "<sup>";
        else if (tag == "b" || tag == "i" || tag == "u") out += std::string(end ? "</" : "<") + tag + ">";
        i = close + 1;
    }
    // Text behind the last tag, or a text without tags, is still waiting in run.
    flush();
    return out;
}

// Titles and cells go in as they are, so the caller must pass finished HTML, as CViewCellHtml
// delivers it. Rows are not padded either: a short row would shift nothing but would leave its
// last columns out.
std::string GridHtml(const std::vector<std::string>& titles, const std::vector<std::vector<std::string>>& rows) {
    std::string h = "<html><head><meta charset=\"utf-8\"><title>text.doc</title></head><body>\r\n<table border=\"1\">\r\n<tr>";
    for (const std::string& t : titles) h += "<th>" + t + "</th>";
    h += "</tr>\r\n";
    for (const auto& r : rows) {
        h += "<tr>";
        for (const std::string& c : r) h += "<td>" + c + "</td>";
        h += "</tr>\r\n";
    }
    return h + "</table>\r\n</body></html>\r\n";
}

void AddFormTools(TfrmExtraFunctions& f) {
    // The callbacks run long after this function has returned, so each one holds its own copy of
    // this plain pointer. The form must therefore still exist whenever one of them is called.
    TfrmExtraFunctions* p = &f;
    f.AddTool("Main", "Search Non Edited Fields", [p] { p->SearchNonEditedFields(); });
    f.AddTool("Misc", "Make Textfile BKCR", [p] { p->MakeTextfileBKCR(); });
    f.AddTool("Misc", "Restore Text with Log file", [p] { p->RestoreTextWithLogFile(); });
    f.AddTool("Misc", "Save Register to Default IniFile", [p] { p->SaveRegisterToDefaultIniFile(); });
    f.AddTool("Misc", "Check double words GNT_M", [p] { p->CheckDoubleWordsGntM(); });
    f.AddTool("Misc", "Export Verses", [p] { p->ExportVerses(); });
    f.AddTool("Misc", "Timing Search", [p] { p->TimingSearch(); });
    f.AddTool("Misc", "Timing GntTxt via WL search", [p] { p->TimingGntTxtViaWLSearch(); });
    f.AddButton("CV export xls", [p] { p->CVExportXls(); });
    f.AddButton("TxtBox_test", [p] { p->TxtBoxTest(); });
    f.AddButton("Get BCV from pos", [p] { p->GetBCVFromPos(); });
    f.AddButton("test txtdata", [p] { p->TestTxtData(); });
    f.AddButton("Next Verse", [p] { p->NextVerse(); });
    f.AddButton("Test WLR", [p] { p->TestWLR(); });
    f.AddButton("Show GSdata", [p] { p->ShowGSdata(); });
    f.AddButton("Button19", [p] { p->Button19Click(); });
}

void TfrmExtraFunctions::SearchNonEditedFields() {
    TintLin& t = Text();
    if (!SearchEngine) return;
    if (t.Lines.Count() < 2) {
        Log("no line 1");
        return;
    }
    TSearch& e = *SearchEngine;
    struct ModeOff {
        TSearch& e;
        // The destructor resets the flag on a normal return and on an exception alike; if it
        // stayed set, the next ordinary search would run in this mode too.
        ~ModeOff() { e.FindNonEdited = false; }
    } off{e};
    // The engine is given a pointer to the query below and keeps it after this method ends. That
    // is why the query is a member and not a local, and why it is reset to a fresh state first.
    tSrchQuery& q = NonEditedQuery;
    q = tSrchQuery();
    q.QueryOptionBlock.Mode = 1;
    q.QueryOptionBlock.TextNo = 0;
    q.QueryOptionBlock.QueryOrigin = 6;
    q.QueryOptionBlock.FirstLine = 1;
    // References and positions describe the same range, 1 to StreamLast, once as verses and once
    // as stream positions; a change to one pair needs the same change to the other.
    q.StartRef = PosToRef(0, 1);
    q.EndRef = PosToRef(0, t.StreamLast);
    q.StartPos = 1;
    q.EndPos = t.StreamLast;
    e.Query = &q;
    e.SelectedLists.ListCount = 0;
    e.SelectedLists.ClearLineFlags();
    e.SelectedLists.LineFlags[1] = true;
    e.FindNonEdited = true;
    if (SearchResultsPanel) {
        // The panel takes the option block before the search starts and its verse list after
        // RunSearch, when the hits exist.
        SearchResultsPanel->QueryOptionBlock = q.QueryOptionBlock;
        SearchResultsPanel->Flash(true);
    }
    SetPanelMode(0, 6);
    e.RunSearch(q, e.SelectedLists, false);
    if (SearchResultsPanel) SearchResultsPanel->FillVerseList();
    Log("HitCount:" + std::to_string(e.HitCount));
}

// Titles come from the line shown in each column, rows from grid row 1 on; row 0 is left out. The
// result is one HTML table, whatever the ending of the file name says.
void TfrmExtraFunctions::CVExportXls() {
    if (!ConcordantView) {
        Log("no concordant view");
        return;
    }
    // From a copy of the cells: the grid keeps its tags as they are.
    const TCView& v = *ConcordantView;
    const int columns = v.Model ? v.Model->columnCount() : kViewColumns;
    // The value -1 marks a column that shows no loaded line: its title stays empty and its cells
    // get the plain conversion in CViewCellHtml.
    std::vector<int> lines(static_cast<std::size_t>(columns), -1);
    std::vector<std::string> titles;
    for (int c = 0; c < columns; ++c) {
        // The model may have more columns than ColumnLine has entries; the extra ones are treated
        // as showing no line instead of reading past kViewColumns.
        const std::int32_t L = c < kViewColumns ? v.ColumnLine[static_cast<std::size_t>(c)] : -1;
        if (IntLin && L >= 0 && L < IntLin->Lines.Count()) {
            lines[static_cast<std::size_t>(c)] = L;
            titles.push_back(CViewCellHtml(TCView::LineName(L), -1));
        } else {
            titles.emplace_back();
        }
    }
    std::vector<std::vector<std::string>> rows;
    for (int r = 1; r < v.GridRowCount(); ++r) {
        std::vector<std::string> row;
        for (int c = 0; c < columns; ++c) {
            const TCViewCell* cell = v.Cell(r, c);
            // A missing cell still adds an empty string, which keeps the later cells of the row
            // under their own titles.
            row.push_back(cell ? CViewCellHtml(cell->Text, lines[static_cast<std::size_t>(c)]) : std::string());
        }
        rows.push_back(std::move(row));
    }
    const std::string path = ProgramFolder() + "text.doc";
    WriteReport(path, GridHtml(titles, rows));
    Log(path);
}

// Draws four copies of a tagged sample into Image through the shared text box and then shows the
// image on the form.
void TfrmExtraFunctions::TxtBoxTest() {
    if (!TxtBox || !RenderTxt) return;
    std::string text;
    for (int i = 0; i < 4; ++i) text += (i ? " " : "") + std::string("This is a test <b>1234</b> <i>sdfk</i>");
    {
        QPainter painter(&Image);
        gfx::Canvas canvas(&painter);
        Ttxtbox& b = *TxtBox;
        // Remembered before the draw and put back by Back. That object is declared after painter
        // and canvas, so it is destroyed before them and detaches both users while the canvas
        // still exists.
        gfx::Canvas* const oldCanvas = RenderTxt->canvas;
        b.TbText = text;
        b.TbLeft = 10;
        b.TbTop = 10;
        b.TbRight = 20;
        b.TbBottom = 350;
        b.TbCanvas = &canvas;
        struct Back {
            Ttxtbox& b;
            gfx::Canvas* old;
            ~Back() {
                // The renderer and the box must not keep this painter.
                b.TbCanvas = nullptr;
                RenderTxt->canvas = old;
            }
        } back{b, oldCanvas};
        b.Draw(true, false);
    }
    // Placed after the block on purpose: the painter has to be finished with Image before the
    // image is turned into a pixmap.
    Image1->setPixmap(QPixmap::fromImage(Image));
}

// The verse number comes from the text's own search for the verse start, while book and chapter
// come from CalcPos[0] once it is set to the position. Positions outside 1 to StreamLast are
// refused before either is asked.
void TfrmExtraFunctions::GetBCVFromPos() {
    TintLin& t = Text();
    std::int32_t pos = NumberIn(Edit4);
    if (pos < 1 || pos > t.StreamLast) {
        Log("beyond the text (last " + std::to_string(t.StreamLast) + ")");
        return;
    }
    TVerseRef ref;
    t.VerseStartBefore(pos, ref);
    if (!CalcPos[0]) return;
    CalcPos[0]->SetPosition(pos);
    Log(CalcPos[0]->Bks() + " " + std::to_string(CalcPos[0]->Chapter()) + ":" + std::to_string(ref.Verse));
}

// Opens one fixed translation file and seeks ROM 1:32. The object is built locally and moved into
// TxtData at both exits, where NextVerse picks it up.
void TfrmExtraFunctions::TestTxtData() {
    auto d = std::make_unique<TtxtData>();
    d->Dir = ProgramFolder() + "translations/";
    d->FileName = "CLV.trn";
    if (!d->Open()) {
        // A failed open also replaces TxtData. After the move d is empty, so the log line below
        // has to read the path from TxtData.
        TxtData = std::move(d);
        Log("file not found: " + TxtData->Dir + TxtData->FileName);
        return;
    }
    d->Load();
    // The key must be set before SeekRecord, which takes no argument and so has nothing else to
    // look for.
    d->Key = {"ROM", "1", "32"};
    d->SeekRecord();
    TxtData = std::move(d);
}

// Works on the object in TxtData, which TestTxtData puts there; while there is none the click does
// nothing. The key is logged before the step and the record text after it, and at the end of the
// file the text is left out.
void TfrmExtraFunctions::NextVerse() {
    if (!TxtData) return;
    TtxtData& d = *TxtData;
    Log(d.Key.Book + " " + d.Key.Chapter + ":" + d.Key.Verse);
    if (d.NextRecord()) Log(d.RecordText);
}

void TfrmExtraFunctions::TestWLR() {
    TintLin& t = Text();
    const std::int32_t n = NumberIn(Edit5);
    const std::int32_t count = t.Lines.Line(0).EntryCount;
    // Entry numbers start at 0, so the highest one allowed is count - 1: with 50 entries, 49 is
    // read and 50 is refused.
    if (n < 0 || n >= count) {
        Log("beyond the text (last " + std::to_string(count - 1) + ")");
        return;
    }
    Twlistrec r;
    t.GetEntry(0, n, r);
    Log(r.text);
}

void TfrmExtraFunctions::ShowGSdata() {
    TintLin& t = Text();
    // Both ends are included, which makes 21 values; a shorter text ends the listing with a
    // message at the first position past StreamLast.
    for (std::int32_t p = 34191; p <= 34211; ++p) {
        if (p > t.StreamLast) {
            Log("beyond the text (last " + std::to_string(t.StreamLast) + ")");
            return;
        }
        Log(std::to_string(t.Stream.at(static_cast<std::size_t>(p))));
    }
}

void TfrmExtraFunctions::Button19Click() {
    TintLin& t = Text();
    if (t.Lines.Count() < 2) {
        Log("no line 1");
        return;
    }
    Log("begin");
    {
        // A word the view options hide is still a use.
        TEveryWordShown all;
        t.CountEntryUse(1);
    }
    Log("end");
    // The used part of the list only: past the count lie no entries.
    const std::int32_t n = std::min<std::int32_t>(t.Lines.Line(1).EntryCount, static_cast<std::int32_t>(t.UseCounts.size()));
    for (std::int32_t i = 0; i < n; ++i) {
        if (t.UseCounts[static_cast<std::size_t>(i)] != 0) continue;
        Twlistrec r;
        t.GetEntry(1, i, r);
        Log(std::to_string(i) + r.text);
    }
}

void TfrmExtraFunctions::RestoreTextWithLogFile() {
    if (!frmLogView) return;
    // SelectedLineNames is a callback that may not be set; an empty list of names is passed then.
    // The names have to be loaded before ComboBox1CloseUp, which is called here by hand.
    frmLogView->LoadLogNames(SelectedLineNames ? SelectedLineNames() : std::vector<std::string>{});
    frmLogView->ComboBox1CloseUp();
    frmLogView->show();
    frmLogView->raise();
}

void TfrmExtraFunctions::SaveRegisterToDefaultIniFile() {
    Log(ViewHost->SaveSettingsToFactoryFiles() ? "saved" : "not saved");
}

void TfrmExtraFunctions::TimingSearch() {
    QElapsedTimer clock;
    // The clock starts before the file is read, so the time logged at the end covers the reading,
    // the matching and the log lines of the hits.
    clock.start();
    Log("begin");
    const std::string path = ProgramFolder() + "TimingSearch.txt";
    std::string subject;
    if (!ReadWholeFile(path, subject)) {
        Log("file not found: " + path);
        return;
    }
    TSearchStr m;
    m.CurLine = 0;
    m.Mode = 0;
    m.Pattern = "*th*on#ae";
    // Mode and pattern have to be set before Prepare, which works from them.
    m.Prepare();
    m.Subject = subject;
    const auto last = static_cast<std::int32_t>(subject.size());
    // Match positions are 1-based, which is why e.Start - 1 is used for substr below; the scan
    // starts at the second byte and each round continues behind the hit just logged.
    std::int32_t start = 2;
    std::int32_t hits = 0;
    while (start <= last) {
        // The counts are cleared for each call, so that MatchCount - 1 below points at a match of
        // this round and not at an old one.
        m.ClearMatchCounts();
        m.MatchCount = 0;
        if (!m.MatchTerm(0, start, false, last) || m.MatchCount < 1) break;
        const TMatchEntry& e = m.Matches[static_cast<std::size_t>(m.MatchCount - 1)];
        Log("pos:" + std::to_string(e.Start) + "-" + std::to_string(e.End) + "  " +
            subject.substr(static_cast<std::size_t>(e.Start - 1), static_cast<std::size_t>(std::max(0, e.End - e.Start + 1))));
        ++hits;
        // At least one byte on, so an empty match cannot hold the loop.
        start = std::max(e.End + 1, start + 1);
    }
    Log("HitCount:" + std::to_string(hits));
    Log("end");
    Log(std::to_string(clock.elapsed()));
}

void TfrmExtraFunctions::TimingGntTxtViaWLSearch() {
    TintLin& t = Text();
    QElapsedTimer clock;
    clock.start();
    Log("begin");
    if (t.Lines.Count() < 2 || !SearchEngine) {
        Log("no line 1");
        return;
    }
    TSearchStr m;
    m.CurLine = 1;
    m.Mode = 0;
    m.Pattern = "b";
    m.Prepare();
    TSearch& e = *SearchEngine;
    // The hit map must have its size before SetHitBit is called for the first time in the pass.
    e.ResizeHitMap(true);
    e.LastTextNo = 0;
    std::int32_t hits = 0;
    const std::vector<std::uint8_t>& choices = t.Choices[1];
    StreamPass(
        [&](const TStreamWord& w) {
            const std::int32_t k = static_cast<std::size_t>(w.Pos) < choices.size() ? choices[static_cast<std::size_t>(w.Pos)] : NoChoice;
            if (m.MatchText(t.GetSublinearText(1, w.Code, k))) {
                e.SetHitBit(w.Pos);
                ++hits;
            }
        },
        &ToolRef);
    Log("HitCount:" + std::to_string(hits));
    Log("end");
    Log(std::to_string(clock.elapsed()));
    // Comes after the elapsed time has been logged, so the repaint is not part of the measurement.
    ViewHost->UpdateMainWindow();
}

void TfrmExtraFunctions::CheckDoubleWordsGntM() {
    // Called just for its check: without a loaded text it throws before anything is logged or
    // written.
    Text();
    Log("begin");
    const std::string path = ProgramFolder() + "chk_double_words_gnt_m.txt";
    std::string report;
    std::int32_t lastCode = -1, lastVariant = -1;
    StreamPass(
        [&](const TStreamWord& w) {
            // A word is reported when it has the same code as the word before it but another
            // variant: code 7 in variant 1 followed by code 7 in variant 2 is a double, code 7
            // twice in the same variant is not. The pair may lie across a verse border, since the
            // last values are not reset there.
            if (w.Code == lastCode && w.Variant != lastVariant)
                report += "double @ " + w.Ref.BookAbbrev.str() + " " + Fmt3(w.Ref.Chapter) + ":" + Fmt3(w.Ref.Verse) +
                          "." + Fmt3(w.Index) + "\t\t\t" + kCrLf;
            lastCode = w.Code;
            lastVariant = w.Variant;
        },
        &ToolRef);
    WriteReport(path, report);
    Log(path);
    Log("end");
}

void TfrmExtraFunctions::ExportVerses() {
    // The first file of the text link set is used; a missing set, or one without files, ends in
    // the same message as a file that does not open.
    TtxtData* d = TextLinkSet && TextLinkSet->FileCount > 0 ? TextLinkSet->OpenTextData(0) : nullptr;
    if (!d) {
        Log("no text link");
        return;
    }
    Tindexpos& ix = d->Index;
    // Puts the index back to its start, so that the export does not begin where an earlier user of
    // the same index stopped.
    ix.Reset();
    const auto verses = static_cast<std::int32_t>(ix.Verses().Items.size());
    std::string out;
    // Every verse item, the last one included.
    for (std::int32_t n = 0; n < verses; ++n) {
        std::string book = BookRef ? BookRef->BookName(ix.CurKey.Book) : ix.CurKey.Book;
        // Blanks in the name become "_", so a reference stays one word: book "1 John", chapter 1,
        // verse 2 is written as "1_John_1:2". Without BookRef the book code is used as the name.
        std::replace(book.begin(), book.end(), ' ', '_');
        out += book + "_" + ix.CurKey.Chapter + ":" + ix.CurKey.Verse + kCrLf;
        // A second way out: should Next fail before the counted number of items is reached, the
        // same verse is not written again.
        if (!ix.Next()) break;
    }
    const std::string path = ProgramFolder() + "verseexport.txt";
    WriteReport(path, out);
    Log(path);
}

// Steps through the text verse by verse from GEN 1:1 and writes book, chapter and verse separated
// by TABs. It moves the program's own current place as it goes, so CurrentPos, CurrentRef and
// ToolRef end at the last verse reached.
void TfrmExtraFunctions::MakeTextfileBKCR() {
    TintLin& t = Text();
    if (TxtDrw) TxtDrw->ResetLayout();
    CurrentRef.BookCode = "GEN";
    CurrentRef.Chapter = 1;
    CurrentRef.Verse = 1;
    if (TIntLinWin* w = ViewHost->InterlinearWindow()) w->PassageRef = CurrentRef;
    std::int32_t pos = RefToPos(0, CurrentRef);
    CurrentPos = pos;
    std::string out;
    for (;;) {
        char part = ' ';
        std::int16_t verse = 0;
        // Part and verse are filled by the call but not needed here; the reference is taken from
        // the new position instead.
        const std::int32_t next = t.StepVerses(pos, 1, false, part, verse);
        // At the end the unclamped step stays on the last marker.
        if (next <= pos) break;
        pos = next;
        CurrentPos = pos;
        CurrentRef = PosToRef(0, pos);
        ToolRef = ToolRefText(CurrentRef);
        out += CurrentRef.BookAbbrev.str() + "\t" + std::to_string(CurrentRef.Chapter) + "\t" +
               std::to_string(CurrentRef.Verse) + kCrLf;
        if (pos >= t.StreamLast) break;
    }
    const std::string path = ProgramFolder() + "bkcr.txt";
    WriteReport(path, out);
    Log(path);
    Log("end");
}

} // namespace vlk
