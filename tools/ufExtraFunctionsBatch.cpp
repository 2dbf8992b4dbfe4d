// The batch frame and the stream pass of the maintenance tools.
#include "tools/ufExtraFunctions.h"

#include "platform/core/Checked.h"
#include "platform/core/Files.h"
#include "platform/core/Notifier.h"
#include "render/CIntLinWin.h"
#include "render/UViewHost.h"
#include "render/cShared.h"
#include "store/UEditServices.h"
#include "store/UVerseRef.h"
#include "store/cGndStream.h"
#include "store/cIntLin.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <exception>
#include <stdexcept>

namespace vlk {

namespace {

// The view options come back on every way out, and the window shows the
// text with them again.
class OptionsBack {
public:
    // The copy of the options is taken here, so the object has to be built before ShowEveryWord
    // changes them.
    OptionsBack(TintLin& t, TIntLinWin* w) : t_(t), w_(w), saved_(t.Options) {}
    ~OptionsBack() {
        // The options go first, or the redraw would still show every variant.
        t_.Options = saved_;
        if (w_) {
            try {
                w_->Refresh(2);
            } catch (...) {
                // The redraw is a courtesy; the walk's result stands.
            }
        }
    }
    OptionsBack(const OptionsBack&) = delete;
    OptionsBack& operator=(const OptionsBack&) = delete;

private:
    TintLin& t_;
    TIntLinWin* w_;
    TViewOptions saved_;
};

} // namespace

// Every word gets a cell, and every word comes out of the stream cursor: no
// variant, category or sign hidden. The walks must see each word once.
void ShowEveryWord(TViewOptions& o) {
    o.toggles = true;
    o.TxtCmsShow = true;
    for (bool& v : o.variantBool) v = true;
}

// The store found here is kept, so the destructor restores that same store even if IntLin has
// changed since. With no store, both ends do nothing.
TEveryWordShown::TEveryWordShown() : store_(IntLin) {
    if (!store_) return;
    saved_ = store_->Options;
    ShowEveryWord(store_->Options);
}

TEveryWordShown::~TEveryWordShown() {
    if (store_) store_->Options = saved_;
}

TBatchFrame::TBatchFrame(TToolLog log) : log_(std::move(log)) {
    // Calling an empty std::function throws, so a missing log is replaced by one that does nothing
    // and the rest of the class can log without asking.
    if (!log_) log_ = [](const std::string&) {};
}

bool TBatchFrame::LineIs(int L, std::string_view name, bool anyCase) {
    if (!IntLin || L < 1 || L >= IntLin->Lines.Count()) return false;
    const std::string& f = IntLin->Lines.Line(L).FileName;
    return anyCase ? EqualsNoCase(f, name) : f == name;
}

// Usable only inside a page callback: WalkFrom sets cellCount_ to 0 before each layout and after
// its loop, so a call from elsewhere throws. The reference points into the shared layout, which
// the next page fills anew.
const TLayoutCell& TBatchFrame::Cell(int i) const {
    if (i < 0 || i >= cellCount_) throw RangeError("cell " + std::to_string(i) + " outside the verse");
    return LayoutCells[0][i];
}

bool TBatchFrame::Write(int L, const TLayoutCell& c, const std::string& text) {
    if (!IntLin || L < 1 || L >= IntLin->Lines.Count()) throw RangeError("line " + std::to_string(L) + " not loaded");
    // The line is noted before the outcome is known, so SaveWritten also takes a line whose
    // renderings were all refused.
    written_.insert(L);
    // While the settings dialog is open nothing is written, and this is neither counted nor logged
    // as a refusal.
    if (ViewHost->SettingsDialogShown()) return false;
    const std::int32_t choice = c.Choice.at(static_cast<std::size_t>(L));
    // SetCurrentRendering is given only the text. The place is set beforehand in these shared
    // fields and in EditTarget, so they must all describe the same cell and line.
    Shared.EditWordPos = c.WordPos;
    Shared.EditLine = L;
    Shared.EditWordCode = c.Code;
    Shared.EditChoice = choice;
    EditTarget = {c.WordPos, L, c.Code, choice};
    if (IntLin->SetCurrentRendering(text)) return true;
    ++refused_;
    // The word number counts from 0 after the verse marker: marker 100 and word 101 give 0, as
    // TStreamWord's Index does.
    log_("refused at " + ToolRefText(ref_) + "." + std::to_string(c.WordPos - markerPos_ - 1) + ": " + text);
    return false;
}

bool TBatchFrame::SaveWritten() {
    // Every file the walk saves is asked first: one that may not be replaced
    // keeps all of them as they were, instead of some lines saved and others not.
    for (int L : written_) {
        if (const std::string refused = IntLin->RefusedLineFile(L); !refused.empty()) {
            GetNotifier().MessageBox("The " + RefusedText(refused) + "; nothing was saved.", "Error", MsgKind::Error);
            return false;
        }
    }
    bool ok = true;
    // A failure does not end this loop: the remaining lines are still saved, and the result is
    // false. With nothing written the result is true.
    for (int L : written_) {
        if (const std::string failed = IntLin->SaveLineFiles(L); !failed.empty()) {
            GetNotifier().MessageBox(NotSavedText("The renderings", failed), "Error", MsgKind::Error);
            ok = false;
        }
    }
    return ok;
}

bool TBatchFrame::Walk(const std::string& bookCode, const std::function<void(TBatchFrame&)>& page) {
    TVerseRef from = CurrentRef;
    from.BookCode = bookCode;
    from.Chapter = 1;
    from.Verse = 1;
    return WalkFrom(from, 0, page);
}

// Lays out one verse at a time with its marker in cell 0, hands its cells to the callback and
// steps to the next marker. True means that the end was reached or the callback asked to stop, and
// that the saves succeeded. A positive startPos decides where the walk begins instead of the
// reference.
bool TBatchFrame::WalkFrom(const TVerseRef& from, std::int32_t startPos,
                           const std::function<void(TBatchFrame&)>& page) {
    pages_ = 0;
    refused_ = 0;
    stop_ = false;
    written_.clear();
    cellCount_ = 0;
    TIntLinWin* w = ViewHost->InterlinearWindow();
    if (!IntLin || !TxtDrw || !w || IntLin->StreamLast < 1) {
        log_("no text to walk");
        return false;
    }
    TintLin& t = *IntLin;
    bool reachedEnd = false;
    {
        // The walk and its saves under the text folder's lock, on the files as
        // other running copies left them.
        TTextFolderLock folder(t);
        // These objects go in reverse order: the options come back and the window is redrawn
        // inside the batch scope, and the folder lock is released last.
        TBatchScope batch;
        OptionsBack options(t, w);
        ShowEveryWord(t.Options);
        try {
            TxtDrw->ResetLayout();
            CurrentRef = from;
            w->PassageRef = CurrentRef;
            std::int32_t start = startPos > 0 ? startPos : RefToPos(0, CurrentRef);
            ref_ = PosToRef(0, start);
            for (;;) {
                markerPos_ = start;
                ref_ = PosToRef(0, start);
                cellCount_ = 0;
                CurrentPos = start;
                IntLinRefreshGate = 1;
                w->Refresh(2);
                // Painting and other pending events run here, while keyboard and mouse input
                // waits, so the user cannot move the view between the layout and the callback.
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                const std::int32_t last = LastCell[0];
                // If the layout does not begin with the wanted marker, its cells belong to some
                // other place. The throw ends the walk in the handler below.
                if (last < 1 || LayoutCells[0][0].Kind != ckVerseStart || LayoutCells[0][0].WordPos != start)
                    throw std::runtime_error("the page was not laid out");
                // With last at 9 and the next marker in cell 6, the verse is cells 0 to 5. With no
                // marker found next ends at 9, which is accepted only if the layout ran past the
                // end of the stream; otherwise the verse was cut off and is not handed out.
                int next = 1;
                while (next < last && LayoutCells[0][next].Kind != ckVerseStart) ++next;
                const bool textEnd = LayoutPos > t.StreamLast;
                if (next >= last && !textEnd) {
                    log_("verse does not fit the page: " + ToolRefText(ref_));
                    break;
                }
                cellCount_ = next;
                ++pages_;
                page(*this);
                if (stop_ || next >= last || LayoutCells[0][next].WordPos >= t.StreamLast) {
                    reachedEnd = true;
                    break;
                }
                char part = ' ';
                std::int16_t verse = 0;
                const std::int32_t after = t.StepVerses(start, 1, false, part, verse);
                // Unclamped stepping gives the last marker again at the end.
                if (after <= start) {
                    reachedEnd = true;
                    break;
                }
                start = after;
            }
        } catch (const std::exception& e) {
            log_("error at " + ToolRefText(ref_) + ": " + e.what());
            reachedEnd = false;
        }
        cellCount_ = 0;
        // Reached after an error too, so what earlier pages wrote is still saved although the walk
        // returns false.
        const bool saved = SaveWritten();
        if (!saved) reachedEnd = false;
    }
    if (refused_ > 0) log_("refused: " + std::to_string(refused_));
    return reachedEnd;
}

void StreamPass(const std::function<void(const TStreamWord&)>& word, std::string* where) {
    if (!IntLin || IntLin->StreamLast < 1) return;
    TintLin& t = *IntLin;
    // The options are changed in a copy, so the view keeps its own and nothing has to be restored.
    TViewOptions all = t.Options;
    ShowEveryWord(all);
    TGndStream g;
    g.OwnFile.clear();
    g.ExclusionLast = -1;
    g.ExclusionOn = false;
    g.StartPos = 1;
    g.EndPos = t.StreamLast;
    g.Reset(t.Stream, all);
    TStreamWord w;
    for (;;) {
        g.NextWord();
        // The cursor only raises this flag, so it is cleared here. The marker is handled before
        // the word, or the first word of a verse would carry the previous reference.
        if (g.VerseSeen) {
            g.VerseSeen = false;
            w.MarkerPos = g.MarkerPos;
            w.Ref.Verse = g.Verse;
            w.Ref.VersePart = g.VersePart;
            PosToRefNoVerse(0, w.MarkerPos, w.Ref);
            if (where) *where = ToolRefText(w.Ref);
        }
        if (g.Word != 0) {
            w.Pos = g.WordPos;
            w.Code = g.Word;
            w.Variant = g.Variant;
            w.Category = g.Category;
            w.Index = w.Pos - w.MarkerPos - 1;
            word(w);
        }
        // Tested after the word is passed on, so a word found by the step that reaches the end is
        // not lost.
        if (g.AtEnd) break;
    }
}

} // namespace vlk
