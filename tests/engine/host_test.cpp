/*
 * Drives the host-side services through real frames and touches, and checks both their effect on
 * the scene and what they write to the host log. Each test starts with a running scene and a
 * private log sink. The video tests depend on frame order: the end is noted in one frame and the
 * registered global is called in the next, unless the scene has been replaced by then. The other
 * tests cover the shake action, the calls to the host activity, its FAQ card and the small logging
 * services.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/host/HostActivity.h"
#include "engine/host/HostLog.h"
#include "engine/host/PIMShake.h"
#include "engine/host/PimLuaGeneralFunction.h"
#include "engine/host/PimStudioData.h"
#include "engine/host/PimVideo.h"
#include "engine/host/PimWater.h"
#include "engine/host/SDKIRate.h"
#include "engine/input/Touch.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

using namespace engine;
using namespace engine::host;

namespace {

class HostTest : public enginetest::EngineFixture {
 protected:
  void SetUp() override {
    Log::setSink(&log);
    scene = Scene::create();
    Director::get().runWithScene(scene);
  }
  void TearDown() override {
    // The sink is a plain pointer to a member of this fixture, so it has to be cleared before the
    // fixture is destroyed.
    Log::setSink(nullptr);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) Director::get().runFrame();
  }
  // Lays the video over the running scene as the level map does, and records the
  // frame and phase of every end call.
  Ptr<PimVideo> showVideo() {
    registerGlobal("openTheLogoEndLayer", [this] {
      calls.emplace_back(Director::get().frameIndex(), Director::get().currentPhase());
    });
    auto layer = Layer::create();
    scene->addChild(layer);
    auto v = PimVideo::getInstance();
    layer->addChild(v);
    PimVideo::getInstance()->showTheMainLayer();  // the same card until it is shown
    return v;
  }

  LogSink log{4096, false};
  Ptr<Scene> scene;
  std::vector<std::pair<uint64_t, FramePhase>> calls;
};

// The end and the call are separate steps. At frame 30 the video has ended but nothing has been
// called, and the call comes in frame 31.
TEST_F(HostTest, VideoCallsTheEndGlobalOnceInTheNextFramesCompletionPhase) {
  auto v = showVideo();
  EXPECT_EQ(v->getContentSize(), Director::get().getVisibleSize());
  frames(30);  // 0.5 s: the card's timer fires in frame 30
  EXPECT_TRUE(v->hasEnded());
  EXPECT_TRUE(calls.empty());
  frames(1);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], std::make_pair(uint64_t{31}, FramePhase::Completions));
  v->showTheMainLayer();  // shown already: no second video
  // Two more seconds give a second video or a repeated call the time to show up.
  frames(120);
  EXPECT_EQ(calls.size(), 1u);
  EXPECT_NE(PimVideo::getInstance(), v);  // an ended card is not handed out again
}

TEST_F(HostTest, VideoCallsNothingOnceItsSceneIsReplaced) {
  struct Case {
    const char* what;
    // At 0.5 s both timers fire in frame 30, the card's first. The video has then ended and its
    // call is due in frame 31, but the scene is replaced before that and the call must be dropped.
    Seconds replaceAt;  // the replace is requested by a timer registered after the card's
  } cases[] = {{"before the end", 0.2}, {"in the frame the video ends", 0.5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    calls.clear();
    scene = Scene::create();
    Director::get().replaceScene(scene);
    // One frame lets the replacement take effect, so the video is laid over the new scene and not
    // the one being left.
    frames(1);
    showVideo();
    Director::get().scheduler().scheduleOnce([] { Director::get().replaceScene(Scene::create()); },
                                             c.replaceAt);
    frames(120);
    EXPECT_TRUE(calls.empty());
  }
}

// The tap after frame 10 ends the video at once, but the global still waits for the next frame,
// 11, just as it does after a normal end.
TEST_F(HostTest, SkippableVideoEndsOnATapAndStillCallsOnce) {
  PimVideo::setSkippable(true);
  auto v = showVideo();
  frames(10);
  Director::get().touches().began(0, {600, 300});
  Director::get().touches().ended(0, {600, 300});
  EXPECT_TRUE(v->hasEnded());
  frames(1);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].first, 11u);
  // Without the tap the timer would have fired in frame 30. These frames run well past that point,
  // so a second call would be counted.
  frames(60);  // the card's own end timer is gone
  EXPECT_EQ(calls.size(), 1u);
}

TEST_F(HostTest, ShakeRestoresTheStartPositionAtItsEndAndWhenStopped) {
  auto n = Node::create();
  n->setPosition(100, 200);
  scene->addChild(n);
  n->runAction(PIMShake::create(0.1, 4));
  bool moved = false;
  for (int f = 1; f < 6; ++f) {
    frames(1);
    Vec2 d = n->getPosition() - Vec2(100, 200);
    EXPECT_LE(std::fabs(d.x), 4.0f);
    EXPECT_LE(std::fabs(d.y), 4.0f);
    // One offset may happen to be zero, so it is enough that the node was away from its start in
    // at least one of the five frames.
    moved = moved || d != Vec2(0, 0);
  }
  EXPECT_TRUE(moved);
  frames(1);  // 0.1 s = 6 frames
  EXPECT_EQ(n->getPosition(), Vec2(100, 200));
  EXPECT_EQ(n->getNumberOfRunningActions(), 0u);

  // This shake would last 300 frames and is stopped after 10, so the node is put back by the stop
  // and not by the action reaching its end.
  n->runAction(PIMShake::create(5, 25));
  frames(10);
  EXPECT_NE(n->getPosition(), Vec2(100, 200));
  n->stopAllActions();
  EXPECT_EQ(n->getPosition(), Vec2(100, 200));
}

// A call is accepted when the method, the number of arguments and the signature fit together. An
// unknown name, a missing argument and an extra one are each refused.
TEST_F(HostTest, HostActivityKnowsOnlyItsMethods) {
  struct Case {
    const char* method;
    std::vector<std::string> args;
    const char* signature;
    bool ok;
  } cases[] = {
      {"CreateEvent", {"Level_1_2"}, "(Ljava/lang/String;)V", true},
      {"OpenFaq", {}, "()V", true},
      {"OpenShop", {}, "()V", false},
      {"CreateEvent", {}, "()V", false},
      {"OpenFaq", {"x"}, "(Ljava/lang/String;)V", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(HostActivity::callStaticMethod(c.method, c.args, c.signature).ok, c.ok) << c.method;
  // Refused calls are logged as well, so all five cases are counted. An entry holds the method
  // first, then the signature, then the arguments.
  EXPECT_EQ(HostLog::get().count("HostActivity", "callStaticMethod"), std::size(cases));
  EXPECT_EQ(HostLog::get().entries()[0].args,
            (std::vector<std::string>{"CreateEvent", "(Ljava/lang/String;)V", "Level_1_2"}));
}

TEST_F(HostTest, FaqCardCoversTheSceneUntilATapDismissesIt) {
  int behind = 0;
  auto l = TouchListenerOneByOne::create();
  // This listener on the scene claims any touch that reaches it, so a count of zero proves that
  // the card kept the tap to itself.
  l->onBegan = [&](Touch&) { ++behind; return true; };
  scene->addTouchListener(l);
  HostActivity::callStaticMethod("OpenFaq", {}, "()V");
  EXPECT_EQ(scene->getChildByName("HostCard.FAQ"), nullptr);  // headless shows no card
  HostActivity::setShowsCards(true);
  HostActivity::callStaticMethod("OpenFaq", {}, "()V");
  ASSERT_NE(scene->getChildByName("HostCard.FAQ"), nullptr);
  frames(1);
  Director::get().touches().began(0, {10, 10});
  Director::get().touches().ended(0, {10, 10});
  EXPECT_EQ(behind, 0);
  // The card is gone as soon as the finger lifts, with no further frame needed.
  EXPECT_EQ(scene->getChildByName("HostCard.FAQ"), nullptr);
}

TEST_F(HostTest, SmallServicesLogAndAnswer) {
  frames(3);
  PimLuaGeneralFunction::PimBeginTheLevel("Level_2_3");
  SDKIRate::SDKiRateLuaToC(0, 0);
  const auto* begin = HostLog::get().last("PimLuaGeneralFunction", "PimBeginTheLevel");
  ASSERT_NE(begin, nullptr);
  EXPECT_EQ(begin->args, std::vector<std::string>{"Level_2_3"});
  EXPECT_EQ(begin->frame, 3u);
  EXPECT_EQ(HostLog::get().count("SDKIRate", "SDKiRateLuaToC"), 1u);
  // The desktop has no analytics or rating page: one console line each stands in.
  EXPECT_EQ(log.count("Level_2_3"), 1u);
  EXPECT_EQ(log.count("rating"), 1u);

  auto tagged = Node::create();
  tagged->setUserData("istouch");
  EXPECT_EQ(PimStudioData::getTheStudioData(*tagged), std::optional<std::string>("istouch"));
  EXPECT_EQ(PimStudioData::getTheStudioData(*Node::create()), std::nullopt);

  // Width in 80-px columns, 1.4 of height is one 80-px row; placed by its bottom centre.
  auto water = PimWater::create();
  water->setWaterPosition({667, 40});
  water->setWaterScale(8, 1.4f);
  // Eight columns of 80 make a width of 640, centred on 667, so the box runs from x = 347 to 987
  // with its lower edge at 40.
  Rect box = water->getBoundingBox();
  EXPECT_FLOAT_EQ(box.size.width, 640);
  EXPECT_NEAR(box.size.height, 80, 1e-3);
  EXPECT_FLOAT_EQ(box.getMidX(), 667);
  EXPECT_FLOAT_EQ(box.getMinY(), 40);
  EXPECT_EQ(HostLog::get().count("PimWater", "setWaterScale"), 1u);

  EXPECT_FALSE(callGlobal("openTheLogoEndLayer"));  // nothing registered: no crash
}

}  // namespace
