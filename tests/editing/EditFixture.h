#pragma once
// A small text for the word editor's tests: main list "NT.WL0" of 12 words,
// the line "gloss.wl" (line 1) and "second.wl" (line 2), a stream of 14
// positions, a recording view host and a recording notifier.
//
// Line 1 rings: W = word 2 [a, b, c]; V = word 3 [x, "", y] (the empty one
// unused); word 4 a single empty rendering; word 5 a ring of 254, word 6 of
// 253; word 7 [d, d]. Line 2: word 2 [p, q].
//
// Positions: 1..5 W with line-1 choices 0, 2, 255, 2, 255 and line-2 choices
// 0, 1, 0, 255, 1; 6 and 7 V (0 and 2); 8 word 4; 9 word 5; 10 word 6;
// 11 word 7; 12 word 8; 13 W (255 in both lines).
#include "editing/ufedit.h"
#include "platform/core/Notifier.h"
#include "render/Csettings.h"
#include "render/UViewHost.h"
#include "render/cShared.h"
#include "store/UEditServices.h"
#include "store/UTypes.h"
#include "store/cIntLin.h"
#include "tests/support/WordListFixture.h"

#include <QString>

#include <memory>
#include <string>
#include <vector>

namespace vlk::test {

constexpr std::uint8_t N = 255;

struct RecordingHost : TViewHost {
    std::vector<std::string> calls;
    std::vector<TWordActionRec> searches;
    std::vector<std::pair<int, QString>> lookups;
    std::vector<std::pair<TVerseRef, int>> gotos;
    std::vector<int> passageMenus;
    std::vector<std::string> helpTopics;
    TIntLinWin* window = nullptr;
    TIntLinWin* InterlinearWindow() const override { return window; }
    void UpdateMainWindow() override { calls.push_back("UpdateMainWindow"); }
    void PopupPassageMenu(int code, QPoint) override { passageMenus.push_back(code); }
    void ResetPassageTarget() override { calls.push_back("ResetPassageTarget"); }
    void SearchForWord(const TWordActionRec& rec) override { searches.push_back(rec); }
    void RepaintSearchResults() override { calls.push_back("RepaintSearchResults"); }
    void LookupFollowsTyping(int line, const QString& text) override { lookups.emplace_back(line, text); }
    void ClearShowCompleteFields() override { calls.push_back("ClearShowCompleteFields"); }
    void SetTranslationsPendingRef(const TVerseRef&) override { calls.push_back("SetTranslationsPendingRef"); }
    void GotoPosition(const TVerseRef& ref, int mode, bool, bool) override { gotos.emplace_back(ref, mode); }
    void ShowHelpTopic(const std::string& topic) override { helpTopics.push_back(topic); }
    void HideFocusFrame() override { calls.push_back("HideFocusFrame"); }
};

// prefix + "1" .. prefix + (n - 1): the added renderings of a ring of n.
inline std::vector<std::string> Added(const std::string& prefix, int n) {
    std::vector<std::string> r;
    for (int i = 1; i < n; ++i) r.push_back(prefix + std::to_string(i));
    return r;
}

class EditFixture {
public:
    EditFixture() : w({"gloss.wl", "second.wl"}) {
        ResetEditServices();
        ResetShared();
        SetNotifier(&notes);
        SetViewHost(&host);
        Settings.cntwrdOn = false;
        GridClickGate = 1;
        WordListSpec main;
        main.entries = SelfLinked(12, "w");
        WriteWordList(w.Path("NT.WL0"), main);
        WordListSpec gloss;
        gloss.entries = SelfLinked(12);
        gloss.entries[2].text = "a";
        AddRing(gloss.entries, 2, {"b", "c"});
        gloss.entries[3].text = "x";
        AddRing(gloss.entries, 3, {"", "y"});
        gloss.entries[4].text = "";
        gloss.entries[5].text = "r0";
        AddRing(gloss.entries, 5, Added("r", 254));
        gloss.entries[6].text = "s0";
        AddRing(gloss.entries, 6, Added("s", 253));
        gloss.entries[7].text = "d";
        AddRing(gloss.entries, 7, {"d"});
        WriteWordList(w.Path("gloss.wl"), gloss);
        WordListSpec second;
        second.entries = SelfLinked(12);
        second.entries[2].text = "p";
        AddRing(second.entries, 2, {"q"});
        WriteWordList(w.Path("second.wl"), second);
        stream = {0, 2, 2, 2, 2, 2, 3, 3, 4, 5, 6, 7, 8, 2};
        WriteChoiceFile(w.Path("gloss.wlx"), {N, 0, 2, N, 2, N, 0, 2, N, 0, 0, 0, N, N});
        WriteChoiceFile(w.Path("second.wlx"), {N, 0, 1, 0, N, 1, N, N, N, N, N, N, N, N});
        w.SetStream(stream);
        std::vector<std::string> report;
        t().LoadPendingLines(true, report);
        w.Apply();
        editor = std::make_unique<TfrmEdit>();
        frmEdit = editor.get();
    }
    ~EditFixture() {
        frmEdit = nullptr;
        editor.reset();
        SetViewHost(nullptr);
        SetNotifier(nullptr);
        ResetEditServices();
        ResetShared();
    }
    TintLin& t() { return w.t(); }

    // The shared selection as a click on the word at pos in line would leave it.
    void Select(int line, std::int32_t pos, std::uint8_t mode = 0) {
        Shared.EditLine = line;
        Shared.EditWordPos = pos;
        Shared.EditWordCode = t().Stream[static_cast<std::size_t>(pos)];
        Shared.EditChoice = t().Choices[line][static_cast<std::size_t>(pos)];
        Shared.EditCell = 0;
        EditMode = mode;
    }
    std::string TextAt(int line, std::int32_t pos) {
        return t().GetSublinearText(line, t().Stream[static_cast<std::size_t>(pos)],
                                    t().Choices[line][static_cast<std::size_t>(pos)]);
    }

    // The files read back by a store of their own.
    struct Stored {
        std::vector<std::string> ring;
        std::vector<std::uint8_t> choices;
        std::string text;  // at the position asked for
    };
    Stored ReadBack(int line, std::int32_t word, std::int32_t pos = -1) {
        Stored s;
        TIntLinScope fresh;
        fresh->DataDir = t().DataDir;
        fresh->PendingTextName = fresh->TextName = "NT";
        fresh->PendingTextDir = fresh->TextDir = w.TextDir();
        fresh->PendingLines = t().Lines;
        fresh->Stream = t().Stream;
        fresh->StreamLast = t().StreamLast;
        std::vector<std::string> report;
        fresh->LoadPendingLines(true, report);
        fresh->Lines = fresh->PendingLines;
        TSubList S;
        S.line = line;
        S.start = word;
        fresh->GetRenderings(S);
        for (int i = 0; i < S.count; ++i) s.ring.push_back(S.renderings[i].text);
        s.choices = fresh->Choices[line];
        if (pos >= 0) s.text = fresh->GetSublinearText(line, word, s.choices.at(static_cast<std::size_t>(pos)));
        return s;
    }
    std::vector<std::string> Log(const std::string& stem = "gloss") {
        std::vector<std::string> lines;
        const std::string all = ReadFile(w.Path(stem + ".log"));
        for (std::size_t p = 0; p < all.size();) {
            std::size_t e = all.find("\r\n", p);
            if (e == std::string::npos) e = all.size();
            lines.push_back(all.substr(p, e - p));
            p = e + 2;
        }
        return lines;
    }

    RecordingNotifier notes;
    RecordingHost host;
    WordListStore w;
    std::vector<std::uint16_t> stream;
    std::unique_ptr<TfrmEdit> editor;
};

} // namespace vlk::test
