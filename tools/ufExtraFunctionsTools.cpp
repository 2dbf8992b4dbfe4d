// The tests, timings and exports of the maintenance form.
#include "tools/ufExtraFunctions.h"

namespace vlk {

void AddFormTools(TfrmExtraFunctions&) {}

} // namespace vlk
