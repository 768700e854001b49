/*
 * Produces repeatable random numbers: a splitmix step spreads one 64-bit seed over the state
 * words, next() advances them, and uniform() and range() shape its output. The functions in Random
 * share one process-wide stream that starts from seed 1, so a draw by one caller shifts what the
 * others get.
 */
#include "engine/base/Random.h"


namespace engine {

namespace {
uint64_t splitmix(uint64_t& x) {
  uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}
uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void RandomStream::reseed(uint64_t seed) {
  for (auto& s : s_) s = splitmix(seed);
}

uint64_t RandomStream::next() {
  uint64_t result = rotl(s_[1] * 5, 7) * 9;
  uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = rotl(s_[3], 45);
  return result;
}

// Keeps the top 53 bits, as many as a double holds exactly, so the result lies in [0, 1) and
// cannot round up to 1.
double RandomStream::uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

int64_t RandomStream::range(int64_t lo, int64_t hi) {
  if (hi <= lo) return lo;
  // Unsigned arithmetic: hi - lo overflows int64 for wide ranges, and the whole int64
  // range has 2^64 values, a span that wraps to 0.
  uint64_t span = static_cast<uint64_t>(hi) - static_cast<uint64_t>(lo) + 1;
  // Both ends can come up: range(3, 5) has span 3 and adds 0, 1 or 2 to 3.
  uint64_t offset = span == 0 ? next() : next() % span;
  return static_cast<int64_t>(static_cast<uint64_t>(lo) + offset);
}

namespace Random {
RandomStream& stream() {
  static RandomStream s(1);
  return s;
}
void seed(uint64_t s) { stream().reseed(s); }
double random() { return stream().uniform(); }
int64_t random(int64_t lo, int64_t hi) { return stream().range(lo, hi); }
}  // namespace Random

}  // namespace engine
