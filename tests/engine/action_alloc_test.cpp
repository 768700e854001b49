// The action phase in its steady state allocates nothing: the frame loop runs it every
// frame for every moving thing on screen.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "EngineFixture.h"
#include "engine/action/ActionManager.h"
#include "engine/action/Instant.h"
#include "engine/action/Interval.h"
#include "engine/director/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace {
std::atomic<bool> gCounting{false};
std::atomic<long> gAllocations{0};
}  // namespace

// Replaces the allocator for the whole test program, so engine code is counted too. Zero bytes are
// asked for as one, because malloc(0) may return null and operator new must not.
void* operator new(std::size_t n) {
  if (gCounting.load(std::memory_order_relaxed)) gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

using namespace engine;

TEST(ActionPhase, SteadyStateAllocatesNothingWhileActionsRunFinishAndRestart) {
  enginetest::TestApp app;
  auto scene = Scene::create();
  Director::get().runWithScene(scene);
  std::vector<Ptr<Node>> nodes;
  for (int i = 0; i < 2000; ++i) {
    nodes.push_back(Node::create());
    scene->addChild(nodes.back());
  }
  int calls = 0;
  {
    ActionManager m;
    // 400 endless composites and 100 short moves that finish and are run again.
    for (int i = 0; i < 400; ++i) {
      // Composites take nodes 0, 5, up to 1995 and the short moves 1, 6, up to 496, so no node
      // carries both kinds.
      m.add(nodes[i * 5].get(),
            RepeatForever::create(Sequence::create(
                {MoveBy::create(0.25, {5, 0}), Spawn::create({MoveBy::create(0.25, {-5, 0}), FadeTo::create(0.1, 9)}),
                 CallFunc::create([&] { ++calls; })})),
            0);
    }
    std::vector<Ptr<Action>> shortMoves;
    for (int i = 0; i < 100; ++i) {
      shortMoves.push_back(MoveBy::create(0.05 + 0.01 * (i % 7), {1, 1}));
      m.add(nodes[i * 5 + 1].get(), shortMoves.back(), 0);
    }
    uint64_t frame = 1;
    auto runFrames = [&](int n) {
      for (int k = 0; k < n; ++k, ++frame) {
        m.update(kDefaultFrameNs, frame);
        // The same action object is added again once it has detached, so a restart needs no new
        // action; this keeps the total at 500 after each frame.
        for (int i = 0; i < 100; ++i)
          if (!shortMoves[i]->isAttached()) m.add(nodes[i * 5 + 1].get(), shortMoves[i], frame);
      }
    };
    runFrames(120);  // warm-up: pools and lists reach their size
    ASSERT_EQ(m.totalCount(), 500u);
    gAllocations = 0;
    gCounting = true;
    runFrames(600);
    // Counting stops before the checks, since gtest may allocate on its own account.
    gCounting = false;
    EXPECT_EQ(gAllocations.load(), 0);
    EXPECT_EQ(m.totalCount(), 500u);
    // A composite pass lasts 0.5 s and the 720 frames about 12 s, so some 9600 calls are due; the
    // low bound just proves the composites really ran.
    EXPECT_GT(calls, 400 * 10);
  }
}
