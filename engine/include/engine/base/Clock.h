#pragma once
// Wall-clock reading for the game's random seed. Headless fixes it so runs repeat.
#include <cstdint>
#include <optional>

namespace engine {
namespace Clock {
// Seconds since the epoch; the fixed value when one is set.
int64_t wallSeconds();
// Fixes wallSeconds() (headless), or lets it read the system clock again (nullopt).
void setFixedWallSeconds(std::optional<int64_t> s);
// The fixed value, or nullopt while the system clock is read.
std::optional<int64_t> fixedWallSeconds();
}  // namespace Clock
}  // namespace engine
