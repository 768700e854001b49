// Timers and per-frame updates: due times, dt, ids, eligibility, and node binding.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/director/Director.h"
#include "engine/headless/HeadlessApp.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/sched/Scheduler.h"

using namespace engine;
using engine::headless::HeadlessApp;

namespace {

// Runs a headless app with an empty scene, so that a test can register work and then step frames
// by hand. Time moves only through the app's steps, which makes firing frames exact.
class SchedulerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene = Scene::create();
    Director::get().runWithScene(scene);
  }
  Scheduler& sched() { return Director::get().scheduler(); }
  uint64_t frame() { return Director::get().frameIndex(); }
  // Declared before the scene, so the scene's pointer is released while the app still exists.
  enginetest::TestApp app;
  Ptr<Scene> scene;
};

// At 60 frames a second 0.1 s is six frames, so the timer fires on frames 6, 12 and so on up to
// 60. The last firing falls on the last frame, so the sum of dt has no remainder missing.
TEST_F(SchedulerTest, ATenthOfASecondTimerFiresEverySixthFrameWithDtSummingToElapsedTime) {
  std::vector<uint64_t> frames;
  double sum = 0;
  sched().schedule([&](Seconds dt) { frames.push_back(frame()); sum += dt; }, 0.1);
  app.step(60);
  std::vector<uint64_t> expected;
  for (uint64_t f = 6; f <= 60; f += 6) expected.push_back(f);
  EXPECT_EQ(frames, expected);
  EXPECT_NEAR(sum, Director::get().time(), 1e-9);
}

TEST_F(SchedulerTest, TimersFireAtMostOncePerFrameAndSkipMissedDueTimes) {
  app.step(1);
  // Frames now last 0.35 s, which spans the due times 0.1, 0.2 and 0.3. The timer still fires
  // once, with the whole 0.35 as its dt, and does not catch up.
  Director::get().setFrameNs(350'000'000);
  std::vector<double> dts;
  sched().schedule([&](Seconds dt) { dts.push_back(dt); }, 0.1);
  app.step(3);
  ASSERT_EQ(dts.size(), 3u);
  for (double dt : dts) EXPECT_NEAR(dt, 0.35, 1e-9);
}

TEST_F(SchedulerTest, IntervalZeroFiresEveryFrameWithTheFramesDt) {
  int n = 0;
  sched().schedule([&](Seconds dt) { ++n; EXPECT_NEAR(dt, 1.0 / 60, 1e-6); }, 0);
  app.step(5);
  EXPECT_EQ(n, 5);
}

// In frame 1 the outer timer adds a timer and an update, and neither runs in that frame. In frame
// 2 the update comes first, since updates precede timers, then the timers in the order they were
// added.
TEST_F(SchedulerTest, WorkAddedDuringAFrameActsFromTheNextFrame) {
  std::vector<std::string> log;
  sched().schedule(
      [&](Seconds) {
        log.push_back("outer " + std::to_string(frame()));
        // Without this guard each frame would add another pair.
        if (frame() == 1) {
          sched().schedule([&](Seconds) { log.push_back("inner " + std::to_string(frame())); }, 0);
          sched().scheduleUpdate([&](Seconds) { log.push_back("update " + std::to_string(frame())); }, 0);
        }
      },
      0);
  app.step(2);
  EXPECT_EQ(log, (std::vector<std::string>{"outer 1", "update 2", "outer 2", "inner 2"}));
}

TEST_F(SchedulerTest, AOnceOnTheNextFrameTimerThatCancelsItselfRunsExactlyOnce) {
  int runs = 0;
  TimerId id = 0;
  // The lambda holds id by reference: it is assigned once scheduleOnce returns, before the first
  // step runs the call-back.
  id = sched().scheduleOnce(
      [&] {
        ++runs;
        // Cancelling from inside the call must neither upset the running timer nor leave it
        // scheduled.
        sched().unschedule(id);
      },
      0);
  EXPECT_TRUE(sched().isScheduled(id));
  app.step(1);
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(sched().isScheduled(id));
  app.step(5);
  EXPECT_EQ(runs, 1);
  // A repeating one ending itself from inside its call-back does not fire again.
  int reps = 0;
  TimerId rep = 0;
  rep = sched().schedule([&](Seconds) { if (++reps == 2) sched().unschedule(rep); }, 0);
  app.step(5);
  EXPECT_EQ(reps, 2);
}

// Timers of one frame fire in the order they were added, so the first cancels the victim before
// its turn comes, even in the very first frame.
TEST_F(SchedulerTest, ATimerUnscheduledEarlierInThePhaseDoesNotFireLaterInIt) {
  int second = 0;
  TimerId victim = 0;
  sched().schedule([&](Seconds) { sched().unschedule(victim); }, 0);
  victim = sched().schedule([&](Seconds) { ++second; }, 0);
  app.step(3);
  EXPECT_EQ(second, 0);
}

TEST_F(SchedulerTest, IdsStartAtOneAndAreNeverReused) {
  TimerId a = sched().schedule([](Seconds) {}, 1);
  EXPECT_EQ(a, 1u);
  sched().unschedule(a);
  TimerId b = sched().scheduleOnce([] {}, 0);
  TimerId c = sched().scheduleUpdate([](Seconds) {}, 0);
  EXPECT_GT(b, a);
  EXPECT_GT(c, b);
  // Steps far enough for b, a one-shot due on the next frame, to have run and ended.
  app.step(2);
  // A stale id cancels nothing newer.
  int fired = 0;
  TimerId d = sched().schedule([&](Seconds) { ++fired; }, 0);
  // Ids of a cancelled timer, of a finished one and the id 0 are all accepted and leave d running.
  sched().unschedule(a);
  sched().unschedule(b);
  sched().unschedule(0);
  app.step(1);
  EXPECT_EQ(fired, 1);
  EXPECT_TRUE(sched().isScheduled(d));
  EXPECT_FALSE(sched().isScheduled(0));
}

TEST_F(SchedulerTest, PausedTimersKeepTheirIdAndDoNotFire) {
  int n = 0;
  // The last argument starts the timer paused: it exists and has an id, but waits for setPaused.
  TimerId id = sched().schedule([&](Seconds) { ++n; }, 0, true);
  app.step(3);
  EXPECT_EQ(n, 0);
  EXPECT_TRUE(sched().isScheduled(id));
  sched().setPaused(id, false);
  app.step(2);
  EXPECT_EQ(n, 2);
}

TEST_F(SchedulerTest, UpdatesRunByAscendingPriorityThenRegistrationOrder) {
  std::vector<std::string> log;
  auto a = Node::create();
  auto b = Node::create();
  scene->addChild(a);
  scene->addChild(b);
  sched().scheduleUpdate([&](Seconds) { log.push_back("g5"); }, 5);
  // b registers before a although a was added to the scene first, so the expected order b0, a0
  // shows that registration decides between equal priorities and not the tree.
  b->scheduleUpdate([&](Seconds) { log.push_back("b0"); }, 0);
  a->scheduleUpdate([&](Seconds) { log.push_back("a0"); }, 0);
  sched().scheduleUpdate([&](Seconds) { log.push_back("g-1"); }, -1);
  // Updates come before timers in a frame.
  sched().schedule([&](Seconds) { log.push_back("timer"); }, 0);
  app.step(1);
  EXPECT_EQ(log, (std::vector<std::string>{"g-1", "b0", "a0", "g5", "timer"}));
  // A second update of a node replaces the first, with its new priority.
  log.clear();
  // The new priority 9 moves b from the front group to behind g5.
  b->scheduleUpdate([&](Seconds) { log.push_back("b9"); }, 9);
  app.step(1);
  EXPECT_EQ(log, (std::vector<std::string>{"g-1", "a0", "g5", "b9", "timer"}));
}

// The first second is 60 frames: one firing of each timer and 60 updates. The layer's counts then
// stand still, while the global timer gains three more for a total of 4.
TEST_F(SchedulerTest, NodeTimersEndWithTheirLayerWhileGlobalOnesSurvive) {
  auto layer = Layer::create();
  scene->addChild(layer);
  int nodeFires = 0, updates = 0, globalFires = 0;
  layer->schedule("clock", [&](Seconds) { ++nodeFires; }, 1.0);
  layer->scheduleUpdate([&](Seconds) { ++updates; });
  TimerId g = sched().schedule([&](Seconds) { ++globalFires; }, 1.0);
  app.advance(1.0);
  EXPECT_EQ(nodeFires, 1);
  EXPECT_EQ(globalFires, 1);
  layer->removeFromParent();
  // The global timer survives a scene change too.
  Director::get().replaceScene(Scene::create());
  app.advance(3.0);
  EXPECT_EQ(nodeFires, 1);
  EXPECT_EQ(updates, 60);
  EXPECT_EQ(globalFires, 4);
  EXPECT_TRUE(sched().isScheduled(g));
}

TEST_F(SchedulerTest, NodeTimersPauseWhileTheirNodeIsNotRunning) {
  auto n = Node::create();
  scene->addChild(n);
  std::vector<double> dts;
  n->schedule("t", [&](Seconds dt) { dts.push_back(dt); }, 0.5);
  app.step(20);
  // Without clean-up the node keeps its timers, unlike the plain removal of the layer in the test
  // above.
  n->removeFromParent(Cleanup::No);
  app.step(100);
  EXPECT_TRUE(dts.empty());
  scene->addChild(n);
  // 20 frames before the pause and 10 after make 30, exactly the 0.5 s interval; the 100 frames in
  // between add nothing.
  app.step(10);
  ASSERT_EQ(dts.size(), 1u);
  EXPECT_NEAR(dts[0], 0.5, 1e-6);  // the paused time does not count
}

TEST_F(SchedulerTest, NodeTimersHonourRepeatDelayAndKeys) {
  auto n = Node::create();
  scene->addChild(n);
  std::vector<uint64_t> frames;
  // The arguments are interval 0.1, two repeats and a delay of 0.5. The first call comes after the
  // delay, at frame 30, and the two repeats follow six frames apart, three calls in all.
  n->schedule("r", [&](Seconds) { frames.push_back(frame()); }, 0.1, 2, 0.5);
  app.step(60);
  EXPECT_EQ(frames, (std::vector<uint64_t>{30, 36, 42}));
  // A timer whose repeats are used up frees its key.
  EXPECT_FALSE(n->isScheduled("r"));

  int once = 0;
  n->scheduleOnce("o", [&](Seconds) { ++once; }, 0);
  app.step(3);
  EXPECT_EQ(once, 1);

  // The same key replaces the timer.
  int first = 0, second = 0;
  n->schedule("k", [&](Seconds) { ++first; }, 0);
  n->schedule("k", [&](Seconds) { ++second; }, 0);
  app.step(2);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 2);
  n->unschedule("k");
  app.step(1);
  EXPECT_EQ(second, 2);
}

}  // namespace
