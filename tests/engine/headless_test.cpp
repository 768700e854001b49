// The headless driver: fixed clock and seed, stepping, injected gestures, inspection,
// and a clean slate for every app.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/action/Instant.h"
#include "engine/action/Interval.h"
#include "engine/anim/Armature.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/host/HostLog.h"
#include "engine/headless/HeadlessApp.h"
#include "engine/input/Menu.h"
#include "engine/input/Touch.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/store/KeyValueStore.h"

using namespace engine;
using engine::headless::HeadlessApp;
using engine::headless::HeadlessConfig;

namespace {

TEST(Headless, ClockSeedAndFrameAreFixedByTheConfig) {
  HeadlessConfig cfg;
  cfg.seed = 42;
  cfg.wallClockSeconds = 1234;
  std::vector<int64_t> first, second;
  for (auto* out : {&first, &second}) {
    HeadlessApp app(cfg);
    EXPECT_EQ(Clock::wallSeconds(), 1234);
    for (int i = 0; i < 5; ++i) out->push_back(Random::random(0, 1000000));
  }
  EXPECT_EQ(first, second);
}

TEST(Headless, AdvanceStepsWholeFramesAndRunUntilReportsATimeOut) {
  HeadlessApp app;
  Director::get().runWithScene(Scene::create());
  app.advance(0.5);
  EXPECT_EQ(app.frameIndex(), 30u);
  app.advance(0.001);
  EXPECT_EQ(app.frameIndex(), 31u);
  EXPECT_TRUE(app.runUntil([&] { return app.frameIndex() >= 40; }, 1.0));
  EXPECT_EQ(app.frameIndex(), 40u);
  EXPECT_FALSE(app.runUntil([] { return false; }, 0.5));
  EXPECT_EQ(app.frameIndex(), 70u);
}

TEST(Headless, EachAppStartsFromACleanEngine) {
  int64_t base = Node::liveCount();
  {
    HeadlessApp app;
    auto s = Scene::create();
    s->addChild(Layer::create());
    Director::get().runWithScene(s);
    Director::get().scheduler().schedule([](Seconds) {}, 0);
    app.store().setInt("curLevel", 3);
    Log::warn("something odd");
    EXPECT_TRUE(app.console().contains("something odd"));
    app.step(3);
  }
  EXPECT_EQ(Director::instanceIfAny(), nullptr);
  EXPECT_EQ(Node::liveCount(), base);
  HeadlessApp app;
  EXPECT_EQ(Director::get().frameIndex(), 0u);
  EXPECT_EQ(Director::get().getRunningScene(), nullptr);
  EXPECT_FALSE(app.store().contains("curLevel"));
  EXPECT_EQ(Director::get().scheduler().peekNextId(), 1u);
  EXPECT_FALSE(app.console().contains("something odd"));
}

TEST(Headless, AFileStoreKeepsFlushedValuesForTheNextApp) {
  HeadlessConfig cfg;
  cfg.store = headless::StoreKind::File;
  cfg.saveDir = std::filesystem::path(::testing::TempDir()) / "headless_store";
  std::filesystem::remove_all(cfg.saveDir);
  {
    HeadlessApp app(cfg);
    app.store().setInt("curLevel", 5);
    EXPECT_TRUE(app.store().flush().ok());
  }
  {
    HeadlessApp app(cfg);
    EXPECT_EQ(app.store().getInt("curLevel"), 5);
  }
  std::filesystem::remove_all(cfg.saveDir);
}

TEST(Headless, TapDragAndPinchReachTheListeners) {
  std::vector<std::string> log;
  HeadlessApp app;
  auto s = Scene::create();
  Director::get().runWithScene(s);
  auto item = MenuItem::create([&](MenuItem&) { log.push_back("tapped @" + std::to_string(app.frameIndex())); });
  item->setContentSize({100, 100});
  item->setPosition({500, 500});
  s->addChild(Menu::create({item}));
  auto field = Layer::create();
  s->addChild(field, -1);
  auto l = TouchListenerOneByOne::create();
  l->onBegan = [&](Touch&) { return true; };
  l->onMoved = [&](Touch& t) { log.push_back("moved " + std::to_string(int(t.getLocation().x))); };
  l->onEnded = [&](Touch&) { log.push_back("ended"); };
  field->addTouchListener(l);
  auto all = TouchListenerAllAtOnce::create();
  all->onMoved = [&](const std::vector<Touch*>& t) {
    if (t.size() == 2) log.push_back("pinch " + std::to_string(int(t[1]->getLocation().x - t[0]->getLocation().x)));
  };
  field->addTouchListener(all);

  app.tap({500, 500}, 2);
  app.drag({0, 0}, {90, 0}, 3, 2);
  app.pinch({200, 200}, 100, 200, 2);
  EXPECT_EQ(log, (std::vector<std::string>{"tapped @2", "moved 30", "moved 60", "moved 90", "ended",
                                           // the pinch: each finger alone, then both in one call
                                           "moved 125", "moved 275", "pinch 150", "moved 100", "moved 300",
                                           "pinch 200", "ended", "ended"}));
  EXPECT_EQ(app.frameIndex(), 10u);
}

TEST(Headless, DeferredHostCallsAndArmaturePlaybackRunInTheirPhases) {
  HeadlessApp app;
  auto s = Scene::create();
  Director::get().runWithScene(s);
  std::vector<std::string> log;
  host::deferToNextFrame([&] { log.push_back("host @" + std::to_string(app.frameIndex())); });
  auto a = Armature::create("Nothing");
  s->addChild(a);
  a->getAnimation().setMovementEventCallback([&](Armature&, MovementEvent e, const std::string&) {
    if (e == MovementEvent::Complete) log.push_back("complete");
  });
  a->getAnimation().play("XZ", -1, 0);
  app.advance(3);
  EXPECT_EQ(log, (std::vector<std::string>{"host @1", "complete"}));
}

TEST(Headless, DumpTreeAndFindAllShowTheRunningTree) {
  HeadlessApp app;
  auto s = Scene::create();
  Director::get().runWithScene(s);
  auto a = Layer::create();
  a->setName("hud");
  auto b = Node::create();
  b->setName("Touch1_1_1");
  b->setUserData(std::string("istouch"));
  b->setVisible(false);
  a->addChild(b, 3, 7);
  s->addChild(a);
  std::string dump = app.dumpTree();
  EXPECT_NE(dump.find("Layer \"hud\""), std::string::npos) << dump;
  EXPECT_NE(dump.find("  Node \"Touch1_1_1\" tag=7"), std::string::npos) << dump;
  EXPECT_NE(dump.find("userData=\"istouch\""), std::string::npos) << dump;
  EXPECT_NE(dump.find("hidden"), std::string::npos) << dump;
  auto found = app.findAll([](const Node& n) { return n.userData() == std::optional<std::string>("istouch"); });
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0], b.get());
  EXPECT_FALSE(app.snapshotPng("/tmp/never.png"));
}

// The frame's phases end to end: a touch between frames N and N+1 starts a 0.5 s fall;
// it steps in frames N+1 … N+30, lands in the action phase of N+30 and is detached
// there, and the first 0.1 s tick from then on sees no running action.
TEST(Headless, ATouchStartedFallLandsInItsThirtiethFrameAndTheNextTickSeesItIdle) {
  HeadlessApp app;
  auto s = Scene::create();
  Director::get().runWithScene(s);
  auto block = Node::create();
  s->addChild(block);
  uint64_t started = 0, firstStep = 0, landed = 0, idleTick = 0;
  std::vector<uint64_t> busyTicks;
  auto l = TouchListenerOneByOne::create();
  l->onBegan = [](Touch&) { return true; };
  l->onEnded = [&](Touch&) {
    started = app.frameIndex();
    block->runAction(Sequence::create(
        {MoveBy::create(0.5, {0, -80}), CallFunc::create([&] { landed = app.frameIndex(); })}));
  };
  block->addTouchListener(l);
  block->scheduleUpdate([&](Seconds) {
    if (started && !firstStep && block->getPositionY() < 0) firstStep = app.frameIndex();
  });
  Director::get().scheduler().schedule(
      [&](Seconds) {
        if (!started || idleTick) return;
        if (block->getNumberOfRunningActions() == 0) idleTick = app.frameIndex();
        else busyTicks.push_back(app.frameIndex());
      },
      0.1);
  app.step(7);
  app.tap({10, 10});  // between frames 7 and 8
  app.step(40);
  EXPECT_EQ(started, 7u);
  EXPECT_EQ(firstStep, 8u);
  EXPECT_EQ(landed, 37u);
  EXPECT_EQ(block->getPositionY(), -80.0f);
  EXPECT_EQ(busyTicks, (std::vector<uint64_t>{12, 18, 24, 30, 36}));
  EXPECT_EQ(idleTick, 42u);
}

}  // namespace
