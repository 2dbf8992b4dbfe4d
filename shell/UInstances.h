#pragma once
// Numbering of running copies and the application titles. The number comes
// from the slot this copy holds (platform/qt/InstanceSlots); a fourth copy is
// number 3 without a slot: it takes no messages and saves no settings file.
#include "platform/qt/InstanceSlots.h"

#include <string>

namespace vlk {

// The slot of this copy; the main block keeps it until the program ends.
TInstanceSlot& InstanceSlot();
// True when this copy holds a slot of its own.
bool HoldsInstanceSlot();

// Takes a slot, sets AppInfo.InstanceNo and returns the starting title
// "(n) VLK". The other copies found go into InstanceTable.
std::string NumberInstance();
// Asks each other copy's server whether it answers; the ones that do not keep "".
void FindOtherMainWindows();
std::string StartingTitle();
// "[n] VLK".
std::string SetReadyTitle();

} // namespace vlk
