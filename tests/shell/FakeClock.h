#pragma once
// A clock the test steps by hand, installed for the lifetime of the object.
#include "platform/qt/Clock.h"

namespace vlk::test {

class FakeClock : public gfx::Clock {
public:
    explicit FakeClock(std::uint32_t start = 1000) : now(start) { gfx::SetAppClock(this); }
    ~FakeClock() override { gfx::SetAppClock(nullptr); }
    std::uint32_t Ticks() override { return now; }
    std::uint32_t now;
};

} // namespace vlk::test
