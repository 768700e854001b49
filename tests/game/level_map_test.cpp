// The level map, driven through the real boot and the real touch dispatch on the
// headless engine: which buttons open for the stored progress, where the view starts,
// press, pan and pinch, the way into play through the pre-level video, the close
// button and the news banner.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <engine/anim/ArmatureDataManager.h>
#include <engine/director/Director.h>
#include <engine/host/HostLog.h>
#include <engine/input/TouchDispatcher.h>
#include <engine/scene/Scene.h>
#include <engine/scene/Sprite.h>
#include <engine/sched/Scheduler.h>
#include <engine/store/KeyValueStore.h>

#include "support/BootedGame.h"
#include "GameUtils/DirectorUtils.h"
#include "GameUtils/GameEngineSettings.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/LayerManager.h"
#include "Layers/GameChoose.h"
#include "Layers/LoadingLayer.h"
#include "Layers/News.h"
#include "Layers/ScrollMapLayer.h"
#include "scenes/GameScene.h"

namespace {

constexpr float kW = 1334, kH = 750;
constexpr float kMapW = 1940, kMapH = 1860;  // the placeholder size of "map.jpg"

namespace fs = std::filesystem;

// A save folder of the test's own, removed with it.
struct SaveDir {
  SaveDir() {
    static int counter = 0;
    path = fs::temp_directory_path() / ("tr_map_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~SaveDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  fs::path path;
};

bool costumeLoaded(int type) {
  return engine::ArmatureDataManager::get().isLoaded(std::string(DirectorUtils::playerCacheName(type)) + ".ExportJson");
}

class LevelMap : public ::testing::Test {
 protected:
  // Boots a player's save holding these keys (a later run: no first-run defaults) and
  // opens the map as the start screen's map button does.
  void open(const std::vector<std::pair<std::string, int>>& ints = {},
            const std::vector<std::string>& trueFlags = {}) {
    auto& store = engine::KeyValueStore::get();
    store.setBool("isFirstJoin", true);
    for (const auto& [key, value] : ints) store.setInt(key, value);
    for (const auto& key : trueFlags) store.setBool(key, true);
    ASSERT_TRUE(game.boot());
    openLevelMap();
    game.app->step(1);
    ASSERT_NE(layer(), nullptr);
  }

  ScrollMapLayer* layer() const {
    engine::Scene* scene = game.running();
    return scene ? dynamic_cast<ScrollMapLayer*>(scene->getChildByName("map").get()) : nullptr;
  }
  engine::Sprite& button(int i) const { return *layer()->button_list[static_cast<size_t>(i)]; }
  // The screen point of a button's centre.
  engine::Vec2 onScreen(int i) const {
    const engine::Size s = button(i).getContentSize();
    return button(i).convertToWorldSpace({s.width / 2, s.height / 2});
  }
  void tap(engine::Vec2 p) {
    game.app->touchDown(p);
    game.app->step(1);
    game.app->touchUp(p);
  }
  // One finger from `from` by `by`, in steps of equal length, a frame before each.
  void drag(engine::Vec2 from, engine::Vec2 by, int steps) {
    game.app->touchDown(from);
    for (int i = 1; i <= steps; ++i) {
      game.app->step(1);
      game.app->touchMove(from + by * (static_cast<float>(i) / static_cast<float>(steps)));
    }
    game.app->touchUp(from + by);
  }
  int loadingLayers() const {
    return static_cast<int>(game.app->findAll([](const engine::Node& n) { return dynamic_cast<const LoadingLayer*>(&n); }).size());
  }
  int hostCalls(const std::string& method) const {
    int n = 0;
    for (const auto& e : engine::host::HostLog::get().entries()) n += e.method == method;
    return n;
  }

  // The save file as a later run reads it.
  std::unique_ptr<engine::KeyValueStore> saved() const {
    engine::KeyValueStoreOptions options;
    options.format = gameEngineSettings().saveFormat;
    return engine::KeyValueStore::makeFile(dir.path, options);
  }

  SaveDir dir;
  BootedGame game{dir.path};
};

// ---------------------------------------------------------------- what opens, where the view starts

TEST_F(LevelMap, TheStoredFurthestLevelOpensItsButtonsAndPlacesTheInitialView) {
  struct Case {
    int maxScene, maxLevel;
    int unlocked;
    engine::Vec2 view;
  };
  // Button 1 lies beyond the first screen's width (1427.63); 7-5's button lies above
  // twice the screen's height (1653.19), 3-2's between once and twice (1026.71).
  const Case cases[] = {
      {1, 1, 1, {-600, 0}},    {3, 2, 12, {0, -700}}, {4, 1, 13, {-600, -700}},
      {7, 5, 29, {0, -1100}},  {9, 1, 25, {0, -1100}},  // a "maxScene" above 7 counts as 7
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("maxScene " + std::to_string(c.maxScene) + ", maxLevel " + std::to_string(c.maxLevel));
    BootedGame fresh;
    auto& store = engine::KeyValueStore::get();
    store.setBool("isFirstJoin", true);
    store.setInt("maxScene", c.maxScene);
    store.setInt("maxLevel", c.maxLevel);
    ASSERT_TRUE(fresh.boot());
    auto map = ScrollMapLayer::create();
    EXPECT_EQ(map->levelnum, c.unlocked);
    EXPECT_EQ(map->map->getPosition(), c.view);
    EXPECT_EQ(map->bgOrigin, c.view);
    EXPECT_EQ(map->map->getScale(), 1.0f);
    for (int i = 1; i <= 29; ++i) {
      const std::string want = "xuanguan" + std::to_string(i) + (i <= c.unlocked ? "_1.png" : "_2.png");
      ASSERT_EQ(map->button_list[static_cast<size_t>(i)]->pictureName(), want) << "button " << i;
      EXPECT_EQ(map->isPressable(i, 0), i <= c.unlocked) << "button " << i;
    }
  }
}

TEST_F(LevelMap, ADamagedSaveKeepsTheUnlockCountWithinTheOrdinaryButtons) {
  EXPECT_EQ(ScrollMapLayer::unlockCount(7, 40), 29);
  EXPECT_EQ(ScrollMapLayer::unlockCount(1, 0), 1);
  EXPECT_EQ(ScrollMapLayer::unlockCount(-3, 2), 2);
  EXPECT_EQ(ScrollMapLayer::unlockCount(1000, 1), 25);
}

TEST_F(LevelMap, SpiritMarkersStandOverTheOpenLevelsWhoseSpiritWasTakenUnderTheirButtons) {
  open({{"maxScene", 4}, {"maxLevel", 2}}, {"JingLing_1_2", "JingLing_4_3", "JingLing_4_2"});
  ScrollMapLayer& map = *layer();
  // 4-3 is not open yet: its spirit shows no marker.
  for (int i = 1; i <= 31; ++i) EXPECT_EQ(map.marker_list[static_cast<size_t>(i)] != nullptr, i == 2 || i == 14) << i;
  const engine::Sprite& marker = *map.marker_list[14];
  EXPECT_EQ(marker.getPosition(), engine::Vec2(1494.65f, 859.98f));
  // The button draws over its own marker: it was added to the map after it.
  const auto& children = map.map->getChildren();
  size_t markerAt = 0, buttonAt = 0;
  for (size_t k = 0; k < children.size(); ++k) {
    if (children[k].get() == &marker) markerAt = k;
    if (children[k].get() == &button(14)) buttonAt = k;
  }
  EXPECT_LT(markerAt, buttonAt);
  // It blinks: within one cycle (at most 1.2 s) it shows the frames up to 11 and back.
  std::vector<std::string> seen;
  for (int f = 0; f < 72; ++f) {
    game.app->step(1);
    if (seen.empty() || seen.back() != marker.pictureName()) seen.push_back(marker.pictureName());
  }
  EXPECT_NE(std::find(seen.begin(), seen.end(), "jingling_11.png"), seen.end());
  EXPECT_GE(seen.size(), 21u);
}

// ---------------------------------------------------------------- press and release

TEST_F(LevelMap, ATapOnAnOpenButtonEntersItsLevelThroughThePreLevelVideoOnce) {
  open();
  const engine::Vec2 at = onScreen(1);
  EXPECT_EQ(at, engine::Vec2(1427.63f - 600, 249.12f));
  game.app->touchDown(at);
  EXPECT_EQ(button(1).pictureName(), "xuanguan1_3.png");
  EXPECT_EQ(layer()->Id, 1);
  game.app->step(1);
  game.app->touchUp(at);

  // The map left its scene; the level is stored and flushed, the costume loaded.
  EXPECT_EQ(layer(), nullptr);
  {
    auto store = saved();
    EXPECT_EQ(store->getInt("curScene"), 1);
    EXPECT_EQ(store->getInt("curLevel"), 1);
  }
  EXPECT_TRUE(costumeLoaded(1));
  EXPECT_EQ(hostCalls("showTheMainLayer"), 1);
  // Touches on the video reach no map: a second tap where the button stood enters nothing.
  tap(at);
  ASSERT_TRUE(game.app->runUntil([&] { return loadingLayers() > 0; }, 2));
  EXPECT_EQ(hostCalls("ended"), 1);
  game.app->step(3);
  EXPECT_EQ(loadingLayers(), 1);
  ASSERT_TRUE(game.app->runUntil([&] { return registry().gameScene && !engine::Director::get().isInTransition(); }, 10));
  EXPECT_EQ(hostCalls("ended"), 1);
  EXPECT_EQ(hostCalls("showTheMainLayer"), 1);
  EXPECT_EQ(registry().gameMainControlScene, 1);
  EXPECT_EQ(registry().gameMainControlLevel, 1);
}

TEST_F(LevelMap, LockedButtonsAndEmptyMapTakeNoPress) {
  open({{"maxScene", 1}, {"maxLevel", 2}});
  for (engine::Vec2 p : {onScreen(3), engine::Vec2(150, 150)}) {
    tap(p);
    EXPECT_EQ(layer()->Id, std::nullopt);
    EXPECT_EQ(button(3).pictureName(), "xuanguan3_2.png");
  }
  EXPECT_EQ(engine::KeyValueStore::get().getInt("curScene", 0), 0);
  EXPECT_EQ(hostCalls("showTheMainLayer"), 0);
}

TEST_F(LevelMap, ASlowDragFromAButtonEntersItsLevelAndOneLongStepCancelsThePress) {
  // Steps of 5 px, the longest a press survives at full size, keep it alive however far
  // the map moves.
  open();
  drag(onScreen(1), {-160, 120}, 40);
  EXPECT_EQ(layer(), nullptr);
  EXPECT_EQ(engine::KeyValueStore::get().getInt("curScene"), 1);
  EXPECT_EQ(engine::KeyValueStore::get().getInt("curLevel"), 1);
}

TEST_F(LevelMap, OneStepLongerThanFivePixelsCancelsThePressAndTheReleaseOnlyRestoresTheButton) {
  open();
  const engine::Vec2 from = onScreen(1);
  game.app->touchDown(from);
  game.app->step(1);
  game.app->touchMove(from + engine::Vec2(-6, 0));
  EXPECT_FALSE(layer()->_TouchSprite);
  // The pressed picture stays until the release.
  EXPECT_EQ(button(1).pictureName(), "xuanguan1_3.png");
  game.app->touchUp(from + engine::Vec2(-6, 0));
  ASSERT_NE(layer(), nullptr);
  EXPECT_EQ(button(1).pictureName(), "xuanguan1_1.png");
  EXPECT_EQ(hostCalls("showTheMainLayer"), 0);
}

TEST_F(LevelMap, TheSpecialButtonsEnterTheirScenesWithTheirCostumes) {
  struct Case {
    int spirits;
    int button;
    bool enters;
    int scene;
    int costumeLoaded, costumeUnloaded;
    const char* picture;
    engine::Vec2 pan;  // what brings the button onto the first-run view
  };
  const Case cases[] = {
      {19, 30, false, 0, 0, 0, "xuanguan30_2.png", {600, -500}},
      {20, 30, true, 1000, 3, 100, "xuanguan30_1.png", {600, -500}},
      {0, 31, true, 500, 100, 3, "normal_not_pass.png", {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("button " + std::to_string(c.button) + " with " + std::to_string(c.spirits) + " spirits");
    BootedGame fresh;
    auto& store = engine::KeyValueStore::get();
    store.setBool("isFirstJoin", true);
    store.setInt("jinglingNum", c.spirits);
    store.setInt("gamePlayerType", 3);
    ASSERT_TRUE(fresh.boot());
    openLevelMap();
    fresh.app->step(1);
    auto* map = dynamic_cast<ScrollMapLayer*>(fresh.running()->getChildByName("map").get());
    ASSERT_NE(map, nullptr);
    engine::Sprite& b = *map->button_list[static_cast<size_t>(c.button)];
    EXPECT_EQ(b.pictureName(), c.picture);
    // A pan from an empty point.
    const engine::Vec2 start(100, 700);
    fresh.app->touchDown(start);
    for (int i = 1; i <= 40; ++i) {
      fresh.app->step(1);
      fresh.app->touchMove(start + c.pan * (static_cast<float>(i) / 40));
    }
    fresh.app->touchUp(start + c.pan);
    const engine::Size s = b.getContentSize();
    const engine::Vec2 at = b.convertToWorldSpace({s.width / 2, s.height / 2});
    ASSERT_GT(at.x, 0);
    ASSERT_GT(at.y, 0);
    fresh.app->touchDown(at);
    fresh.app->step(1);
    fresh.app->touchUp(at);
    auto* still = dynamic_cast<ScrollMapLayer*>(fresh.running()->getChildByName("map").get());
    EXPECT_EQ(still == nullptr, c.enters);
    if (!c.enters) {
      EXPECT_EQ(b.pictureName(), c.picture);
      continue;
    }
    EXPECT_EQ(store.getInt("curScene"), c.scene);
    EXPECT_EQ(store.getInt("curLevel"), 1);
    EXPECT_TRUE(costumeLoaded(c.costumeLoaded));
    EXPECT_FALSE(costumeLoaded(c.costumeUnloaded));
  }
}

TEST_F(LevelMap, ThePassedSpecialScenesShowTheirPassedPictures) {
  open({{"jinglingNum", 25}}, {"isPassCemetety", "isPassChirs"});
  EXPECT_EQ(button(30).pictureName(), "xuanguan30_4.png");
  EXPECT_EQ(button(31).pictureName(), "normal_passed.png");
  game.app->touchDown(onScreen(31));
  EXPECT_EQ(button(31).pictureName(), "select_passed.png");
  game.app->touchCancel();
  // The hint hangs under the cemetery button, its top edge on the button's bottom edge.
  const engine::Node* hint = layer()->map->getChildByName("cemeteryHint").get();
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(hint->getPosition().x, 382.0f);
  EXPECT_NEAR(hint->getPosition().y + hint->getContentSize().height / 2, 1013 - button(30).getContentSize().height / 2,
              1e-3);
  // Bring the cemetery button onto the screen (a pan from an empty point), press it.
  drag({100, 700}, {600, -500}, 40);
  const engine::Ptr<engine::Sprite> cemetery = layer()->button_list[30];
  game.app->touchDown(onScreen(30));
  EXPECT_EQ(cemetery->pictureName(), "xuanguan30_5.png");
  game.app->touchUp(onScreen(30));
  EXPECT_EQ(cemetery->pictureName(), "xuanguan30_4.png");
  EXPECT_EQ(engine::KeyValueStore::get().getInt("curScene"), 1000);
}

// ---------------------------------------------------------------- pan and pinch

TEST_F(LevelMap, PanningFarBeyondAnEdgeLeavesThatEdgeOnTheScreensEdge) {
  open();
  drag({400, 400}, {3000, 3000}, 30);
  EXPECT_EQ(layer()->bgOrigin, engine::Vec2(0, 0));
  drag({400, 400}, {-5000, -5000}, 30);
  EXPECT_EQ(layer()->bgOrigin, engine::Vec2(kW - kMapW, kH - kMapH));
  EXPECT_EQ(layer()->map->getPosition(), layer()->bgOrigin);
}

TEST_F(LevelMap, APinchZoomsAboutTheFingersMidpointBetweenTwoThirdsAndFullSize) {
  open();
  ScrollMapLayer& map = *layer();
  // Spreading at full size stays at full size.
  game.app->pinch({700, 400}, 200, 400, 5);
  EXPECT_EQ(map.map->getScale(), 1.0f);

  // One step in: the map point under the midpoint stays under it.
  const engine::Vec2 mid(700, 400);
  const engine::Vec2 under = mid - map.bgOrigin;
  game.app->pinch(mid, 400, 320, 1);
  const float s = map.map->getScale();
  EXPECT_NEAR(s, 0.8f, 1e-5);
  EXPECT_NEAR((mid.x - map.bgOrigin.x) / s, under.x, 1e-2);
  EXPECT_NEAR((mid.y - map.bgOrigin.y) / s, under.y, 1e-2);
  // The map's drawn corner is where bgOrigin says.
  const engine::Vec2 corner = map.map->convertToWorldSpace({0, 0});
  EXPECT_NEAR(corner.x, map.bgOrigin.x, 1e-2);
  EXPECT_NEAR(corner.y, map.bgOrigin.y, 1e-2);
  // That step opened gaps at the bottom and the right edge; the next step closes them.
  ASSERT_GT(map.bgOrigin.y, 1);
  ASSERT_LT(map.bgOrigin.x + kMapW * s, kW - 1);
  game.app->pinch(mid, 300, 300, 1);
  EXPECT_NEAR(map.bgOrigin.y, 0, 1e-2);
  EXPECT_NEAR(map.bgOrigin.x, kW - kMapW * s, 1e-2);

  // Pinching in stops at 0.67.
  game.app->pinch(mid, 600, 50, 10);
  EXPECT_FLOAT_EQ(map.map->getScale(), 0.67f);

  // A map narrower than the screen lies against its right edge after a pan step.
  drag({400, 400}, {-30, 0}, 3);
  EXPECT_NEAR(map.bgOrigin.x, kW - kMapW * 0.67f, 1e-2);

  // A press made before zooming still hits its button where it is drawn now.
  const engine::Vec2 at = onScreen(1);
  game.app->touchDown(at);
  EXPECT_EQ(map.Id, 1);
  game.app->touchCancel();
}

TEST_F(LevelMap, APinchStepClosesTheGapsALastStepOpenedAtTheLeftAndTopEdges) {
  open();
  ScrollMapLayer& map = *layer();
  // The map's left and top edges on the screen's.
  drag({400, 400}, {3000, -3000}, 30);
  ASSERT_EQ(map.bgOrigin, engine::Vec2(0, kH - kMapH));
  const engine::Vec2 mid(700, 400);
  game.app->pinch(mid, 400, 320, 1);
  const float s = map.map->getScale();
  ASSERT_GT(map.bgOrigin.x, 1);
  ASSERT_LT(map.bgOrigin.y + kMapH * s, kH - 1);
  game.app->pinch(mid, 300, 300, 1);
  EXPECT_NEAR(map.bgOrigin.x, 0, 1e-2);
  EXPECT_NEAR(map.bgOrigin.y + kMapH * s, kH, 1e-2);
}

TEST_F(LevelMap, ASecondFingerAndItsPinchKeepTheFirstFingersPress) {
  open();
  const engine::Vec2 at = onScreen(1), other = at + engine::Vec2(0, 300);
  engine::TouchDispatcher& touches = engine::Director::get().touches();
  touches.began(0, at);
  game.app->step(1);
  touches.began(1, other);
  game.app->step(1);
  touches.movedMany({{0, at}, {1, other - engine::Vec2(0, 60)}});
  ASSERT_NEAR(layer()->map->getScale(), 0.8f, 1e-5);
  EXPECT_EQ(layer()->Id, 1);
  touches.endedMany({{0, at}, {1, other - engine::Vec2(0, 60)}});
  EXPECT_EQ(layer(), nullptr);
  EXPECT_EQ(engine::KeyValueStore::get().getInt("curScene"), 1);
  EXPECT_EQ(engine::KeyValueStore::get().getInt("curLevel"), 1);
}

TEST_F(LevelMap, APinchWhoseFingersStartedOnOnePointIsSkipped) {
  open();
  ScrollMapLayer& map = *layer();
  const engine::Vec2 before = map.bgOrigin;
  game.app->pinch({700, 400}, 0, 300, 1);
  EXPECT_EQ(map.map->getScale(), 1.0f);
  EXPECT_EQ(map.bgOrigin, before);
  EXPECT_EQ(map.map->getAnchorPoint(), engine::Vec2(0, 0));
}

// ---------------------------------------------------------------- close button and banner

TEST_F(LevelMap, TheCloseButtonReturnsToTheStartScreenAndPressesNoButtonUnderIt) {
  open({{"maxScene", 7}, {"maxLevel", 5}});
  // Bring button 19 under the close button: a pan from an empty point.
  const engine::Vec2 close(kW - 0.7f * 90 / 2 - 10, kH - 0.7f * 90 / 2 - 10);
  const engine::Vec2 from(1300, 100);
  game.app->touchDown(from);
  ASSERT_EQ(layer()->Id, std::nullopt);
  game.app->touchUp(from);
  drag(from, close - onScreen(19), 20);
  ASSERT_NEAR(onScreen(19).x, close.x, 0.5);
  ASSERT_NEAR(onScreen(19).y, close.y, 0.5);

  tap(close);
  EXPECT_EQ(layer()->Id, std::nullopt);
  EXPECT_EQ(button(19).pictureName(), "xuanguan19_1.png");
  // Until the start screen comes, in the next frame, no press enters a level.
  ASSERT_GT(onScreen(22).y, 0);
  game.app->touchDown(onScreen(22));
  game.app->touchUp(onScreen(22));
  game.app->step(1);
  ASSERT_NE(game.running()->getChildByName("start"), nullptr);
  EXPECT_EQ(hostCalls("showTheMainLayer"), 0);
}

TEST_F(LevelMap, TheNewsBannerCyclesItsPicturesEveryThreeSecondsUntilItLeaves) {
  open();
  News& news = *layer()->news;
  EXPECT_EQ(m_news.lock(), layer()->news);
  EXPECT_EQ(news.picture->pictureName(), "news_1.png");
  EXPECT_EQ(news.picture->getPosition(), engine::Vec2(kW - 280 / 2.0f, 90 / 2.0f));
  game.app->advance(3.25);
  // Fading out the first picture.
  EXPECT_EQ(news.picture->pictureName(), "news_1.png");
  EXPECT_LT(news.picture->getOpacity(), 200);
  game.app->advance(0.5);
  EXPECT_EQ(news.picture->pictureName(), "news_2.png");
  game.app->advance(0.5);
  EXPECT_EQ(news.picture->getOpacity(), 255);
  const char* order[] = {"news_3.png", "news_1.png", "news_2.png"};
  for (const char* want : order) {
    game.app->advance(3.0);
    EXPECT_EQ(news.picture->pictureName(), want);
  }
  // Entering a level takes the banner off the screen with its timer.
  const engine::TimerId timer = news.timerId;
  ASSERT_TRUE(engine::Director::get().scheduler().isScheduled(timer));
  tap(onScreen(1));
  EXPECT_FALSE(engine::Director::get().scheduler().isScheduled(timer));
}

}  // namespace
