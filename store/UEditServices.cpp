/*
 * Keeps the shared editing state in plain globals, and lends batch mode to a scope that hands the
 * earlier values back when it ends. The reset covers these globals only, not the store's
 * NoAutoSave.
 */
#include "store/UEditServices.h"

#include "store/cIntLin.h"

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

// With no store loaded only BatchMode changes; otherwise the store must outlive this scope.
TBatchScope::TBatchScope() : store_(IntLin), oldBatch_(BatchMode) {
    BatchMode = 1;
    if (store_) {
        oldNoAutoSave_ = store_->NoAutoSave;
        store_->NoAutoSave = true;
    }
}

TBatchScope::~TBatchScope() {
    BatchMode = oldBatch_;
    // The store the scope began with: a caller may have installed another since.
    if (store_) store_->NoAutoSave = oldNoAutoSave_;
}

} // namespace vlk
