// The headless driver: fixed clock and seed, stepping, injected gestures, inspection,
// and a clean slate for every app.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/action/Instant.h"
#include "engine/action/Interval.h"
#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureDataManager.h"
#include "engine/audio/Audio.h"
#include "engine/host/SDKIRate.h"
#include "engine/res/AnimationCache.h"
#include "engine/res/FileUtils.h"
#include "engine/res/Placeholder.h"
#include "engine/res/SpriteFrameCache.h"
#include "engine/res/TextureCache.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/host/HostLog.h"
#include "engine/headless/HeadlessApp.h"
#include "engine/input/Menu.h"
#include "engine/input/Touch.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/scene/Layer.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/store/KeyValueStore.h"

using namespace engine;
using engine::headless::HeadlessApp;
using engine::headless::HeadlessConfig;

namespace {

// The seed has to be applied when an app is made. Two apps built from one config, one after the
// other, must draw the same five numbers although the first has already used the random stream.
TEST(Headless, ClockSeedAndFrameAreFixedByTheConfig) {
  HeadlessConfig cfg;
  cfg.seed = 42;
  cfg.wallClockSeconds = 1234;
  std::vector<int64_t> first, second;
  // Each pass builds and destroys its own app, so the second list starts from a new app instead of
  // continuing the first one's draws.
  for (auto* out : {&first, &second}) {
    enginetest::TestApp app(cfg);
    EXPECT_EQ(Clock::wallSeconds(), 1234);
    for (int i = 0; i < 5; ++i) out->push_back(Random::random(0, 1000000));
  }
  EXPECT_EQ(first, second);
}

// Time turns into whole frames at 60 a second: 0.5 s is 30 frames, and the counts below add up
// from there because one app is used throughout.
TEST(Headless, AdvanceStepsWholeFramesAndRunUntilReportsATimeOut) {
  enginetest::TestApp app;
  Director::get().runWithScene(Scene::create());
  app.advance(0.5);
  EXPECT_EQ(app.frameIndex(), 30u);
  // A time shorter than one frame still costs a whole frame, so the index goes from 30 to 31.
  app.advance(0.001);
  EXPECT_EQ(app.frameIndex(), 31u);
  // The condition becomes true after 9 more frames, well inside the 60 that 1.0 s allows, and the
  // run stops at once instead of using up the rest.
  EXPECT_TRUE(app.runUntil([&] { return app.frameIndex() >= 40; }, 1.0));
  EXPECT_EQ(app.frameIndex(), 40u);
  // A condition that stays false uses the whole limit: 0.5 s is 30 frames, so the index goes from
  // 40 to 70.
  EXPECT_FALSE(app.runUntil([] { return false; }, 0.5));
  EXPECT_EQ(app.frameIndex(), 70u);
}

// The first app lives in its own block, so its end can be checked before the second one is made.
// Each thing it leaves in the engine has a matching check further down.
TEST(Headless, EachAppStartsFromACleanEngine) {
  // The count is taken before any app exists, so the later comparison measures what this test's
  // nodes leave behind and not an absolute number.
  int64_t base = Node::liveCount();
  {
    enginetest::TestApp app;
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
  // The scene and its layer must both be freed. The local pointer to the scene goes with the
  // block, so a node still counted here would be held by something that outlived the app.
  EXPECT_EQ(Node::liveCount(), base);
  enginetest::TestApp app;
  EXPECT_EQ(Director::get().frameIndex(), 0u);
  EXPECT_EQ(Director::get().getRunningScene(), nullptr);
  EXPECT_FALSE(app.store().contains("curLevel"));
  // Timer ids start again from 1, although the first app's scheduler had already handed one out.
  EXPECT_EQ(Director::get().scheduler().peekNextId(), 1u);
  EXPECT_FALSE(app.console().contains("something odd"));
}

// Everything one app leaves behind, in every service its context owns, is gone for
// the next one.
TEST(Headless, TwoAppsMadeOneAfterTheOtherShareNoState) {
  // Leaves one trace in each service that is checked later. It is a function of the app so that
  // the second app can be put through exactly the same use at the end.
  auto wellUsed = [](enginetest::TestApp& app) {
    app.store().setInt("curLevel", 7);
    TextureCache::get().addImage("seen.png");
    SpriteFrameCache::get().addSpriteFrame(SpriteFrame::fromPicture("frame.png"), "frame.png");
    AnimationCache::get().addAnimation(Animation::create({SpriteFrame::fromPicture("a.png")}), "walk");
    ArmatureDataManager::get().addArmatureFileInfo("No1.ExportJson");
    // The 10 x 10 default differs from the 80 x 80 that the second app must report, so a manifest
    // carried over would show in the resolved size.
    PlaceholderManifest::get().loadFromText(R"({"default": {"size": [10, 10], "style": "icon"}, "rules": []})");
    FileUtils::get().addSearchPath("extra/");
    host::registerGlobal("left", [] {});
    host::SDKIRate::SDKiRateLuaToC(1, 2);
    Audio::get().playEffect("pop.mp3");
    Audio::get().playMusic("theme.mp3", true);
    auto s = Scene::create();
    Director::get().runWithScene(s);
    Director::get().scheduler().schedule([](Seconds) {}, 0.5);
    s->schedule("tick", [](Seconds) {}, 0.1);
    // A ten second delay is still running after the few frames stepped below, so the action count
    // is above zero when it is checked.
    s->runAction(DelayTime::create(10));
    s->addTouchListener(TouchListenerOneByOne::create());
    // Five frames are about 0.083 s. That is less than the 0.1 s tick and the 0.5 s timer, so both
    // are still pending when the first app ends.
    app.step(5);
  };
  // This is declared outside both apps because the provider holds a reference to it, and the count
  // is compared again after the first app has ended.
  int layoutsAsked = 0;
  {
    enginetest::TestApp first;
    wellUsed(first);
    // The provider counts the request and supplies nothing, so the count tells whether this source
    // is still being asked.
    LayoutLoader::addProvider([&layoutsAsked](std::string_view) -> std::optional<nlohmann::json> {
      ++layoutsAsked;
      return std::nullopt;
    });
    LayoutLoader::document("probe");
    ASSERT_EQ(layoutsAsked, 1);
    // These are assertions that the state really exists. Without them the zero and empty checks on
    // the second app could pass because nothing had been set up in the first place.
    ASSERT_NE(Director::get().getRunningScene(), nullptr);
    ASSERT_GT(Director::get().scheduler().timerCount(), 0u);
    ASSERT_GT(Director::get().actions().totalCount(), 0u);
    ASSERT_GT(Director::get().touches().listenerCount(), 0u);
    ASSERT_TRUE(Audio::get().isMusicPlaying());
  }
  // The context must be gone before the second app is made, otherwise the checks below would
  // describe a nested app and not a following one.
  EXPECT_EQ(Context::currentIfAny(), nullptr);
  enginetest::TestApp second;
  EXPECT_FALSE(second.store().contains("curLevel"));
  EXPECT_EQ(TextureCache::get().size(), 0u);
  EXPECT_EQ(SpriteFrameCache::get().frameCount(), 0u);
  EXPECT_FALSE(AnimationCache::get().hasAnimation("walk"));
  EXPECT_FALSE(ArmatureDataManager::get().isLoaded("No1.ExportJson"));
  // No rule was loaded in this app, so the built-in 80 x 80 answers. A result of 10 x 10 would
  // mean the first app's manifest had survived.
  EXPECT_EQ(PlaceholderManifest::get().resolve("any.png").size, Size(80, 80));
  EXPECT_TRUE(FileUtils::get().searchPaths().empty());
  EXPECT_FALSE(host::hasGlobal("left"));
  EXPECT_TRUE(second.host().entries().empty());
  EXPECT_TRUE(second.audio().entries().empty());
  EXPECT_EQ(Director::get().getRunningScene(), nullptr);
  EXPECT_EQ(Director::get().frameIndex(), 0u);
  EXPECT_EQ(Director::get().scheduler().timerCount(), 0u);
  EXPECT_EQ(Director::get().scheduler().peekNextId(), 1u);
  EXPECT_EQ(Director::get().actions().totalCount(), 0u);
  EXPECT_EQ(Director::get().touches().listenerCount(), 0u);
  EXPECT_FALSE(Audio::get().isMusicPlaying());
  // The name differs from the one asked for earlier, so a remembered answer for "probe" cannot be
  // the reason the provider stays silent.
  LayoutLoader::document("other");
  EXPECT_EQ(layoutsAsked, 1);  // the first app's layout source is gone with it
  // The same again, to show the second app is as usable as the first.
  wellUsed(second);
  EXPECT_EQ(second.store().getInt("curLevel"), 7);
}

// With no context nothing makes services on the side: an action run, a texture asked
// for or a store read stops the process with the service's name.
TEST(HeadlessDeathTest, ServicesUsedWithNoContextStopWithTheServiceNamed) {
  // This must hold first. With a context still alive the statements below would find their
  // services and would not stop the process.
  ASSERT_EQ(Context::currentIfAny(), nullptr);
  EXPECT_DEATH(Node::create()->runAction(DelayTime::create(1)), "Director used with no engine context");
  EXPECT_DEATH(TextureCache::get().addImage("a.png"), "TextureCache used with no engine context");
  EXPECT_DEATH(KeyValueStore::get().getInt("curLevel"), "KeyValueStore used with no engine context");
  // EXPECT_DEATH runs its statement in a child process, so this process goes on and must still
  // have no context of its own.
  EXPECT_EQ(Context::currentIfAny(), nullptr);
}

// Nested contexts: the inner one is current while it lives, the outer one after.
TEST(Headless, AnAppMadeInsideAnotherLeavesTheOuterOneAsItWas) {
  enginetest::TestApp outer;
  outer.store().setInt("curLevel", 2);
  // The address is kept so that the check after the inner app compares identity. A fresh context
  // with equal contents would not pass.
  Context* outerContext = Context::currentIfAny();
  {
    enginetest::TestApp inner;
    EXPECT_EQ(Context::currentIfAny(), &inner.context());
    // The inner app has a store of its own and does not see the outer value 2. The 9 written next
    // must stay in the inner store, which the last line confirms by reading 2.
    EXPECT_FALSE(KeyValueStore::get().contains("curLevel"));
    KeyValueStore::get().setInt("curLevel", 9);
  }
  EXPECT_EQ(Context::currentIfAny(), outerContext);
  EXPECT_EQ(KeyValueStore::get().getInt("curLevel"), 2);
}

// What an app sets outside its context (the log sink, the fixed clock, the game's
// random stream) and its particle settings come back to the outer app when an inner
// one ends: the outer app draws as if the inner one had never been.
TEST(Headless, AnAppMadeInsideAnotherGivesBackTheLogTheClockTheRandomDrawsAndTheParticles) {
  HeadlessConfig outerConfig;
  outerConfig.seed = 7;
  outerConfig.wallClockSeconds = 1111;
  outerConfig.simulateParticles = true;
  // The reference app makes four draws with nothing in between. The outer app makes two, lets an
  // inner app run, then makes two more, and both lists must be equal.
  std::vector<int64_t> expected;
  {
    enginetest::TestApp reference(outerConfig);
    for (int i = 0; i < 4; ++i) expected.push_back(Random::random(0, 1000000));
  }

  enginetest::TestApp outer(outerConfig);
  std::vector<int64_t> drawn;
  for (int i = 0; i < 2; ++i) drawn.push_back(Random::random(0, 1000000));
  {
    HeadlessConfig innerConfig;
    innerConfig.seed = 99;
    innerConfig.wallClockSeconds = 2222;
    enginetest::TestApp inner(innerConfig);
    // The value is thrown away. The draw is there to move the random stream while the inner app is
    // current.
    Random::random(0, 1000000);
    Log::warn("inside");
    EXPECT_TRUE(inner.console().contains("inside"));
    EXPECT_EQ(Clock::wallSeconds(), 2222);
    // The inner config leaves the particle setting at its default, which is off, so the outer
    // app's true is hidden here and has to come back later.
    EXPECT_FALSE(ParticleSystem::simulatesEveryFrame());
  }
  for (int i = 0; i < 2; ++i) drawn.push_back(Random::random(0, 1000000));
  // This needs the position in the stream to be restored as well as the seed. If the outer app
  // were merely seeded with 7 again, its third and fourth draws would repeat the first two.
  EXPECT_EQ(drawn, expected);
  EXPECT_EQ(Clock::wallSeconds(), 1111);
  EXPECT_TRUE(ParticleSystem::simulatesEveryFrame());
  // The log sink must point at the outer console again, so the new line arrives there while the
  // inner app's line does not.
  Log::warn("after");
  EXPECT_TRUE(outer.console().contains("after"));
  EXPECT_FALSE(outer.console().contains("inside"));
}

TEST(Headless, AFileStoreKeepsFlushedValuesForTheNextApp) {
  HeadlessConfig cfg;
  cfg.store = headless::StoreKind::File;
  cfg.saveDir = std::filesystem::path(::testing::TempDir()) / "headless_store";
  // Leftovers of an earlier run are removed first, otherwise an old save could supply the value
  // and hide a failed write.
  std::filesystem::remove_all(cfg.saveDir);
  {
    enginetest::TestApp app(cfg);
    app.store().setInt("curLevel", 5);
    // The flush is checked while the first app is alive. That app is gone before the second one
    // opens the same directory, so the 5 read there has to come from the saved file.
    EXPECT_TRUE(app.store().flush().ok());
  }
  {
    enginetest::TestApp app(cfg);
    EXPECT_EQ(app.store().getInt("curLevel"), 5);
  }
  std::filesystem::remove_all(cfg.saveDir);
}

// All gestures go into one log, so the test checks their order and their coordinates together. The
// drag and the pinch stay well away from the item at (500, 500), so the menu does not claim them.
TEST(Headless, TapDragAndPinchReachTheListeners) {
  std::vector<std::string> log;
  enginetest::TestApp app;
  auto s = Scene::create();
  Director::get().runWithScene(s);
  auto item = MenuItem::create([&](MenuItem&) { log.push_back("tapped @" + std::to_string(app.frameIndex())); });
  item->setContentSize({100, 100});
  item->setPosition({500, 500});
  s->addChild(Menu::create({item}));
  auto field = Layer::create();
  // The layer lies behind the menu, so the tap on the item is claimed by the menu first and leaves
  // no "ended" from the layer's listener.
  s->addChild(field, -1);
  auto l = TouchListenerOneByOne::create();
  // Every touch that gets this far is claimed, so both pinch fingers are followed one by one and
  // the log finishes with two "ended" entries.
  l->onBegan = [&](Touch&) { return true; };
  l->onMoved = [&](Touch& t) { log.push_back("moved " + std::to_string(int(t.getLocation().x))); };
  l->onEnded = [&](Touch&) { log.push_back("ended"); };
  field->addTouchListener(l);
  auto all = TouchListenerAllAtOnce::create();
  all->onMoved = [&](const std::vector<Touch*>& t) {
    // The size check keeps one-finger moves out of the log. The entry is the gap between the two
    // fingers in x.
    if (t.size() == 2) log.push_back("pinch " + std::to_string(int(t[1]->getLocation().x - t[0]->getLocation().x)));
  };
  field->addTouchListener(all);

  app.tap({500, 500}, 2);
  app.drag({0, 0}, {90, 0}, 3, 2);
  // The gap grows from 100 to 200 around x = 200 in two steps. At a gap of 150 the fingers are at
  // 125 and 275, and at 200 they are at 100 and 300.
  app.pinch({200, 200}, 100, 200, 2);
  EXPECT_EQ(log, (std::vector<std::string>{"tapped @2", "moved 30", "moved 60", "moved 90", "ended",
                                           // the pinch: each finger alone, then both in one call
                                           "moved 125", "moved 275", "pinch 150", "moved 100", "moved 300",
                                           "pinch 200", "ended", "ended"}));
  // The tap accounts for the first two frames, as "tapped @2" shows, and the drag and the pinch
  // take the other eight.
  EXPECT_EQ(app.frameIndex(), 10u);
}

// A call deferred before any frame has run must wait for frame 1. The armature name has no data
// loaded here, yet its playback must still report its end.
TEST(Headless, DeferredHostCallsAndArmaturePlaybackRunInTheirPhases) {
  enginetest::TestApp app;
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
  // Three seconds are 180 frames, enough for the playback to end. The log holds one "complete", so
  // the end is reported once and does not repeat.
  app.advance(3);
  EXPECT_EQ(log, (std::vector<std::string>{"host @1", "complete"}));
}

// No frame is stepped here, so both the dump and the search must work as soon as the scene has
// been handed to the director.
TEST(Headless, DumpTreeAndFindAllShowTheRunningTree) {
  enginetest::TestApp app;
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
  // The two leading spaces check that the child is indented under its parent, and tag=7 comes from
  // the third argument of addChild.
  EXPECT_NE(dump.find("  Node \"Touch1_1_1\" tag=7"), std::string::npos) << dump;
  EXPECT_NE(dump.find("userData=\"istouch\""), std::string::npos) << dump;
  EXPECT_NE(dump.find("hidden"), std::string::npos) << dump;
  // The comparison is against an optional, so nodes without user data simply do not match and the
  // search returns the one node that carries the string.
  auto found = app.findAll([](const Node& n) { return n.userData() == std::optional<std::string>("istouch"); });
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0], b.get());
  // The headless app draws no picture, so a snapshot reports failure.
  EXPECT_FALSE(app.snapshotPng("/tmp/never.png"));
}

// The frame's phases end to end: a touch between frames N and N+1 starts a 0.5 s fall;
// it steps in frames N+1 … N+30, lands in the action phase of N+30 and is detached
// there, and the first 0.1 s tick from then on sees no running action.
TEST(Headless, ATouchStartedFallLandsInItsThirtiethFrameAndTheNextTickSeesItIdle) {
  enginetest::TestApp app;
  auto s = Scene::create();
  Director::get().runWithScene(s);
  auto block = Node::create();
  s->addChild(block);
  // Zero stands for "not yet" in all four marks. That works because the touch comes at frame 7, so
  // no real mark can be zero.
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
    // This takes the first frame in which the block is seen below its start. The expected 8 means
    // that a node's update already sees the move made by the actions in the same frame.
    if (started && !firstStep && block->getPositionY() < 0) firstStep = app.frameIndex();
  });
  // The timer fires every 6 frames, so at 6, 12, 18 and so on. The tick at 6 comes before the
  // touch and is ignored, and once an idle tick is recorded the later ones are ignored too.
  Director::get().scheduler().schedule(
      [&](Seconds) {
        if (!started || idleTick) return;
        if (block->getNumberOfRunningActions() == 0) idleTick = app.frameIndex();
        else busyTicks.push_back(app.frameIndex());
      },
      0.1);
  app.step(7);
  app.tap({10, 10});  // between frames 7 and 8
  // The run ends at frame 47, past both the landing at 37 and the idle tick at 42.
  app.step(40);
  EXPECT_EQ(started, 7u);
  EXPECT_EQ(firstStep, 8u);
  EXPECT_EQ(landed, 37u);
  EXPECT_EQ(block->getPositionY(), -80.0f);
  // The tick at 36 comes one frame before the landing and still counts as busy. The next is at 42,
  // so idleness is noticed five frames after the landing.
  EXPECT_EQ(busyTicks, (std::vector<uint64_t>{12, 18, 24, 30, 36}));
  EXPECT_EQ(idleTick, 42u);
}

}  // namespace
