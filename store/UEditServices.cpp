#include "store/UEditServices.h"

namespace vlk {

std::uint8_t EditMode = 0;
std::uint8_t BatchMode = 0;
TEditTarget EditTarget;
std::int32_t StrongLine = 0;
std::int32_t WordInfoLine = 0;
std::int32_t CompareLineA = 0;
std::int32_t CompareLineB = 0;
std::int32_t CHES2LineNo = 0;

void ResetEditServices() {
    EditMode = 0;
    BatchMode = 0;
    EditTarget = {};
    StrongLine = 0;
    WordInfoLine = 0;
    CompareLineA = 0;
    CompareLineB = 0;
    CHES2LineNo = 0;
}

} // namespace vlk
