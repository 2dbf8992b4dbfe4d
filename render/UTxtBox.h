#pragma once
// A box of justified text that carries the renderer's inline markup: the text
// is cut into words at blanks outside "<...>", the words are wrapped into
// lines inside the box and drawn justified through the renderer with the
// translation font (font set 0, row 20). With the hit test on, the same layout
// runs without drawing and names the character under the renderer's hit point.
//
// The markup state is saved at the start of every word and line: a word is
// measured first and drawn later, and both must start from the same state.
#include "platform/qt/Canvas.h"
#include "render/Csettings.h"
#include "render/cRenderTxt.h"
#include "render/cShared.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vlk {

struct TlineWL {
    std::string WordText;  // the word, tags included
    std::int32_t WordPixels = 0;
    std::int32_t WordStart = 0;  // 1-based in the text
};

class Ttxtbox {
public:
    Ttxtbox();

    // Lays TbText out in the box; with fill the background is filled and the
    // words drawn, with hitTest HitChar receives the character under the
    // renderer's hit point (hitX, hitY), -1 when none.
    void Draw(bool fill, bool hitTest);

    std::string TbText;
    std::int32_t TbLeft = 0, TbTop = 0, TbRight = 0, TbBottom = 0;
    gfx::Rect TbClip;
    gfx::Rect TbFill;
    std::int32_t TbIndent = 0;
    std::int32_t StopPos = 0;
    std::int32_t TbLineHeight = 18;
    std::int32_t WordGap = 8;
    std::vector<TlineWL> Words;  // grows as a line needs
    std::int32_t WordCount = 0;
    std::uint8_t TbJustify = 1;
    gfx::Canvas* TbCanvas = nullptr;
    TColor TbTextColor = 0;
    TColor TbBandColor = 0xFFFFFF;
    TColor TbBackColor = 0xFFFFFF;
    std::int32_t TbAscent = 0, TbDescent = 0;
    std::int32_t LineGap = 0;
    std::int32_t HitChar = -1;

private:
    bool AddWord(std::int32_t p);
    void DrawWords(bool lastLine);

    bool fill_ = false;
    bool hitTest_ = false;
    std::int32_t x_ = 0, y_ = 0;
    std::int32_t line_ = 0;
    std::int32_t wordStart_ = 1;
    TTagState lineState_;
    TTagState wordState_;
};

// The text box in use; the application owns it, tests install their own.
extern Ttxtbox* TxtBox;

class TTxtBoxScope {
public:
    TTxtBoxScope();
    ~TTxtBoxScope();
    TTxtBoxScope(const TTxtBoxScope&) = delete;
    TTxtBoxScope& operator=(const TTxtBoxScope&) = delete;
    Ttxtbox& operator*() { return *own_; }
    Ttxtbox* operator->() { return own_.get(); }
    Ttxtbox* get() { return own_.get(); }

private:
    std::unique_ptr<Ttxtbox> own_;
    Ttxtbox* previous_ = nullptr;
};

} // namespace vlk
