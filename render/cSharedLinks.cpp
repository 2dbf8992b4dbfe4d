// Text links in the views: the link under the pointer in either view becomes
// the current link of every translation line of the interlinear window, whose
// word painter then marks its words; clicks with link editing on build links
// and the Delete key removes their entries.
//
// A line's link object is the one of its translation; two lines of the same
// translation share it, and every loop below visits each object once, so that
// an edit is never applied twice to one object.
#include "render/CIntLinWin.h"
#include "render/UTxtDrw.h"
#include "render/cRenderTxt.h"
#include "render/cShared.h"
#include "render/cTrnNote.h"
#include "platform/core/Notifier.h"
#include "store/UVerseRef.h"
#include "store/cIntLin.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <vector>

namespace vlk {

namespace {

TLinkEditorView noEditor;

// Line numbers run from 1 to this bound, the second bound of TrnNotes; raising it alone would let
// ColumnOf pass numbers the array does not have.
constexpr int kMaxLines = 10;
// A cross-verse marker names a verse up to this many verses away.
constexpr int kMaxVerseOffset = 9;

// The hook's answer is clamped, so a loop from 1 to LineCount() stays inside TrnNotes: an answer
// of 12 gives 10, a negative one or an empty hook gives 0 and the loops do nothing.
int LineCount() {
    return Shared.Hooks.InterlinearLineCount ? std::clamp(Shared.Hooks.InterlinearLineCount(), 0, kMaxLines) : 0;
}

// Callers pass PointerWindow as the group, so values without columns, such as 0 or 4, do arrive
// here and must give nullptr.
TtrnNote* ColumnOf(int group, int line) {
    if (group < 1 || group > 3 || line < 1 || line > kMaxLines) return nullptr;
    return &TrnNotes[group][line];
}

// The text-data verse of cell `cell` of a column; -1 when the column has no such cell.
std::int32_t CellLinkVerse(const TtrnNote* column, std::int32_t cell) {
    // Cells count from 1. The result can be -1 for an existing cell too, because Paint looks the
    // verse up only while link mode is on.
    if (!column || cell < 1 || cell > column->Cells.Count) return -1;
    return column->Cells.Item(cell).LinkVerse;
}

struct TLineLinks {
    int Line = 0;
    TTxtLink* Links = nullptr;
};

// The link objects of the lines, each once, with the first line showing it.
std::vector<TLineLinks> LineObjects() {
    std::vector<TLineLinks> out;
    for (int i = 1; i <= LineCount(); ++i) {
        TTxtLink* l = LinksOfLine(i);
        if (!l) continue;
        if (std::none_of(out.begin(), out.end(), [l](const TLineLinks& o) { return o.Links == l; })) out.push_back({i, l});
    }
    return out;
}

// Distance of a word from its verse start, subtracted in 64 bits so that the difference itself
// cannot overflow. A distance that does not fit 16 bits becomes -32768: 70000 - 20000 = 50000 is
// above 32767.
std::int16_t RelWord(std::int32_t wordPos, std::int32_t firstWord) {
    const std::int64_t rel = static_cast<std::int64_t>(wordPos) - firstWord;
    if (rel < std::numeric_limits<std::int16_t>::min() || rel > std::numeric_limits<std::int16_t>::max())
        return std::numeric_limits<std::int16_t>::min();
    return static_cast<std::int16_t>(rel);
}

// The verse item of a verse start of the render in a translation's text-data index.
std::int32_t MarkVerse(Tindexpos& index, const TLinkMark& m) {
    TVerseRef ref;
    // The verse travels by reference, not by number, since item numbers belong to one index only:
    // the mark's text fields become a TVerseRef, then this index's key, then its item. Fields that
    // do not parse give -1.
    if (!ParseRefFields(tbcvs{m.BookCode, m.ChapterText, m.VerseText}, ref)) return -1;
    return LocateTxtKey(index, RefToTxtKey(index, ref));
}

const TLayoutCell* WordCell(int plane, int cell) {
    if (plane < 0 || plane >= LayoutPlaneCount || cell < 0 || cell >= LayoutCellCount) return nullptr;
    const TLayoutCell& c = LayoutCells[plane][cell];
    return c.Kind == ckWord ? &c : nullptr;
}

// A negative Position means the mark holds no verse start, so callers get nullptr for it just as
// for an index out of range.
const TLinkMark* MarkOf(int plane, const TLayoutCell& c) {
    if (c.VerseIndex < 0 || c.VerseIndex >= LinkMarkCount) return nullptr;
    const TLinkMark& m = LinkMarks[plane][c.VerseIndex];
    return m.Position >= 0 ? &m : nullptr;
}

} // namespace

// ---------------------------------------------------------------- editor seam

TLinkEditorView* LinkEditorView = &noEditor;

TLinkEditorView::~TLinkEditorView() = default;
void TLinkEditorView::SetLabel(int, const std::string&) {}
void TLinkEditorView::ClearMemo() {}
void TLinkEditorView::AddMemoLine(const std::string&) {}
void TLinkEditorView::AddMessage(const std::string&) {}

void SetLinkEditorView(TLinkEditorView* view) { LinkEditorView = view ? view : &noEditor; }

// ---------------------------------------------------------------- lookups

TTxtLink* LinksOfSlot(int n) { return TextLinkSet ? TextLinkSet->LinksAt(n) : nullptr; }

// Columns of a kind other than 'T' have no link object, so loops over the lines must expect
// nullptr in between.
TTxtLink* LinksOfLine(int i) {
    const TtrnNote* column = ColumnOf(1, i);
    return column && column->Kind == 'T' ? LinksOfSlot(column->TrnNo) : nullptr;
}

TWordLink FindWordLink(TTxtLink& links, int plane, int cell) {
    TWordLink w;
    // Callers test this id to learn whether a marker was met, so it has to be set before the early
    // return as well.
    w.CrossWord.Id = 0;
    const TLayoutCell* c = WordCell(plane, cell);
    const TLinkMark* m = c ? MarkOf(plane, *c) : nullptr;
    if (!m || !links.Data) {
        w.Word.Id = kNoLinkId;
        return w;
    }
    TLinkInfo r;
    r.Verse = MarkVerse(links.Data->Index, *m);
    r.FirstWord = m->Position;
    std::int16_t e = links.FindIntWordRel(r, c->WordPos);
    if (IsMarkerId(e)) {
        w.Cross = r;
        w.CrossWord = {e, RelWord(c->WordPos, r.FirstWord)};
        // A marker id is the verse offset minus 100, as AddWordToLink stores it: -98 gives d = 2,
        // two verses on, and -101 gives d = -1, one verse back.
        const int d = e + 100;
        r.Verse += d;
        char part = ' ';
        std::int16_t verse = 0;
        // The verse start has to move along with Verse, because the second lookup and the relative
        // word position below are both taken from it.
        if (IntLin) r.FirstWord = IntLin->StepVerses(r.FirstWord, d, true, part, verse);
        e = links.FindIntWordRel(r, c->WordPos);
    }
    r.Id = e;
    w.Link = r;
    w.Word = {e, RelWord(c->WordPos, r.FirstWord)};
    return w;
}

// Goes from the slot's verse item to its key, then to a reference, then to the position in stream
// 0. An item outside the index or an unreadable key gives -1, which callers must not use as a
// position.
std::int32_t TShared::VerseFirstWord(int slot, std::int32_t v) const {
    TtxtData* data = TextLinkSet ? TextLinkSet->DataAt(slot) : nullptr;
    if (!data || v < 0 || v >= data->Index.Verses().Count()) return -1;
    TVerseRef ref;
    if (!ParseRefFields(TxtKeyAt(data->Index, v), ref)) return -1;
    return RefToPos(0, ref);
}

// Two translations number their links independently, so ids are matched through the original
// words. If link 3 of slot s covers words 2 and 5 and slot k links only word 5, the result is k's
// link of word 5. The current verse of slot k must be set beforehand, as LinkFromTranslation does
// for the lines.
std::int16_t TShared::MapLinkId(int s, int k, std::int16_t id) const {
    const TTxtLink* from = LinksOfSlot(s);
    const TTxtLink* to = LinksOfSlot(k);
    if (!from || !to || to->CurVerse.Verse < 0) return kNoLinkId;
    const std::int32_t v = from->RelVerse(from->CurVerse);
    if (v < 0) return kNoLinkId;
    // Entries of verse v lie from BStarts[v] up to, but not including, BStarts[v + 1], so the
    // table needs one start more than there are verses.
    const auto first = static_cast<std::size_t>(from->BStarts[static_cast<std::size_t>(v)]);
    const auto end = static_cast<std::size_t>(from->BStarts[static_cast<std::size_t>(v) + 1]);
    for (std::size_t i = first; i < end && i < from->BEntries.size(); ++i) {
        const TLinkWord& e = from->BEntries[i];
        if (e.Id != id) continue;
        const std::int16_t found = to->FindIntWord(to->CurVerse, e.Word);
        if (IsLinkId(found)) return found;
    }
    return kNoLinkId;
}

// Marks for the spans of one verse, which Paint hands to the formatter. The tests run in order of
// precedence: a link that is both being built and current is drawn as the one being built, and the
// remaining links show only while editing is on.
std::vector<TMarkedSpan> LinkSpanMarks(const TTxtLink& links, std::int32_t verse) {
    std::vector<TMarkedSpan> out;
    const std::int32_t v = links.RelVerse(TLinkInfo{kNoLinkId, verse, 0});
    if (v < 0) return out;
    const auto first = static_cast<std::size_t>(links.AStarts[static_cast<std::size_t>(v)]);
    const auto end = static_cast<std::size_t>(links.AStarts[static_cast<std::size_t>(v) + 1]);
    for (std::size_t i = first; i < end && i < links.AEntries.size(); ++i) {
        const TLinkSpan& e = links.AEntries[i];
        // Entries whose id is not a link id, and spans without length, have nothing to underline.
        if (!IsLinkId(e.Id) || e.Len < 1) continue;
        if (e.Id == links.NewLink.Id && verse == links.NewLink.Verse)
            out.push_back({e.Start, e.Len, BarH3, true});
        else if (e.Id == links.CurVerse.Id && verse == links.CurVerse.Verse)
            out.push_back({e.Start, e.Len, BarH1, true});
        else if (Shared.LinkEdit == 1)
            out.push_back({e.Start, e.Len, BarH2, false});
    }
    return out;
}

// ---------------------------------------------------------------- highlight

void TShared::SetLinkMode(int mode) {
    // Mode 2 sets both flags, mode 1 only LinkMode, and 0 or less clears both; editing is thus
    // never on without link mode.
    LinkMode = mode >= 1 ? 1 : 0;
    LinkEdit = mode >= 2 ? 1 : 0;
    if (TextLinkSet) {
        // The lambda reads LinkEditorView when a message arrives, so an editor installed after
        // this call still receives the messages.
        TextLinkSet->EditorMessage = [](const std::string& line) { LinkEditorView->AddMessage(line); };
        if (LinkMode)
            for (int i = 1; i <= kMaxLines; ++i) {
                // All ten columns are visited, not just the LineCount() ones in use.
                const TtrnNote& column = TrnNotes[1][i];
                if (column.Kind == 'T') TextLinkSet->OpenTextLinks(column.TrnNo);
            }
    }
    // The marks come and go, and the translation cells learn their link verses.
    // The word or span handled last is looked at again: pointing at it next
    // shows its link in the new mode, though the pointer found it before.
    LinkCell = -1;
    LinkWindow = -1;
    // Without this RepaintLinkedViews would return at once and the old marks would stay on the
    // screen.
    LinkChanged = 1;
    RepaintLinkedViews();
}

// A word takes precedence over a translation cell when both flags are set. The repaint at the end
// costs nothing if none of the three branches raised LinkChanged.
void TShared::UpdateLinkHighlight() {
    if (OverWord) LinkFromInterlinear();
    else if (OverTrnCell) LinkFromTranslation();
    else ClearLinkHighlight();
    RepaintLinkedViews();
}

void TShared::RepaintLinkedViews() {
    if (LinkChanged < 1) return;
    if (Hooks.RefreshInterlinear) Hooks.RefreshInterlinear();
    if (Hooks.PaintTranslations) Hooks.PaintTranslations();
    // Cleared after both hooks have run, so a change flagged during the refresh is dropped and
    // does not cause another round.
    LinkChanged = 0;
}

void TShared::ClearLinkHighlight() {
    if (!TextLinkSet) return;
    for (int k = 0; k < TextLinkSet->FileCount; ++k) {
        TTxtLink* l = TextLinkSet->LinksAt(k);
        // Nothing shown: no repaint. The link being built stays until it is
        // ended; the pointer crosses unlinked text on its way from a span to
        // the words.
        if (!l || (LinkWindow < 0 && !IsLinkId(l->CurVerse.Id))) continue;
        l->CurVerse.Id = kNoLinkId;
        // From the second object on LinkWindow is already -1, so those are touched only while they
        // still hold a link id.
        LinkWindow = -1;
        LinkChanged = 1;
    }
}

// Finds the span under the pointer in steps that depend on each other: the verse of the lines'
// link objects, the character under the pointer, the span's link, and last the matching links of
// the other translations. A step that finds nothing clears the highlight and ends the search.
void TShared::LinkFromTranslation() {
    const int g = PointerWindow;
    TtrnNote* pointed = ColumnOf(g, TrnLine);
    if (!pointed) {
        ClearLinkHighlight();
        return;
    }
    for (int i = 1; i <= LineCount(); ++i) {
        // Neither column can be null here: LineCount() keeps i within 1..10, and a non-null
        // pointed column has already proved the group valid.
        const TtrnNote* own = ColumnOf(1, i);
        const TtrnNote* there = ColumnOf(g, i);
        if (own->Kind != 'T' || there->Kind != 'T' || own->TrnNo != there->TrnNo) continue;
        // PropagateLink looks in the current verse of the other objects, so these verses must be
        // in place before it runs.
        if (TTxtLink* l = LinksOfSlot(own->TrnNo)) l->CurVerse.Verse = CellLinkVerse(there, TrnCell);
    }
    const int t = pointed->TrnNo;
    TTxtLink* l = pointed->Kind == 'T' ? LinksOfSlot(t) : nullptr;
    if (!l) {
        ClearLinkHighlight();
        return;
    }
    // The translation under the pointer need not be a line of the interlinear window.
    l->CurVerse.Verse = CellLinkVerse(pointed, TrnCell);
    LinkEditorView->SetLabel(1, std::to_string(TrnLine));
    LinkEditorView->SetLabel(2, std::to_string(t));
    // CharIndexAt searches the cell named by Shared.TrnCell, so TrnCell has to be up to date
    // before this call; -1 means the pointer is beside the text.
    TrnCharPos = pointed->CharIndexAt(Area.ViewPoint.X, Area.ViewPoint.Y);
    if (TrnCharPos == -1) {
        ClearLinkHighlight();
        return;
    }
    l->SelSpan = l->FindTransSpan(l->CurVerse, TrnCharPos);
    l->CurVerse.Id = l->SelSpan.Id;
    LinkEditorView->SetLabel(3, "idInfoActT.id=" + std::to_string(l->CurVerse.Id));
    LinkEditorView->SetLabel(4, "idInfoNewT.id=" + std::to_string(l->NewLink.Id));
    if (l->CurVerse.Id < 1) {
        ClearLinkHighlight();
        return;
    }
    CursorRequest = 3;
    // The same link shown from the same window needs no repaint, so moving the pointer along one
    // span stops here. The cursor request comes before this test and is made on such moves too.
    if (LinkWindow == PointerWindow && l->CurVerse.Id == l->ShownLink.Id && l->CurVerse.Verse == l->ShownLink.Verse)
        return;
    LinkWindow = PointerWindow;
    l->ShownLink.Verse = l->CurVerse.Verse;
    l->ShownLink.Id = l->CurVerse.Id;
    LinkChanged = 2;
    PropagateLink(t, l->CurVerse.Id);
}

// Slot s already holds its own id and is skipped. The other slots get their counterpart of the
// link or kNoLinkId, and a repaint is asked for only if an id differs from the one before, which
// ShownLink keeps.
void TShared::PropagateLink(int s, std::int16_t id) {
    if (!TextLinkSet) return;
    for (int k = 0; k < TextLinkSet->FileCount; ++k) {
        TTxtLink* l = TextLinkSet->LinksAt(k);
        if (!l || k == s) continue;
        const std::int16_t saved = l->CurVerse.Id;
        l->ShownLink.Id = saved;
        l->CurVerse.Id = MapLinkId(s, k, id);
        if (l->CurVerse.Id != saved) LinkChanged = 2;
    }
}

void TShared::LinkFromInterlinear() {
    LinkEditorView->ClearMemo();
    // The marks now come from a word: no span's highlight stands, so the span
    // last shown recomputes its own when the pointer comes back to it.
    LinkWindow = -1;
    for (const TLineLinks& line : LineObjects()) {
        TTxtLink& l = *line.Links;
        // Raised without comparing old and new ids, so a call with at least one link object leads
        // to a repaint.
        LinkChanged = 2;
        const TWordLink w = FindWordLink(l, Plane, CurCell);
        if (IsMarkerId(w.CrossWord.Id)) {
            // A word reached through a marker has two entries. The one in its own verse is kept
            // here so that DeleteLink can remove both.
            l.CrossLink = w.Cross;
            l.CrossWord = w.CrossWord;
        } else {
            // Clears what an earlier word left behind; otherwise DeleteLink would go on to remove
            // that word's marker.
            l.CrossWord.Id = 0;
            l.CrossLink.Id = 0;
        }
        l.SelWord = w.Word;
        l.CurVerse = w.Link;
        LinkEditorView->AddMemoLine("idInfoActI.id=" + std::to_string(l.CurVerse.Id));
        LinkEditorView->AddMemoLine("idInfoNewI.id=" + std::to_string(l.NewLink.Id));
    }
}

// ---------------------------------------------------------------- editing

void TShared::AddSpanToLink(bool ctrl) {
    const TtrnNote* own = ColumnOf(1, TrnLine);
    TTxtLink* l = own && own->Kind == 'T' ? LinksOfSlot(own->TrnNo) : nullptr;
    if (!l) return;
    LinkChanged = 2;
    const TtrnNote* pointed = ColumnOf(PointerWindow, TrnLine);
    if (!pointed || TrnCell < 1 || TrnCell > pointed->Cells.Count) return;
    const std::string& text = pointed->Cells.Item(TrnCell).CellText;
    // A plain click extends the link being built only within that link's verse; in another verse
    // the click adds nothing.
    if (!ctrl) {
        if (l->NewLink.Verse == l->CurVerse.Verse) l->AddTransSpan(text, TrnCharPos);
    } else if (IsLinkId(l->CurVerse.Id)) {
        // Ctrl on a linked span reopens its link in all line objects at once. An object without a
        // counterpart gets a new id in its current verse, so that words clicked next are linked
        // there too.
        for (const TLineLinks& line : LineObjects()) {
            TTxtLink& o = *line.Links;
            o.NewLink.Verse = o.CurVerse.Verse;
            if (o.CurVerse.Id < 1) o.NewLinkId(o.CurVerse);
            else o.NewLink.Id = o.CurVerse.Id;
        }
    } else {
        // Ctrl on free text starts a new link: unpaired entries go first, then each line object
        // takes a new id in its own verse. The span is added to one translation only; the others
        // wait for their spans.
        l->PurgeUnpaired(l->CurVerse);
        for (const TLineLinks& line : LineObjects()) {
            TTxtLink& o = *line.Links;
            o.CurVerse.Verse = CellLinkVerse(ColumnOf(1, line.Line), TrnCell);
            o.NewLinkId(o.CurVerse);
        }
        l->AddTransSpan(text, TrnCharPos);
    }
}

// Adds the word to the link being built, or with ctrl starts or reopens a link. The original word
// is common to the translations, so each line object is handled, and each decides by its own
// current and new link.
void TShared::AddWordToLink(bool ctrl) {
    const TLayoutCell* c = WordCell(Plane, CurCell);
    if (!c) return;
    const TLinkMark* own = MarkOf(Plane, *c);
    bool unmatched = false;
    for (const TLineLinks& line : LineObjects()) {
        TTxtLink& l = *line.Links;
        LinkChanged = 2;
        if (!ctrl) {
            if (l.NewLink.Id < 1) continue;
            l.CurVerse.Verse = l.NewLink.Verse;
            // Worked out afresh from the verse, since reopening a link copies only its id and
            // verse. A result of -1 leaves the search below unstarted.
            l.NewLink.FirstWord = VerseFirstWord(l.Index, l.NewLink.Verse);
            // The verse start of the link's verse among this render's verse
            // starts near the word's own: its offset d in verses.
            int d = 0;
            bool found = false;
            if (own && l.NewLink.FirstWord >= 0) {
                const int step = own->Position < l.NewLink.FirstWord ? 1 : -1;
                std::int32_t last = own->Position;
                // Walks from the word's verse start towards that of the link. With starts at 300,
                // 400 and 500, a word in the verse at 500 and a link in the verse at 300, step is
                // -1 and d ends at -2.
                for (d = 0; std::abs(d) <= kMaxVerseOffset; d += step) {
                    const int at = c->VerseIndex + d;
                    if (at < 0 || at >= LinkMarkCount) break;
                    const TLinkMark& m = LinkMarks[Plane][at];
                    // Records past this render's last verse start are stale.
                    if (m.Position < 0 || (d != 0 && (m.Position - last) * step <= 0)) break;
                    if (m.Position == l.NewLink.FirstWord) {
                        found = true;
                        break;
                    }
                    // The walk has gone past the wanted position without meeting it, so no verse
                    // start of this render matches and going on cannot help.
                    if ((m.Position - l.NewLink.FirstWord) * step > 0) break;
                    last = m.Position;
                }
            }
            if (!found) {
                unmatched = true;
                continue;
            }
            if (d != 0) {
                // A word outside the link's verse needs a marker in its own verse. With d = -2 the
                // marker id is -102 and its verse is the link's plus 2; FindWordLink reads it back
                // as two verses earlier.
                l.ActiveLink.Id = static_cast<std::int16_t>(d - 100);
                l.ActiveLink.Verse = l.NewLink.Verse - d;
                l.ActiveLink.FirstWord = own->Position;
                l.AddIntWordAct(c->WordPos);
            }
            // The word itself is filed under the link's id in the link's verse, with or without a
            // marker.
            l.AddIntWordNew(c->WordPos);
        } else if (l.CurVerse.Id < 1) {
            l.CurVerse.Verse = own && l.Data ? MarkVerse(l.Data->Index, *own) : -1;
            l.CurVerse.FirstWord = own ? own->Position : 0;
            l.NewLinkId(l.CurVerse);
            l.NewLink.FirstWord = l.CurVerse.FirstWord;
            l.AddIntWordNew(c->WordPos);
        } else {
            // Ctrl on a linked word only selects its link for building; nothing is added until the
            // next plain click.
            l.NewLink.Id = l.CurVerse.Id;
            l.NewLink.Verse = l.CurVerse.Verse;
        }
    }
    // One beep however many objects were unmatched; the others have taken the word all the same.
    if (unmatched) Beep();
}

void TShared::ResetLinkMarks() {
    if (!TextLinkSet) return;
    for (int k = 0; k < TextLinkSet->FileCount; ++k) {
        TTxtLink* l = TextLinkSet->LinksAt(k);
        if (!l) continue;
        // The purge is given NewLink, so it must run before the id is zeroed. With id 0, plain
        // word clicks pass this object by.
        l->PurgeUnpaired(l->NewLink);
        l->NewLink.Id = 0;
    }
}

void TShared::DeleteLink() {
    if (OverWord) {
        for (const TLineLinks& line : LineObjects()) {
            TTxtLink& l = *line.Links;
            if (l.CurVerse.Id < 1) continue;
            l.RemoveIntWord();
            // The entry in the link's verse is gone by now. For a cross-verse word the current
            // link and word are switched to the marker, and a second removal takes that out as
            // well.
            if (IsMarkerId(l.CrossWord.Id)) {
                l.CurVerse = l.CrossLink;
                l.SelWord = l.CrossWord;
                l.RemoveIntWord();
            }
        }
        // Looks the word up again, so the ids kept in the link objects match the entries that are
        // left.
        LinkFromInterlinear();
    } else if (OverTrnCell) {
        const TtrnNote* pointed = ColumnOf(PointerWindow, TrnLine);
        TTxtLink* l = pointed && pointed->Kind == 'T' ? LinksOfSlot(pointed->TrnNo) : nullptr;
        if (!l || l->CurVerse.Id < 1) return;
        l->RemoveTransSpan();
        LinkFromTranslation();
    }
}

} // namespace vlk
