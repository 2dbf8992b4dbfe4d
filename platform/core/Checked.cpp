/*
 * Builds the message for a refused index or value and throws it as RangeError.
 */
#include "Checked.h"

namespace vlk {

void ThrowRange(const char* what, long long index, long long lo, long long hi) {
    throw RangeError(std::string(what) + " out of range: " + std::to_string(index) + " not in " +
                     std::to_string(lo) + ".." + std::to_string(hi));
}

} // namespace vlk
