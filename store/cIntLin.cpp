/*
 * Keeps the state of the text on display and stores its settings: shared globals, view options,
 * line fonts and headers, and the active and pending sides of TintLin. Defaults, reading and
 * writing of options all walk the ViewOptionKeys table and reach the flags through FlagAt. The
 * options are split over two ini stores, so a full load needs both ReadViewOptions and
 * ReadViewOptionSettings. ApplyPending and CopyActiveToPending copy between the two sides of
 * TintLin. TIntLinScope installs a fresh store in the globals and later puts the earlier one back.
 */
#include "store/cIntLin.h"

#include "platform/core/Files.h"
#include "platform/core/IniStore.h"

#include <cstring>
#include <limits>
#include <utility>

namespace vlk {

TintLin* IntLin = nullptr;
std::int32_t MaxStreamLast = 0;
// A second name for the same variable: a write through either shows in both, so resetting
// MaxStreamLast is enough.
std::int32_t& MaxTextWords = MaxStreamLast;
std::int32_t max_wl = 0;
std::int32_t CurrentPos = 0;
std::int32_t PendingCurrentPos = 0;
BoundedArray<bool, 0, 19> PrimaryEntryPlain = [] {
    BoundedArray<bool, 0, 19> a;
    a[0] = true;
    return a;
}();

const BoundedArray<std::int32_t, 0, 31> BitMask = [] {
    BoundedArray<std::int32_t, 0, 31> a;
    // The shift is done unsigned because bit 31 does not fit a positive int32. Entry 4 is 16, but
    // entry 31 is negative, so test a masked value against zero with != and not with >.
    for (int i = 0; i <= 31; ++i) a[i] = static_cast<std::int32_t>(std::uint32_t{1} << i);
    return a;
}();

int MarkupTagIndex(std::string_view tag) {
    // The whole tag must match; a tag that is not in the table gives -1.
    for (std::size_t k = 0; k < MarkupOpenTags.size(); ++k)
        if (MarkupOpenTags[k] == tag) return static_cast<int>(k);
    return -1;
}

void ResetTextStoreGlobals() {
    MaxStreamLast = 0;
    max_wl = 0;
    CurrentPos = 0;
    PendingCurrentPos = 0;
    // Entry 0 must be set after the fill, which clears it with the rest.
    PrimaryEntryPlain.Fill(false);
    PrimaryEntryPlain[0] = true;
}

// ---------------------------------------------------------------------------
// View options

bool& TViewOptions::VariantShown(int v) {
    // Variants count from 1 and the array from 0, so variant 5 is element 4; 0 and 6 are refused.
    CheckIndex(v, 1, 5, "variant");
    return variantBool[static_cast<std::size_t>(v - 1)];
}

bool TViewOptions::VariantShown(int v) const {
    // The cast lets both overloads share one range check; the flag is only read here.
    return const_cast<TViewOptions*>(this)->VariantShown(v);
}

// Maps the offsets used in ViewOptionKeys to the members. Offsets with no case, such as 9 and 10,
// end in ThrowRange although they lie inside the range it is given. ShowVarMode is a number and
// cannot be returned as a bool reference, so the callers below test for its offset first.
bool& TViewOptions::FlagAt(int offset) {
    switch (offset) {
    case 0: return translit;
    case 1: return ModernGreek;
    case 2: return Hebrew;
    case 3: return nvnl;
    case 4: return LayoutSwitch4;
    case 5: return LayoutSwitch5;
    case 6: return Justify;
    case 7: return CenterWord;
    case 8: return MarkSearchHits;
    case 11: return lineBreak;
    case 12: return LayoutSwitch12;
    case 13: return right2left;
    case 14: return Switch14;
    case 15: return colorfill;
    case 16: return cUnderline;
    case 17: return ShowNonEntries;
    case 18: return ShowCompleteFields;
    // Offsets 19 to 23 are variants 1 to 5: offset 20 gives variant 2.
    case 19: case 20: case 21: case 22: case 23: return VariantShown(offset - 18);
    case 24: return TxtCmsShow;
    case 25: return TxtCmsSrch;
    case 26: return toggles;
    case 27: return variantsigns;
    case 32: return BlankIfSameUp;
    case 33: return BlankIfSameDn;
    case 34: return ST_RedLine;
    case 35: return ST_Bold;
    case 36: return ST_YellowBG;
    case 37: return LayoutSwitch37;
    case 38: return LayoutSwitch38;
    case 39: return LayoutSwitch39;
    case 40: return ShowWordsConnect;
    default: ThrowRange("view option flag", offset, 0, BlockSize - 1);
    }
}

bool TViewOptions::FlagAt(int offset) const {
    return const_cast<TViewOptions*>(this)->FlagAt(offset);
}

// A row gives the ini key, the FlagAt offset, the default and the store. A flag without a row,
// such as Hebrew or MarkSearchHits, is neither saved nor given a default from here. Except for the
// ShowVarMode row, a new row needs an offset that FlagAt has a case for.
const std::vector<TViewOptionKey> ViewOptionKeys = {
    {"translit", 0, 0, TOptionStore::Preset},
    {"ModernGreek", 1, 0, TOptionStore::Preset},
    {"nvnl", 3, 0, TOptionStore::Preset},
    {"Justify", 6, 0, TOptionStore::Preset},
    {"CenterWord", 7, 0, TOptionStore::Preset},
    {"lineBreak", 11, 1, TOptionStore::Settings},
    {"right2left", 13, 0, TOptionStore::Preset},
    {"colorfill", 15, 1, TOptionStore::Preset},
    {"cUnderline", 16, 0, TOptionStore::Preset},
    {"ShowNonEntries", 17, 0, TOptionStore::Preset},
    {"ShowCompleteFields", 18, 1, TOptionStore::Preset},
    {"variantBool1", 19, 1, TOptionStore::Preset},
    {"variantBool2", 20, 1, TOptionStore::Preset},
    {"variantBool3", 21, 1, TOptionStore::Preset},
    {"variantBool4", 22, 1, TOptionStore::Preset},
    {"variantBool5", 23, 1, TOptionStore::Preset},
    {"TxtCmsShow", 24, 1, TOptionStore::Preset},
    {"TxtCmsSrch", 25, 0, TOptionStore::Preset},
    {"toggles", 26, 1, TOptionStore::Preset},
    {"variantsigns", 27, 1, TOptionStore::Preset},
    {"ShowVarMode", TViewOptions::ShowVarModeOffset, 0, TOptionStore::Preset},
    {"BlankIfSameUp", 32, 0, TOptionStore::Preset},
    {"BlankIfSameDn", 33, 0, TOptionStore::Preset},
    {"ST_RedLine", 34, 0, TOptionStore::Settings},
    {"ST_Bold", 35, 0, TOptionStore::Settings},
    {"ST_YellowBG", 36, 1, TOptionStore::Settings},
    {"ShowWordsConnect", 40, 0, TOptionStore::Preset},
};

TViewOptions DefaultViewOptions() {
    // Flags without a row keep the values that TViewOptions starts with.
    TViewOptions o;
    for (const auto& k : ViewOptionKeys) {
        if (k.Offset == TViewOptions::ShowVarModeOffset) o.ShowVarMode = k.Default;
        else o.FlagAt(k.Offset) = k.Default != 0;
    }
    return o;
}

namespace {

void ReadKeys(const IniStore& ini, TViewOptions& o, TOptionStore store) {
    const std::string section(LineOptionSection);
    for (const auto& k : ViewOptionKeys) {
        // Options of the other store are left as they are in o, so the two reads can follow each
        // other on one object.
        if (k.Store != store) continue;
        const std::string key(k.Key);
        if (k.Offset == TViewOptions::ShowVarModeOffset) {
            o.ShowVarMode = ini.ReadInt32(section, key, k.Default);
        } else {
            // A missing key gives the table's default, not the value o held before.
            o.FlagAt(k.Offset) = ini.ReadBool(section, key, k.Default != 0);
        }
    }
}

void WriteKeys(IniStore& ini, const TViewOptions& o, TOptionStore store) {
    const std::string section(LineOptionSection);
    for (const auto& k : ViewOptionKeys) {
        if (k.Store != store) continue;
        const std::string key(k.Key);
        if (k.Offset == TViewOptions::ShowVarModeOffset) ini.WriteInteger(section, key, o.ShowVarMode);
        else ini.WriteBool(section, key, o.FlagAt(k.Offset));
    }
}

} // namespace

void ReadViewOptions(const IniStore& preset, TViewOptions& o) {
    ReadKeys(preset, o, TOptionStore::Preset);
    // These two have no row in the table, so each preset read sets them to fixed values, whatever
    // o held.
    o.LayoutSwitch4 = true;
    o.Switch14 = false;
}

void WriteViewOptions(IniStore& preset, const TViewOptions& o) {
    WriteKeys(preset, o, TOptionStore::Preset);
}

void ReadViewOptionSettings(const IniStore& settings, TViewOptions& o) {
    ReadKeys(settings, o, TOptionStore::Settings);
}

void WriteViewOptionSettings(IniStore& settings, const TViewOptions& o) {
    WriteKeys(settings, o, TOptionStore::Settings);
}

// ---------------------------------------------------------------------------
// Line records

void ReadLineFont(const IniStore& preset, const std::string& section, int target, TslFont& f) {
    CheckIndex(target, 0, 2, "output target");
    // The target number starts the key, so target 1 reads "1_FontName" and one section holds the
    // fonts of targets 0 to 2.
    const std::string t = std::to_string(target);
    // A name stored empty keeps the one in effect, as a missing colour does.
    if (std::string name = preset.ReadString(section, t + "_FontName", "Arial"); !name.empty()) f.Name = name;
    f.Height = preset.ReadInt32(section, t + "_Fontheight", -11);
    // The colour in effect is the fallback, so f must hold a valid one on entry. Height, dyH and
    // dyL fall back to fixed numbers instead.
    f.Color = preset.ReadInt32(section, t + "_FontColor", f.Color);
    f.dyH = preset.ReadInt32(section, t + "_WL_dyH", 1);
    f.dyL = preset.ReadInt32(section, t + "_WL_dyL", 1);
}

void WriteLineFont(IniStore& preset, const std::string& section, int target, const TslFont& f) {
    CheckIndex(target, 0, 2, "output target");
    const std::string t = std::to_string(target);
    preset.WriteString(section, t + "_FontName", f.Name);
    preset.WriteInteger(section, t + "_Fontheight", f.Height);
    preset.WriteInteger(section, t + "_FontColor", f.Color);
    preset.WriteInteger(section, t + "_WL_dyH", f.dyH);
    preset.WriteInteger(section, t + "_WL_dyL", f.dyL);
}

namespace {

void PutU32(std::uint8_t* p, std::uint32_t v) {
    // Lowest byte first whatever the machine's own order: 0x01020304 is stored as 04 03 02 01.
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
std::uint32_t GetU32(const std::uint8_t* p) {
    std::uint32_t v = 0;
    // Widened before the shift, because a byte would be promoted to signed int and a high bit
    // shifted by 24 would land in its sign.
    for (int i = 0; i < 4; ++i) v |= std::uint32_t{p[i]} << (8 * i);
    return v;
}
void PutDouble(std::uint8_t* p, double d) {
    std::uint64_t bits;
    // Copies the bit pattern, so the double comes back exactly; a cast would convert the number
    // instead.
    std::memcpy(&bits, &d, sizeof bits);
    for (int i = 0; i < 8; ++i) p[i] = static_cast<std::uint8_t>(bits >> (8 * i));
}
double GetDouble(const std::uint8_t* p) {
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits |= std::uint64_t{p[i]} << (8 * i);
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

} // namespace

// Layout of the 40 bytes: 8 reserved, four 32-bit version numbers at 8 to 23, then two doubles at
// 24 and 32. UnpackLineHeader reads the same offsets, so change both together.
void PackLineHeader(const TLineHeader& h, std::uint8_t out[40]) {
    std::memcpy(out, h.Reserved.data(), 8);
    for (int i = 0; i < 4; ++i) PutU32(out + 8 + 4 * i, static_cast<std::uint32_t>(h.Version[i]));
    PutDouble(out + 24, h.Created);
    PutDouble(out + 32, h.Changed);
}

void UnpackLineHeader(const std::uint8_t in[40], TLineHeader& h) {
    std::memcpy(h.Reserved.data(), in, 8);
    for (int i = 0; i < 4; ++i) h.Version[i] = static_cast<std::int32_t>(GetU32(in + 8 + 4 * i));
    h.Created = GetDouble(in + 24);
    h.Changed = GetDouble(in + 32);
}

void TWl::SetLineCount(int n) {
    // Checked before the cast to one byte, which would turn 256 into 0.
    CheckIndex(n, 0, MaxLines, "line count");
    LineCount = static_cast<std::uint8_t>(n);
}

// ---------------------------------------------------------------------------
// The text store

TintLin::TintLin() : Calcpos(std::make_unique<TCalcpos>()) {}

TintLin::~TintLin() = default;

std::string TintLin::DataDirFor(const std::string& programDir) {
    return WithTrailingSlash(JoinPath(programDir, "interlinear"));
}

std::string TintLin::PendingTextFolder() const {
    // The name is appended directly, so DataDir must end with a slash, as DataDirFor returns it.
    return WithTrailingSlash(DataDir + PendingTextName);
}

void TintLin::ApplyPending() {
    TextDir = PendingTextDir;
    TextName = PendingTextName;
    // The position is a global and not a member, so it has to be copied along with the members.
    CurrentPos = PendingCurrentPos;
    Lines = PendingLines;
    // A TGndStream pass already begun keeps its old switches until its next Reset.
    Options = PendingOptions;
    // The maps belong to the lines: a list only browsed in the dialog must
    // bring its map to the display when its line is applied.
    ApplyPendingCharMaps();
}

// Overwrites whatever the pending side held, so pending changes not yet applied are lost.
void TintLin::CopyActiveToPending() {
    PendingTextDir = TextDir;
    PendingTextName = TextName;
    PendingCurrentPos = CurrentPos;
    PendingLines = Lines;
    PendingOptions = Options;
    // The maps start at index -1, so 21 of them are copied.
    for (int L = -1; L <= 19; ++L) PendingCharMaps[L] = CharMaps[L];
}

TIntLinScope::TIntLinScope()
    : own_(std::make_unique<TintLin>()), previous_(IntLin), previousCalcpos_(CalcPos[0]) {
    // Both globals are switched together, so the text and its versification come from the same
    // store.
    IntLin = own_.get();
    CalcPos[0] = own_->Calcpos.get();
}

TIntLinScope::~TIntLinScope() {
    // Restored only while the global still points to this scope's store, so one installed later by
    // other code stays. Nested scopes must end in reverse order. The members are destroyed after
    // this body, so the globals let go of the store before it is freed.
    if (IntLin == own_.get()) IntLin = previous_;
    if (CalcPos[0] == own_->Calcpos.get()) CalcPos[0] = previousCalcpos_;
}

} // namespace vlk
