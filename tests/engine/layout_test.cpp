/*
 * Checks how layout documents become node trees and how their timelines move those nodes. Most
 * tests write a JSON document into a private resource directory, load it by name, and compare the
 * resulting tree or step frames and compare the animated values. Loading looks for a file first,
 * then asks the providers, and falls back to an empty screen. A timeline comes from the same
 * document name and has to be run as an action on the loaded tree before it advances.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "EngineFixture.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/layout/Timeline.h"
#include "engine/res/FileUtils.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

// The document shared by most tests. Position, opacity and scale change gradually between keys,
// while visible and picture jump at theirs. The scale track mixes a single number, used for both
// axes, with an x and y pair. "inner" sits one level down, so its tracks also require a search
// below the direct children.
constexpr const char* kSegment = R"({
  "size": [1334, 750],
  "nodes": [
    {"name": "Touch1_1_1", "tag": 7, "type": "sprite", "picture": "square_wod.png",
     "x": 420, "y": 300, "z": 2, "anchor": [0, 1], "scaleX": 2, "scaleY": 0.5, "rotation": 90,
     "visible": false, "opacity": 128, "flipX": true, "userData": "istouch",
     "children": [{"name": "inner", "tag": 3, "x": 5, "y": 6}]},
    {"name": "ground", "type": "layer", "z": -1},
    {"name": "Touch1_1_2", "tag": 8, "type": "node", "x": 10, "y": 20, "size": [50, 60], "userData": "3"}
  ],
  "timeline": {"duration": 120, "tracks": [
    {"node": "Touch1_1_1", "property": "position",
     "keys": [{"frame": 0, "value": [420, 300]}, {"frame": 60, "value": [480, 360]}]},
    {"node": "Touch1_1_1", "property": "visible",
     "keys": [{"frame": 0, "value": false}, {"frame": 20, "value": true}]},
    {"node": "Touch1_1_1", "property": "picture",
     "keys": [{"frame": 0, "value": "a.png"}, {"frame": 40, "value": "b.png"}]},
    {"node": "inner", "property": "opacity",
     "keys": [{"frame": 30, "value": 0}, {"frame": 90, "value": 240}]},
    {"node": "inner", "property": "scale", "keys": [{"frame": 0, "value": 1}, {"frame": 60, "value": [3, 2]}]}
  ]}
})";

class LayoutTest : public enginetest::EngineFixture {
 protected:
  void SetUp() override {
    Log::setSink(&log);
    // The process id and the test name make the directory unique, so tests running at the same
    // time do not delete or read each other's files.
    root = std::filesystem::path(::testing::TempDir()) /
           ("layout_" + std::to_string(::getpid()) + "_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    FileUtils::get().setResourceRoot(root);
    scene = Scene::create();
    Director::get().runWithScene(scene);
  }
  void TearDown() override {
    // The sink points at a member of this fixture, so it is cleared before that member is
    // destroyed.
    Log::setSink(nullptr);
    std::filesystem::remove_all(root);
  }
  // Writes one file and sets the resource root again, so callers can load the new document
  // straight away.
  void write(const std::string& name, const std::string& text) {
    std::ofstream(root / name) << text;
    FileUtils::get().setResourceRoot(root);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) Director::get().runFrame();
  }

  LogSink log{4096, false};
  std::filesystem::path root;
  Ptr<Scene> scene;
};

TEST_F(LayoutTest, NodesKeepDocumentOrderNamesTagsUserDataAndProperties) {
  write("WalkinglayerB1-3.layout.json", kSegment);
  auto seg = LayoutLoader::load("WalkinglayerB1-3");
  EXPECT_EQ(seg->getName(), "WalkinglayerB1-3");
  EXPECT_EQ(seg->getContentSize(), Size(1334, 750));
  const auto& kids = seg->getChildren();
  ASSERT_EQ(kids.size(), 3u);  // document order, whatever the z
  EXPECT_EQ(kids[0]->getName(), "Touch1_1_1");
  EXPECT_EQ(kids[1]->getName(), "ground");
  EXPECT_EQ(kids[2]->getName(), "Touch1_1_2");

  // The cast checks that the "sprite" type gives a real Sprite. The assertion stops the test here,
  // because the lines below use the pointer.
  auto* s = dynamic_cast<Sprite*>(kids[0].get());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->pictureName(), "square_wod.png");
  EXPECT_TRUE(s->isFlippedX());
  EXPECT_EQ(s->getTag(), 7);
  EXPECT_EQ(s->userData(), std::optional<std::string>("istouch"));
  EXPECT_EQ(s->getPosition(), Vec2(420, 300));
  EXPECT_EQ(s->getLocalZOrder(), 2);
  EXPECT_EQ(s->getAnchorPoint(), Vec2(0, 1));
  EXPECT_FLOAT_EQ(s->getScaleX(), 2);
  EXPECT_FLOAT_EQ(s->getScaleY(), 0.5f);
  EXPECT_FLOAT_EQ(s->getRotation(), 90);
  EXPECT_FALSE(s->isVisible());
  EXPECT_EQ(s->getOpacity(), 128);
  ASSERT_EQ(s->getChildrenCount(), 1u);
  EXPECT_EQ(s->getChildren()[0]->getTag(), 3);
  // The name is found one level below the segment, so the search goes deeper than the direct
  // children.
  EXPECT_EQ(seg->findByName("inner"), s->getChildren()[0]);

  EXPECT_NE(dynamic_cast<Layer*>(kids[1].get()), nullptr);
  EXPECT_EQ(kids[2]->getContentSize(), Size(50, 60));
  EXPECT_EQ(kids[2]->userData(), std::optional<std::string>("3"));
  // A node with no user data in the document reports nothing, which is different from an empty
  // string.
  EXPECT_EQ(kids[1]->userData(), std::nullopt);

  // Each load is a fresh tree from the cached document, even once the file is gone.
  std::filesystem::remove(root / "WalkinglayerB1-3.layout.json");
  FileUtils::get().setResourceRoot(root);
  auto again = LayoutLoader::load("WalkinglayerB1-3");
  EXPECT_NE(again, seg);
  EXPECT_EQ(again->getChildrenCount(), 3u);
}

TEST_F(LayoutTest, ProvidersComeAfterTheFileAndBeforeTheEmptyScreen) {
  write("fromFile.layout.json", R"({"nodes": [{"name": "file"}]})");
  // Records each name the provider is asked for. It stays empty after the first load because a
  // file that exists settles the matter before the providers are reached.
  std::vector<std::string> asked;
  LayoutLoader::addProvider([&](std::string_view name) -> std::optional<nlohmann::json> {
    asked.emplace_back(name);
    if (name == "generated") return nlohmann::json::parse(R"({"size": [1334, 750], "nodes": [{"name": "made"}]})");
    return std::nullopt;
  });
  EXPECT_EQ(LayoutLoader::load("fromFile")->getChildren()[0]->getName(), "file");
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(LayoutLoader::load("generated")->getChildren()[0]->getName(), "made");

  auto missing = LayoutLoader::load("wildernessA2-1");
  // The second load repeats the miss on purpose: both give an empty screen, but the console gets a
  // single line.
  auto missingAgain = LayoutLoader::load("wildernessA2-1");
  EXPECT_EQ(missing->getName(), "wildernessA2-1");
  EXPECT_EQ(missing->getContentSize(), Director::get().getVisibleSize());
  EXPECT_EQ(missing->getChildrenCount(), 0u);
  EXPECT_EQ(log.count("missing layout wildernessA2-1"), 1u);

  // A provider added later can still supply a layout that was missing.
  LayoutLoader::addProvider([](std::string_view) -> std::optional<nlohmann::json> {
    return nlohmann::json::parse(R"({"nodes": [{"name": "late"}]})");
  });
  // The earlier miss must not be remembered as final. The first provider still declines this name,
  // and the one added later supplies the single child.
  EXPECT_EQ(LayoutLoader::load("wildernessA2-1")->getChildrenCount(), 1u);
}

// Walks one run of the timeline through chosen frames and compares each track with values worked
// out by hand from the keys.
TEST_F(LayoutTest, TimelineInterpolatesSteppedAndLinearTracks) {
  write("seg.layout.json", kSegment);
  auto seg = LayoutLoader::load("seg");
  scene->addChild(seg);
  auto tl = LayoutLoader::loadTimeline("seg");
  seg->runAction(tl);
  tl->gotoFrameAndPlay(0, 120, true);
  auto sprite = std::static_pointer_cast<Sprite>(seg->getChildByName("Touch1_1_1"));
  auto inner = seg->findByName("inner");

  // At frame 45 x is 420 + 60 * 45 / 60 = 465. Opacity is a quarter of the way from 0 to 240, so
  // 60, and scale x is 1 + 2 * 45 / 60 = 2.5. At frame 75 position and scale hold their last key,
  // while opacity is still rising.
  struct Case {
    int frame;
    Vec2 position;
    bool visible;
    const char* picture;
    int innerOpacity;  // -1: still the layout's value (before the first key)
    float innerScaleX;
  } cases[] = {
      {10, {430, 310}, false, "a.png", -1, 1.333333f},
      {20, {440, 320}, true, "a.png", -1, 1.666667f},
      {30, {450, 330}, true, "a.png", 0, 2.0f},
      {45, {465, 345}, true, "b.png", 60, 2.5f},
      {60, {480, 360}, true, "b.png", 120, 3.0f},
      {75, {480, 360}, true, "b.png", 180, 3.0f},
  };
  int at = 0;
  for (const auto& c : cases) {
    // The cases list absolute frames, so only the difference from the previous case is run. They
    // must therefore stay in rising order.
    frames(c.frame - at);
    at = c.frame;
    SCOPED_TRACE(c.frame);
    EXPECT_EQ(tl->currentFrame(), c.frame);
    EXPECT_NEAR(sprite->getPositionX(), c.position.x, 1e-3);
    EXPECT_NEAR(sprite->getPositionY(), c.position.y, 1e-3);
    EXPECT_EQ(sprite->isVisible(), c.visible);
    EXPECT_EQ(sprite->pictureName(), c.picture);
    EXPECT_EQ(inner->getOpacity(), c.innerOpacity < 0 ? 255 : c.innerOpacity);
    EXPECT_NEAR(inner->getScaleX(), c.innerScaleX, 1e-4);
  }
  // Looping: frame 120 is frame 0 again.
  frames(120 - at + 10);
  EXPECT_EQ(tl->currentFrame(), 10);
  EXPECT_NEAR(sprite->getPositionX(), 430, 1e-3);
  EXPECT_EQ(seg->getNumberOfRunningActions(), 1u);

  // The game may take a tracked node out of the layout while the timeline runs.
  inner->removeFromParent();
  inner.reset();
  frames(130);
  EXPECT_EQ(tl->currentFrame(), 20);
}

TEST_F(LayoutTest, TimelineLoopsBetweenTwoInnerFrames) {
  write("seg.layout.json", kSegment);
  auto seg = LayoutLoader::load("seg");
  scene->addChild(seg);
  auto tl = LayoutLoader::loadTimeline("seg");
  seg->runAction(tl);
  tl->gotoFrameAndPlay(30, 60, true);
  auto sprite = seg->getChildByName("Touch1_1_1");
  struct Case {
    int steps;  // frames run so far
    int frame;
    float x;
  } cases[] = {{1, 31, 451}, {10, 40, 460}, {29, 59, 479}, {30, 30, 450}, {45, 45, 465}, {90, 30, 450}};
  int at = 0;
  for (const auto& c : cases) {
    frames(c.steps - at);
    at = c.steps;
    SCOPED_TRACE(c.steps);
    EXPECT_EQ(tl->currentFrame(), c.frame);
    EXPECT_NEAR(sprite->getPositionX(), c.x, 1e-3);
  }
}

TEST_F(LayoutTest, TimelinePauseAndOnceAndMissingTimeline) {
  write("seg.layout.json", kSegment);
  auto seg = LayoutLoader::load("seg");
  scene->addChild(seg);
  auto tl = LayoutLoader::loadTimeline("seg");
  tl->gotoFrameAndPause(30);  // before it runs: shown when it starts
  seg->runAction(tl);
  frames(1);
  auto sprite = seg->getChildByName("Touch1_1_1");
  EXPECT_NEAR(sprite->getPositionX(), 450, 1e-3);
  frames(10);
  EXPECT_EQ(tl->currentFrame(), 30);

  // The paused timeline is still attached to the segment, so it can be started again without
  // another runAction.
  tl->gotoFrameAndPlay(0, 60, false);
  frames(60);
  // Without looping the end frame is shown as itself. The looped tests treat the end as the start
  // of the next round.
  EXPECT_EQ(tl->currentFrame(), 60);
  EXPECT_NEAR(sprite->getPositionX(), 480, 1e-3);
  EXPECT_EQ(seg->getNumberOfRunningActions(), 0u);  // played once: finished and detached

  // A layout without a timeline (even a missing one) still plays and loops.
  auto empty = LayoutLoader::load("nothing-here");
  scene->addChild(empty);
  auto none = LayoutLoader::loadTimeline("nothing-here");
  EXPECT_TRUE(none->desc().tracks.empty());
  empty->runAction(none);
  // With no tracks the frame count still runs. Thirty steps in a range of 25 end at frame 5 of the
  // second round.
  none->gotoFrameAndPlay(0, 25, true);
  frames(30);
  EXPECT_EQ(none->currentFrame(), 5);
  EXPECT_FALSE(none->isDone());
}

}  // namespace
