/*
 * Walks a stream of 16-bit codes and hands out the words that the view options and the caller's
 * exclusions let through. Reset picks the stream, Begin cuts the range to it and copies the option
 * switches, and NextWord reads the control codes ahead of a word to decide whether that word
 * passes. Advance stops at EndPos and raises AtEnd there, which ends the loops. The verse fields
 * and Category carry over between calls, while Variant and Visible start afresh for every word.
 */
#include "store/cGndStream.h"

#include "platform/core/Files.h"

#include <algorithm>

namespace vlk {

TGndStream* GndStream = nullptr;

namespace {
// Values below 64000 are words, 64000 to 64999 control codes, and 65000 up verse markers.
constexpr std::uint16_t kFirstControl = 64000;
constexpr std::uint16_t kFirstMarker = 65000;
constexpr std::uint16_t kScopeEndFirst = 64010, kScopeEndLast = 64020;
constexpr std::uint16_t kCategoryFirst = 64110, kCategoryLast = 64120;
// A variant marker is this base plus the variant number: 64402 marks variant 2.
constexpr std::uint16_t kVariantBase = 64400;
constexpr int kVariantMax = 5; // the view options switch variants 1..5 only
} // namespace

void TGndStream::Reset() {
    // Static, because Stream keeps this address after Reset has returned.
    static const TgsData empty;
    static const TViewOptions noOptions{};
    const TViewOptions* options = IntLin ? &IntLin->Options : &noOptions;
    if (!OwnFile.empty()) {
        OwnFileFailed = !LoadOwnFile();
        Begin(&ownData_, options);
        return;
    }
    Begin(IntLin ? &IntLin->Stream : &empty, options);
}

void TGndStream::Reset(const TgsData& stream, const TViewOptions& options) { Begin(&stream, &options); }

bool TGndStream::LoadOwnFile() {
    if (OwnFile == ownDataName_) return true;
    // Cleared before the read, so a failed file leaves an empty stream, and the next Reset tries
    // it again.
    ownData_.clear();
    ownDataName_.clear();
    std::string bytes;
    if (!ReadWholeFile(OwnFile, bytes)) return false;
    // An odd last byte is dropped: 5 bytes give 2 codes.
    ownData_.resize(bytes.size() / 2);
    for (std::size_t i = 0; i < ownData_.size(); ++i)
        ownData_[i] = static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                                 static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
    ownDataName_ = OwnFile;
    return true;
}

void TGndStream::Begin(const TgsData* stream, const TViewOptions* options) {
    Stream = stream;
    Verse = 0;
    VersePart = ' ';
    MarkerPos = 1;
    VerseSeen = false;
    // These are copies, so an option changed during a pass takes effect at the next Reset.
    for (int c = 0; c <= 2; ++c) CategoryVisible[c] = options->toggles;
    for (int c = 3; c <= 4; ++c) CategoryVisible[c] = options->TxtCmsShow;
    for (int v = 1; v <= kVariantMax; ++v) VariantEnabled[v] = options->VariantShown(v);
    vsMode_ = false;
    last_ = static_cast<std::int32_t>(std::min<std::size_t>(stream->size(), 0x7FFFFFFF)) - 1;
    // A range outside the stream is cut to it; an empty stream gives an ended pass.
    if (last_ < 0) {
        Pos = StartPos;
        Code = 0;
        Word = 0;
        AtEnd = true;
        return;
    }
    // The cut values are written back to the public fields; set both again before a pass over a
    // longer stream.
    EndPos = std::clamp(EndPos, 0, last_);
    StartPos = std::clamp(StartPos, 0, last_);
    Pos = StartPos;
    AtEnd = Pos == EndPos;
    Code = (*Stream)[static_cast<std::size_t>(Pos)];
}

void TGndStream::Advance() {
    if (Pos < EndPos)
        ++Pos;
    else
        AtEnd = true;
    Code = (*Stream)[static_cast<std::size_t>(Pos)];
}

bool TGndStream::NextWord() {
    // The positions are public and may have changed since Reset, so they are checked before each
    // read.
    if (!Stream || last_ < 0 || Pos < 0 || Pos > last_ || EndPos > last_) {
        Word = 0;
        AtEnd = true;
        return false;
    }
    const std::int32_t exclusionLast = std::min(ExclusionLast, std::int32_t{50});
    bool accepted = true;
    for (;;) {
        Variant = -1;
        Visible = true;
        accepted = true;
        bool markerSeen = false;
        bool enabledMarkerSeen = false;
        Code = (*Stream)[static_cast<std::size_t>(Pos)];
        while (Code >= kFirstControl) {
            if (Code >= kFirstMarker) {
                VerseSeen = true;
                if (!vsMode_) {
                    MarkerPos = Pos;
                    Verse = static_cast<std::int16_t>(Code - kFirstMarker);
                    // The companion follows the marker even when the pass ends on the marker.
                    const std::uint16_t companion =
                        Pos < last_ ? (*Stream)[static_cast<std::size_t>(Pos) + 1] : 0;
                    // Marker 65003 with companion 97 gives verse 3, part 'a'.
                    const char part = static_cast<char>(companion & 0xFF);
                    VersePart = part == 0 ? ' ' : part;
                }
                // This steps over the marker and the Advance below over its companion, which would
                // otherwise be taken for a word.
                Advance();
            } else {
                if (Code > kVariantBase && Code <= kVariantBase + 99) {
                    // Variants past 5 are damage: the word reads as if unmarked.
                    const int v = Code - kVariantBase;
                    if (v <= kVariantMax) {
                        markerSeen = true;
                        if (VariantEnabled[v]) {
                            Variant = v;
                            enabledMarkerSeen = true;
                        }
                    }
                }
                if (Code >= kScopeEndFirst && Code <= kScopeEndLast) {
                    // A disabled variant marker before the scope end no longer drops the word that
                    // follows.
                    markerSeen = false;
                    Variant = -1;
                }
                if (Code >= kCategoryFirst && Code <= kCategoryLast) {
                    Category = Code - kCategoryFirst;
                    if (Category < 5 && !CategoryVisible[Category]) Visible = false;
                }
            }
            Advance();
            // At EndPos Advance reads the same control code again, so the loop would never end
            // without this.
            if (AtEnd) break;
        }
        // One enabled marker is enough: with variant 2 on and 3 off, a word after 64402 64403
        // passes.
        if (markerSeen && !enabledMarkerSeen) accepted = false;
        if (ExclusionOn)
            for (std::int32_t i = 0; i <= exclusionLast; ++i)
                if (Exclusions[i] == Code) {
                    accepted = false;
                    break;
                }
        Word = Code;
        WordPos = Pos;
        Advance();
        // A rejected word is skipped, but at the end it stays in Word and the result is false.
        if ((accepted && Visible) || AtEnd) break;
    }
    if (Word >= kFirstControl) {
        Word = 0;
        return false;
    }
    return accepted && Visible;
}

void TGndStream::SetVsMode(bool on) {
    if (on) {
        SavedPos = Pos;
        savedVerse_ = Verse;
        savedVersePart_ = VersePart;
        savedMarkerPos_ = MarkerPos;
    } else if (vsMode_) {
        Pos = SavedPos;
        Verse = savedVerse_;
        VersePart = savedVersePart_;
        MarkerPos = savedMarkerPos_;
    } else {
        Pos = SavedPos;
    }
    vsMode_ = on;
}

} // namespace vlk
