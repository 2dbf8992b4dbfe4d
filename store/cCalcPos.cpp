#include "store/cCalcPos.h"

#include "store/UChunks.h"

namespace vlk {

BoundedArray<TCalcpos*, 0, 10> CalcPos;

TCalcpos::TCalcpos() { ClearChapterTable(); }

} // namespace vlk
