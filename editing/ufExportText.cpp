// The export of a translation or notes text over a range, and of the verses
// of the search hits, as Rich Text, HTML or VLK_HTML.
//
// A range walks the chosen text's own verses: a translation its word-number
// stream, a notes text the versification its notes are keyed by (translation
// 1, or the original text when no translation is loaded). Every walk ends at
// the end of its stream, so a range end the text lacks still ends.
#include "editing/ufExport.h"

#include "platform/core/Checked.h"
#include "platform/core/Cp1252.h"
#include "render/UViewTables.h"
#include "render/UWtext.h"
#include "render/cTrnNote.h"
#include "search/engine/cSearch.h"
#include "store/UVerseRef.h"
#include "store/UWordGP.h"
#include "store/Unotes.h"
#include "store/cIntLin.h"

#include <QTextCursor>
#include <QTextDocument>

namespace vlk {

namespace {

// One text of the translation table as a source of verse texts.
class VerseSource {
public:
    explicit VerseSource(int entry) {
        const int e = entry + 1;
        if (e < 1 || e > std::min(TrnNoteTableCount, TrnNoteTableSize)) return;
        const TTrnNoteEntry& t = TrnNoteTable[e];
        kind_ = t.Kind;
        if (kind_ == 'T') {
            if (e <= 10 && WordGP[e] && CalcPos[e]) trn_ = e;
        } else if (kind_ == 'N' || kind_ == 'V') {
            Tnotes& n = Notes[1];
            const std::string dir = NoteFolderOf(kind_, t.Name);
            if (n.DBDir != dir || n.Kind != kind_) n.SetOpen(false);
            n.DBDir = dir;
            n.Kind = kind_;
            n.BlockSize = t.BlockSize;
            notes_ = true;
        }
    }
    ~VerseSource() {
        if (notes_ && Notes[1].Open()) Notes[1].SetOpen(false);
    }
    bool Usable() const { return trn_ > 0 || notes_; }
    // The versification the walk and the references use.
    int TextNo() const {
        if (trn_ > 0) return trn_;
        return WordGP[1] && CalcPos[1] ? 1 : 0;
    }
    // The verse's text; false when the text has no such verse.
    bool Read(const TVerseRef& ref, std::string& text) {
        text.clear();
        if (trn_ > 0) {
            TWordGP& g = *WordGP[trn_];
            g.Ref = ref;
            if (!g.SeekHeldVerse()) return false;
            g.ReadVerseText();
            text = g.VerseText;
            return true;
        }
        if (!notes_) return false;
        Tnotes& n = Notes[1];
        n.Ref = ref;
        n.SetOpen(true);
        if (!n.Open()) return false;
        n.ReadNote();
        if (n.Found) text = n.NoteText;
        return true;
    }

private:
    char kind_ = 0;
    int trn_ = 0;
    bool notes_ = false;
};

// The next verse of text n after ref: false at the end of its stream.
bool NextVerse(int n, TVerseRef& ref) {
    char part = ' ';
    std::int16_t verse = -1;
    if (n == 0) {
        if (!IntLin) return false;
        std::int32_t p = RefToPos(0, ref);
        // The parts of a split verse are one verse here.
        for (;;) {
            const std::int32_t q = IntLin->StepVerses(p, 1, false, part, verse);
            if (q <= p || verse < 0 || q > IntLin->StreamLast) return false;
            p = q;
            TVerseRef next = ref;
            PosToRefNoVerse(0, q, next);
            next.Verse = verse;
            next.VersePart = ' ';
            if (next.BookCode == ref.BookCode && next.Chapter == ref.Chapter && next.Verse == ref.Verse) continue;
            ref = next;
            return true;
        }
    }
    if (n < 1 || n > 10 || !WordGP[n]) return false;
    TWordGP& g = *WordGP[n];
    if (g.HeldVersePos(ref) < 0) {
        // A verse the text lacks (a range given in another numbering): on to
        // the next verse it holds, not back to its chapter's first verse.
        const std::int32_t q = g.HeldVersePosFrom(ref);
        if (q < 0) return false;
        const TVerseRef held = PosToRef(n, q);
        PosToRefNoVerse(n, q, ref);
        ref.Verse = held.Verse;
        ref.VersePart = ' ';
        return true;
    }
    std::int32_t p = RefToPosTrans(n, ref);
    for (;;) {
        const std::int32_t q = g.FindVerseMarker(p, 1, false, part, verse);
        if (q <= p || verse < 0) return false;
        p = q;
        TVerseRef next = ref;
        PosToRefNoVerse(n, q, next);
        next.Verse = verse;
        next.VersePart = ' ';
        if (next.BookCode == ref.BookCode && next.Chapter == ref.Chapter && next.Verse == ref.Verse) continue;
        ref = next;
        return true;
    }
}

std::string Abbreviation(int n, const TVerseRef& ref) {
    TCalcpos* cp = n >= 0 && n <= 10 ? CalcPos[n] : nullptr;
    if (!cp) return ref.BookAbbrev.str();
    cp->SetBks(ref.BookCode.str());
    return cp->Bka();
}

// "." followed by a blank becomes ".<br>"; a final "." stays.
std::string PointsToBreaks(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '.' && i + 1 < s.size() && s[i + 1] == ' ') {
            out += ".<br>";
            ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

class Writer {
public:
    Writer(QTextDocument& doc, bool rich) : cursor_(&doc), rich_(rich) {
        doc.clear();
        cursor_.movePosition(QTextCursor::End);
    }
    void Line(const std::string& cp1252) {
        if (!first_) cursor_.insertBlock();
        first_ = false;
        cursor_.insertText(QString::fromStdU16String(Cp1252ToUtf16(cp1252)));
    }
    // Translation control bytes as formatted runs, then an empty line.
    void Rich(const std::string& text) {
        if (!first_) cursor_.insertBlock();
        first_ = false;
        if (Wtext) {
            Twtext& w = *Wtext;
            w.Text = &text;
            w.TextLength = static_cast<std::uint16_t>(std::min<std::size_t>(text.size(), 0xFFFF));
            w.FirstLine = 0;
            w.Variant = 0;
            w.TextColor = 0;
            w.BoxLeft = 0;
            w.BoxRight = 1 << 24;
            w.BoxTop = 0;
            w.BoxBottom = 1 << 24;
            w.WriteToRichEdit(cursor_);
            w.Text = nullptr;
        } else {
            cursor_.insertText(QString::fromStdU16String(Cp1252ToUtf16(text)));
        }
        cursor_.insertBlock();
    }
    bool IsRich() const { return rich_; }

private:
    QTextCursor cursor_;
    bool rich_;
    bool first_ = true;
};

std::string Converted(int format, const std::string& text) {
    if (!Wtext) return text;
    if (format == 1) return Wtext->MarkupToHtml(text);
    if (format == 2) return Wtext->MarkupToTags(text);
    return text;
}

void Output(Writer& out, int format, bool pointNewLine, const std::string& line) {
    if (format == 0) out.Rich(line);
    else if (format == 2) out.Line(line);
    else out.Line(pointNewLine ? PointsToBreaks(line) : line + "<br>");
}

} // namespace

bool ExportTextRange(const TTextExportOptions& o, QTextDocument& doc) {
    Writer out(doc, o.Format == 0);
    VerseSource source(o.Entry);
    if (!source.Usable()) return false;
    const int n = source.TextNo();
    TCalcpos* cp = CalcPos[n];
    if (!cp) return false;
    try {
        TVerseRef ref = o.From;
        ref.VersePart = ' ';
        TVerseRef previous;
        bool havePrevious = false;
        bool firstParagraph = true;
        // Each verse once, in the text's order; a walk always moves on, so it ends.
        for (int guard = 0; guard < 1 << 20; ++guard) {
            if (cp->RefGreater(ref, o.To) || ref.Verse < 0) break;
            std::string text;
            if (source.Read(ref, text)) {
                if (!havePrevious || ref.Chapter != previous.Chapter || ref.BookCode != previous.BookCode) {
                    if (o.Format == 1) {
                        if (!firstParagraph) out.Line("</p>");
                        firstParagraph = false;
                        out.Line("<p><span class=\"chapter\">" + std::to_string(ref.Chapter) + "</span></p><p>");
                    }
                    previous = ref;
                    havePrevious = true;
                }
                if (!text.empty()) {
                    std::string prefix;
                    if (o.BookName) prefix += Abbreviation(n, ref) + " ";
                    if (o.ChapterNo) prefix += std::to_string(ref.Chapter) + ":";
                    if (o.VerseNo) prefix += std::to_string(ref.Verse) + " ";
                    Output(out, o.Format, o.PointNewLine, prefix + Converted(o.Format, text));
                }
            }
            if (!NextVerse(n, ref)) break;
        }
    } catch (const RangeError&) {
        // A damaged text ends the export with what was written.
    }
    if (o.Format == 1) out.Line("</p>");
    return true;
}

bool ExportSearchHits(const TTextExportOptions& o, QTextDocument& doc) {
    const int format = o.Format == 1 ? 1 : 0;
    Writer out(doc, format == 0);
    if (!SearchEngine || SearchEngine->HitCount <= 0) return false;
    VerseSource source(o.Entry);
    if (!source.Usable()) return false;
    const int hitText = SearchEngine->HitTextNo();
    const int abbrText = CalcPos[1] ? 1 : hitText;
    const auto& hits = SearchEngine->Hits;
    const std::size_t count = std::min<std::size_t>(hits.size(), static_cast<std::size_t>(SearchEngine->HitCount));
    try {
        std::size_t i = 0;
        while (i < count) {
            TVerseRef ref;
            PosToRefNoVerse(hitText, static_cast<std::int32_t>(hits[i].VersePos), ref);
            ref.Verse = static_cast<std::int16_t>(hits[i].Verse);
            ref.VersePart = ' ';
            // The hits of one verse are written once, with their number.
            std::size_t j = i + 1;
            for (; j < count; ++j) {
                TVerseRef r;
                PosToRefNoVerse(hitText, static_cast<std::int32_t>(hits[j].VersePos), r);
                r.Verse = static_cast<std::int16_t>(hits[j].Verse);
                if (r.BookNo != ref.BookNo || r.Chapter != ref.Chapter || r.Verse != ref.Verse) break;
            }
            const std::size_t inVerse = j - i;
            i = j;
            std::string text;
            if (!source.Read(ref, text) || text.empty()) continue;
            if (format == 1) text = Converted(1, text);
            std::string reference = Abbreviation(abbrText, ref) + " " + std::to_string(ref.Chapter) + ":" +
                                    std::to_string(ref.Verse) + " ";
            if (inVerse > 1) reference += "*" + std::to_string(inVerse);
            if (o.RefFormat == 0) {
                Output(out, format, o.PointNewLine, reference);
            } else if (o.RefFormat == 1) {
                Output(out, format, o.PointNewLine, reference + text);
            } else if (format == 0) {
                out.Line(reference);
                out.Rich(text);
            } else {
                Output(out, format, o.PointNewLine, reference + "<br>" + text);
            }
        }
    } catch (const RangeError&) {
    }
    return true;
}

} // namespace vlk
