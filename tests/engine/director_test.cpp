// The director: screen size, scene switching (immediate and faded) and the frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/action/Instant.h"
#include "engine/action/Interval.h"
#include "engine/director/Director.h"
#include "engine/headless/HeadlessApp.h"
#include "engine/input/Touch.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

using namespace engine;
using engine::headless::HeadlessApp;

namespace {

TEST(DirectorScreen, FixedWidthKeepsTheDesignWidthAndTakesTheHeightFromTheAspect) {
  // The height is frame height × 1334 / frame width, cut to a whole number. 1080 × 1334 / 1920 =
  // 750.375 gives 750, and 1334 × 1334 / 750 = 2372.7 gives 2372, so it is not rounded to the
  // nearest.
  struct Case {
    Size frame;
    Size expected;
  };
  // Whole design pixels: 4:3 gives 1000 (not 1000.5) and an exact 16:9 frame 750.
  for (const Case& c : {Case{{1334, 750}, {1334, 750}}, Case{{2668, 1500}, {1334, 750}},
                        Case{{1024, 768}, {1334, 1000}}, Case{{800, 600}, {1334, 1000}},
                        Case{{1920, 1080}, {1334, 750}}, Case{{750, 1334}, {1334, 2372}}}) {
    // A new app per case starts with no scene run, the state in which the design size may still
    // change.
    enginetest::TestApp app;
    Director& d = Director::get();
    d.setFrameSize(c.frame);
    d.setDesignResolution(1334, 750, FitPolicy::FixedWidth);
    EXPECT_EQ(d.getVisibleSize(), c.expected);
    EXPECT_EQ(d.getVisibleOrigin(), Vec2(0, 0));
    EXPECT_EQ(Scene::create()->getContentSize(), c.expected);
  }
}

TEST(DirectorScreen, TheDesignSizeStaysOnceASceneHasRun) {
  enginetest::TestApp app;
  Director& d = Director::get();
  d.setFrameSize({1024, 768});
  d.runWithScene(Scene::create());
  // The frame size still changes, but the visible size keeps the height from the first frame: 768
  // × 1334 / 1024 = 1000.5, cut to 1000.
  d.setFrameSize({1920, 1080});
  d.setDesignResolution(2000, 1000);
  EXPECT_EQ(d.getVisibleSize(), Size(1334, 1000));
  EXPECT_EQ(d.getFrameSize(), Size(1920, 1080));
}

class DirectorTest : public ::testing::Test {
 protected:
  Ptr<Scene> tracedScene(const std::string& name) {
    auto s = Scene::create();
    s->setName(name);
    s->setOnEnter([this, name] { log.push_back("enter " + name + " @" + std::to_string(Director::get().frameIndex())); });
    s->setOnExit([this, name] { log.push_back("exit " + name + " @" + std::to_string(Director::get().frameIndex())); });
    return s;
  }
  // Declared before app and so destroyed after it: a scene that exits while the app shuts down
  // still has a live list to write to.
  std::vector<std::string> log;
  enginetest::TestApp app;
};

TEST_F(DirectorTest, AnImmediateReplaceTakesEffectInTheSwitchPhaseAndFreesTheOldScene) {
  int64_t base = Node::liveCount();
  int ran = 0;
  {
    // The block ends the test's own reference, leaving the director to keep the scene alive. Held
    // any longer, it would keep the node count from dropping after the switch.
    auto first = tracedScene("first");
    for (int i = 0; i < 10; ++i) first->addChild(Node::create());
    first->getChildren()[0]->runAction(RepeatForever::create(Sequence::create(
        {DelayTime::create(0.01), CallFunc::create([&ran] { ++ran; })})));
    Director::get().runWithScene(first);
  }
  EXPECT_EQ(log, (std::vector<std::string>{"enter first @0"}));
  app.step(3);
  EXPECT_EQ(Node::liveCount(), base + 11);
  {
    auto second = tracedScene("second");
    Director::get().replaceScene(second);
    EXPECT_EQ(Director::get().getRunningScene()->getName(), "first");  // not before the switch phase
  }
  app.step(1);
  EXPECT_EQ(log, (std::vector<std::string>{"enter first @0", "exit first @4", "enter second @4"}));
  EXPECT_EQ(Director::get().getRunningScene()->getName(), "second");
  EXPECT_EQ(Node::liveCount(), base + 1);
  // The endless action on the first child goes with its node; left behind, it would count here.
  EXPECT_EQ(Director::get().actions().totalCount(), 0u);
}

TEST_F(DirectorTest, AFadeRunsBothScenesBlocksInputAndExitsTheOldSceneAtTheEnd) {
  auto first = tracedScene("first");
  Director::get().runWithScene(first);
  int touchesSeen = 0, cancelled = 0;
  auto l = TouchListenerOneByOne::create();
  l->onBegan = [&](Touch&) { ++touchesSeen; return true; };
  l->onCancelled = [&](Touch&) { ++cancelled; };
  first->addTouchListener(l);
  int oldSteps = 0;
  first->scheduleUpdate([&](Seconds) { ++oldSteps; });
  app.step(1);
  app.touchDown({10, 10});
  ASSERT_EQ(touchesSeen, 1);

  auto second = tracedScene("second");
  auto l2 = TouchListenerOneByOne::create();
  l2->onBegan = [&](Touch&) { ++touchesSeen; return true; };
  second->addTouchListener(l2);
  // With the local pointer dropped, this one expires when the director lets the old scene go,
  // which shows the moment of release.
  WeakPtr<Scene> weakFirst = first;
  first.reset();
  Director::get().replaceScene(second, Transition::fade(1.5));
  app.step(1);  // frame 2: the fade starts
  Director& d = Director::get();
  EXPECT_TRUE(d.isInTransition());
  EXPECT_EQ(d.getRunningScene(), second.get());
  EXPECT_TRUE(second->isRunning());
  EXPECT_EQ(cancelled, 1);
  EXPECT_EQ(log.back(), "enter second @2");

  app.touchUp({10, 10});
  app.tap({10, 10});
  // Both scenes' listeners add to this counter, so 1 means that neither got the tap.
  EXPECT_EQ(touchesSeen, 1);
  // The old scene keeps running and shows under a rising veil for the first half.
  app.step(44);
  EXPECT_EQ(d.sceneToDraw(), d.getOutgoingScene());
  // 44 frames are 0.733 s of the 0.75 s half, so a linear rise puts the veil at about 0.978 × 255
  // = 249.
  EXPECT_GT(d.veilAlpha(), 240);
  // 46 frames are 0.767 s, just past the half, where the picture changes to the new scene.
  app.step(2);
  EXPECT_EQ(d.sceneToDraw(), second.get());
  app.step(42);  // frame 90: 88 frames into the fade
  EXPECT_TRUE(d.isInTransition());
  EXPECT_FALSE(weakFirst.expired());
  // One update per frame since frame 1, so the old scene also ran through the 88 frames of the
  // fade.
  EXPECT_EQ(oldSteps, 90);
  app.step(2);  // frame 92: 90 frames = 1.5 s
  EXPECT_FALSE(d.isInTransition());
  EXPECT_EQ(log.back(), "exit first @92");
  EXPECT_TRUE(weakFirst.expired());
  EXPECT_EQ(d.veilAlpha(), 0);
  app.tap({10, 10});
  EXPECT_EQ(touchesSeen, 2);
}

TEST_F(DirectorTest, ALayerLaidOverTheRunningSceneComesAfterItsOtherChildren) {
  auto s = Scene::create();
  Director::get().runWithScene(s);
  auto base = Layer::create();
  auto hud = Layer::create();
  s->addChild(base, 0);
  s->addChild(hud, 0);
  auto over = Layer::create();
  // All three layers have z 0, so arrival decides and the last one added is drawn last.
  Director::get().getRunningScene()->addChild(over, 0);
  auto order = Node::collectInDrawOrder(*s, true);
  EXPECT_EQ(order.back(), over.get());
}

TEST_F(DirectorTest, TimeAndFrameIndexAdvanceByTheFixedStep) {
  Director::get().runWithScene(Scene::create());
  app.step(60);
  EXPECT_EQ(Director::get().frameIndex(), 60u);
  // The step is a 60th of a second rounded up, so 60 of them make 1,000,000,020 ns. Rounded down,
  // they would fall short of 1 s and the check below would fail.
  EXPECT_EQ(Director::get().timeNs(), 60 * 16'666'667LL);
  EXPECT_GE(Director::get().time(), 1.0);
}

TEST_F(DirectorTest, PhaseHooksRunInTheirPhase) {
  Director& d = Director::get();
  d.runWithScene(Scene::create());
  std::vector<std::string> order;
  // Playback is hooked first but runs second, which shows that the phase decides the order and not
  // the registration.
  d.addPhaseHook(FramePhase::Playback, [&](Nanos) { order.push_back("playback"); });
  uint64_t id = d.addPhaseHook(FramePhase::Completions, [&](Nanos) { order.push_back("completions"); });
  d.scheduler().scheduleUpdate([&](Seconds) { order.push_back("update"); }, 0);
  app.step(1);
  d.removePhaseHook(id);
  app.step(1);
  EXPECT_EQ(order, (std::vector<std::string>{"completions", "playback", "update", "playback", "update"}));
}

}  // namespace
