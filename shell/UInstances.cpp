/*
 * Gives this running copy a number from the slot it holds and builds the window titles from that
 * number. NumberInstance has to run first: it takes the slot and lists the other copies in
 * InstanceTable, which FindOtherMainWindows then asks for an answer.
 */
#include "shell/UInstances.h"

#include "shell/UStartUp.h"
#include "store/UTypes.h"

namespace vlk {

namespace {
TInstanceSlot& Slot() {
    static TInstanceSlot slot;
    return slot;
}
} // namespace

TInstanceSlot& InstanceSlot() { return Slot(); }

bool HoldsInstanceSlot() { return Slot().Number() != 0; }

std::string NumberInstance() {
    InstanceTable = {};
    OtherCopyFound = false;
    const int own = Slot().Acquire();
    // When Acquire gives 0, slots 1, 2 and 3 all count as other copies, so a fourth copy still
    // fills the whole table.
    const std::vector<int>& others = own ? Slot().Others() : std::vector<int>{1, 2, 3};
    int entry = 1;
    for (int k : others) {
        if (entry > 3) break;
        InstanceTable[entry].Slot = k;
        InstanceTable[entry].Server.clear();
        ++entry;
    }
    OtherCopyFound = !others.empty();
    // A fourth copy is number 3 as well, but holds no slot.
    AppInfo.InstanceNo = own ? own : InstanceSlotCount;
    return StartingTitle();
}

void FindOtherMainWindows() {
    for (int n = 1; n <= 3; ++n) {
        TInstanceEntry& e = InstanceTable[n];
        if (e.Slot == 0) continue;
        const std::string path = InstanceSocketPath(e.Slot);
        e.Server = InstanceAnswers(path) ? path : std::string();
    }
}

std::string StartingTitle() { return "(" + std::to_string(AppInfo.InstanceNo) + ") " + AppInfo.ShortName; }

std::string SetReadyTitle() { return "[" + std::to_string(AppInfo.InstanceNo) + "] " + AppInfo.ShortName; }

} // namespace vlk
