/*
 * Checks that TBatchScope turns on BatchMode and the text store's NoAutoSave while it lives and
 * restores the values it found, also when nested, after an exception or without a store.
 */
#include "store/UEditServices.h"
#include "store/cIntLin.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace vlk {
namespace {

TEST(BatchScope, SetsBothSwitchesAndGivesBackWhatTheyWereOnEveryWayOut) {
    TIntLinScope store;
    ResetEditServices();
    // All four combinations are tried, so a scope that simply cleared both switches on leaving
    // would fail.
    struct Case {
        std::uint8_t batch;
        bool noAutoSave;
    } cases[] = {{0, false}, {1, true}, {0, true}, {1, false}};
    for (const Case& c : cases) {
        BatchMode = c.batch;
        store->NoAutoSave = c.noAutoSave;
        {
            TBatchScope outer;
            EXPECT_EQ(BatchMode, 1);
            EXPECT_TRUE(store->NoAutoSave);
            {
                TBatchScope inner; // a batch tool inside another keeps the outer's state
            }
            EXPECT_EQ(BatchMode, 1);
            EXPECT_TRUE(store->NoAutoSave);
        }
        EXPECT_EQ(BatchMode, c.batch);
        EXPECT_EQ(store->NoAutoSave, c.noAutoSave);

        // Unwinding destroys the scope before the handler runs, so the checks below see the
        // restored values.
        try {
            TBatchScope scope;
            throw std::runtime_error("a failed run");
        } catch (const std::runtime_error&) {
        }
        EXPECT_EQ(BatchMode, c.batch);
        EXPECT_EQ(store->NoAutoSave, c.noAutoSave);
    }
    ResetEditServices();
}

TEST(BatchScope, WorksWithoutATextStore) {
    TintLin* const old = IntLin;
    IntLin = nullptr;
    BatchMode = 0;
    {
        TBatchScope scope;
        EXPECT_EQ(BatchMode, 1);
    }
    EXPECT_EQ(BatchMode, 0);
    // IntLin is shared by the whole program, so the saved pointer goes back.
    IntLin = old;
}

} // namespace
} // namespace vlk
