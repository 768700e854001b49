#pragma once
// Randomness. The game draws from one process-wide generator seeded by Random::seed;
// platform effects (particles, shake, placeholder hues) use their own RandomStream so
// they never shift the game's draws.
#include <cstdint>

namespace engine {

// xoshiro256** — small, fast and identical on every platform.
class RandomStream {
 public:
  explicit RandomStream(uint64_t seed = 1) { reseed(seed); }
  void reseed(uint64_t seed);
  uint64_t next();
  // Uniform in [0, 1).
  double uniform();
  // Uniform integer in [lo, hi] (both included); lo > hi gives lo.
  int64_t range(int64_t lo, int64_t hi);
  // Uniform real in [lo, hi).
  double real(double lo, double hi) { return lo + (hi - lo) * uniform(); }

 private:
  uint64_t s_[4];
};

namespace Random {
void seed(uint64_t s);
// Uniform in [0, 1).
double random();
// Uniform integer in [lo, hi], both included (the script language's random(m, n)).
int64_t random(int64_t lo, int64_t hi);
RandomStream& stream();
}  // namespace Random

}  // namespace engine
