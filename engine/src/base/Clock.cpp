/*
 * Gives wall time in whole seconds since the system clock's epoch, or a fixed value while one is
 * set; setting an empty optional returns to the system clock.
 */
#include "engine/base/Clock.h"

#include <chrono>

namespace engine {

namespace Clock {
namespace {
std::optional<int64_t>& fixedWall() {
  static std::optional<int64_t> v;
  return v;
}
}  // namespace
int64_t wallSeconds() {
  if (fixedWall()) return *fixedWall();
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}
void setFixedWallSeconds(std::optional<int64_t> s) { fixedWall() = s; }
std::optional<int64_t> fixedWallSeconds() { return fixedWall(); }
}  // namespace Clock

}  // namespace engine
