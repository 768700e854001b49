/*
 * Checks how armatures play movements and which data set they are built from, by running director
 * frames and looking at the events that come back. Armatures made through the fixture's helper
 * append their events to one shared list, with frame number and phase. A data set is chosen when
 * the armature is created, so the order of loading and creating matters. In play, a last argument
 * of 0 means once and 1 means looping; without it the movement's own default decides. 60 frames
 * make 1 s.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/action/Interval.h"
#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureDataManager.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/res/FileUtils.h"
#include "engine/res/Placeholder.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

struct Event {
  uint64_t frame;
  MovementEvent kind;
  std::string movement;
  FramePhase phase;
};

class ArmatureTest : public enginetest::EngineFixture {
 protected:
  // Process id and test name in the directory name keep tests that run side by side apart, and
  // leftovers are removed first. No frame runs here, so the first one a test runs is frame 1.
  void SetUp() override {
    Log::setSink(&log);
    root = std::filesystem::path(::testing::TempDir()) /
           ("armature_" + std::to_string(::getpid()) + "_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    FileUtils::get().setResourceRoot(root);
    scene = Scene::create();
    Director::get().runWithScene(scene);
  }
  // The sink is a member of the fixture, so the log has to let go of it before the fixture is
  // destroyed.
  void TearDown() override {
    Log::setSink(nullptr);
    std::filesystem::remove_all(root);
  }
  void write(const std::string& name, const std::string& text) {
    std::ofstream(root / name) << text;
    FileUtils::get().setResourceRoot(root);  // forget the lookup memo
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) Director::get().runFrame();
  }
  // An armature in the running scene whose events are recorded.
  Ptr<Armature> make(const std::string& name) {
    // The callback is set before the armature can play, so its Start is recorded too. Frame and
    // phase are read at the moment of the call.
    auto a = Armature::create(name);
    a->getAnimation().setMovementEventCallback(
        [this](Armature&, MovementEvent e, const std::string& m) {
          events.push_back({Director::get().frameIndex(), e, m, Director::get().currentPhase()});
        });
    scene->addChild(a);
    return a;
  }

  LogSink log{4096, false};
  std::filesystem::path root;
  Ptr<Scene> scene;
  // Shared by the armatures from make and not cleared within a test, so expected counts add up
  // over all their plays.
  std::vector<Event> events;
};

TEST_F(ArmatureTest, MissingDataStillEndsItsMovementsInThePlaybackPhase) {
  ArmatureDataManager::get().addArmatureFileInfo("No1.png", "No1.plist", "No1.ExportJson");
  EXPECT_TRUE(ArmatureDataManager::get().isLoaded("No1.ExportJson"));
  auto once = make("NewAnimation");
  auto looped = make("NewAnimation");
  EXPECT_TRUE(once->isPlaceholder());
  EXPECT_EQ(once->dataSetName(), "No1");
  EXPECT_EQ(once->getContentSize(), Size(400, 1000));
  once->getAnimation().play("XZ", -1, 0);
  looped->getAnimation().play("XZ");  // placeholder movements loop by default

  frames(59);
  ASSERT_EQ(events.size(), 2u);  // both started in frame 1, nothing ended yet
  EXPECT_EQ(events[0].kind, MovementEvent::Start);
  EXPECT_EQ(events[0].frame, 1u);

  frames(1);  // 60 frames cover 1 s
  // Both movements end in frame 60; the events arrive in the order in which the armatures were
  // made and played.
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[2].kind, MovementEvent::Complete);
  EXPECT_EQ(events[3].kind, MovementEvent::LoopComplete);
  for (const auto& e : events) EXPECT_EQ(e.phase, FramePhase::Playback);
  EXPECT_EQ(events[2].frame, 60u);
  EXPECT_FALSE(once->getAnimation().isPlaying());
  EXPECT_TRUE(looped->getAnimation().isPlaying());
  EXPECT_EQ(once->getAnimation().currentMovement(), "XZ");

  frames(60);
  ASSERT_EQ(events.size(), 5u);  // the once-played one stays quiet, the loop ends again
  EXPECT_EQ(events[4].kind, MovementEvent::LoopComplete);
  EXPECT_EQ(events[4].frame, 120u);
}

TEST_F(ArmatureTest, CallbackThatPlaysAtOnceRestartsCleanly) {
  auto a = Armature::create("Triangle");
  std::vector<std::pair<uint64_t, std::string>> seen;
  // Starts a movement from inside the end event of another. Start is skipped because each play
  // brings one and seen should list only ends; the name check keeps the end of Animation2 from
  // starting another round.
  a->getAnimation().setMovementEventCallback([&](Armature& arm, MovementEvent e, const std::string& m) {
    if (e == MovementEvent::Start) return;
    seen.emplace_back(Director::get().frameIndex(), m);
    if (m == "Animation1") arm.getAnimation().play("Animation2", -1, 0);
  });
  scene->addChild(a);
  a->getAnimation().play("Animation1", -1, 0);
  frames(60);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(a->getAnimation().currentMovement(), "Animation2");
  EXPECT_TRUE(a->getAnimation().isPlaying());
  EXPECT_EQ(a->getAnimation().elapsed(), 0.0);  // starts from 0, advances from the next frame
  // Counting from frame 60, 59 more reach frame 119, and the next completes the second movement's
  // 1 s, so no time is lost or gained at the change-over.
  frames(59);
  EXPECT_EQ(seen.size(), 1u);
  frames(1);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1], std::make_pair(uint64_t{120}, std::string("Animation2")));
}

TEST_F(ArmatureTest, PlaybackIsNotAnActionAndNeedsTheRunningScene) {
  auto a = make("NewAnimation");
  a->getAnimation().play("XZ", -1, 0);
  // Gives stopAllActions something to stop while the movement plays.
  a->runAction(DelayTime::create(3));
  frames(1);
  a->stopAllActions();
  EXPECT_TRUE(a->getAnimation().isPlaying());

  auto off = Armature::create("NewAnimation");  // never added: never advances
  bool called = false;
  off->getAnimation().setMovementEventCallback([&](Armature&, MovementEvent, const std::string&) { called = true; });
  off->getAnimation().play("XZ", -1, 0);
  frames(120);
  EXPECT_FALSE(called);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1].kind, MovementEvent::Complete);

  // Pause holds the time; stop ends without an event.
  a->getAnimation().play("XZ", -1, 0);
  // 30 frames before the pause and 30 after it make up the 1 s. If the 100 in between counted,
  // Complete would already be in the list.
  frames(30);
  a->getAnimation().pause();
  frames(100);
  EXPECT_EQ(events.size(), 3u);  // only the Start
  a->getAnimation().resume();
  frames(30);
  EXPECT_EQ(events.size(), 4u);
  a->getAnimation().play("XZ", -1, 1);
  frames(10);
  a->getAnimation().stop();
  frames(100);
  EXPECT_EQ(events.size(), 5u);  // its Start only
}

TEST_F(ArmatureTest, RemovalEndsTheMovementAndReleasesTheCallback) {
  auto a = Armature::create("NewAnimation");
  scene->addChild(a);
  // The use count shows who holds the callback: 2 is this variable plus the captured copy, and 1
  // after removal means the callback was dropped, although the armature itself lives on in a.
  auto owner = std::make_shared<int>(0);
  a->getAnimation().setMovementEventCallback(
      [owner](Armature&, MovementEvent, const std::string&) { ++*owner; });
  a->getAnimation().play("XZ", -1, 1);
  frames(2);
  ASSERT_EQ(owner.use_count(), 2);
  a->removeFromParent();
  EXPECT_EQ(owner.use_count(), 1);
  EXPECT_FALSE(a->getAnimation().isPlaying());
  scene->addChild(a);  // added again, it stays inert until played
  frames(120);
  EXPECT_EQ(*owner, 1);  // only the Start before removal
}

TEST_F(ArmatureTest, MostRecentlyLoadedSetDefiningTheNameWins) {
  // Found through the set name No1. A movement is either an object with duration and loop or, like
  // paobu, a bare number of seconds.
  write("No1.armature.json",
        R"({"armatures": {"NewAnimation": {"size": [300, 900],
             "movements": {"XZ": {"duration": 0.5, "loop": false}, "paobu": 0.25}},
            "Other": {}}})");
  write("Extra.armature.json", R"({"armatures": {"Unrelated": {}}})");
  auto& m = ArmatureDataManager::get();
  m.addArmatureFileInfo("No1.png", "No1.plist", "No1.ExportJson");
  m.addArmatureFileInfo("Extra.png", "Extra.plist", "Extra.ExportJson");

  auto real = make("NewAnimation");  // Extra does not define it: No1 does
  EXPECT_FALSE(real->isPlaceholder());
  EXPECT_EQ(real->dataSetName(), "No1");
  EXPECT_EQ(real->getContentSize(), Size(300, 900));
  real->getAnimation().play("XZ");  // the data says once
  // The 0.5 s from the file are 30 frames, and loop false yields Complete instead of LoopComplete.
  frames(30);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1].kind, MovementEvent::Complete);

  // Unlike Extra, whose file lists its armatures and lacks this one, a set without a file answers
  // to NewAnimation too. Being the latest loaded, it is chosen over No1.
  m.addArmatureFileInfo("No7.png", "No7.plist", "No7.ExportJson");  // missing: placeholder
  auto costume = Armature::create("NewAnimation");
  EXPECT_TRUE(costume->isPlaceholder());
  EXPECT_EQ(costume->dataSetName(), "No7");

  // Unloading No7 uncovers No1 again; unloading a set that was never loaded changes nothing.
  m.removeArmatureFileInfo("No7.ExportJson");
  m.removeArmatureFileInfo("never-loaded.ExportJson");
  EXPECT_EQ(Armature::create("NewAnimation")->dataSetName(), "No1");
  m.removeArmatureFileInfo("No1.ExportJson");
  EXPECT_FALSE(m.isLoaded("No1.ExportJson"));

  // The unloaded data stays with the armature made from it.
  real->getAnimation().play("paobu", -1, 1);
  frames(15);
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[3].kind, MovementEvent::LoopComplete);
  EXPECT_EQ(real->getContentSize(), Size(300, 900));
}

TEST_F(ArmatureTest, PlaceholderLengthsComeFromTheManifestOrTheSetting) {
  PlaceholderManifest::get().loadFromText(
      R"({"armatures": {"NewAnimation": {"size": [200, 500], "movements": {"paobu": 0.5}}}})");
  // Applies where the manifest has no entry: paobu keeps its 0.5 s, or 30 frames, while Animation1
  // gets 0.25 s and ends after 15. So b finishes first although a was played first.
  ArmatureDataManager::get().setPlaceholderMovementSeconds(0.25);
  ArmatureDataManager::get().addArmatureFileInfo("No3.ExportJson");
  auto a = make("NewAnimation");
  auto b = make("cloudNewAnimation");
  EXPECT_EQ(a->getContentSize(), Size(200, 500));
  EXPECT_EQ(b->getContentSize(), Size(400, 1000));
  a->getAnimation().play("paobu", -1, 0);
  b->getAnimation().play("Animation1", -1, 0);
  frames(15);
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[2].movement, "Animation1");
  frames(15);
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[3].movement, "paobu");
  EXPECT_EQ(events[3].kind, MovementEvent::Complete);
}

// Directory and extension are dropped, and .armature.json goes as a whole: No1.armature.json gives
// No1, not No1.armature. A bare name comes back unchanged.
TEST(ArmatureDataManagerNames, DescriptionNamesTheSet) {
  struct Case {
    const char* description;
    const char* set;
  } cases[] = {{"No1.ExportJson", "No1"},
               {"res/armature/No1.ExportJson", "No1"},
               {"No1.armature.json", "No1"},
               {"Triangle", "Triangle"},
               {"CloudTutorial.json", "CloudTutorial"}};
  for (const auto& c : cases) EXPECT_EQ(ArmatureDataManager::dataSetName(c.description), c.set) << c.description;
}

}  // namespace

#include "engine/backend/RenderDevice.h"
#include "engine/scene/DrawContext.h"

namespace {

TEST_F(ArmatureTest, PlaceholderIsDrawnInTheColourOfItsDataSet) {
  ArmatureDataManager::get().addArmatureFileInfo("No1.ExportJson");
  auto a = make("NewAnimation");
  // Loading No7 between the two creations gives armatures of the same name different sets: a keeps
  // No1 and b gets No7.
  ArmatureDataManager::get().addArmatureFileInfo("No7.ExportJson");
  auto b = make("NewAnimation");
  a->setPosition(100, 20);
  b->setPosition(300, 20);
  a->setAnchorPoint({0.5f, 0});
  b->setAnchorPoint({0.5f, 0});
  // 400 x 1000 at 0.15 is 60 x 150. With the anchor in the middle of the bottom edge, a covers x
  // 70 to 130 and b 270 to 330, so the pixel at x 200 lies between them and stays transparent.
  a->setScale(0.15f);
  b->setScale(0.15f);
  a->getAnimation().play("XZ");
  SoftwareDevice dev(400, 200);
  DrawContext ctx(dev);
  ctx.drawTree(*scene);
  // Low on the body, below the label: the data set's colour.
  EXPECT_EQ(dev.pixelAt(100, 30), PlaceholderPainter::hashedColor("No1"));
  EXPECT_EQ(dev.pixelAt(300, 30), PlaceholderPainter::hashedColor("No7"));
  EXPECT_EQ(dev.pixelAt(200, 30).a, 0);
}

}  // namespace
