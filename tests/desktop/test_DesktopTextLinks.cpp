// Text links on a real desktop, made the way Help tells it: Extra >
// Translation Linking, "TxtLink Edit", a Ctrl-click on an original word and a
// click on the translation word that renders it in the interlinear window's
// margin, File > Save; "TxtLink" then marks both sides, also after a restart.
#include "tests/desktop/DesktopTest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vlk::desktop {
namespace {

// Places in the main window's client area under the default layout L1 with
// John 1:6 at the top: the Greek word ἄνθρωπος (the verse's second word) and
// "man" in the first line of the margin's "There was a man sent from God".
constexpr int AnthroposX = 169, AnthroposY = 116;
constexpr int MarginManX = 733, MarginManY = 108;
// Left of the second row of words: on no word and no translation.
constexpr int BesideX = 6, BesideY = 220;
// The margin's and the translations window's first lines of the verse.
constexpr int MarginLeft = 630, MarginRight = 765, TrnLeft = 785, TrnRight = 1010, LinesTop = 95, LinesBottom = 150;
// Places in the "Text links" window's client area: its menu and two of its modes.
constexpr int FileMenuX = 20, FileMenuY = 8, LinkModeX = 203, EditModeX = 377, ModeY = 82;

// The tables of a ".tlk" file: its side A entries (id, start, length) and
// side B entries (id, word), and the starts of each verse on both sides.
struct TLinkTables {
    std::vector<std::vector<int>> A, B;
    std::vector<int> AStarts, BStarts;
    bool Read = false;
};

int I16(const std::string& s, std::size_t at) {
    return static_cast<std::int16_t>(static_cast<unsigned char>(s[at]) | static_cast<unsigned char>(s[at + 1]) << 8);
}
int I32(const std::string& s, std::size_t at) {
    std::uint32_t v = 0;
    for (int k = 3; k >= 0; --k) v = v << 8 | static_cast<unsigned char>(s[at + static_cast<std::size_t>(k)]);
    return static_cast<std::int32_t>(v);
}

// Chunks of 12-byte headers (tag, version, count, size); the file header
// counts the chunks that follow.
TLinkTables ReadTables(const std::filesystem::path& file) {
    TLinkTables t;
    const std::string s = FileText(file);
    if (s.size() < 12) return t;
    const int chunks = I32(s, 8);
    std::size_t at = 12;
    for (int c = 0; c < chunks && at + 12 <= s.size(); ++c) {
        const int tag = I16(s, at), count = I32(s, at + 4), size = I32(s, at + 8);
        at += 12;
        if (tag < 0) continue;
        const std::size_t end = at + static_cast<std::size_t>(count) * static_cast<std::size_t>(size);
        if (end > s.size()) return t;
        for (int i = 0; i < count; ++i) {
            const std::size_t e = at + static_cast<std::size_t>(i * size);
            if (tag == 5100) t.AStarts.push_back(I32(s, e));
            if (tag == 5200) t.BStarts.push_back(I32(s, e));
            if (tag == 5110) t.A.push_back({I16(s, e), I16(s, e + 2), I16(s, e + 4)});
            if (tag == 5210) t.B.push_back({I16(s, e), I16(s, e + 2)});
        }
        at = end;
    }
    t.Read = true;
    return t;
}

// The first verse whose starts differ between two tables, -1 when none.
int ChangedVerse(const std::vector<int>& before, const std::vector<int>& after) {
    for (std::size_t v = 0; v + 1 < std::min(before.size(), after.size()); ++v)
        if (before[v + 1] != after[v + 1]) return static_cast<int>(v);
    return -1;
}

// Pure red pixels (the mark of the link under the pointer) of a screen area.
int RedIn(const std::filesystem::path& shot, int x, int y, int width, int height) {
    const std::string px = TDesktopSession::Pixels(shot, x, y, width, height);
    int red = 0;
    for (std::size_t i = 0; i + 2 < px.size(); i += 3)
        if (static_cast<unsigned char>(px[i]) == 255 && px[i + 1] == 0 && px[i + 2] == 0) ++red;
    return red;
}

class DesktopTextLinks : public TDesktopTest {
protected:
    DesktopTextLinks() : TDesktopTest("Links-") {}

    // Extra > Translation Linking; the window, on the KJV (its only text).
    std::string OpenLinkWindow() {
        session_->Activate(main_);
        session_->Key("alt+h Right Down Return");
        const std::string w = session_->WaitWindow("^Text links");
        if (!w.empty()) links_ = session_->StableBox(w);
        return w;
    }
    void ClickInLinkWindow(int x, int y) { session_->Click(links_.X + x, links_.Y + y); }
    void CtrlClick(int x, int y) {
        session_->Run("xdotool mousemove --sync " + std::to_string(x) + " " + std::to_string(y) +
                      " keydown ctrl click 1 keyup ctrl");
        session_->Settle();
    }
    // The red of the margin's and the translations window's first lines.
    std::pair<int, int> RedLines(const std::filesystem::path& shot, const TWindowBox& m) {
        return {RedIn(shot, m.X + MarginLeft, m.Y + LinesTop, MarginRight - MarginLeft, LinesBottom - LinesTop),
                RedIn(shot, m.X + TrnLeft, m.Y + LinesTop, TrnRight - TrnLeft, LinesBottom - LinesTop)};
    }
    // As a hand moves the mouse: over the word's edge, then onto it, not in
    // one jump from another window.
    void PointAt(int x, int y) {
        session_->MovePointer(x - 4, y);
        session_->MovePointer(x, y);
    }
    void GoToJohn16() {
        session_->Activate(main_);
        session_->Key("alt+n");
        session_->Type("jn 1:6");
        session_->Key("Return");
    }
    TWindowBox links_;
};

// Fault: "TxtLink Edit" with a click on ἄνθρωπος and one on "man" made no
// link (a link starts with a Ctrl-click, which Help did not say), and the
// translation side of a link was never marked.
TEST_F(DesktopTextLinks, ALinkMadeInTheMarginIsSavedAndShownOnBothSidesAfterARestart) {
    const std::filesystem::path file = session_->Home() / "translations" / "KJV_TR.tlk";
    const TLinkTables before = ReadTables(file);
    ASSERT_TRUE(before.Read) << file;
    const TWindowBox m = session_->Box(main_);
    GoToJohn16();
    ASSERT_FALSE(OpenLinkWindow().empty()) << "no Text links window";
    ClickInLinkWindow(EditModeX, ModeY);

    CtrlClick(m.X + AnthroposX, m.Y + AnthroposY);
    session_->Screenshot("started");
    session_->Click(m.X + MarginManX, m.Y + MarginManY);
    session_->Screenshot("made");
    // A click beside the words ends the link.
    session_->Click(m.X + BesideX, m.Y + BesideY);
    ClickInLinkWindow(FileMenuX, FileMenuY);
    session_->Key("Down Down Return");  // File > Save, the menu's second item

    // In the file: one new entry on each side, in one verse, under one id.
    const TLinkTables after = ReadTables(file);
    ASSERT_TRUE(after.Read);
    ASSERT_EQ(after.A.size(), before.A.size() + 1);
    ASSERT_EQ(after.B.size(), before.B.size() + 1);
    const int verse = ChangedVerse(before.AStarts, after.AStarts);
    ASSERT_GE(verse, 0);
    EXPECT_EQ(ChangedVerse(before.BStarts, after.BStarts), verse);
    const std::vector<int>& span = after.A[static_cast<std::size_t>(after.AStarts[static_cast<std::size_t>(verse)])];
    const std::vector<int>& word = after.B[static_cast<std::size_t>(after.BStarts[static_cast<std::size_t>(verse)])];
    EXPECT_EQ(span[0], word[0]) << "the two sides carry different ids";
    EXPECT_EQ(span[1], 13) << "\"man\" starts at character 13 of \"There was a man\"";
    EXPECT_EQ(span[2], 3);

    // Shown on both sides while the pointer is on the word, and only then.
    ClickInLinkWindow(LinkModeX, ModeY);
    session_->MovePointer(m.X + BesideX, m.Y + BesideY);
    const auto [marginOff, trnOff] = RedLines(session_->Screenshot("away"), m);
    EXPECT_EQ(marginOff, 0);
    EXPECT_EQ(trnOff, 0);
    PointAt(m.X + AnthroposX, m.Y + AnthroposY);
    const auto [margin, trn] = RedLines(session_->Screenshot("shown"), m);
    EXPECT_GT(margin, 0) << "\"man\" is not marked in the margin";
    EXPECT_GT(trn, 0) << "\"man\" is not marked in the translations window";

    session_->Activate(main_);
    session_->Key("alt+F4");
    ASSERT_EQ(session_->WaitExit(), 0) << session_->ProgramLog();
    const std::string saved = FileText(file);

    session_->StartProgram();
    main_ = session_->WaitStarted();
    const TWindowBox m2 = session_->StableBox(main_);
    GoToJohn16();
    ASSERT_FALSE(OpenLinkWindow().empty());
    ClickInLinkWindow(LinkModeX, ModeY);
    PointAt(m2.X + AnthroposX, m2.Y + AnthroposY);
    const auto [margin2, trn2] = RedLines(session_->Screenshot("restarted"), m2);
    EXPECT_GT(margin2, 0) << "\"man\" is not marked in the margin after a restart";
    EXPECT_GT(trn2, 0) << "\"man\" is not marked in the translations window after a restart";
    EXPECT_EQ(FileText(file), saved);
}

} // namespace
} // namespace vlk::desktop
