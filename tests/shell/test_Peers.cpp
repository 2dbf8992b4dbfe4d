// Messages with other programs: the program started in this process on the
// sample, a passage viewer and another copy played by the test over real
// local sockets in the program's runtime folder.
#include "platform/qt/InstanceSlots.h"
#include "platform/qt/PeerLink.h"
#include "render/CIntLinWin.h"
#include "render/CpaintboxX.h"
#include "render/cTrnNote.h"
#include "render/cTrnNoteWin.h"
#include "render/Csettings.h"
#include "search/engine/cSearch.h"
#include "shell/UStartUp.h"
#include "shell/Ufmain.h"
#include "shell/UfmainPeers.h"
#include "shell/ufSelPas.h"
#include "store/CBookRef.h"
#include "store/UVerseRef.h"
#include "tests/search/SearchDriver.h"
#include "tests/support/StartedProgram.h"
#include "tests/support/TranslationFixture.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace vlk {
namespace {

using test::StartedProgram;
using test::VerseAt;
using test::VerseText;

const std::string kSample = VLK_SAMPLE_DATA_DIR;

bool WaitFor(const std::function<bool()>& done, int ms = 3000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

void Spin(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

struct Frame {
    std::uint32_t kind;
    QByteArray payload;
    TVerseRef Ref() const {
        TVerseRef r;
        if (payload.size() == 15) UnpackVerseRef(reinterpret_cast<const std::uint8_t*>(payload.constData()), r);
        return r;
    }
};

// A listening socket whose frames are recorded, as a viewer or another copy.
struct Listener {
    QLocalServer server;
    TPeerLink link;
    std::vector<Frame> got;
    explicit Listener(const std::string& path) {
        QLocalServer::removeServer(QString::fromStdString(path));
        server.setSocketOptions(QLocalServer::UserAccessOption);
        EXPECT_TRUE(server.listen(QString::fromStdString(path))) << path;
        QObject::connect(&server, &QLocalServer::newConnection, [this] {
            while (QLocalSocket* s = server.nextPendingConnection()) link.TakeConnection(s);
        });
        link.OnFrame = [this](std::uint32_t k, const QByteArray& p) { got.push_back({k, p}); };
    }
    std::vector<std::string> Passages(std::uint32_t kind = kPeerPassage) const {
        std::vector<std::string> out;
        for (const Frame& f : got)
            if (f.kind == kind) out.push_back(VerseText(f.Ref()));
        return out;
    }
};

QByteArray Z(const char* text) { return QByteArray(text, static_cast<qsizetype>(std::strlen(text) + 1)); }

TEST(PeerText, TypedPassagesAndSyncText) {
    TbookRef books;
    books.BKAList = {{"Jhn", "JHN"}, {"Jn", "JHN"}, {"Mat", "MAT"}};
    books.BKNList = {{"John", "JHN"}, {"Matthew", "MAT"}};
    struct Case {
        const char* text;
        const char* want; // "" when refused
    } cases[] = {
        {"Mat 5:3", "MAT 5:3"},     {"MAT.5.3", "MAT 5:3"},       {"mat 5", "MAT 5:1"},
        {"matthew 5:3", "MAT 5:3"}, {"Jn 1:", "JHN 1:1"},         {"JHN", "JHN 1:1"},
        {"Jhn 1:2x", "JHN 1:2"},    {"Jhn 255:32767", "JHN 255:32767"},
        {"Jhn 256:1", ""},          {"Jhn 1:32768", ""},          {"Jhn 99999999999:1", ""},
        {"Xyz 1:1", ""},            {" Jhn 1:1", ""},             {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TVerseRef ref = VerseAt("REV", 9, 9);
        const bool ok = ReadTypedPassage(c.text, books, ref);
        EXPECT_EQ(ok, *c.want != 0);
        EXPECT_EQ(VerseText(ref), *c.want ? c.want : "REV 9:9");
    }

    // Kind 10 asks for "-v" in any case before the first blank.
    TbookRef* const before = BookRef;
    BookRef = &books;
    for (const char* text : {"-v Mat 5:3", "-V Mat 5:3"}) {
        TVerseRef ref;
        EXPECT_TRUE(PeerFramePassage(kPeerCommand, text, ref)) << text;
        EXPECT_EQ(VerseText(ref), "MAT 5:3");
    }
    for (const char* text : {"-vMat", "-x Mat 5:3", "v Mat 5:3", "-v"}) {
        TVerseRef ref;
        EXPECT_FALSE(PeerFramePassage(kPeerCommand, text, ref)) << text;
    }
    TVerseRef ref;
    EXPECT_FALSE(PeerFramePassage(7, "-v Mat 5:3", ref));
    BookRef = before;

    EXPECT_EQ(InstanceSyncText(VerseAt("MAT", 5, 3)), "MAT5:3");
    EXPECT_EQ(InstanceSyncText(VerseAt("LUC", 24, 53)), "LUK24:53");
}

TEST(Peers, ViewerNoticesAndFramesFromOtherPrograms) {
    StartedProgram p(kSample);
    Listener viewer(InstanceRuntimeDir() + "vlk-viewer");
    const std::string slot = InstanceSocketPath(1);
    auto send = [&](std::uint32_t kind, const QByteArray& payload) {
        EXPECT_TRUE(TPeerLink::SendBlocking(QString::fromStdString(slot), kind, payload, 1000));
    };
    // Goes to a passage by a frame and waits until it is shown and told.
    auto arrive = [&](std::uint32_t kind, const QByteArray& payload, const char* want) {
        send(kind, payload);
        // The passage before was another one, so the last notice tells of this one.
        EXPECT_TRUE(WaitFor([&] {
            return VerseText(CurrentRef) == want && !viewer.Passages().empty() && viewer.Passages().back() == want;
        })) << want << " got " << VerseText(CurrentRef);
    };

    const int code = p.Run([&] {
        // The 15 bytes as they go out; Luke always as "LUK".
        TVerseRef luke = VerseAt("LUC", 2, 3);
        luke.BookAbbrev = "Luk";
        luke.BookNo = 42;
        luke.VersePart = 'a';
        FrmVLKMain->SendPassageToViewer(luke);
        ASSERT_TRUE(WaitFor([&] { return !viewer.got.empty() && viewer.got.back().kind == kPeerPassage; }));
        EXPECT_EQ(viewer.got.back().payload.toHex(), QByteArray("034c756b0000034c554b2a020300" "61"));

        // A typed passage goes through the passage selector: it becomes the top bookmark,
        // also while a tool form waits for a range pick, whose target stays.
        ASSERT_NE(FrmSelPas, nullptr);
        ClickActions[7] = 29;
        arrive(kPeerCommand, Z("-v JHN 1:14"), "JHN 1:14");
        EXPECT_EQ(ClickActions[7], 29);
        ClickActions[7] = 22;
        ASSERT_FALSE(FrmSelPas->BookmarkRefs().empty());
        EXPECT_EQ(VerseText(FrmSelPas->BookmarkRefs().front()), "JHN 1:14");
        EXPECT_FALSE(FrmSelPas->isVisible());
        // A book that neither the selector's text nor the original text holds
        // moves nothing and adds no bookmark (it once showed the original text's
        // first passage); the interlinear panel's caption says why.
        const std::size_t marks = FrmSelPas->BookmarkRefs().size();
        send(kPeerCommand, Z("-v Mat 5:3"));
        EXPECT_TRUE(WaitFor([&] {
            return FrmVLKMain->DPanel_Int->Caption() == "interlinear - Matthew 5:3 is not in TR.";
        })) << FrmVLKMain->DPanel_Int->Caption().toStdString();
        EXPECT_EQ(VerseText(CurrentRef), "JHN 1:14");
        EXPECT_EQ(FrmSelPas->BookmarkRefs().size(), marks);
        arrive(kPeerSync, Z("JHN1:5"), "JHN 1:5");
        EXPECT_EQ(FrmVLKMain->DPanel_Int->Caption(), "interlinear");

        // Minimised: the viewer hears of it with the last passage; a kind-1
        // passage brings the window back.
        FrmVLKMain->showMinimized();
        ASSERT_TRUE(WaitFor([&] { return !viewer.Passages(kPeerMinimised).empty(); }));
        EXPECT_EQ(viewer.Passages(kPeerMinimised).back(), "JHN 1:5");
        arrive(kPeerPassage, Z("JHN.1:3"), "JHN 1:3");
        EXPECT_FALSE(FrmVLKMain->isMinimized());
        emit qApp->applicationStateChanged(Qt::ApplicationActive);
        ASSERT_TRUE(WaitFor([&] { return !viewer.Passages(kPeerActivated).empty(); }));
        EXPECT_EQ(viewer.Passages(kPeerActivated).back(), "JHN 1:3");

        // Each frame below is ignored or refused; a good frame after it works.
        QByteArray oversized = EncodePeerFrame(kPeerSync, Z("JHN1:7"));
        oversized[4] = 0x01; // 1025 announced
        oversized[5] = 0x04;
        struct Case {
            const char* name;
            std::uint32_t kind;
            QByteArray payload;
            QByteArray raw; // written as it stands instead, when set
            const char* goesTo;
        } cases[] = {
            {"16 MB announced", 0, {}, EncodePeerFrame(kPeerSync, {}).left(4) + QByteArray("\x00\x00\x00\x01", 4), nullptr},
            {"1025 announced", 0, {}, oversized + QByteArray(1025, 'x'), nullptr},
            {"bytes after the frame", 0, {}, EncodePeerFrame(kPeerSync, Z("JHN1:7")) + "junk", nullptr},
            {"kind 7", 7, Z("JHN1:7"), {}, nullptr},
            {"chapter 300", kPeerSync, Z("JHN300:1"), {}, nullptr},
            {"non-digits", kPeerSync, Z("JHNx:7"), {}, nullptr},
            {"dotted verse not a number", kPeerPassage, Z("JHN.1:7x"), {}, nullptr},
            {"unknown book", kPeerCommand, Z("-v Xyz 1:7"), {}, nullptr},
            {"kind 10 without a blank", kPeerCommand, Z("-vJHN"), {}, nullptr},
            {"not -v", kPeerCommand, Z("-w JHN 1:7"), {}, nullptr},
            {"no NUL: up to the frame's end", kPeerSync, QByteArray("JHN1:8"), {}, "JHN 1:8"},
            {"after the NUL nothing counts", kPeerSync, QByteArray("JHN1:9\0JHN1:2", 13), {}, "JHN 1:9"},
            {"-V in capitals", kPeerCommand, Z("-V JHN 1:10"), {}, "JHN 1:10"},
        };
        int good = 0;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const std::string before = VerseText(CurrentRef);
            if (!c.raw.isEmpty()) {
                QLocalSocket s;
                s.connectToServer(QString::fromStdString(slot));
                ASSERT_TRUE(s.waitForConnected(1000));
                s.write(c.raw);
                s.waitForBytesWritten(1000);
                // The program closes the connection without waiting for more.
                EXPECT_TRUE(WaitFor([&] { return s.state() == QLocalSocket::UnconnectedState; }));
            } else {
                send(c.kind, c.payload);
            }
            if (c.goesTo) {
                EXPECT_TRUE(WaitFor([&] {
                    return VerseText(CurrentRef) == c.goesTo && !viewer.Passages().empty() &&
                           viewer.Passages().back() == c.goesTo;
                })) << VerseText(CurrentRef);
            } else {
                Spin(30);
                EXPECT_EQ(VerseText(CurrentRef), before);
            }
            // Alternating verses, so that each good frame moves the window.
            const int v = ++good % 2 ? 15 : 16;
            arrive(kPeerSync, Z(("JHN1:" + std::to_string(v)).c_str()), ("JHN 1:" + std::to_string(v)).c_str());
        }

        // Nothing is taken while the program starts.
        {
            TFlagScope<std::uint8_t> starting(AppInfo.StartingUp, std::uint8_t{1});
            send(kPeerSync, Z("JHN1:2"));
            Spin(100);
        }
        EXPECT_NE(VerseText(CurrentRef), "JHN 1:2");
        arrive(kPeerSync, Z("JHN1:2"), "JHN 1:2");
    });
    EXPECT_EQ(code, 0);
    // The close notice: kind 10, fifteen zero bytes.
    ASSERT_TRUE(WaitFor([&] { return !viewer.got.empty() && viewer.got.back().kind == kPeerCommand; }));
    EXPECT_EQ(viewer.got.back().payload, QByteArray(15, '\0'));
}

// Fault: a passage from another program that the original text lacks was
// shown as another verse. Now it moves nothing, in whatever form it comes;
// the interlinear panel's caption says why until a passage is shown. One that
// only the selector's text lacks (this KJV has no Genesis and no John 1:5)
// still goes where the original text has it.
TEST(Peers, APassageTheOriginalTextLacksMovesNothingAndSaysSo) {
    StartedProgram p(kSample);
    {
        test::TranslationBuilder b;
        b.books.entry0 = {"King James Version (1769)", "KJV", "KJV", "", 'B'};
        b.books.books = {{"John", "John", "JHN", "1", 'B'}};
        b.Chapter(1, 1);
        for (int v = 1; v <= 19; ++v)
            if (v != 5) b.Verse(v, {"v" + std::to_string(v)});
        b.Write(p.dir.Path() + "KJV.t/", "KJV");
    }
    const std::string slot = InstanceSocketPath(1);
    const int code = p.Run([&] {
        TFrmVLKMain& m = *FrmVLKMain;
        const auto caption = [&] { return m.DPanel_Int->Caption().toStdString(); };
        struct Case {
            const char* name;
            std::uint32_t kind;
            QByteArray payload;
            const char* why;
        } const cases[] = {
            {"synchronised", kPeerSync, Z("JHN1:19"), "John 1:19 is not in TR."},
            {"from the viewer", kPeerPassage, Z("JHN.2:1"), "John 2:1 is not in TR."},
            {"typed", kPeerCommand, Z("-v jn 1:19"), "John 1:19 is not in TR."},
            {"typed with a part the verse lacks", kPeerCommand, Z("-v jn 1:6x"), "John 1:6 has no part x."},
            {"typed, the other testament", kPeerCommand, Z("-v gen 1:6"), "Genesis 1:6 is not in WLC."},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            m.GotoPosition(VerseAt("JHN", 1, 14), 3, true, true);
            ASSERT_EQ(caption(), "interlinear");
            const std::size_t marks = FrmSelPas->BookmarkRefs().size();
            EXPECT_TRUE(TPeerLink::SendBlocking(QString::fromStdString(slot), c.kind, c.payload, 1000));
            EXPECT_TRUE(WaitFor([&] { return caption() == std::string("interlinear - ") + c.why; })) << caption();
            EXPECT_EQ(VerseText(CurrentRef), "JHN 1:14");
            EXPECT_EQ(VerseText(m.IntLinWin->PassageRef), "JHN 1:14");
            EXPECT_EQ(IntLin->TextName, "TR");
            EXPECT_EQ(Settings.ActivePreset, "NT");
            EXPECT_EQ(FrmSelPas->BookmarkRefs().size(), marks);
        }
        // The last verse is there; so are John 1:5 and a Genesis verse, which the
        // selector's lists lack: they go there and add no bookmark.
        EXPECT_TRUE(TPeerLink::SendBlocking(QString::fromStdString(slot), kPeerSync, Z("JHN1:18"), 1000));
        EXPECT_TRUE(WaitFor([&] { return VerseText(CurrentRef) == "JHN 1:18"; }));
        EXPECT_EQ(caption(), "interlinear");
        const std::size_t marks = FrmSelPas->BookmarkRefs().size();
        EXPECT_TRUE(TPeerLink::SendBlocking(QString::fromStdString(slot), kPeerCommand, Z("-v jn 1:5"), 1000));
        EXPECT_TRUE(WaitFor([&] { return VerseText(m.IntLinWin->PassageRef) == "JHN 1:5"; }))
            << VerseText(m.IntLinWin->PassageRef);
        EXPECT_EQ(FrmSelPas->BookmarkRefs().size(), marks);
        EXPECT_TRUE(TPeerLink::SendBlocking(QString::fromStdString(slot), kPeerCommand, Z("-v gen 1:3"), 1000));
        EXPECT_TRUE(WaitFor([&] { return VerseText(m.IntLinWin->PassageRef) == "GEN 1:3"; }))
            << VerseText(m.IntLinWin->PassageRef);
        EXPECT_EQ(IntLin->TextName, "WLC");
    });
    EXPECT_EQ(code, 0);
}

// The copies before this one, played by the test: what each slot was sent.
struct EarlierCopies {
    TInstanceSlot held[2];
    TPeerLink links[2];
    std::vector<std::string> got[2];
    explicit EarlierCopies(int count) {
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(held[i].Acquire(), i + 1);
            held[i].OnConnection = [this, i](QLocalSocket* s) { links[i].TakeConnection(s); };
            links[i].OnFrame = [this, i](std::uint32_t kind, const QByteArray& payload) {
                got[i].push_back(std::to_string(kind) + " " + PeerPayloadText(payload) +
                                 (payload.endsWith('\0') ? "|0" : ""));
            };
        }
    }
};

TEST(Peers, SecondCopyFollowsWithTheCopyBefore) {
    StartedProgram p(kSample);
    EarlierCopies before(1);
    const int code = p.Run([&] {
        ASSERT_EQ(AppInfo.InstanceNo, 2);
        std::vector<std::string>& got = before.got[0];
        FrmVLKMain->GotoPosition(VerseAt("JHN", 1, 14), 3, true, true);
        ASSERT_TRUE(WaitFor([&] { return got.size() == 1; }));
        EXPECT_EQ(got[0], "2 JHN1:14|0");

        // Switched off, nothing goes; the translations window's picked verse is
        // what the other copy follows.
        QAction* sync = FrmVLKMain->Action("act_Synchronize2VLK");
        sync->setChecked(false);
        FrmVLKMain->GotoPosition(VerseAt("JHN", 1, 5), 3, true, true);
        sync->setChecked(true);
        FrmVLKMain->TranslationsPassageRef = [] { return VerseAt("JHN", 1, 4); };
        FrmVLKMain->GotoPosition(VerseAt("JHN", 1, 6), 3, true, true);
        FrmVLKMain->TranslationsPassageRef = nullptr;
        ASSERT_TRUE(WaitFor([&] { return got.size() >= 2; }));
        Spin(30);
        EXPECT_EQ(got, (std::vector<std::string>{"2 JHN1:14|0", "2 JHN1:4|0"}));
        EXPECT_EQ(VerseText(FrmVLKMain->LastSentRef), "JHN 1:4");
    });
    EXPECT_EQ(code, 0);
    AppInfo.InstanceNo = 1;
}

// Fault: a verse picked in the translations window sent the window's first
// verse, so the copy before went to a passage shown minutes before, or
// nowhere; later moves by the window's keys sent such a passage too.
TEST(Peers, EveryMoveSendsThePassageNowShown) {
    StartedProgram p(kSample);
    EarlierCopies before(1);
    const int code = p.Run([&] {
        ASSERT_EQ(AppInfo.InstanceNo, 2);
        TFrmVLKMain& m = *FrmVLKMain;
        TTrnNoteWin& w = *m.TrnNoteWin;
        std::vector<std::string>& got = before.got[0];
        test::LargeMainWindow();
        m.TimerAddHistoryTimer();

        // Each move is sent at once, and the last frame it sent names what
        // both windows show now.
        auto move = [&](const std::string& road, const std::function<void()>& act) {
            SCOPED_TRACE(road);
            const std::size_t sent = got.size();
            act();
            ASSERT_TRUE(WaitFor([&] { return got.size() > sent; })) << "nothing was sent";
            Spin(30);
            EXPECT_EQ(VerseText(w.PassageRef), VerseText(m.IntLinWin->PassageRef));
            EXPECT_EQ(got.back(), "2 " + InstanceSyncText(m.IntLinWin->PassageRef) + "|0");
        };
        auto pick = [&](int verse) {
            const int cell = test::VerseCellOf(2, verse);
            ASSERT_GT(cell, 0) << "verse " << verse << " is not in the window";
            QTest::mouseClick(w.PaintBox, Qt::LeftButton, {}, test::VerseCellMiddle(2, cell));
        };

        // A passage typed into the passage selector.
        auto typed = [&](const char* passage) {
            FrmSelPas->Edit1->setFocus();
            FrmSelPas->Edit1->clear();
            QTest::keyClicks(FrmSelPas->Edit1, passage);
            QTest::keyClick(FrmSelPas->Edit1, Qt::Key_Return);
        };

        // The translations window's verses, each picked, one after the other.
        for (int verse : {13, 17, 5, 12}) {
            move("pick 1:" + std::to_string(verse), [&] { pick(verse); });
            EXPECT_EQ(VerseText(m.IntLinWin->PassageRef), "JHN 1:" + std::to_string(verse));
        }
        EXPECT_EQ(VerseText(w.TopRef), "JHN 1:1");
        // A line step scrolls the window and leaves the passage where it is.
        w.KeySink->setFocus();
        move("translations Down", [&] { QTest::keyClick(w.KeySink, Qt::Key_Down); });
        EXPECT_EQ(VerseText(w.TopRef), "JHN 1:2");
        EXPECT_EQ(got.back(), "2 JHN1:12|0");
        move("translations Page Down", [&] { QTest::keyClick(w.KeySink, Qt::Key_PageDown); });
        move("translations Page Up", [&] { QTest::keyClick(w.KeySink, Qt::Key_PageUp); });
        move("interlinear Page Down", [&] { QTest::keyClick(m.IntLinWin->PaintBox, Qt::Key_PageDown); });
        move("selector", [&] { typed("jn 1:9"); });
        EXPECT_EQ(got.back(), "2 JHN1:9|0");
        m.TimerAddHistoryTimer();
        move("Back", [&] { m.tb_Back->trigger(); });
        move("Forward", [&] { m.tb_Forward->trigger(); });
        EXPECT_EQ(got.back(), "2 JHN1:9|0");
        // The last verse of the text, then the other testament with its preset.
        m.GotoPosition(VerseAt("JHN", 1, 18), 3, true, true);
        move("pick the last verse", [&] { pick(18); });
        EXPECT_EQ(got.back(), "2 JHN1:18|0");
        move("other testament", [&] { typed("gen 1:3"); });
        EXPECT_EQ(got.back(), "2 GEN1:3|0");
        move("pick in Genesis", [&] { pick(5); });
        EXPECT_EQ(got.back(), "2 GEN1:5|0");

        // A search hit, by the results panel's Forward.
        m.GotoPosition(VerseAt("JHN", 1, 1), 3, true, true);
        test::OpenSearchForm(true);
        test::TypeIntoCell(1, 0, QString::fromUtf8("ἦν"), true);
        ASSERT_GT(SearchEngine->HitCount, 1);
        move("results Forward", [&] { m.tb_SR_Forward->trigger(); });
        move("results Back", [&] { m.tb_SR_Back->trigger(); });
        move("pick after the results", [&] { pick(TrnNotes[2][1].Cells.Item(2).CellRef.Verse); });
    });
    EXPECT_EQ(code, 0);
    AppInfo.InstanceNo = 1;
}

TEST(Peers, ThirdCopyFollowsTheSecondOnly) {
    StartedProgram p(kSample);
    EarlierCopies before(2);
    const int code = p.Run([&] {
        ASSERT_EQ(AppInfo.InstanceNo, 3);
        FrmVLKMain->GotoPosition(VerseAt("JHN", 1, 14), 3, true, true);
        ASSERT_TRUE(WaitFor([&] { return before.got[1].size() == 1; }));
        Spin(30);
        EXPECT_EQ(before.got[1][0], "2 JHN1:14|0");
        EXPECT_TRUE(before.got[0].empty());
    });
    EXPECT_EQ(code, 0);
    AppInfo.InstanceNo = 1;
}

} // namespace
} // namespace vlk
