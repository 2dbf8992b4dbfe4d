#pragma once
// Messages with other programs: a passage-viewer program and the other copies
// of this program, one frame per connection over local sockets in the slots'
// runtime folder (platform/qt/PeerLink). The main window's side of it,
// TFrmVLKMain::SendPassageToViewer and the rest, lives in UfmainPeers.cpp.
//
// Kinds and payloads:
//   1  to the viewer: the passage shown, the 15-byte reference (LUC as LUK);
//      received: a passage as "JHN.3:16", which is shown and the window raised
//   2  to the copy numbered one below: the passage shown, "JHN3:16" and a NUL;
//      received: shown
//   10 to the viewer: this program closes (15 zero bytes);
//      received: "-v JHN 3:16", a passage as the user types it, shown
//   11 / 12 to the viewer: minimised / activated, with the last passage sent
// Received texts end at their first NUL or at the frame's end; anything that
// does not read as a passage is ignored, and so is everything while the
// program starts.
#include "store/CBookRef.h"
#include "store/UTypes.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace vlk {

enum : std::uint32_t {
    kPeerPassage = 1,
    kPeerSync = 2,
    kPeerCommand = 10,
    kPeerMinimised = 11,
    kPeerActivated = 12,
};
constexpr int kPeerPassageTimeoutMs = 100;
constexpr int kPeerNoticeTimeoutMs = 1000;

// The viewer's socket name in the runtime folder (setting Misc/PeerViewerClass);
// a value that is no plain file name counts as "vlk-viewer".
extern std::string PeerViewerClass;

// A passage as the user types it ("Mat 5:3", "MAT.5.3", "mat 5"): the book is
// the text before the first blank or ".", looked up among the typed
// abbreviations and then the names without regard to case; the chapter is the
// digits after that separator, the verse the digits after the one character
// that follows them; an empty number is 1. False, with ref unchanged, for an
// unknown book, a chapter above 255 or a verse beyond 16 bits.
bool ReadTypedPassage(std::string_view text, const TbookRef& books, TVerseRef& ref);

// The passage a received frame asks for; false when the frame is ignored.
bool PeerFramePassage(std::uint32_t kind, std::string_view text, TVerseRef& ref);

// The kind-2 text of a passage, without its NUL: "MAT5:3", Luke as "LUK".
std::string InstanceSyncText(const TVerseRef& ref);

} // namespace vlk
