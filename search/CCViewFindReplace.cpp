// The concordant view's find and replace: previews in the cells of one
// column, and changes of the renderings of every occurrence the selected rows
// stand for, through the word editor's walk over the whole text.
//
// Easy to get wrong: all targets are collected before anything changes. An
// edit applied row by row could turn a row's new rendering into a later
// row's old one, and that later row would then take the edit a second time.
#include "search/CCView.h"

#include "editing/ufedit.h"
#include "platform/core/Files.h"
#include "platform/core/Notifier.h"
#include "platform/core/Numeric.h"
#include "render/CIntLinWin.h"
#include "render/cRenderTxt.h"
#include "search/CSrchResults.h"
#include "search/USearchHost.h"
#include "store/UConvert.h"
#include "store/cIntLin.h"

#include <QHeaderView>
#include <QScrollBar>

#include <algorithm>
#include <optional>
#include <climits>

namespace vlk {

TFindReplaceTexts BuildFindReplaceTexts(TSearchStr& m, int line, const std::string& subject,
                                        const std::string& findText, const std::string& replaceText, int mode,
                                        bool wholeWord, bool caseSensitive, bool styleSensitive) {
    TFindReplaceTexts out;
    // One term: the blanks are quoted; "*" and "#" keep their meaning. Without
    // whole words the term may sit inside a word.
    const std::string text = styleSensitive ? findText : TRenderTxt::StripTags(findText);
    if (text.empty()) return out;
    const std::string quoted = "\\\"" + text + "\\\"";
    m.CurLine = std::clamp(line, 0, kMatcherLines - 1);
    m.Pattern = wholeWord ? quoted : "*" + quoted + "*";
    m.Mode = 2;
    m.CaseSensitive = caseSensitive;
    if (!m.Prepare()) return out;
    m.Subject = subject;
    m.ClearMatchCounts();
    m.MatchCount = 0;
    const auto n = static_cast<std::int32_t>(subject.size());
    std::int32_t from = 1;
    while (from <= n && m.MatchCount < kMaxMatches && m.MatchTerm(0, from, wholeWord, n))
        from = std::max(m.Matches[static_cast<std::size_t>(m.MatchCount - 1)].End + 1, from + 1);
    if (m.MatchCount == 0) return out;
    out.Matched = true;
    std::size_t prev = 0;
    for (std::int32_t k = 0; k < m.MatchCount; ++k) {
        const TMatchEntry& e = m.Matches[static_cast<std::size_t>(k)];
        const std::int32_t start1 = wholeWord ? e.WordStart : e.Start;
        const std::int32_t end1 = wholeWord ? e.WordEnd : e.End;
        const auto s = static_cast<std::size_t>(std::max(start1 - 1, 0));
        const auto t = static_cast<std::size_t>(std::clamp(end1, start1, n));
        if (s < prev) continue;
        const std::string before = subject.substr(prev, s - prev);
        out.Display += before;
        out.Next += before;
        if (mode == 0) {
            out.Display += "<hl>" + subject.substr(s, t - s) + "</hl>";
            out.Next += subject.substr(s, t - s);
        } else {
            out.Display += "<hl>" + replaceText + "</hl>";
            out.Next += replaceText;
        }
        prev = t;
    }
    out.Display += subject.substr(prev);
    out.Next += subject.substr(prev);
    return out;
}

void TCView::FindReplace(const std::string& findText, const std::string& replaceText, int mode, bool wholeWord,
                         bool caseSensitive, bool styleSensitive) {
    if (!Grid || !IntLin || !SearchEngine) return;
    const int col = Grid->currentIndex().isValid() ? Grid->CurrentColumn() : 0;
    if (col < 1) {
        ShowMessage("No column selected");
        return;
    }
    const std::int32_t line = ColumnLine[static_cast<std::size_t>(col)];
    const bool changes = mode == 2 || (mode >= 4 && mode <= 8);
    // The main list is no rendering ring: its column is only previewed.
    if (changes && line < 1) {
        ShowMessage("The main text cannot be changed here.");
        return;
    }
    auto progress = [this](int value) {
        if (FindProgress) FindProgress(std::clamp(value, 0, 100));
    };
    progress(0);
    int total = 0;
    for (int r = 1; r < GridRowCount(); ++r)
        for (int c = 0; c < kViewColumns; ++c)
            if (Grid->IsCellSelected(r, c)) ++total;

    struct Target {
        int row;
        std::int32_t entry;
        std::string text;
        int kind;
        std::vector<TOccurrence> at;
    };
    std::vector<Target> targets;
    int done = 0, processed = 0;
    // A replace is one batch: its texts are taken from the lists as other
    // running copies left them, and all its saves happen before another copy's.
    std::optional<TTextFolderLock> folder;
    if (changes) folder.emplace(*IntLin);
    const int current = Grid->CurrentRow();
    for (int r = 1; r < GridRowCount(); ++r) {
        const bool isCurrent = r == current;
        if (!isCurrent && !Grid->IsCellSelected(r, col)) continue;
        if (isCurrent) ++total;
        const Twlinf* info = Info(r, col);
        if (!info) continue;
        progress(total > 0 ? static_cast<int>(RoundHalfEven(done * 100.0 / total)) : 0);
        ++done;
        ++processed;
        const std::string t = IntLin->GetSublinearText(info->Line, info->Entry, info->Rendering);
        Target target{r, info->Entry, {}, 0, {}};
        switch (mode) {
        case 4: target.text = replaceText; break;
        case 5: target.text = replaceText + t; break;
        case 6: target.text = t + replaceText; break;
        case 7: target.kind = 1; break;
        case 8: target.kind = 2; break;
        case 0:
        case 1:
        case 2: {
            SetCellText(r, col, t);
            const TFindReplaceTexts texts = BuildFindReplaceTexts(SearchEngine->Matcher, std::max(line, 0), t, findText,
                                                                  replaceText, mode, wholeWord, caseSensitive,
                                                                  styleSensitive);
            if (!texts.Matched) continue;
            SetCellText(r, col, texts.Display);
            if (mode != 2) continue;
            target.text = texts.Next;
            break;
        }
        default: continue;
        }
        if (!changes) continue;
        // The row's lines and renderings, in column order.
        TByteList20 lines, choices;
        for (int c = 1; c < kViewColumns && lines.Count < 20; ++c) {
            const std::int32_t L = ColumnLine[static_cast<std::size_t>(c)];
            const Twlinf* i = Info(r, c);
            if (L < 0 || !i) continue;
            lines.Items[lines.Count] = static_cast<std::uint8_t>(L);
            choices.Items[lines.Count] = static_cast<std::uint8_t>(i->Rendering);
            ++lines.Count;
        }
        target.at = frmEdit ? frmEdit->CollectOccurrences(info->Entry, lines, choices, line)
                            : CollectOccurrences(info->Entry, lines, choices, line);
        targets.push_back(std::move(target));
    }
    std::int32_t refused = 0;
    bool saved = true, logged = true;
    std::string unsaved;
    for (const Target& t : targets) {
        const TApplyAllResult res = frmEdit ? frmEdit->ApplyAtOccurrences(t.at, t.entry, line, t.text, t.kind)
                                            : ApplyAtOccurrences(t.at, t.entry, line, t.text, t.kind);
        refused += res.Refused;
        if (saved && !res.Saved) unsaved = res.Unsaved;
        saved = saved && res.Saved;
        logged = logged && res.Logged;
    }
    folder.reset();
    progress(100);
    if (processed == 0) {
        ShowMessage("No Cells selected");
        return;
    }
    if (!saved) {
        const std::string file =
            unsaved.empty() ? WithTrailingSlash(IntLin->TextDir) + IntLin->Lines.Line(line).FileName : unsaved;
        ShowError(NotSavedText("The renderings", file));
    } else if (!logged) {
        ShowError("The edit log " + StripExtension(IntLin->Lines.Line(line).FileName) +
                  ".log could not be written: the renderings are saved, but their log lines are missing.");
    }
    if (refused > 0)
        ShowMessage(std::to_string(refused) +
                    " occurrences were left unchanged: the rendering would be longer than 255 characters or the "
                    "word has no room for another rendering.");
    if (!changes) {
        Grid->viewport()->update();
        return;
    }
    // The main window repaints without the interlinear window, which then lays out anew.
    {
        TGuardScope<std::uint8_t> gate(IntLinRefreshGate, 0);
        ViewHost->UpdateMainWindow();
        if (SearchResultsPanel && SearchResultsPanel->isVisible()) SearchResultsPanel->Repaint(SearchResultsPanel->ScrollBarV1->value());
    }
    if (TIntLinWin* w = ViewHost->InterlinearWindow()) w->Refresh(2);
    RefreshFromBuffer();
}

} // namespace vlk
