/*
 * Draws from seeded random streams and logs through a sink, then checks what comes back. Two
 * streams of one seed are drawn in step and compared, and draws over narrow and extreme ranges are
 * held against their inclusive bounds. The log test routes messages into a local sink and counts
 * them there.
 */
#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <string>

#include "engine/base/Log.h"
#include "engine/base/Random.h"

using namespace engine;

TEST(Random, SameSeedSameSequenceAndRangeBounds) {
  RandomStream a(42), b(42);
  std::set<int64_t> seen;
  for (int i = 0; i < 1000; ++i) {
    ASSERT_EQ(a.next(), b.next());
    int64_t v = a.range(1, 6);
    // Drawn only to keep b level with a; without it the next comparison would be out of step.
    b.range(1, 6);
    ASSERT_GE(v, 1);
    ASSERT_LE(v, 6);
    seen.insert(v);
  }
  EXPECT_EQ(seen.size(), 6u);  // both ends are reachable
  EXPECT_EQ(a.range(5, 5), 5);
  EXPECT_EQ(a.range(7, 3), 7);
}

TEST(Random, WideRangesStayInBoundsWithoutOverflow) {
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min(), kMax = std::numeric_limits<int64_t>::max();
  struct Case {
    int64_t lo, hi;
  };
  // The first span is 2^64 - 1 wide, too large for int64_t.
  const Case cases[] = {{kMin, kMax}, {kMin, 0}, {-1, kMax}, {kMin, kMin + 1}, {kMax - 1, kMax}};
  RandomStream r(9);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.lo) + ".." + std::to_string(c.hi));
    for (int i = 0; i < 200; ++i) {
      int64_t v = r.range(c.lo, c.hi);
      ASSERT_GE(v, c.lo);
      ASSERT_LE(v, c.hi);
    }
  }
}

TEST(Log, OnceLogsAKeyOnlyOncePerSink) {
  LogSink sink(16, false);
  Log::setSink(&sink);
  Log::once("missing:a.png", "missing file a.png");
  Log::once("missing:a.png", "missing file a.png");
  Log::once("missing:b.png", "missing file b.png");
  EXPECT_EQ(sink.count("missing file a.png"), 1u);
  EXPECT_EQ(sink.count("missing file b.png"), 1u);
  EXPECT_FALSE(runGuarded([] { throw std::runtime_error("boom"); }));
  EXPECT_TRUE(sink.contains("boom"));
  // The sink is a local, so the log must let go of it first.
  Log::setSink(nullptr);
}
