/*
 * Supplies millisecond ticks from an installed clock or, without one, from an elapsed timer.
 */
#include "Clock.h"

#include <QElapsedTimer>

namespace gfx {

Clock::~Clock() = default;

namespace {

class ElapsedClock : public Clock {
public:
    ElapsedClock() { timer_.start(); }
    std::uint32_t Ticks() override { return static_cast<std::uint32_t>(timer_.elapsed()); }

private:
    QElapsedTimer timer_;
};

Clock* installed = nullptr;

} // namespace

Clock& AppClock() {
    // Created on the first AppClock call, even with another clock installed; its ticks count from
    // then.
    static ElapsedClock standard;
    return installed ? *installed : standard;
}

void SetAppClock(Clock* c) { installed = c; }

} // namespace gfx
