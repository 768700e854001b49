#include <gtest/gtest.h>

#include <set>

#include "engine/base/Log.h"
#include "engine/base/Random.h"

using namespace engine;

TEST(Random, SameSeedSameSequenceAndRangeBounds) {
  RandomStream a(42), b(42);
  std::set<int64_t> seen;
  for (int i = 0; i < 1000; ++i) {
    ASSERT_EQ(a.next(), b.next());
    int64_t v = a.range(1, 6);
    b.range(1, 6);
    ASSERT_GE(v, 1);
    ASSERT_LE(v, 6);
    seen.insert(v);
  }
  EXPECT_EQ(seen.size(), 6u);  // both ends are reachable
  EXPECT_EQ(a.range(5, 5), 5);
  EXPECT_EQ(a.range(7, 3), 7);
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
  Log::setSink(nullptr);
}
