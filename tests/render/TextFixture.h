/*
 * Draws text through a renderer whose output is stored instead of painted, so that a test can
 * assert on positions and colours. SetUp clears the global state, installs the backends and points
 * the renderer at canvas; the test then draws through r and reads the result back, text runs with
 * Drawn and filled areas with Fills.
 */
#pragma once
// A renderer with recording backends (10 px per character, 16 px high), a
// recording canvas and view fonts, as the translation-text tests share it.
#include "render/Csettings.h"
#include "render/Ufnt.h"
#include "render/cRenderTxt.h"
#include "render/cShared.h"
#include "store/cIntLin.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vlk::test {

inline constexpr int kAdvance = 10;
inline constexpr int kRunHeight = 16;

class TextFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSettings();
        ResetFontGlobals();
        ResetShared();
        SetFactoryItemHeights(ItemHeight);
        TranslationFonts[0].Name = "DejaVu Sans";
        NoteFonts[0].Name = "DejaVu Sans";
        auto plain = std::make_unique<gfx::RecordingBackend>(kAdvance, kRunHeight);
        auto shaped = std::make_unique<gfx::RecordingBackend>(kAdvance, kRunHeight);
        // The pointer has to be taken before the move, which leaves plain null. The renderer owns
        // the backend from then on, so log only observes, and runs sent to the shaped backend do
        // not appear in it.
        log = plain.get();
        r->SetBackends(std::move(plain), std::move(shaped));
        r->SetupViewFonts(0, 0, 1.0);
        r->canvas = &canvas;
        r->textAlign = TextAlignBaseline;
    }

    // The runs drawn, as "text@x,y".
    std::vector<std::string> Drawn() const {
        std::vector<std::string> out;
        for (const auto& run : log->Runs)
            out.push_back(run.Text.toStdString() + "@" + std::to_string(run.X) + "," + std::to_string(run.Y));
        return out;
    }
    std::vector<gfx::RecordingCanvas::Op> Fills(TColor colour) const {
        std::vector<gfx::RecordingCanvas::Op> out;
        for (const auto& op : canvas.Ops)
            if (op.Kind == "fill" && op.Color == static_cast<gfx::TColor>(colour)) out.push_back(op);
        return out;
    }

    TIntLinScope store;
    TRenderTxtScope r;
    gfx::RecordingCanvas canvas;
    gfx::RecordingBackend* log = nullptr;
};

} // namespace vlk::test
