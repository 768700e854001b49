// The lamp lock of level 4-1: its combination, the idle reset, and the wall that keeps
// every touch of play from the field until it has sunk out of view.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include <engine/director/Director.h>
#include <engine/sched/Scheduler.h>

#include "GameCompent/BLinkLock.h"
#include "giver_play.h"

namespace {

// The fixture holds a strong pointer to the lock, so a test can still read its fields after the
// lock has left the scene. While that pointer is held, m_bk cannot expire.
class LampLockTest : public GiverPlay {
 protected:
  void SetUp() override {
    GiverPlay::SetUp();
    enterLevel(4, 1);
    lock = m_bk.lock();
    ASSERT_NE(lock, nullptr);
    ASSERT_EQ(lock->spriteList.size(), 3u);
  }
  // Lamps count from 1, so lamp(3) is spriteList[2]; lamp(0) would wrap round to a huge index.
  BLinkLock::Lamp& lamp(int n) { return *lock->spriteList[static_cast<size_t>(n - 1)]; }
  void tapLamp(int n) { tap(lamp(n)); }
  // Which lamps are lit, lamp 1 first.
  std::vector<bool> lit() {
    return {lamp(1).status, lamp(2).status, lamp(3).status};
  }
  engine::Ptr<BLinkLock> lock;
};

TEST_F(LampLockTest, LampsLightAfterTheirBlinkCountInAnyOrderAndTheLastOneDropsTheWall) {
  // The taps are interleaved to show that each lamp keeps its own count: lamp 3 lights at its
  // first tap, lamp 2 at its second and lamp 1 at its third.
  const struct {
    int lamp;
    std::vector<bool> litAfter;
  } taps[] = {{1, {false, false, false}}, {2, {false, false, false}}, {1, {false, false, false}},
              {3, {false, false, true}},  {2, {false, true, true}},   {1, {true, true, true}}};
  for (const auto& t : taps) {
    // Checked before each tap, so the wall's sound is known to be absent until the sixth tap is
    // made.
    EXPECT_EQ(played("earthquake_sound.mp3"), 0u);
    tapLamp(t.lamp);
    EXPECT_EQ(lit(), t.litAfter) << "after a tap on lamp " << t.lamp;
  }
  EXPECT_EQ(played("stree_light_sound.mp3"), 6u);
  EXPECT_EQ(played("earthquake_sound.mp3"), 1u);
  EXPECT_EQ(lock->walldown, 0);
  for (int n = 1; n <= 3; ++n) EXPECT_EQ(lamp(n).pictureName(), "bright1.png") << n;
  // Five steps of 10 px fit in 1 s, hence -50; the tolerance allows one step more or less.
  advance(1);
  EXPECT_NEAR(lock->getPosition().y, -50, 10) << "the lock sinks 10 px every 0.2 s";
}

TEST_F(LampLockTest, OneTapLightsLampThreeAndStopsOnlyItsBlinking) {
  tapLamp(3);
  EXPECT_EQ(lit(), (std::vector<bool>{false, false, true}));
  EXPECT_EQ(lamp(3).getNumberOfRunningActions(), 0u);
  EXPECT_EQ(lamp(3).pictureName(), "bright1.png");
  EXPECT_GT(lamp(1).getNumberOfRunningActions(), 0u);
  EXPECT_GT(lamp(2).getNumberOfRunningActions(), 0u);
  // A lit lamp counts no more taps and plays no sound; the tap only keeps the clock idle.
  advance(3);
  // The clock must stand above 0 here, or the 0 expected after the tap would prove nothing.
  ASSERT_EQ(lock->timer, 3);
  tapLamp(3);
  EXPECT_EQ(lamp(3).touNum, 1);
  EXPECT_EQ(played("stree_light_sound.mp3"), 1u);
  EXPECT_EQ(lock->timer, 0);
}

TEST_F(LampLockTest, ATouchThatEndsOnAnotherLampCountsForNeither) {
  // This tap starts the clock, which the slide below must then leave at 3.
  tapLamp(1);
  advance(3);
  ASSERT_EQ(lock->timer, 3);
  touch(lamp(2).getPosition(), lamp(3).getPosition());
  EXPECT_EQ(lamp(2).touNum, 0);
  EXPECT_EQ(lamp(3).touNum, 0);
  EXPECT_EQ(lock->timer, 3) << "no valid tap";
  EXPECT_EQ(played("stree_light_sound.mp3"), 1u);
}

TEST_F(LampLockTest, TenIdleTicksLoseAllProgress) {
  // Before the first valid tap the clock does not run, so waiting resets nothing.
  advance(12);
  EXPECT_EQ(lock->myupdate, 0u);
  // Two kinds of progress are at stake: lamp 3 is lit, and lamp 1 has two of the three taps it
  // needs.
  tapLamp(3);
  tapLamp(1);
  tapLamp(1);
  ASSERT_EQ(lit(), (std::vector<bool>{false, false, true}));
  // The clock ticks once a second, so 9.5 s is nine ticks and the progress stands; the next second
  // brings the tenth.
  advance(9.5);
  EXPECT_EQ(lit(), (std::vector<bool>{false, false, true}));
  EXPECT_EQ(lamp(1).touNum, 2);
  advance(1);
  EXPECT_EQ(lit(), (std::vector<bool>{false, false, false}));
  for (int n = 1; n <= 3; ++n) {
    EXPECT_EQ(lamp(n).touNum, 0) << n;
    EXPECT_GT(lamp(n).getNumberOfRunningActions(), 0u) << "lamp " << n << " blinks again";
  }
  // The clock runs on: progress made afresh counts as before.
  tapLamp(3);
  EXPECT_EQ(lit(), (std::vector<bool>{false, false, true}));
}

TEST_F(LampLockTest, TheWallKeepsPlayTouchesFromTheFieldUntilItHasSunk) {
  // A tap here that reaches the field plays umbellule_click.mp3, so the count of that sound tells
  // whether the wall let it through.
  const engine::Vec2 scenery{667, 400};
  tap(scenery);
  EXPECT_EQ(played("umbellule_click.mp3"), 0u) << "the field got a touch through the wall";
  for (int n : {1, 1, 1, 2, 2, 3}) tapLamp(n);
  ASSERT_EQ(lock->walldown, 0);
  // While it falls it still swallows every touch.
  advance(5);
  tap(scenery);
  EXPECT_EQ(played("umbellule_click.mp3"), 0u);
  // The test's own pointer keeps the lock alive, so it is the lost parent that ends this wait.
  ASSERT_TRUE(game.app->runUntil([this] { return m_bk.expired() || !lock->getParent(); }, 20));
  EXPECT_LT(lock->getPosition().y, -750);
  EXPECT_EQ(lock->myupdate, 0u);
  // The pointer has to be dropped before m_bk can expire.
  lock.reset();
  game.app->step(1);
  EXPECT_TRUE(m_bk.expired());
  tap(scenery);
  EXPECT_EQ(played("umbellule_click.mp3"), 1u) << "the field takes taps once the wall is gone";
}

TEST_F(LampLockTest, TheClockEndsWithTheLock) {
  tapLamp(1);
  // The id is copied first because removal sets myupdate back to 0.
  const engine::TimerId clock = lock->myupdate;
  ASSERT_NE(clock, 0u);
  lock->removeFromParent();
  EXPECT_FALSE(engine::Director::get().scheduler().isScheduled(clock));
  EXPECT_EQ(lock->myupdate, 0u);
}

using LampLockBeforeStart = GiverPlay;

// This uses GiverPlay directly, since the SetUp of LampLockTest would already have started the
// level. Lamp 3 is the one to tap: a single accepted touch would light it.
TEST_F(LampLockBeforeStart, TouchesBeforeTheLevelStartsAreNotTaken) {
  enterLevel(4, 1, false);
  ASSERT_FALSE(inPlay());
  auto lock = m_bk.lock();
  ASSERT_NE(lock, nullptr);
  tap(*lock->spriteList[2]);
  EXPECT_EQ(lock->spriteList[2]->touNum, 0);
  EXPECT_FALSE(lock->spriteList[2]->status);
  EXPECT_EQ(lock->myupdate, 0u);
}

}  // namespace
