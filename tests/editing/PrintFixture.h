/*
 * Builds a ready print engine around a generated text of 610 words and prints it to PDF files.
 * SetUp clears the global settings, fonts and layout tables, fills the store through BuildText and
 * hands the engine and the two recorders to global pointers, which TearDown clears while the
 * members still exist. A test takes stream positions from Pos and End, runs a job with PrintToPdf,
 * then reads the PDF, the engine's state or the recorded calls. One running word code goes through
 * the whole text, so a printed "w421" names a single place in it.
 */
#pragma once
// A small original text for the print tests, in memory: Matthew 1 (ten
// verses of forty words), Matthew 2 (four verses of thirty) and Mark 1
// (three verses of thirty), each word "w<code>" with the gloss "g<code>" below it, at
// print font sizes large enough for a few pages. Real text backends draw, so
// the PDFs hold the words; a recording host notes what the engine asks of
// the main window. Helpers read PDFs through poppler's pdfinfo and pdftotext.
#include "editing/Uprint.h"
#include "platform/core/Notifier.h"
#include "platform/qt/PageDevice.h"
#include "render/Csettings.h"
#include "render/UTxtDrw.h"
#include "render/UViewHost.h"
#include "render/UViewTables.h"
#include "render/UWtext.h"
#include "render/Ufnt.h"
#include "render/cRenderTxt.h"
#include "render/cShared.h"
#include "render/cTrnNote.h"
#include "store/UTypes.h"
#include "store/cCalcPos.h"
#include "store/cIntLin.h"
#include "tests/support/Fixture.h"
#include "tests/support/PdfText.h"
#include "tests/support/SampleText.h"
#include "tests/support/TranslationFixture.h"

#include <gtest/gtest.h>

#include <QPageLayout>
#include <QPageSize>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vlk::test {

struct RecordingHost : TViewHost {
    std::vector<std::string> calls;
    void HideMainWindows(bool batch) override { calls.push_back(batch ? "hide batch" : "hide"); }
    void RestoreMainWindows() override { calls.push_back("restore"); }
    void ShowPassage(int mode, bool, bool) override { calls.push_back("show " + std::to_string(mode)); }
    void GotoPosition(const TVerseRef& ref, int mode, bool, bool) override {
        calls.push_back("goto " + ref.BookCode.str() + " " + std::to_string(ref.Chapter) + ":" +
                        std::to_string(ref.Verse) + " " + std::to_string(mode));
    }
    // Compares whole strings, so Count("hide") leaves out a "hide batch".
    int Count(const std::string& call) const {
        int n = 0;
        for (const auto& c : calls) n += c == call;
        return n;
    }
};

// A small sheet, so that the small text fills a few pages.
inline QPageLayout Paper() { return QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Portrait, QMarginsF()); }

class PrintFixture : public ::testing::Test {
protected:
    // Bits of the flags word behind a verse marker. BuildText gives them to the first verse of a
    // chapter: Matthew 2 gets kRow, Mark 1 gets both (0x6000), Matthew 1 none.
    static constexpr std::uint16_t kRow = 0x2000, kBook = 0x4000;

    void SetUp() override {
        ResetSettings();
        ResetFontGlobals();
        SetFactoryItemHeights(ItemHeight);
        ResetShared(false);
        TShared::SetZoomStep(0);
        ClearLayoutCells();
        ResetTrnNotes();
        ClearTrnNoteTable();
        MarginFraction = DefaultMarginFraction();
        // Created here and not with the other members, so that it starts from the settings and
        // font globals reset above.
        render.emplace();
        SetViewHost(&host);
        SetNotifier(&notes);
        AppInfo.NoticeLine = "Printed by Velkor";
        PdfBatchMode = 0;
        // A global that the preview test sets to 1 and TearDown leaves alone, so each test has to
        // start by clearing it.
        PreviewMode = 0;
        BuildText();
        RenderTxt->SetupViewFonts(0, 0, 1.0);
        Print1 = &engine;
        engine.Area.Target = 1;
    }
    void TearDown() override {
        Print1 = nullptr;
        SetViewHost(nullptr);
        SetNotifier(nullptr);
        ResetShared(false);
        ClearLayoutCells();
        ResetTrnNotes();
    }

    // A verse is the marker 65000 + v, a flags word and then its word codes, so forty words take
    // 42 stream places. The codes end at 610, far below 65000, which lets Pos tell a marker from a
    // word.
    void Verse(int v, std::uint16_t flags, int words) {
        auto& s = store->Stream;
        s.push_back(static_cast<std::uint16_t>(65000 + v));
        s.push_back(flags);
        for (int k = 0; k < words; ++k) s.push_back(nextCode_++);
    }
    void Chapter(int book, int chapter, int verses, int words, std::uint16_t flags) {
        TCalcpos& cp = *store->Calcpos;
        // Start is the stream size before the verses are added, hence the index of the first
        // verse's marker: 1, 421 and 549 for the three chapters.
        cp.Chapters[chapterCount_] = {static_cast<std::uint8_t>(book), static_cast<std::uint8_t>(chapter),
                                      static_cast<std::uint8_t>(verses), static_cast<std::int32_t>(store->Stream.size())};
        ++chapterCount_;
        for (int v = 1; v <= verses; ++v) Verse(v, v == 1 ? flags : 0, words);
    }

    void BuildText() {
        TCalcpos& cp = *store->Calcpos;
        cp.Books[1].BookName = "Matthew";
        cp.Books[1].Code = "MAT";
        cp.Books[1].Abbrev = "Mat";
        cp.Books[2].BookName = "Mark";
        cp.Books[2].Code = "MRK";
        cp.Books[2].Abbrev = "Mrk";
        cp.BookCount = 2;
        store->Stream = {0};
        Chapter(1, 1, 10, 40, 0);
        Chapter(1, 2, 4, 30, kRow);
        Chapter(2, 1, 3, 30, kRow | kBook);
        // The sentinel sits behind the last real chapter and is not counted: LastChapter becomes
        // 2, an index and not a number of chapters.
        cp.Chapters[chapterCount_] = {0, 0, 0, kChapterSentinel};
        cp.LastChapter = static_cast<std::uint16_t>(chapterCount_ - 1);
        // Taken before the closing marker goes in, so it is the index of Mark's last word, 644.
        store->StreamLast = static_cast<std::int32_t>(store->Stream.size()) - 1;
        // The closing marker the loader appends.
        store->Stream.push_back(65001);
        store->Stream.push_back(16384);
        store->TextName = "TINY";
        TViewOptions& o = store->Options;
        o.ShowNonEntries = true;
        o.toggles = true;
        o.TxtCmsShow = true;
        for (int v = 1; v <= 5; ++v) o.VariantShown(v) = true;
        TWl& w = store->Lines;
        w.SetLineCount(2);
        for (int L = 0; L < 2; ++L) {
            Tsubl& line = w.Line(L);
            line.Visible = true;
            line.Id = L == 0 ? "W" : "GL";
            line.Header.Version = {1, 2, 0, 0};
            line.Fonts[0] = TslFont{"DejaVu Sans", -16, 0x000000, 1, 1};
            for (int t = 1; t <= 2; ++t) line.Fonts[t] = TslFont{"DejaVu Sans", -60, 0x000000, 5, 5};
            auto& e = store->Entries[L];
            // nextCode_ is now 611, one past the last code used. The table gets 612 entries, so a
            // word code serves directly as an index.
            e.assign(nextCode_ + 1u, Twlistrec{});
            for (std::size_t k = 0; k < e.size(); ++k) {
                // An entry that is its own successor forms a ring of one: no word has a second
                // rendering.
                e[k].next = static_cast<std::int32_t>(k);
                e[k].text = (L == 0 ? "w" : "g") + std::to_string(k);
            }
        }
        for (int t = 0; t <= 2; ++t) {
            w.Layout.spcWdth[t] = t == 0 ? 10 : 40;
            w.Layout.dyLine[t] = t == 0 ? 2 : 10;
            w.Layout.dyFirst[t] = t == 0 ? 3 : 20;
            w.Layout.dyLast[t] = t == 0 ? 1 : 10;
        }
        store->PendingLines = store->Lines;
        store->Choices[1].assign(store->Stream.size(), 0);
    }

    // A job into a PDF file at dpi; pages 0 "Even", 1 "Uneven", 2 "Both".
    TJobResult PrintToPdf(const std::string& file, std::int32_t first, std::int32_t last, int pages = 2, int dpi = 600) {
        engine.FirstPos = first;
        engine.LastPos = last;
        // Captures by value, because the engine keeps the callback after this call has returned.
        engine.Client.PagesChoice = [pages] { return pages; };
        engine.Device = std::make_unique<gfx::PdfDevice>(QString::fromStdString(file), Paper(), dpi);
        engine.BeginJob();
        return engine.PrintPages();
    }

    // Stream position of a verse marker.
    std::int32_t Pos(int chapterIndex, int verse) {
        // chapterIndex counts from 0 through the chapter table, and the verse must exist. Each
        // round steps onto the flags word, then past it to the next value of 65000 or more: Pos(0,
        // 2) goes from 1 over 2 to 43.
        std::int32_t p = store->Calcpos->Chapters[chapterIndex].Start;
        for (int v = 1; v < verse; ++v) {
            ++p;
            while (store->Stream[static_cast<std::size_t>(++p)] < 65000) {}
        }
        return p;
    }
    // Index of the closing marker's flags word, 646, the last place in the stream.
    std::int32_t End() { return store->StreamLast + 2; }

    TIntLinScope store;
    std::optional<TRenderTxtScope> render;
    TTxtDrwScope drw;
    TWtextScope wtext;
    RecordingHost host;
    RecordingNotifier notes;
    TPrint1 engine;
    TempProgramDir dir;

private:
    std::uint16_t nextCode_ = 1;
    int chapterCount_ = 0;
};

} // namespace vlk::test
