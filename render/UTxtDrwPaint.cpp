// Cell texts, word painting, verse starts and signs of the layout engine.
#include "platform/core/Numeric.h"
#include "render/Csettings.h"
#include "render/UTxtDrw.h"
#include "render/Ufnt.h"
#include "render/cRenderTxt.h"
#include "render/cShared.h"
#include "store/UConvert.h"
#include "store/UEditServices.h"
#include "store/UTypes.h"
#include "store/USearchHits.h"

#include <QPoint>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace vlk {

namespace {

// Composes the text of a word for the visible sublinear lines, measures it, and paints words,
// verse starts and signs. ComposeCellTexts stores texts and widths in CellTextCache and the cell's
// Width; PaintWord reads the same records back, so both must see the same RecordCell. Widths are
// kept in one table per line, which CheckWidthCache empties when something they depend on changes.
// PrepareLineSources has to run before cells are composed, because composing and prefetching read
// the word lists through pointers it stores. Drawing works in row coordinates, which MapX turns
// into view coordinates.
constexpr std::size_t kMaxLineText = 255;
// A TColor holds red in its lowest byte and blue in its highest, so 0x0000FF is red and 0xFF8888 a
// light blue.
constexpr TColor kGrey = 0x808080;
constexpr TColor kSilver = 0xC0C0C0;
constexpr TColor kSignBlue = 0xFF8888;
constexpr TColor kLabelGrey = 0x888888;
constexpr TColor kColorFill = 0xE0E0FF;
constexpr TColor kRed = 0x0000FF;
const std::string kEmptyWordText = ".     .     ";

std::int32_t Round(double v) { return static_cast<std::int32_t>(RoundHalfEven(v)); }
gfx::TColor G(TColor c) { return static_cast<gfx::TColor>(c); }
const TViewOptions& Opt() { return IntLin->Options; }
// Without a Calcpos the count is 0, so loops that run v from 1 up to it do nothing. The clamp
// keeps the index v - 1 below kMaxVariants.
int VariantCount() {
    const TCalcpos* cp = IntLin->Calcpos.get();
    return cp ? std::clamp(cp->VariantCount, 0, kMaxVariants) : 0;
}

// Folds the letters A to Z only, byte by byte: "Ab" equals "aB", but accented or non-Latin letters
// that differ in case stay different. The bytes are taken as unsigned so that values above 127
// compare as themselves.
bool EqualNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
        if (x != y) return false;
    }
    return true;
}

// The renderer set up for one sublinear line as measuring and drawing both use it.
void SetupLine(TRenderTxt& r, int L, bool colorTags, TColor colour) {
    const Tsubl& line = IntLin->Lines.Line(L);
    r.textAlign = TextAlignBaseline;
    r.colorTags = colorTags;
    r.charMapMode = line.Remap > 0 ? 1 : 0;
    // The renderer gets a pointer and no copy, so the line's map must stay where it is for as long
    // as the renderer may draw with it.
    r.charMap = &IntLin->CharMaps[L];
    r.rightToLeft = line.RightToLeft;
    r.clip = 0;
    r.noTruncate = Opt().ShowCompleteFields;
    r.SetTextClr(colour);
    r.SelectFont(0, L, 0);
    r.ResetTagState();
}

// Horizontal line from row x a to row x b at y, in the view.
void Line(gfx::Canvas& c, const TTxtDrw& e, std::int32_t a, std::int32_t b, std::int32_t y, TColor colour) {
    c.SetPen(G(colour));
    c.Polyline({QPoint(e.MapX(a), y), QPoint(e.MapX(b), y)});
}

// Fill between row x a and b; mirrored rows give the same rectangle.
void Fill(gfx::Canvas& c, const TTxtDrw& e, std::int32_t a, std::int32_t b, std::int32_t top, std::int32_t bottom,
          TColor colour) {
    std::int32_t l = e.MapX(a), r = e.MapX(b);
    if (l > r) std::swap(l, r);
    c.FillRect(gfx::Rect{l, top, r, bottom}, G(colour));
}

} // namespace

// Gives the cell number under which text records are filed: the record of visible line k is this
// number times VisibleCount plus k. With 4 visible lines, number 3 owns records 12 to 15.
// Composing and painting must both go through here, or a word would be painted with another word's
// text.
std::int32_t TTxtDrw::RecordCell() const {
    return startFit_ || Shared.Area.Target != 0 ? PassCells : FillCell;
}

// ---- cell texts

void TTxtDrw::ComposeCellTexts(std::int32_t offset) {
    // Inside a pass the line sources are taken as already prepared. Outside one they are set up
    // again for this single cell, since the pointers kept from earlier may belong to lists that
    // have changed.
    if (!inPass_) PrepareLineSources();
    TRenderTxt* r = RenderTxt;
    const TViewOptions& o = Opt();
    const TViewArea& area = Shared.Area;
    const int plane = Shared.Plane;
    TCellTextPlane& cache = CellTextCache[plane];
    TLayoutCell& cell = Cell(FillCell);
    const int visible = IntLin->Lines.Layout.VisibleCount;

    Shared.LayoutScratch = 0;
    const std::int32_t p = RenderStartPos + offset;
    const std::uint16_t code = CodeAt(p);
    cell.Code = code;
    const bool hit = o.MarkSearchHits && IsSearchHit(0, p);
    const std::int32_t c = RecordCell();
    // Records of the cell before exist only where cells are numbered across the row.
    const bool previousExists = c > 0 && FillCell > 0;
    const TLayoutCell* previous = previousExists ? &Cell(FillCell - 1) : nullptr;
    // Without a rebuild the record keeps its text and only the width is found again. Targets other
    // than 0 compose the text anew for each cell.
    const bool rebuild = CellTextRebuild > 0 || area.Target != 0;
    if (rebuild) PrefetchAhead(p);
    const bool boldHit = o.MarkSearchHits && NoHitStyle == 0 && hit && o.ST_Bold;

    int k = 0;
    for (int L = 0; L < sourceCount_; ++L) {
        const TLineSource& src = sources_[static_cast<std::size_t>(L)];
        const std::uint8_t choice = L > 0 ? ChoiceAt(src, p) : 0;
        cell.Choice[static_cast<std::size_t>(L)] = choice;
        if (!src.Visible) continue;

        const std::int32_t rec = c * visible + k;
        Shared.Area.PaintCell = rec;
        TCellText& t = cache[rec];
        // The record's text is the line's text; entry is the word-list entry it
        // is unchanged (-1 for any other text), source that entry's own string.
        std::string& text = t.Text;
        std::int32_t entry = -1;
        const std::string* source = nullptr;
        if (!rebuild) {
            // The flag was saved with the text when the record was composed; it is put back here
            // because no entry is looked up this time.
            PrimaryEntryPlain[L] = t.PrimaryPlain;
        } else {
            t.LongField = 0;
            // A word marked NoChoice stays blank unless ShowNonEntries is set; then the entry for
            // choice 0 is shown. Code 0 has no entry at all and gets the placeholder text further
            // down.
            if (code != 0 && (choice != NoChoice || o.ShowNonEntries)) {
                entry = IntLin->SublinearEntry(L, code, choice != NoChoice ? choice : 0);
                if (entry >= 0) source = &src.Entries[entry].text;
            }
            if (source) text = *source;
            else text.clear();
            if (o.ShowWordsConnect) {
                const bool mark = text.find("<=>") != std::string::npos;
                if (mark) ++cell.ConnectCount;
                cell.Connect[static_cast<std::size_t>(L)] = mark;
                if (previous && previous->ConnectCount > 0) {
                    const std::string& before = cache[rec - visible].Text;
                    if (L > 0) {
                        if (previous->Connect[static_cast<std::size_t>(L)]) text = before;
                        else text = before + " | " + text;
                    } else {
                        text = before + text;
                    }
                    // A step that alters the text must drop the entry, or the measuring below
                    // would return the width of the bare entry.
                    entry = -1;
                }
            }
            if (cell.CellSwitches[3]) {
                text = "<ms>" + text + "</ms>";
                entry = -1;
            }
            if (code == 0) text = kEmptyWordText;
            // The limit counts bytes, and the tags and joined texts added above count towards it.
            if (text.size() > kMaxLineText) {
                text.resize(kMaxLineText);
                entry = -1;
            }
            t.Code = code;
            t.Line = L;
            t.Choice = choice;
            t.PrimaryPlain = PrimaryEntryPlain[L];
        }

        std::int32_t w = 0;
        if (r) {
            // PaintWord puts the same tags round the first visible line of a hit, so the bold
            // width is what the cell needs; the plain width would let the bold text run beyond it.
            if (boldHit && k == 0) {
                measureScratch_.assign("<b>").append(text).append("</b>");
                w = MeasureLineText(L, measureScratch_);
            } else if (entry >= 0) {
                // The same bytes as the record's text, read where they already are.
                w = MeasureEntryText(L, entry, *source);
            } else {
                w = MeasureLineText(L, text);
            }
        }
        // The threshold grows with the zoom: at a ZoomFactor of 1.5 a text is long from 450 on.
        // With ShowCompleteFields the mark is not set.
        if (!o.ShowCompleteFields && w >= 300.0 * ZoomFactor) t.LongField = 1;
        t.Width = w;
        // A word with code 0 takes a fixed 500 in the cell's width, while its record keeps the
        // measured width that the text is placed by.
        if (code == 0) w = 500;
        Shared.LayoutScratch = std::max(Shared.LayoutScratch, w);
        ++k;
    }

    const std::int32_t rectWidth = area.TextRect.Right - area.TextRect.Left;
    // A cell is never wider than the text area: with 800 available, a word of 950 gets 800. The
    // lower bound of 10 keeps the width positive even if the area is narrower than that or has no
    // width.
    if (rectWidth < Shared.LayoutScratch) Shared.LayoutScratch = std::max(rectWidth, 10);
    // A connected cell takes up no room, because its text moves into the next cell.
    if (o.ShowWordsConnect && cell.ConnectCount > 0) {
        Shared.LayoutScratch = 0;
        cell.GapBefore = cell.GapAfter = 0;
        cell.PadLeft = cell.PadRight = 0;
    }
    cell.Width = Shared.LayoutScratch;
    cell.Y = rowY_ - IntLin->Lines.Layout.dyLine[0];
    if (hit) {
        cell.SearchHit = 1;
        // Hits up to and including HitFromPos are still marked in their cell, but do not enter the
        // HitCells list.
        if (p > HitFromPos) {
            HitCells[HitCellCount] = FillCell;
            ++HitCellCount;
        }
    }
}

void TTxtDrw::PrepareLineSources() {
    const TWl& lines = IntLin->Lines;
    sourceCount_ = std::min(lines.Count(), MaxLines);
    shownCount_ = 0;
    for (int L = 0; L < sourceCount_; ++L) {
        TLineSource& src = sources_[static_cast<std::size_t>(L)];
        const std::vector<Twlistrec>& e = IntLin->Entries[L];
        src.Entries = e.data();
        src.EntryCount = e.size();
        if (L > 0) {
            const std::vector<std::uint8_t>& ch = IntLin->Choices[L];
            src.Choices = ch.data();
            src.ChoiceCount = ch.size();
        } else {
            src.Choices = nullptr;
            src.ChoiceCount = 0;
        }
        src.Visible = lines.Line(L).Visible;
        if (src.Visible) shownLines_[static_cast<std::size_t>(shownCount_++)] = static_cast<std::uint8_t>(L);
    }
    // Prefetch state of an earlier pass points into lists that may have changed since.
    ringPos_ = -1;
    ringCount_ = 0;
    prefetchedPos_ = -1;
}

// Builds a stamp for each line from what its widths depend on, such as font, direction, character
// map, scale and options, and empties the line's table when the stamp differs from the stored one.
// A new setting that affects how a text is drawn must join the stamp, or widths measured before
// its change would stay in use.
void TTxtDrw::CheckWidthCache() {
    TRenderTxt* r = RenderTxt;
    if (!r) return;
    const TWl& lines = IntLin->Lines;
    const TViewArea& area = Shared.Area;
    for (int L = 0; L < lines.Count(); ++L) {
        TWidthStamp st;
        st.Renderer = r;
        if (const gfx::FontSlot* slot = r->fonts[0].Slot(L, 0)) {
            st.Spec = slot->Spec;
            st.HasFont = true;
        }
        st.RightToLeft = lines.Line(L).RightToLeft;
        st.Remap = lines.Line(L).Remap;
        st.Map = IntLin->CharMaps[L].data();
        st.MapSize = IntLin->CharMaps[L].size();
        st.Scale = area.Zoom * area.PrintFactor;
        st.Options = IntLin->Options;
        st.NoComplexScript = AppInfo.NoComplexScript;
        TWidthTable& t = widths_[static_cast<std::size_t>(L)];
        if (!(t.Stamp == st)) {
            t.Clear();
            t.Stamp = st;
        }
    }
}

// Marks the slots free with -1 but keeps their number, so ByEntryBits still fits the table and it
// need not grow again from the start.
void TTxtDrw::TWidthTable::Clear() {
    Widths.clear();
    for (TEntryWidth& e : ByEntry) e.Entry = -1;
    ByEntryUsed = 0;
}

// Multiplies by a large odd constant and keeps the top ByEntryBits bits, which spreads
// neighbouring entries over the table: with 10 bits, entry 0 goes to slot 0 and entry 1 to slot
// 632. The table size must be exactly 2 to the power of ByEntryBits. Callers test for an empty
// table first, as there is no slot to name then.
std::size_t TTxtDrw::TWidthTable::Home(std::int32_t entry) const {
    return static_cast<std::size_t>((static_cast<std::uint64_t>(static_cast<std::uint32_t>(entry)) *
                                     0x9E3779B97F4A7C15ull) >> (64 - ByEntryBits));
}

// The prefetching helpers read memory and change nothing, so the compiler may
// take them for pure functions and drop every call to them: always inlined,
// the prefetch instructions stay where they are asked for.
[[gnu::always_inline]] inline void TTxtDrw::TWidthTable::Prefetch(std::int32_t entry) const {
    if (!ByEntry.empty()) __builtin_prefetch(&ByEntry[Home(entry)]);
}

// Returns the entry's slot, or else the free slot where it belongs; null comes back only for a
// table without slots. The search walks on from the home slot and wraps at the end, which the mask
// allows because the size is a power of two. It ends because MeasureEntrySlow keeps at least half
// of the slots free.
TTxtDrw::TEntryWidth* TTxtDrw::TWidthTable::FindEntry(std::int32_t entry) {
    if (ByEntry.empty()) return nullptr;
    const std::size_t mask = ByEntry.size() - 1;
    for (std::size_t i = Home(entry);; i = (i + 1) & mask) {
        TEntryWidth& e = ByEntry[i];
        if (e.Entry == entry || e.Entry < 0) return &e;
    }
}

std::int32_t TTxtDrw::MeasureUncached(int L, const std::string& text) {
    TRenderTxt& r = *RenderTxt;
    // Only the canvas is put back afterwards. Font, colour and direction stay as set up for line
    // L, so code that draws next has to set up the renderer itself, as PaintWord does.
    gfx::Canvas* const drawing = r.canvas;
    // Measured through the drawing call itself, on the renderer's own canvas,
    // which draws nothing: the width is the drawn width, truncation included.
    r.canvas = nullptr;
    SetupLine(r, L, false, 0);
    int w = 0;
    r.DrawAnsiText(0, 0, gfx::Rect{}, text, w);
    r.canvas = drawing;
    return w;
}

// Serves the texts that are no plain short entry: joined, tagged, cut or simply long ones. The key
// is the whole text with its tags, so "x" and "<b>x</b>" have separate widths.
std::int32_t TTxtDrw::MeasureLineText(int L, const std::string& text) {
    TWidthTable& t = widths_[static_cast<std::size_t>(L)];
    if (const auto it = t.Widths.find(text); it != t.Widths.end()) return it->second;
    const std::int32_t w = MeasureUncached(L, text);
    // A vocabulary is finite, but damaged or edited lists need not be: keep the table bounded.
    if (t.Widths.size() >= 1u << 16) t.Widths.clear();
    t.Widths.emplace(text, w);
    return w;
}

// Both ends of an entry: its link and flags at the start, its text's length
// and short text at the end, which may lie in the next cache line.
[[gnu::always_inline]] static inline void PrefetchRecord(const Twlistrec* r) {
    __builtin_prefetch(r);
    __builtin_prefetch(reinterpret_cast<const char*>(r + 1) - 1);
}

// Asks for the entry numbered like the word's code, in the lists of the visible lines, and for the
// slot of its width. Codes beyond a list's end are skipped. The position q must lie inside the
// stream, as it is not checked here.
[[gnu::always_inline]] inline void TTxtDrw::PrefetchWordEntries(std::int32_t q) {
    const std::uint16_t code = IntLin->Stream[static_cast<std::size_t>(q)];
    if (code == 0) return;
    for (int i = 0; i < shownCount_; ++i) {
        const int L = shownLines_[static_cast<std::size_t>(i)];
        const TLineSource& src = sources_[static_cast<std::size_t>(L)];
        if (code >= src.EntryCount) continue;
        PrefetchRecord(&src.Entries[code]);
        widths_[static_cast<std::size_t>(L)].Prefetch(code);
    }
}

// Follows next once from the word's own entry, for lines with a choice above 0. Choice 1 ends
// there, so its width slot is asked for too. Higher choices are noted in ringSteps_ for
// PrefetchRingStep2: with code 40, choice 2 and entry 40 linking to 900, record 900 is asked for
// now and its own next is read later, when the record has had time to arrive.
[[gnu::always_inline]] inline void TTxtDrw::PrefetchRingStep(std::int32_t q) {
    const std::uint16_t code = IntLin->Stream[static_cast<std::size_t>(q)];
    ringPos_ = q;
    ringCount_ = 0;
    if (code == 0) return;
    for (int i = 0; i < shownCount_; ++i) {
        const int L = shownLines_[static_cast<std::size_t>(i)];
        if (L == 0) continue;
        const TLineSource& src = sources_[static_cast<std::size_t>(L)];
        const std::uint8_t chosen = ChoiceAt(src, q);
        if (chosen == 0 || chosen == NoChoice || code >= src.EntryCount) continue;
        const std::int32_t next = src.Entries[code].next;
        if (next <= 0 || static_cast<std::size_t>(next) >= src.EntryCount) continue;
        PrefetchRecord(&src.Entries[next]);
        if (chosen == 1) widths_[static_cast<std::size_t>(L)].Prefetch(next);
        else ringSteps_[static_cast<std::size_t>(ringCount_++)] = {static_cast<std::uint8_t>(L), chosen, next};
    }
}

// Works only on the steps noted for this same word and clears them, so a second call for it does
// nothing. Choice 2 ends here and has its width slot fetched; for higher choices the record is
// fetched, but the links after it are not followed.
[[gnu::always_inline]] inline void TTxtDrw::PrefetchRingStep2(std::int32_t q) {
    if (ringPos_ != q) return;
    for (int i = 0; i < ringCount_; ++i) {
        const TRingStep& r = ringSteps_[static_cast<std::size_t>(i)];
        const TLineSource& src = sources_[r.Line];
        if (static_cast<std::size_t>(r.At) >= src.EntryCount) continue;
        const std::int32_t next = src.Entries[r.At].next;
        if (next <= 0 || static_cast<std::size_t>(next) >= src.EntryCount) continue;
        PrefetchRecord(&src.Entries[next]);
        if (r.Chosen == 2) widths_[r.Line].Prefetch(next);
    }
    ringCount_ = 0;
}

void TTxtDrw::PrefetchAhead(std::int32_t p) {
    // A cell reads an entry of every line's list, and those lie far apart in
    // memory: ask for them ahead, while earlier cells are composed, so that
    // they are at hand when their cell needs them.
    const TgsData& stream = IntLin->Stream;
    // Looks at no more than three positions, from + 1 to from + 3, and steps over stream values of
    // 64000 and above. An answer of -1 is passed along, so when q1 is missing q2 and q3 are
    // missing too.
    const auto nextWord = [&](std::int32_t from) -> std::int32_t {
        if (from < 0) return -1;
        const std::int32_t end = std::min(static_cast<std::int32_t>(stream.size()), from + 4);
        for (std::int32_t q = from + 1; q < end; ++q)
            if (stream[static_cast<std::size_t>(q)] < 64000) return q;
        return -1;
    };
    const std::int32_t q1 = nextWord(p);
    const std::int32_t q2 = nextWord(q1);
    const std::int32_t q3 = nextWord(q2);
    // Three hops of at most three positions reach no further than p + 9. The next word lies at p +
    // 1 or later, so in a steady run p + 8 never falls behind prefetchedPos_. A larger step back,
    // or a p beyond what was fetched, therefore means that composing began elsewhere.
    if (p > prefetchedPos_ || p + 8 < prefetchedPos_) {
        // A new start: nothing was asked for yet.
        PrefetchWordEntries(p);
        if (q1 >= 0) PrefetchWordEntries(q1);
        if (q2 >= 0) PrefetchWordEntries(q2);
        PrefetchRingStep(p);
        PrefetchRingStep2(p);
        if (q1 >= 0) PrefetchRingStep(q1);
    }
    // Each stage reads only what the stage before asked for one word earlier.
    if (q1 >= 0) PrefetchRingStep2(q1);
    // ringSteps_ holds one word at a time, so the second step for q1 must be done before this call
    // overwrites it with q2.
    if (q2 >= 0) PrefetchRingStep(q2);
    if (q3 >= 0) PrefetchWordEntries(q3);
    prefetchedPos_ = q3 >= 0 ? q3 : (q2 >= 0 ? q2 : (q1 >= 0 ? q1 : p));
}

[[gnu::always_inline]] inline bool TTxtDrw::TEntryWidth::Holds(const std::string& s) const {
    const std::size_t n = s.size();
    if (n != Size) return false;
    // At most 23 bytes: compared as a few overlapping words that together
    // cover [0, n), never reading past either text.
    const char* a = s.data();
    const char* b = Text.data();
    const auto same8 = [&](std::size_t at) {
        std::uint64_t x, y;
        std::memcpy(&x, a + at, 8);
        std::memcpy(&y, b + at, 8);
        return x == y;
    };
    // Up to 16 bytes, the first and last 8 cover everything; from 17 on, bytes 8 to 15 are
    // compared as well. For n = 20 the pieces are 0 to 7, 8 to 15 and 12 to 19. The middle piece
    // is not read for shorter texts, where it could pass the end.
    if (n >= 8) return same8(0) && same8(n - 8) && (n <= 16 || same8(8));
    // Lengths 4 to 7 need two pieces of 4: for n = 6 these are bytes 0 to 3 and 2 to 5.
    if (n >= 4) {
        std::uint32_t x0, y0, x1, y1;
        std::memcpy(&x0, a, 4);
        std::memcpy(&y0, b, 4);
        std::memcpy(&x1, a + n - 4, 4);
        std::memcpy(&y1, b + n - 4, 4);
        return x0 == y0 && x1 == y1;
    }
    // First, middle and last byte cover lengths 1 to 3: for n = 3 the indexes are 0, 1 and 2, for
    // n = 2 they are 0, 1 and 1.
    return n == 0 || (a[0] == b[0] && a[n / 2] == b[n / 2] && a[n - 1] == b[n - 1]);
}

// The text must be no longer than Room; the callers send longer ones to MeasureLineText before
// they get here.
void TTxtDrw::TEntryWidth::Keep(const std::string& s) {
    Size = static_cast<std::uint8_t>(s.size());
    std::memcpy(Text.data(), s.data(), Size);
}

// The path nearly every text takes, inlined where the texts are composed.
[[gnu::always_inline]] inline std::int32_t TTxtDrw::MeasureEntryText(int L, std::int32_t entry,
                                                                     const std::string& text) {
    // The entry number alone does not prove the width, since an entry can be edited and keep its
    // number. The stored copy of the text must match too.
    if (text.size() <= TEntryWidth::Room) {
        TEntryWidth* e = widths_[static_cast<std::size_t>(L)].FindEntry(entry);
        if (e && e->Entry == entry && e->Holds(text)) return e->Width;
    }
    return MeasureEntrySlow(L, entry, text);
}

std::int32_t TTxtDrw::MeasureEntrySlow(int L, std::int32_t entry, const std::string& text) {
    if (text.size() > TEntryWidth::Room) return MeasureLineText(L, text);
    TWidthTable& t = widths_[static_cast<std::size_t>(L)];
    TEntryWidth* e = t.FindEntry(entry);
    if (e && e->Entry == entry) {
        // An entry whose text has changed is measured again and overwritten in its own slot, so
        // ByEntryUsed stays as it was.
        if (!e->Holds(text)) {
            e->Keep(text);
            e->Width = MeasureUncached(L, text);
        }
        return e->Width;
    }
    const std::int32_t w = MeasureUncached(L, text);
    // Grows before the table is more than half full. An empty table starts with 1024 slots; the
    // 513th entry doubles it to 2048. At 131072 slots it is emptied instead, and the line's table
    // by text with it.
    if (t.ByEntryUsed + 1 > t.ByEntry.size() / 2) {
        // Full: twice the room, up to a bound like the table by text.
        if (t.ByEntry.size() >= (1u << 17)) {
            t.Clear();
        } else {
            std::vector<TEntryWidth> old = std::move(t.ByEntry);
            t.ByEntryBits = old.empty() ? 10 : t.ByEntryBits + 1;
            t.ByEntry.assign(std::size_t{1} << t.ByEntryBits, TEntryWidth{});
            t.ByEntryUsed = 0;
            // The home slot depends on ByEntryBits, so entries must be placed anew and cannot be
            // copied across in order.
            for (TEntryWidth& o : old)
                if (o.Entry >= 0) {
                    *t.FindEntry(o.Entry) = std::move(o);
                    ++t.ByEntryUsed;
                }
        }
    }
    // Looked up again because the slot found above may belong to the table that was just replaced.
    // By now the table has slots, so the result is not null.
    e = t.FindEntry(entry);
    e->Entry = entry;
    e->Width = w;
    e->Keep(text);
    ++t.ByEntryUsed;
    return w;
}

// A right-to-left line is anchored at its right edge, any other at its left; in a right2left view
// x counts from xRight_ leftwards. With xLeft_ 10, xRight_ 510, x 100 and a width of 40, the
// anchor is 110 or 150 in a left-to-right view and 370 or 410 in a right-to-left one, the second
// for a right-to-left line. PaintCell and the renderer's direction must be set for the line before
// the call.
std::int32_t TTxtDrw::TextAnchorX(std::int32_t x) const {
    const TCellText& t = CellTextCache[Shared.Plane][Shared.Area.PaintCell];
    const bool lineRtl = RenderTxt && RenderTxt->rightToLeft;
    if (!Opt().right2left) return lineRtl ? xLeft_ + x + t.Width : xLeft_ + x;
    return lineRtl ? xRight_ - x : xRight_ - x - t.Width;
}

// ---- word painting

void TTxtDrw::PaintWord(std::int32_t x, std::int32_t y) {
    gfx::Canvas* canvas = Shared.Area.Canvas;
    TRenderTxt* r = RenderTxt;
    if (!canvas || !r) return;
    const TViewOptions& o = Opt();
    const TViewArea& area = Shared.Area;
    const TWl& lines = IntLin->Lines;
    const TLineLayout& lay = lines.Layout;
    const int visible = lay.VisibleCount;
    TCellTextPlane& cache = CellTextCache[Shared.Plane];
    TLayoutCell& cell = Cell(FillCell);
    const std::int32_t c = RecordCell();

    // The texts are gathered before any is painted, because the comparison for BlankIfSameUp looks
    // ahead to line k + 1.
    for (int k = 0; k < visible; ++k) {
        const TCellText& t = cache[c * visible + k];
        LineText[k] = t.Text;
        PrimaryEntryPlain[k] = t.PrimaryPlain;
    }
    const TColor bg = Settings.Color(clBgInt);
    for (int k = 0; k < visible; ++k) {
        const int L = lay.VisibleLines[k].Line;
        const std::int32_t rec = c * visible + k;
        Shared.Area.PaintCell = rec;
        TCellText& t = cache[rec];
        canvas->SetBrushClear();
        r->SelectFont(0, L, 0);
        if (o.LayoutSwitch12 || cell.ConnectCount > 0) continue;
        std::string text = LineText[k];
        // Centres by the stored width, which already includes bold: a text of 60 in a cell of 100
        // starts 20 further on.
        const std::int32_t offset = o.CenterWord ? (cell.Width - t.Width) / 2 : 0;
        const std::int32_t xo = x + offset;
        if (!startFit_) t.X = MapCellX(xo);
        if (Shared.LinkMode == 1 && k == 0) AddLinkTags(text);

        const std::int32_t baseline = y + lay.VisibleLines[k].Baseline;
        if (o.MarkSearchHits && NoHitStyle == 0 && k == 0 && cell.SearchHit) {
            if (o.ST_YellowBG)
                Fill(*canvas, *this, xo, xo + t.Width, y + lay.VisibleLines[0].Top + 1, y + lay.VisibleLines[1].Top - 1,
                     Settings.Color(clSrchTag));
            if (o.ST_RedLine)
                Line(*canvas, *this, xo, xo + t.Width,
                     baseline + Round(2.0 * area.Zoom * area.LengthScale * area.PrintFactor), kRed);
            if (o.ST_Bold) text = "<b>" + text + "</b>";
        }
        // Target 0 gets a solid line, other targets single pixels 6 apart: a width of 20 has dots
        // at 0, 6, 12 and 18.
        if (o.cUnderline && L > 0 && t.PrimaryPlain) {
            const TColor u = TargetStyle[area.Target].Underline;
            if (area.Target == 0) {
                Line(*canvas, *this, xo, xo + t.Width, baseline + 1, u);
            } else {
                for (std::int32_t d = 0; d <= t.Width; d += 6) canvas->SetPixel(MapX(xo + d), baseline + 1, G(u));
            }
        }
        if (o.ShowNonEntries && o.colorfill && cell.Choice[static_cast<std::size_t>(L)] == NoChoice)
            Fill(*canvas, *this, x, x + cell.Width, y + lay.VisibleLines[k].Top + 1, baseline + 1,
                 BlendColor(bg, 0xC0C0C0, 0.5));

        TColor colour = lines.Line(L).Fonts[area.Target].Color;
        if (L > 0) {
            int other = -1;
            if (o.BlankIfSameDn && k > 0) other = k - 1;
            if (o.BlankIfSameUp && k + 1 < visible) other = k + 1;
            if (other >= 0) {
                const int otherLine = lay.VisibleLines[other].Line;
                const bool pair = (L == CompareLineA && otherLine == CompareLineB) ||
                                  (L == CompareLineB && otherLine == CompareLineA);
                if (pair && otherLine != 0 && EqualNoCase(LineText[k], LineText[other])) {
                    colour = BlendColor(bg, colour, 0.1);
                    text.clear();
                    Line(*canvas, *this, x, x + cell.Width, baseline + 1, colour);
                }
            }
        }
        if (cell.Clipped) colour = kSilver;

        SetupLine(*r, L, cell.Visible || cell.Clipped, colour);
        r->canvas = canvas;
        int w = 0;
        if (L != 0 || o.ShowVarMode < 1) {
            r->DrawAnsiText(TextAnchorX(xo), baseline, gfx::Rect{}, text, w);
            continue;
        }
        // Line 0 in variant rows: one row per shown variant.
        std::int32_t dy = 0;
        const std::int32_t rowStep = std::abs(lines.Line(0).Fonts[0].Height);
        for (int v = 1; v <= VariantCount(); ++v) {
            if (!o.VariantShown(v)) continue;
            // A word found in all variants is drawn in every shown row in mode 1, but in other
            // modes only in the row LastVariantRow.
            if (cell.AllVariants) {
                if (o.ShowVarMode == 1 || v == Shared.LastVariantRow) {
                    r->ResetTagState();
                    r->DrawAnsiText(TextAnchorX(xo), baseline + dy, gfx::Rect{}, text, w);
                }
            } else if (!cell.InVariant[static_cast<std::size_t>(v - 1)]) {
                Line(*canvas, *this, x, x + cell.Width, baseline - 5 + dy, kSilver);
            } else {
                if (o.ShowVarMode == 2) r->SetTextClr(kGrey);
                r->ResetTagState();
                r->DrawAnsiText(TextAnchorX(xo), baseline + dy, gfx::Rect{}, text, w);
            }
            // Moves down for each shown variant, also where nothing was drawn, so that the rows of
            // neighbouring words stay level. PaintSign steps in the same way.
            dy += rowStep;
        }
    }
}

void TTxtDrw::AddLinkTags(std::string& text) const {
    const int plane = CurrentPlane();
    const int count = Shared.Hooks.InterlinearLineCount ? std::min(Shared.Hooks.InterlinearLineCount(), 10) : 0;
    std::vector<const TTxtLink*> seen;
    for (int i = 1; i <= count; ++i) {
        TTxtLink* l = LinksOfLine(i);
        // Two lines of one translation mark its words once.
        if (!l || std::find(seen.begin(), seen.end(), l) != seen.end()) continue;
        seen.push_back(l);
        const TLinkInfo r = FindWordLink(*l, plane, FillCell).Link;
        if (!IsLinkId(r.Id)) continue;
        // The tests are made in this order, so a word matching both NewLink and CurVerse gets
        // <h3>. A linked word matching neither is tagged only while LinkEdit is 1. Links in two
        // translations nest their tags, the later line's outside.
        if (r.Id == l->NewLink.Id && r.Verse == l->NewLink.Verse) text = "<h3>" + text + "</h3>";
        else if (r.Id == l->CurVerse.Id && r.Verse == l->CurVerse.Verse) text = "<h1>" + text + "</h1>";
        else AddEditTag(text);
    }
}

void TTxtDrw::AddEditTag(std::string& text) {
    if (Shared.LinkEdit == 1) text = "<h2>" + text + "</h2>";
}

// ---- verse starts

void TTxtDrw::SetLabelFont() {
    const TViewArea& area = Shared.Area;
    const std::int32_t h = Round(ItemHeight[2][area.Target] * area.PrintFactor * area.Zoom);
    TRenderTxt& r = *RenderTxt;
    // Built again only when face or height change, or another caller took the row.
    const gfx::FontSlot* slot = r.fonts[2].Slot(0, 0);
    if (!slot || labelFace_ != LabelFontName || labelHeight_ != h || slot->Spec.Height != h ||
        slot->Spec.Face != LabelFontName) {
        r.SetScratchFont(LabelFontName, h, 0);
        labelFace_ = LabelFontName;
        labelHeight_ = h;
    }
    r.SelectScratchFont(0, 0);
}

// Measures chapter and ":verse" separately, since DrawVerseLabel paints them in two calls and
// places them by these two widths.
std::int32_t TTxtDrw::VerseLabelWidth() {
    if (!RenderTxt) return 0;
    const TLayoutCell& c = Cell(FillCell);
    SetLabelFont();
    return RenderTxt->TextWidthA(std::to_string(c.Chapter)) + RenderTxt->TextWidthA(":" + std::to_string(c.Verse));
}

void TTxtDrw::DrawVerseLabel(std::int32_t x0, std::int32_t y) {
    gfx::Canvas* canvas = Shared.Area.Canvas;
    if (!canvas || !RenderTxt) return;
    const TLayoutCell& c = Cell(FillCell);
    const TLineLayout& lay = IntLin->Lines.Layout;
    RenderTxt->canvas = canvas;
    SetLabelFont();
    canvas->SetTextAlign(TextAlignBaseline);
    canvas->SetBkMode(gfx::BkMode::Transparent);
    canvas->SetTextColor(G(kLabelGrey));
    const std::string chapter = std::to_string(c.Chapter);
    const std::string verse = ":" + std::to_string(c.Verse);
    const std::int32_t wc = RenderTxt->TextWidthA(chapter);
    const std::int32_t wv = RenderTxt->TextWidthA(verse);
    const std::int32_t baseline = y + lay.VisibleLines[0].Baseline;
    const std::int32_t xs = MapX(x0);
    // The label lies on the side of the verse start away from the coming text. With xs 200,
    // chapter width 20 and verse width 30, a left-to-right view puts the verse at 170 and the
    // chapter at 150; a right2left view puts the chapter at 200 and the verse at 220.
    if (Opt().right2left) {
        canvas->TextOut(xs, baseline, QString::fromStdString(chapter));
        canvas->TextOut(xs + wc, baseline, QString::fromStdString(verse));
    } else {
        canvas->TextOut(xs - wv, baseline, QString::fromStdString(verse));
        canvas->TextOut(xs - wv - wc, baseline, QString::fromStdString(chapter));
    }
}

// Points downwards: with y 100 and a marker size of 5, the base runs at 101 from x0 - 5 to x0 + 5
// and the tip is at 106.
void TTxtDrw::DrawTriangle(std::int32_t x0, std::int32_t y) {
    gfx::Canvas* canvas = Shared.Area.Canvas;
    if (!canvas) return;
    const int t = Shared.Area.Target;
    const TColor colour = TargetStyle[t].Marker;
    const std::int32_t m = MarkerSize[t];
    canvas->SetBrush(G(colour));
    canvas->SetPen(G(colour));
    canvas->Polygon({QPoint(MapX(x0 - m), y + 1), QPoint(MapX(x0 + m), y + 1), QPoint(MapX(x0), y + m + 1)});
}

void TTxtDrw::PaintVerseStart(std::int32_t x0, std::int32_t y) {
    const int plane = Shared.Plane;
    const TLayoutCell& c = Cell(FillCell);
    const TViewOptions& o = Opt();
    // The link mark and the verse label are recorded before any drawing, so they exist even
    // without a canvas. SyncTranslationLines later reads VerseLabels to decide which verses belong
    // beside the row.
    ++VerseMarkIndex;
    TLinkMark& m = LinkMarks[plane][VerseMarkIndex];
    if (TCalcpos* cp = IntLin->Calcpos.get()) {
        // Moves the shared Calcpos to the verse's word before book and chapter are read from it;
        // the earlier position is not restored.
        cp->SetPosition(c.WordPos);
        m.BookCode = cp->Bks();
        m.ChapterText = std::to_string(cp->Chapter());
        // The margin's translation columns follow the row's chapter.
        VerseLabels.Add(c.Verse, m.BookCode, cp->Chapter());
    } else {
        m.BookCode.clear();
        m.ChapterText = std::to_string(c.Chapter);
        // No book is passed on here; the margin checks chapters only where FirstBook is filled.
        VerseLabels.Add(c.Verse);
    }
    m.VerseText = std::to_string(c.Verse);
    m.Position = c.WordPos;
    if (o.LayoutSwitch5 && !o.LayoutSwitch12) DrawTriangle(x0, y);
    if (gfx::Canvas* canvas = Shared.Area.Canvas) {
        canvas->SetBrush(G(Settings.Color(clBgInt)));
        if (o.LayoutSwitch4 && !startFit_) {
            canvas->SetBrushClear();
            if (!o.LayoutSwitch12) DrawVerseLabel(x0, y);
        }
    }
}

// ---- signs

TTxtDrw::TSignBox TTxtDrw::SignGeometry(std::int32_t y, std::int32_t dy) const {
    // A sign reaches from the top of the first visible line, lowered by its scaled dyH, to that
    // line's baseline; dy shifts it to a variant row. An odd sum is halved to the even neighbour:
    // top 10 and bottom 23 give a middle of 16.
    const TViewArea& area = Shared.Area;
    const TLineLayout& lay = IntLin->Lines.Layout;
    const double s = area.PrintFactor * area.Zoom;
    const int first = lay.VisibleLines[0].Line;
    const std::int32_t dyH = IntLin->Lines.Line(first).Fonts[area.Target].dyH;
    TSignBox g;
    g.Top = y + lay.VisibleLines[0].Top + Round(dyH * s) + dy;
    g.Bottom = y + lay.VisibleLines[0].Baseline + dy;
    g.Mid = Round((g.Top + g.Bottom) / 2.0);
    return g;
}

void TTxtDrw::DrawSignShape(const TSignBox& g, std::int32_t x0, std::int32_t start, std::int32_t end) {
    gfx::Canvas* canvas = Shared.Area.Canvas;
    if (!canvas) return;
    const TLayoutCell& cell = Cell(FillCell);
    const double s = Shared.Area.PrintFactor * Shared.Area.Zoom;
    // Only the first part of c scales: a, b and c are 4, 6 and 10 at scale 1, but 8, 12 and 16 at
    // scale 2.
    const std::int32_t a = Round(4 * s), b = Round(6 * s), c = Round(6 * s + 4);
    const std::int32_t top = g.Top, bottom = g.Bottom, mid = g.Mid;
    // Points are given in row coordinates and only x is mapped, so one set of points also serves
    // mirrored rows.
    const auto stroke = [&](TColor colour, std::initializer_list<std::pair<std::int32_t, std::int32_t>> pts) {
        std::vector<QPoint> q;
        q.reserve(pts.size());
        for (const auto& [px, py] : pts) q.emplace_back(MapX(px), py);
        canvas->SetPen(G(colour));
        canvas->Polyline(q);
    };
    switch (cell.SignKind) {
    case 1:
    case 2:
        stroke(kSignBlue, {{x0, top}, {x0, bottom + Round(2 * s)}});
        break;
    case 3:
        stroke(kSignBlue, {{x0, top}, {x0, bottom + Round(2 * s)}});
        stroke(kSignBlue, {{x0, top}, {x0 - a - 1, top}});
        break;
    case 5:
        // Kind 5 spans the whole stretch from start to end, where the other shapes stand at x0.
        // Its fill comes first so that the angles stay visible on top of it.
        if (cell.CellSwitches[5]) Fill(*canvas, *this, start, end, top, bottom + 1, kColorFill);
        if (cell.CellSwitches[6]) {
            stroke(kGrey, {{start + a, top}, {start, mid}, {start + a, bottom}});
            stroke(kGrey, {{end - a, top}, {end, mid}, {end - a, bottom}});
        }
        break;
    case 6:
        stroke(kGrey, {{x0 + a, top}, {x0, top}, {x0, bottom}, {x0 + a + 1, bottom}});
        break;
    case 7:
        stroke(kGrey, {{x0 - a, top}, {x0, top}, {x0, bottom}, {x0 - a, bottom}});
        break;
    case 8:
        stroke(0, {{x0 + a, top}, {x0, top}, {x0, bottom}, {x0 + a + 1, bottom}});
        stroke(0, {{x0 + c, top}, {x0 + b, top}, {x0 + b, bottom}, {x0 + c + 1, bottom}});
        break;
    case 9:
        stroke(0, {{x0 - a, top}, {x0, top}, {x0, bottom}, {x0 - a - 1, bottom}});
        stroke(0, {{x0 - c, top}, {x0 - b, top}, {x0 - b, bottom}, {x0 - c - 1, bottom}});
        break;
    // The arms run at 45 degrees, as their width equals their height: with top 10 and mid 20 the
    // upper arm starts 10 beside x0. Kind 12 is the mirror image.
    case 11:
        stroke(kGrey, {{x0 + (mid - top), top}, {x0, mid}, {x0 + (bottom - mid), bottom}});
        break;
    case 12:
        stroke(kGrey, {{x0 - (mid - top), top}, {x0, mid}, {x0 - (bottom - mid), bottom}});
        break;
    default:  // 13..15: the word's spacing is its only mark
        break;
    }
}

void TTxtDrw::PaintSign(std::int32_t x0, std::int32_t start, std::int32_t end, std::int32_t y) {
    const TViewOptions& o = Opt();
    const TLayoutCell& cell = Cell(FillCell);
    if (o.ShowVarMode == 0) {
        DrawSignShape(SignGeometry(y, 0), x0, start, end);
    } else {
        std::int32_t dy = 0;
        const std::int32_t rowStep = std::abs(IntLin->Lines.Line(0).Fonts[0].Height);
        // The step is taken for variants that lack the word too, which keeps a sign in the row
        // where PaintWord drew its word.
        for (int v = 1; v <= VariantCount(); ++v) {
            if (!o.VariantShown(v)) continue;
            if (cell.InVariant[static_cast<std::size_t>(v - 1)]) DrawSignShape(SignGeometry(y, dy), x0, start, end);
            dy += rowStep;
        }
    }
    if (cell.CellSwitches[10] && o.variantsigns && RenderTxt && Shared.Area.Canvas) {
        std::string sigla;
        for (int v = 1; v <= VariantCount(); ++v)
            if (cell.InVariant[static_cast<std::size_t>(v - 1)] && o.VariantShown(v) &&
                static_cast<std::size_t>(v - 1) < IntLin->Variants.size())
                sigla += IntLin->Variants[static_cast<std::size_t>(v - 1)].Siglum;
        // Sigla belong to no sublinear line, so the renderer is set by hand. The character map
        // must be cleared, as the one from the last painted line would otherwise still be set.
        TRenderTxt& r = *RenderTxt;
        r.canvas = Shared.Area.Canvas;
        r.textAlign = TextAlignBaseline;
        r.colorTags = 1;
        r.charMapMode = 0;
        r.charMap = nullptr;
        r.rightToLeft = o.right2left;
        r.clip = 0;
        r.noTruncate = 1;
        r.SetTextClr(kSignBlue);
        r.SelectFont(0, RowSmallSans, 0);
        r.ResetTagState();
        int w = 0;
        // The top of the sign serves as the baseline, so the sigla stand above it, once for the
        // cell even when variants have rows of their own.
        r.DrawAnsiText(MapX(x0), SignGeometry(y, 0).Top, gfx::Rect{}, sigla, w);
    }
}

} // namespace vlk
