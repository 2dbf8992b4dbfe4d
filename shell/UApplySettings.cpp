/*
 * Moves settings between the pending copies and the copies in effect, and derives what depends on
 * them: the status caption, the factory fonts and the translation table. Apply and revert are
 * mirror images over the same pairs, so a new pair belongs in both. The table build sets the entry
 * count that the column clamp compares against, so the clamp has to follow a build. Much of the
 * state is global and shared with the render and store code.
 */
#include "shell/UApplySettings.h"

#include "platform/core/Checked.h"
#include "render/Csettings.h"
#include "render/UViewTables.h"
#include "render/cTrnNote.h"
#include "render/Ufnt.h"
#include "shell/ULoadTexts.h"
#include "shell/UStartUp.h"
#include "shell/ufSettings.h"
#include "store/UConvert.h"
#include "store/cIntLin.h"

namespace vlk {

std::int32_t TranslationTableNotesCount = 0;

void ApplyPendingSettings() {
    Settings.ActivePreset = Settings.PendingPreset;
    Settings.AutoPresetLoad = Settings.PendingAutoPresetLoad;
    Settings.ActiveNTPreset = Settings.PendingNTPreset;
    Settings.ActiveOTPreset = Settings.PendingOTPreset;
    // Without an IntLin object its pair is skipped and the remaining pairs still move.
    if (IntLin) IntLin->ApplyPending();
    NoteDatabaseDir = PendingNoteDatabaseDir;
    Settings.ApplyEditColors();
    ApplyTrnNoteFontsEdit();
    ApplyItemHeightEdit();
    StatusCaption = PendingStatusCaption;
}

void RevertPendingSettings() {
    Settings.PendingPreset = Settings.ActivePreset;
    Settings.PendingAutoPresetLoad = Settings.AutoPresetLoad;
    Settings.PendingNTPreset = Settings.ActiveNTPreset;
    Settings.PendingOTPreset = Settings.ActiveOTPreset;
    if (IntLin) IntLin->CopyActiveToPending();
    PendingNoteDatabaseDir = NoteDatabaseDir;
    Settings.RevertEditColors();
    RevertTrnNoteFontsEdit();
    RevertItemHeightEdit();
    PendingStatusCaption = StatusCaption;
}

namespace {

// Cut at a character boundary of the UTF-8 text.
std::string CutChars(const std::string& s, std::size_t maxChars) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a UTF-8 character, so only lead bytes are counted.
        if ((static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) continue;
        // The cut falls on the lead byte of the first character too many: "aéb" with a limit of 2
        // stops at byte 3 and keeps "aé" whole.
        if (chars == maxChars) return s.substr(0, i);
        ++chars;
    }
    return s;
}

} // namespace

// IntLin must exist here. Only the pending caption is written; it takes effect with
// ApplyPendingSettings.
void UpdateStatusCaption() {
    const TWl& w = IntLin->PendingLines;
    std::string caption = IntLin->PendingTextName + " : ";
    bool first = true;
    for (int L : SublinearLines(w)) {
        if (!w.Line(L).Visible) continue;
        if (!first) caption += " / ";
        caption += StripExtension(w.Line(L).FileName);
        first = false;
    }
    PendingStatusCaption = CutChars(caption, StatusCaptionMax);
    // Emptied first, so that names from a longer translation list do not stay behind the last one.
    TrnViewNames = {};
    for (int n = 1; n <= TranslationCount; ++n) TrnViewNames[n] = TranslationNames[n];
}

TLineLayoutDefaults LineLayoutDefaults(int target) {
    CheckIndex(target, 0, 2, "output target");
    // Screen pixels, and the same proportions for the print presets, which are
    // laid out at 600 dpi (B at two thirds of A, as their font sizes are).
    static constexpr TLineLayoutDefaults table[3] = {{4, 4, 6, 8}, {25, 25, 40, 50}, {16, 16, 26, 32}};
    return table[target];
}

// Writes the active and the pending tables alike; otherwise a later apply or revert would bring
// the old values of this target back.
void SetDefaultFonts(int target) {
    CheckIndex(target, 0, 2, "output target");
    static constexpr std::int32_t lineHeight[3] = {-10, -60, -40};
    static constexpr std::int32_t mainHeight[3] = {-13, -60, -40};
    static constexpr std::int32_t spacing[3] = {1, 10, 6};
    static constexpr std::int32_t trnHeight[3] = {-12, -65, -45};
    const std::string& mainFace = FontNames[0].empty() ? std::string("koine VLK") : FontNames[0];
    const std::string& face = FontNames[1].empty() ? std::string("Arial") : FontNames[1];
    const TLineLayoutDefaults lay = LineLayoutDefaults(target);
    for (TWl* w : {&IntLin->Lines, &IntLin->PendingLines}) {
        for (int L = 0; L <= MaxLines; ++L) {
            TslFont& f = w->Line(L).Fonts[target];
            f.Name = L == 0 ? mainFace : face;
            f.Height = L == 0 ? mainHeight[target] : lineHeight[target];
            f.dyH = spacing[target];
            f.dyL = spacing[target];
        }
        w->Layout.dyFirst[target] = lay.dyFirst;
        w->Layout.dyLast[target] = lay.dyLast;
        w->Layout.dyLine[target] = lay.dyLine;
        w->Layout.spcWdth[target] = lay.spcWdth;
    }
    for (TTrnFontTable* t : {&TranslationFonts, &TranslationFontsEdit, &NoteFonts, &NoteFontsEdit}) {
        (*t)[target].Name = "Arial";
        (*t)[target].Height = trnHeight[target];
    }
    // The factory table starts as a copy, and just rows 2 to 8 of this target are taken from it,
    // so the other targets keep their heights.
    TItemHeightTable factory = ItemHeight;
    SetFactoryItemHeights(factory);
    for (int row = 2; row <= 8; ++row) {
        ItemHeight[row][target] = factory[row][target];
        ItemHeightEdit[row][target] = factory[row][target];
    }
}

void ClampTranslationColumns() {
    const std::uint8_t first = TranslationCount > 0 ? 1 : 0;
    // Group 1 has to be clamped before group 3, which copies its translation number from there.
    // With 5 table entries, a column on entry 7 goes to entry 1.
    for (int g = 1; g <= 3; ++g) {
        for (int c = 1; c <= 10; ++c) {
            TtrnNote& col = TrnNotes[g][c];
            if (col.EntryNo <= TrnNoteTableCount) continue;
            col.EntryNo = 1;
            col.TrnNo = g == 3 ? TrnNotes[1][c].TrnNo : first;
        }
    }
}

void BuildTranslationTable() {
    ClearTrnNoteTable();
    int n = 0;
    // Entries count from 1. With 3 translations they fill 1 to 3, the separator takes 4 and the
    // notes start at 5; a full table drops what no longer fits.
    for (int t = 1; t <= TranslationCount && n < TrnNoteTableSize; ++t) TrnNoteTable[++n] = {TranslationNames[t], 'T', 0};
    if (n < TrnNoteTableSize) TrnNoteTable[++n] = {"", '-', 0};
    // The notes texts the settings dialog lists: its own folders ('N') and the
    // verse-note databases, which have block files ('V').
    int notes = 0;
    if (frmSettings) {
        for (const TNoteFolder& f : frmSettings->NoteKinds.Verse) {
            if (n >= TrnNoteTableSize) break;
            const bool database = f.BlockSize > 0;
            TrnNoteTable[++n] = {f.Name, database ? 'V' : 'N', static_cast<std::uint8_t>(database ? f.BlockSize : 0)};
            ++notes;
        }
    }
    TranslationTableNotesCount = notes;
    TrnNoteTableCount = n;
}

} // namespace vlk
