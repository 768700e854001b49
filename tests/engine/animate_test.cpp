/*
 * Runs Animate actions on a sprite in a running scene and checks which picture is shown after a
 * counted number of steps. The fixture shows still.png, a helper builds four-picture animations,
 * and time moves only through app().step. Expected values follow from 60 steps a second: a delay
 * of 0.1 s is 6 steps per picture, so a four-picture pass takes 24.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/action/Animate.h"
#include "engine/action/Interval.h"
#include "engine/director/Director.h"
#include "engine/headless/HeadlessApp.h"
#include "engine/res/AnimationCache.h"
#include "engine/res/SpriteFrameCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

class AnimateTest : public enginetest::EngineFixture {
 protected:
  // The one step makes the scene the running one, which is asserted before the sprite joins it;
  // step counts in the tests begin after it.
  void SetUp() override {
    scene_ = Scene::create();
    Director::get().runWithScene(scene_);
    app().step(1);
    ASSERT_TRUE(scene_->isRunning());
    sprite_ = Sprite::create("still.png");
    scene_->addChild(sprite_);
  }
  // Four frames "f_1.png" ... "f_4.png".
  static Ptr<Animation> fourFrames(Seconds delay, unsigned loops = 1) {
    // One pass lasts four times the delay, and loops multiplies that: 0.1 s with two loops is 0.8
    // s, or 48 steps.
    std::vector<Ptr<SpriteFrame>> frames;
    for (int i = 1; i <= 4; ++i) frames.push_back(SpriteFrame::fromPicture("f_" + std::to_string(i) + ".png"));
    return Animation::create(frames, delay, loops);
  }
  Ptr<Scene> scene_;
  Ptr<Sprite> sprite_;
};

TEST_F(AnimateTest, ShowsFrameOfElapsedTimeOverDelayAndEndsOnTheLast) {
  // 0.1 s per frame at 60 frames/s: a frame lasts 6 steps; the action starts in the
  // frame after runAction.
  sprite_->runAction(Animate::create(fourFrames(0.1)));
  // Rows sit on both sides of a change: 5 steps are 0.083 s and still the first picture, 6 are 0.1
  // s and the second. At 24 the action is gone but f_4.png stays.
  struct Step {
    int frames;  // total steps so far
    const char* shown;
    size_t running;
  } table[] = {{1, "f_1.png", 1}, {5, "f_1.png", 1}, {6, "f_2.png", 1}, {12, "f_3.png", 1},
               {18, "f_4.png", 1}, {23, "f_4.png", 1}, {24, "f_4.png", 0}, {40, "f_4.png", 0}};
  int done = 0;
  for (const auto& s : table) {
    app().step(s.frames - done);
    done = s.frames;
    EXPECT_EQ(sprite_->pictureName(), s.shown) << "after " << s.frames << " frames";
    EXPECT_EQ(sprite_->getNumberOfRunningActions(), s.running) << "after " << s.frames << " frames";
  }
}

TEST_F(AnimateTest, LoopsCycleAndReverseRunsBackwards) {
  sprite_->runAction(Animate::create(fourFrames(0.1, 2)));
  app().step(24);  // the second pass begins
  EXPECT_EQ(sprite_->pictureName(), "f_1.png");
  app().step(24);
  EXPECT_EQ(sprite_->pictureName(), "f_4.png");
  EXPECT_EQ(sprite_->getNumberOfRunningActions(), 0u);

  auto back = Sprite::create();
  scene_->addChild(back);
  back->runAction(Animate::create(fourFrames(0.1))->reverse());
  app().step(1);
  EXPECT_EQ(back->pictureName(), "f_4.png") << "an empty sprite shows the frames it runs";
  app().step(30);
  EXPECT_EQ(back->pictureName(), "f_1.png");
}

TEST_F(AnimateTest, RestoreFlagBringsBackTheFormerFrameAtEndAndOnStop) {
  auto anim = fourFrames(0.1);
  anim->setRestoreOriginalFrame(true);
  sprite_->runAction(Animate::create(anim));
  // 7 steps, or 0.117 s, keep clear of the change at 0.1 s.
  app().step(7);
  EXPECT_EQ(sprite_->pictureName(), "f_2.png");
  app().step(30);
  EXPECT_EQ(sprite_->pictureName(), "still.png");
  EXPECT_EQ(sprite_->getContentSize(), Size(80, 80));

  auto a = sprite_->runAction(Animate::create(anim));
  app().step(8);
  EXPECT_EQ(sprite_->pictureName(), "f_2.png");
  sprite_->stopAction(a);
  EXPECT_EQ(sprite_->pictureName(), "still.png");

  // Without the flag a stop leaves the frame it reached.
  anim->setRestoreOriginalFrame(false);
  auto b = sprite_->runAction(Animate::create(anim));
  app().step(13);
  sprite_->stopAction(b);
  EXPECT_EQ(sprite_->pictureName(), "f_3.png");
}

TEST_F(AnimateTest, RestoreFlagHoldsInsideARepeatForeverStoppedMidLoop) {
  auto anim = fourFrames(0.2);
  anim->setRestoreOriginalFrame(true);
  // A pass takes 48 steps here, so 60 leaves 12 for the second pass, enough for its second
  // picture. The picture to restore must still be still.png, not the f_4.png that ended the first
  // pass.
  auto slide = sprite_->runAction(RepeatForever::create(Animate::create(anim)));
  app().step(60);  // the second pass, past its first frame
  EXPECT_EQ(sprite_->pictureName(), "f_2.png");
  sprite_->stopAction(slide);
  EXPECT_EQ(sprite_->pictureName(), "still.png");
  EXPECT_EQ(sprite_->getNumberOfRunningActions(), 0u);
}

TEST_F(AnimateTest, ZeroDelayFinishesInTheFirstStepOnTheLastFrame) {
  // A total duration of 0 leaves no time to spread over the pictures, so a single step must reach
  // the last one and end the action.
  sprite_->runAction(Animate::create(fourFrames(0)));
  EXPECT_EQ(sprite_->pictureName(), "still.png") << "nothing happens during runAction";
  app().step(1);
  EXPECT_EQ(sprite_->pictureName(), "f_4.png");
  EXPECT_EQ(sprite_->getNumberOfRunningActions(), 0u);
}

TEST_F(AnimateTest, TimingIsTakenWhenTheActionIsMade) {
  auto anim = fourFrames(0.1);
  AnimationCache::get().addAnimation(anim, "walk");
  auto act = Animate::create(AnimationCache::get().getAnimation("walk"));
  // The existing action keeps 4 x 0.1 = 0.4 s, while one made later from the same shared animation
  // gets 4 x 1.0 = 4.0 s. With the new delay, 7 steps would still show f_1.png.
  AnimationCache::get().getAnimation("walk")->setDelayPerUnit(1.0);  // after creation
  EXPECT_DOUBLE_EQ(act->getDuration(), 0.4);
  sprite_->runAction(act);
  app().step(7);
  EXPECT_EQ(sprite_->pictureName(), "f_2.png");
  EXPECT_DOUBLE_EQ(Animate::create(anim)->getDuration(), 4.0) << "the cached change holds for later users";
}

TEST_F(AnimateTest, SheetFramesThatAreMissingStillStep) {
  // Frames from a sheet that isn't there still carry their names, so progress can be followed:
  // 0.05 s is 3 steps, and 4 steps reach the second frame.
  SpriteFrameCache::get().addSpriteFramesWithFile("nosuch.plist", "nosuch.png");
  std::vector<Ptr<SpriteFrame>> frames;
  for (int i = 1; i <= 3; ++i)
    frames.push_back(SpriteFrameCache::get().getSpriteFrame("nosuch_" + std::to_string(i) + ".png"));
  auto s = Sprite::createWithSpriteFrameName("nosuch_1.png");
  scene_->addChild(s);
  EXPECT_TRUE(s->isPlaceholder());
  s->runAction(Animate::create(Animation::create(frames, 0.05)));
  app().step(4);
  EXPECT_EQ(s->pictureName(), "nosuch_2.png");
}

}  // namespace
