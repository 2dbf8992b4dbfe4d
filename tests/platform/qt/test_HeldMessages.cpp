// Qt's messages held while a step runs: dropped, or passed on when the
// holders end, through the holder around; another thread's pass straight on.
#include "platform/qt/HeldMessages.h"
#include "tests/support/QtSays.h"

#include <QtGlobal>

#include <gtest/gtest.h>

#include <thread>

namespace vlk {
namespace {

using test::QtSays;

TEST(HeldQtMessages, DroppedOrPassedOnThroughTheHolderAround) {
    QtSays qt;
    {
        THeldQtMessages outer;
        qWarning("outer one");
        {
            THeldQtMessages inner;
            qWarning("inner kept");
        }
        {
            THeldQtMessages inner;
            qWarning("inner dropped");
            inner.Drop();
        }
        std::thread([] { qWarning("from a worker"); }).join();
        EXPECT_EQ(QtSays::Said(), std::vector<std::string>{"from a worker"}) << "held until the outermost ends";
    }
    EXPECT_EQ(QtSays::Said(), (std::vector<std::string>{"from a worker", "outer one", "inner kept"}));
    qWarning("after");
    EXPECT_EQ(QtSays::Said().back(), "after") << "the handler before is in place again";
    {
        THeldQtMessages dropped;
        qWarning("never said");
        dropped.Drop();
    }
    EXPECT_EQ(QtSays::Said().back(), "after");
}

} // namespace
} // namespace vlk
