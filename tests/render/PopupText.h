#pragma once
// The sample program folder's Greek (TR, John 1) or Hebrew (WLC, Genesis 1)
// text as the pop-ups meet it: loaded through the start-up's line loader (which
// also finds the morphology line), with screen fonts for every line, the row
// of all lines laid out and a renderer of its own.
#include "render/Csettings.h"
#include "render/Ufnt.h"
#include "render/cRenderTxt.h"
#include "render/cShared.h"
#include "store/UEditServices.h"
#include "store/cIntLin.h"
#include "tests/support/SampleText.h"

#include <string>
#include <vector>

namespace vlk::test {

class PopupText {
public:
    explicit PopupText(bool hebrew) {
        ResetSettings();
        ResetFontGlobals();
        SetFactoryItemHeights(ItemHeight);
        const std::string name = hebrew ? "WLC" : "TR";
        s->DataDir = TintLin::DataDirFor(VLK_SAMPLE_DATA_DIR);
        s->PendingTextName = name;
        s->PendingTextDir = s->DataDir + name + "/";
        const std::vector<std::string> files = {name + ".WL0", "gloss.wl", "strong.wl", "Lemma.wl",
                                                hebrew ? "P_WHM.wl" : "Parsing.wl", "transliteration.wl"};
        s->PendingLines.SetLineCount(static_cast<int>(files.size()));
        for (std::size_t L = 0; L < files.size(); ++L) {
            Tsubl& line = s->PendingLines.Line(static_cast<int>(L));
            line.FileName = files[L];
            line.Visible = true;
            for (int t = 0; t <= 2; ++t) line.Fonts[t] = TslFont{"DejaVu Sans", L == 0 ? -20 : -14, 0x000000, 1, 1};
        }
        s->LoadGs();
        loaded = s->LoadPendingLines(true, report);
        s->ApplyPending();
        s->ApplyPendingCharMaps();
        r->SetupViewFonts(0, 0, 1.0);
        // The row of all lines, as the views lay it out before they paint.
        TViewArea area;
        Shared.ComputeLineLayout(s->Lines.Count() - 1, area);
    }

    std::uint16_t Word(std::int32_t pos) { return s->Stream[static_cast<std::size_t>(pos)]; }
    // Word positions of the first verse.
    std::vector<std::int32_t> FirstVerseWords() {
        std::vector<std::int32_t> out;
        bool inVerse = false;
        for (std::int32_t p = 0; p <= s->StreamLast; ++p) {
            const std::uint16_t c = Word(p);
            if (c >= 65000) {
                if (inVerse) break;
                inVerse = true;
                ++p;  // the companion word
            } else if (inVerse && c < 64000) {
                out.push_back(p);
            }
        }
        return out;
    }
    // A word whose ring in line L holds at least n renderings; 0 when none.
    std::uint16_t WordWithRenderings(int L, int n) {
        for (std::int32_t p = 0; p <= s->StreamLast; ++p) {
            const std::uint16_t w = Word(p);
            if (w >= 64000) continue;
            TSubList list;
            list.line = L;
            list.start = w;
            s->GetRenderings(list);
            if (list.count >= n) return w;
        }
        return 0;
    }

    TIntLinScope s;
    TRenderTxtScope r;
    std::vector<std::string> report;
    bool loaded = false;
};

} // namespace vlk::test
