/*
 * Checks that GameAnimate writes delay and restore flag into the one shared animation in the
 * cache, so the latest call wins for all its users. It also checks the action returned: a
 * RepeatForever around an Animate, or a bare Animate when the third argument is false.
 */
#include <gtest/gtest.h>

#include <engine/action/Animate.h>
#include <engine/action/Interval.h>
#include <engine/headless/HeadlessApp.h>
#include <engine/res/AnimationCache.h>
#include <engine/res/SpriteFrame.h>

#include "GameUtils/DirectorUtils.h"

namespace {

engine::Ptr<engine::Animation> cacheLightBall() {
  auto anim = engine::Animation::create();
  for (int i = 1; i <= 10; ++i) anim->addSpriteFrameWithFile("guangqiu1_" + std::to_string(i) + ".png");
  // GameAnimate finds the animation by its name plus "_animate", so the key must have this form.
  engine::AnimationCache::get().addAnimation(anim, "guangqiu1_animate");
  return anim;
}

TEST(GameAnimate, SetsTheTimingOnTheCachedAnimationItself) {
  engine::headless::HeadlessApp app;
  auto cached = cacheLightBall();
  auto action = DirectorUtils::GameAnimate("guangqiu1", false, true, 1.0 / 20);
  EXPECT_DOUBLE_EQ(cached->getDelayPerUnit(), 1.0 / 20);
  EXPECT_FALSE(cached->getRestoreOriginalFrame());
  auto* forever = dynamic_cast<engine::RepeatForever*>(action.get());
  ASSERT_NE(forever, nullptr);
  auto* animate = dynamic_cast<engine::Animate*>(forever->inner().get());
  ASSERT_NE(animate, nullptr);
  // The same object, not a copy, is what lets the second call below change it.
  EXPECT_EQ(animate->getAnimation(), cached);

  // A later call's values stay in the cache for every later user.
  auto once = DirectorUtils::GameAnimate("guangqiu1", true, false, 0.1);
  EXPECT_DOUBLE_EQ(cached->getDelayPerUnit(), 0.1);
  EXPECT_TRUE(cached->getRestoreOriginalFrame());
  EXPECT_NE(dynamic_cast<engine::Animate*>(once.get()), nullptr);
  EXPECT_TRUE(engine::AnimationCache::get().hasAnimation("guangqiu1_animate"));
}

}  // namespace
