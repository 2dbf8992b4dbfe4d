#pragma once
// Milliseconds for whatever measures elapsed time in the windows (smooth
// scrolling, the splash, the history timer, the abort dialog). One clock is in
// use at a time; tests install their own and step it by hand.
#include <cstdint>

namespace gfx {

class Clock {
public:
    virtual ~Clock();
    // Milliseconds since some fixed start; wraps like the old tick count.
    virtual std::uint32_t Ticks() = 0;
};

// The clock in use; a QElapsedTimer started with the program unless one is installed.
Clock& AppClock();
// Installs c (not owned; it must outlive its use); nullptr returns to the default.
void SetAppClock(Clock* c);

} // namespace gfx
