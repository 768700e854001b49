/*
 * Checks the actions that GameAU builds for falling blocks and picture animations, by stepping a
 * headless engine frame by frame and looking at the node in between. Tests that need a running
 * action use a stage with a live scene; those that only inspect the built object make do with the
 * bare app. Numbered-picture animations are built anew on each call, while named ones come from
 * the shared animation cache and have their timing written onto the cached object.
 */
#include <gtest/gtest.h>

#include <engine/action/Animate.h>
#include <engine/action/Interval.h>
#include <engine/director/Director.h>
#include <engine/headless/HeadlessApp.h>
#include <engine/res/AnimationCache.h>
#include <engine/scene/Scene.h>
#include <engine/scene/Sprite.h>

#include "GameUtils/GameAU.h"

namespace {

// The app is declared before the scene because members are built in that order and destroyed in
// reverse: the engine has to exist when the scene is made and outlive it. The step in the
// constructor comes before a test counts its own frames.
struct Stage {
  engine::headless::HeadlessApp app;
  engine::Ptr<engine::Scene> scene = engine::Scene::create();
  Stage() {
    engine::Director::get().runWithScene(scene);
    app.step();
  }
};

TEST(GameBlockMoveAction, FallsInHalfASecondAndABurstWaitsAFifthFirst) {
  struct Case {
    bool burst;
    int framesStill;  // frames that leave the node where it was
    int framesInAll;  // frames until the move is done (60 Hz)
  };
  // A plain fall takes 0.5 s, 30 frames. A burst waits 0.2 s first, 12 frames, and so ends after
  // 42.
  for (const Case& k : {Case{false, 0, 30}, Case{true, 12, 42}}) {
    SCOPED_TRACE(k.burst);
    Stage s;
    auto node = engine::Sprite::create();
    node->setPosition({107, 655});
    s.scene->addChild(node);
    node->runAction(GameAU::GameBlockMoveAction(k.burst, {107, 335}));
    s.app.step(k.framesStill);
    EXPECT_FLOAT_EQ(node->getPosition().y, 655);
    s.app.step(1);
    EXPECT_LT(node->getPosition().y, 655);
    // Leaves exactly one frame to go: for the burst 12 + 1 + 28 = 41 of 42. The move must still
    // run there and be finished one step later.
    s.app.step(k.framesInAll - k.framesStill - 2);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    EXPECT_GT(node->getPosition().y, 335);
    s.app.step(1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    // Exactly on the target: landing compares positions exactly.
    EXPECT_EQ(node->getPosition().x, 107);
    EXPECT_EQ(node->getPosition().y, 335);
  }
}

TEST(GameBlockAnimate, PlaysTheNumberedPicturesOnceAndEndsOnTheLast) {
  engine::headless::HeadlessApp app;
  auto action = GameAU::GameBlockAnimate("block_luoxia_%d.png", 10, 0.05, false, false);
  auto* animate = dynamic_cast<engine::Animate*>(action.get());
  ASSERT_NE(animate, nullptr);
  const auto& frames = animate->getAnimation()->getFrames();
  ASSERT_EQ(frames.size(), 10u);
  EXPECT_DOUBLE_EQ(animate->getAnimation()->getDuration(), 0.5);
  EXPECT_FALSE(animate->getAnimation()->getRestoreOriginalFrame());
  // Nothing is cached: every call builds its own.
  auto again = GameAU::GameBlockAnimate("block_luoxia_%d.png", 10, 0.05, false, false);
  EXPECT_NE(dynamic_cast<engine::Animate*>(again.get())->getAnimation(), animate->getAnimation());

  EXPECT_EQ(GameAU::numberedName("block_luoxia_%d.png", 1), "block_luoxia_1.png");
  EXPECT_EQ(GameAU::numberedName("pangxie_lift_%d.png", 11), "pangxie_lift_11.png");

  Stage s;
  auto sprite = engine::Sprite::create("block_luoxia_1.png");
  s.scene->addChild(sprite);
  auto run = GameAU::GameBlockAnimate("block_luoxia_%d.png", 10, 0.05, false, false);
  // Kept before the run so that the sprite's final frame can be compared with this very object and
  // not just with its name.
  auto tenth = dynamic_cast<engine::Animate*>(run.get())->getAnimation()->getFrames().back();
  sprite->runAction(run);
  // Ten pictures of 0.05 s last 0.5 s, 30 frames; after 29 the action must still be running.
  s.app.step(29);
  EXPECT_EQ(sprite->getNumberOfRunningActions(), 1u);
  s.app.step(1);
  EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
  EXPECT_EQ(sprite->getSpriteFrame(), tenth);
}

TEST(GameBlockAnimate, ForeverNeverEnds) {
  Stage s;
  auto a = engine::Sprite::create("x_1.png");
  auto b = engine::Sprite::create("x_1.png");
  s.scene->addChild(a);
  s.scene->addChild(b);
  // An animation without frames is enough here: the repeat must go on even when one round has no
  // length.
  engine::AnimationCache::get().addAnimation(engine::Animation::create(), "girl_change_type_animate");
  a->runAction(GameAU::GameBlockAnimate("x_%d.png", 3, 0.05, true, false));
  b->runAction(GameAU::GameAnimate("girl_change_type_animate", false, true, 0.05));
  // Three pictures make a round of 0.15 s, so five seconds cover more than thirty rounds.
  s.app.advance(5);
  EXPECT_EQ(a->getNumberOfRunningActions(), 1u);
  EXPECT_EQ(b->getNumberOfRunningActions(), 1u);
}

TEST(GameAnimate, TheLaterCallSetsTheCachedTiming) {
  engine::headless::HeadlessApp app;
  auto cached = engine::Animation::create();
  for (int i = 1; i <= 24; ++i) cached->addSpriteFrameWithFile("girl_change_type_" + std::to_string(i) + ".png");
  engine::AnimationCache::get().addAnimation(cached, "girl_change_type_animate");

  auto first = GameAU::GameAnimate("girl_change_type_animate", true, false, 0.1);
  EXPECT_TRUE(cached->getRestoreOriginalFrame());
  auto second = GameAU::GameAnimate("girl_change_type_animate", false, false, 0.05);
  // The delay and the restore flag live on the one cached animation, so the second call replaces
  // what the first one set. Users of the same name therefore share the latest timing.
  EXPECT_DOUBLE_EQ(cached->getDelayPerUnit(), 0.05);
  EXPECT_FALSE(cached->getRestoreOriginalFrame());
  auto* animate = dynamic_cast<engine::Animate*>(second.get());
  ASSERT_NE(animate, nullptr);
  EXPECT_EQ(animate->getAnimation(), cached);
  // 24 frames at 0.05 s make 1.2 s.
  EXPECT_DOUBLE_EQ(animate->getDuration(), 24 * 0.05);
}

}  // namespace
