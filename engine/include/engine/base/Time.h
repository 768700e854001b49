#pragma once
// Time is kept as int64 nanoseconds so that "0.5 s" is exactly 30 frames at 60 Hz.
#include <cmath>
#include <cstdint>

#include "engine/base/Types.h"

namespace engine {

using Nanos = int64_t;

constexpr Nanos kNanosPerSecond = 1'000'000'000;
// 1/60 s rounded up, so that k frames always cover k/60 s.
constexpr Nanos kDefaultFrameNs = 16'666'667;

inline Nanos toNanos(Seconds s) { return static_cast<Nanos>(std::llround(s * 1e9)); }
inline Seconds toSeconds(Nanos ns) { return static_cast<Seconds>(ns) / 1e9; }

}  // namespace engine
