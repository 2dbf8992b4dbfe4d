#pragma once
#include <cmath>
#include <cstdint>

namespace vlk {

// The old runtime rounded half to even; layouts and colour blends depend on it.
inline std::int64_t RoundHalfEven(double v) {
    return static_cast<std::int64_t>(std::nearbyint(v));
}

} // namespace vlk
