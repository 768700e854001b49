// The background strips: where a strip opens for a level, the per-frame scroll with its
// fast scroll after a pass, the drop and append that run on into the next scene, the
// scan of a segment's marked scenery, the level build on the walking segment and the
// level start it makes when the next segment is appended.
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <engine/base/Log.h>
#include <engine/director/Director.h>
#include <engine/host/HostLog.h>
#include <engine/layout/LayoutLoader.h>
#include <engine/scene/Scene.h>
#include <engine/sched/Scheduler.h>
#include <engine/store/KeyValueStore.h>

#include "GameCompent/Balloon.h"
#include "GameCompent/DianliuSprite.h"
#include "GameCompent/GetBlockByNote.h"
#include "GameData/SceneLevelData.h"
#include "GameData/SceneryLayouts.h"
#include "GameData/TouchInfo.h"
#include "GameUtils/GameEnum.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/GameMaster.h"
#include "GameUtils/RoadGrid.h"
#include "Layers/GameBGLayer.h"
#include "Layers/PlayerBlockLayer.h"
#include "scenes/GameScene.h"
#include "scenes/GameSceneLists.h"
#include "support/GameFixture.h"

namespace {

constexpr double W = 1334;

// The play scene's side of the strips, as far as they call on it: its lists, the scroll
// timer over its strips, and a record of the level start's calls in their order.
class StripHost : public GameBGLayerHost {
 public:
  explicit StripHost(GameScene& scene) : scene_(scene), lists(scene) {}

  std::vector<std::string> calls;
  std::optional<engine::Vec2> corner;
  int starts = 0;

  GameSceneLists& sceneLists() override { return lists; }
  void clearLists() { lists = GameSceneLists(); }
  engine::Node& playSceneNode() override { return scene_; }
  void refreshTheCluesTableNumIndex() override { calls.push_back("clues"); }
  void showBagButton() override { calls.push_back("bag"); }
  void initHudRow(int scene) override { calls.push_back("hud" + std::to_string(scene)); }
  std::optional<engine::Vec2> spiritIconCorner() const override { return corner; }
  void pauseAll() override {
    ++starts;
    calls.push_back("pauseAll");
    engine::Director::get().scheduler().unschedule(registry().gameControllerScheduleID);
    registry().gameControllerScheduleID = 0;
  }
  void stopWalker() override { calls.push_back("walker"); }
  void TishiManager(int scene, int level) override {
    calls.push_back("tishi" + std::to_string(scene) + "_" + std::to_string(level));
  }
  void startTutorial() override { calls.push_back("tutorial"); }

  void resetGamePlayerData() override { calls.push_back("reset"); }
  void openAllSchedule() override {
    if (registry().gameControllerScheduleID != 0) return;
    registry().gameControllerScheduleID = engine::Director::get().scheduler().schedule(
        [this](engine::Seconds dt) { updateBackgroundStrips(lists.bgTabel, dt); }, 0);
  }

 private:
  GameScene& scene_;

 public:
  // The play scene's own lists.
  GameSceneLists& lists;
};

class BackgroundStripTest : public GameFixture {
 protected:
  BackgroundStripTest() { host_ = std::make_shared<StripHost>(gameScene()); }
  ~BackgroundStripTest() override {
    host_->pauseAll();
    host_->clearLists();
  }

  StripHost& host() { return *host_; }

  // Enters level `level` of `scene` as the play scene does: stored and current level,
  // then one strip per record of the scene, in table order.
  void enter(int scene, int level) {
    engine::KeyValueStore::get().setInt("curScene", scene);
    engine::KeyValueStore::get().setInt("curLevel", level);
    registry().gameMainControlScene = scene;
    registry().gameMainControlLevel = level;
    for (const SceneLevelInfo& record : *returnSceneLevel(scene)) {
      auto strip = GameBGLayer::create(record, host_);
      scene_node().addChild(strip, record.ZOrder);
      host().lists.bgTabel.pushlast(strip);
    }
  }
  engine::Scene& scene_node() { return scene(); }

  engine::Ptr<GameBGLayer> strip(const std::string& prefix) {
    const auto& t = host().lists.bgTabel;
    for (int i = t.first(); i <= t.last(); ++i) {
      if (t[i]->sceneName == prefix) return t[i];
    }
    return nullptr;
  }
  // The layout names of a strip's live segments, left to right.
  static std::vector<std::string> segments(const GameBGLayer& s) {
    std::vector<std::string> names;
    for (int i = s.gameBGTabel.first(); i <= s.gameBGTabel.last(); ++i) {
      names.push_back(s.gameBGTabel[i]->getName());
    }
    return names;
  }

  std::shared_ptr<StripHost> host_;
};

TEST_F(BackgroundStripTest, ALevelOpensEachSpeedAtItsSegmentAndOffset) {
  struct Case {
    int speed;
    int level;
    int segment;
    double x;
  };
  const std::vector<Case> cases = {
      {1, 1, 1, -W / 3},     {1, 2, 2, 0}, {1, 3, 2, -2 * W / 3}, {1, 4, 3, -W / 3},     {1, 5, 4, 0},
      {2, 1, 1, -2 * W / 3}, {2, 2, 3, 0}, {2, 3, 4, -W / 3},     {2, 4, 5, -2 * W / 3}, {2, 5, 7, 0},
      {3, 1, 2, 0},          {3, 2, 4, 0}, {3, 3, 6, 0},          {3, 4, 8, 0},          {3, 5, 10, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("speed " + std::to_string(c.speed) + " level " + std::to_string(c.level));
    registry().gameMainControlScene = 1;
    registry().gameMainControlLevel = c.level;
    SceneLevelInfo record{"Strip", 12, false, 0, c.speed, std::nullopt};
    auto s = GameBGLayer::create(record, host_);
    ASSERT_EQ(s->gameBGTabel.getSize(), 2);
    EXPECT_EQ(segments(*s), (std::vector<std::string>{"Strip1-" + std::to_string(c.segment),
                                                      "Strip1-" + std::to_string(c.segment + 1)}));
    EXPECT_NEAR(s->gameBGTabel[0]->getPositionX(), c.x, 0.01);
    EXPECT_NEAR(s->gameBGTabel[1]->getPositionX(), c.x + W, 0.01);
    EXPECT_EQ(s->curTotalSceneCount, c.segment + 1);
    EXPECT_EQ(s->_maxScene, 1);
    EXPECT_NEAR(s->_lastpoint.x, c.x, 0.01);
  }
}

TEST_F(BackgroundStripTest, LevelOneOfSceneOneStartsExactly445FramesAfterTheScrollStarts) {
  enter(1, 1);
  EXPECT_EQ(segments(*strip("WalkinglayerB")),
            (std::vector<std::string>{"WalkinglayerB1-2", "WalkinglayerB1-3"}));
  EXPECT_NEAR(strip("WalkinglayerB")->gameBGTabel[1]->getPositionX(), 1334, 0.01);
  EXPECT_NEAR(strip("WalkinglayerA")->gameBGTabel[0]->getPositionX(), 0, 0.01);
  EXPECT_NEAR(strip("skyA")->gameBGTabel[0]->getPositionX(), -444.67, 0.01);
  EXPECT_NEAR(strip("wildernessA")->gameBGTabel[0]->getPositionX(), -889.33, 0.01);
  EXPECT_NEAR(strip("wildernessc")->gameBGTabel[0]->getPositionX(), -889.33, 0.01);
  // Every strip but the sky plays its segments' timelines.
  EXPECT_EQ(strip("skyA")->gameBGTabel[0]->getNumberOfRunningActions(), 0u);
  EXPECT_EQ(strip("wildernessA")->gameBGTabel[0]->getNumberOfRunningActions(), 1u);
  EXPECT_EQ(strip("wildernessA")->_frame, 55);
  EXPECT_EQ(strip("wildernessc")->_frame, 25);
  // The field of level 1 is built on walking segment 3 when the strip is made.
  ASSERT_TRUE(registry().playerBlock);
  EXPECT_EQ(registry().playerBlock->getParent(), strip("WalkinglayerB")->gameBGTabel[1].get());

  host().openAllSchedule();
  app().step(444);
  EXPECT_EQ(host().starts, 0);
  EXPECT_EQ(strip("WalkinglayerB")->curTotalSceneCount, 3);
  app().step(1);
  EXPECT_EQ(host().starts, 1);
  EXPECT_EQ(segments(*strip("WalkinglayerB")),
            (std::vector<std::string>{"WalkinglayerB1-3", "WalkinglayerB1-4"}));
  // Segment 3, which carries the field, lies within one step left of 0.
  const double x = strip("WalkinglayerB")->firstSegmentX();
  EXPECT_LE(x, 0);
  EXPECT_GT(x, -3);
  EXPECT_EQ(master().gameType, EnumGameRunType::Game_THROUGHBLOCK);
  // The start stopped the scroll: nothing moves, nothing starts again.
  app().step(60);
  EXPECT_EQ(host().starts, 1);
  EXPECT_DOUBLE_EQ(strip("WalkinglayerB")->firstSegmentX(), x);
}

TEST_F(BackgroundStripTest, AfterAPassTheWalkingStripCrossesOneScreenIn125FastFrames) {
  enter(1, 1);
  host().openAllSchedule();
  app().step(445);
  ASSERT_EQ(host().starts, 1);
  auto walking = strip("WalkinglayerB");
  auto sky = strip("skyA");

  // The pass moves on to level 2 and sets the scroll to resume fast.
  engine::KeyValueStore::get().setInt("curLevel", 2);
  registry().gameMainControlLevel = 2;
  master().gameType = EnumGameRunType::Game_ISCHANGELEVEL;
  EXPECT_NEAR(walking->scrollStep(), 10.672, 1e-9);
  EXPECT_NEAR(sky->scrollStep(), 3.5573, 1e-4);
  EXPECT_NEAR(strip("wildernessA")->scrollStep(), 7.1147, 1e-4);
  host().openAllSchedule();
  app().step(124);
  EXPECT_EQ(walking->curTotalSceneCount, 4);
  EXPECT_EQ(master().gameType, EnumGameRunType::Game_ISCHANGELEVEL);
  auto wild = strip("wildernessc");
  const double skyX = sky->firstSegmentX();
  const double wildX = wild->firstSegmentX();
  app().step(1);
  EXPECT_EQ(segments(*walking), (std::vector<std::string>{"WalkinglayerB1-4", "WalkinglayerB1-5"}));
  EXPECT_EQ(master().gameType, EnumGameRunType::Game_RUNING);
  // The next field is built on segment 5, from level 2's record.
  EXPECT_EQ(registry().playerBlock->getParent(), walking->gameBGTabel.getLast().get());
  // In that frame the sky, before the walking strip in table order, still moved fast;
  // the strip after it already moved at its normal step.
  auto moved = [](double before, double after) { return std::fmod(before - after + W, W); };
  EXPECT_NEAR(moved(skyX, sky->firstSegmentX()), W / 375, 1e-6);
  EXPECT_NEAR(moved(wildX, wild->firstSegmentX()), 2, 1e-6);
  const double x = walking->firstSegmentX();
  app().step(1);
  EXPECT_NEAR(walking->firstSegmentX(), x - 3, 1e-9);
}

TEST_F(BackgroundStripTest, StripsRunOnIntoTheNextSceneAndFromSceneSevenIntoSceneOne) {
  enter(3, 2);
  EXPECT_EQ(segments(*strip("skyA")), (std::vector<std::string>{"skyA3-2", "skyA4-1"}));
  EXPECT_EQ(strip("skyA")->totalSceneCount, 4);
  EXPECT_EQ(strip("skyA")->_maxScene, 4);
  EXPECT_EQ(segments(*strip("wildernessA")), (std::vector<std::string>{"wildernessA3-3", "wildernessA3-4"}));

  // The walking strip of level 3-2 plays on into scene 4: appending segment 6 starts
  // 3-2, scene 4's segment 2 only sets the play state, its segment 4 starts 4-1.
  auto walking = strip("WalkinglayerB");
  std::vector<std::string> appended;
  std::vector<int> startsAt;
  for (int frame = 0; frame < 6 * 445 && appended.size() < 5; ++frame) {
    master().gameType = EnumGameRunType::Game_ISCHANGELEVEL;
    const int before = walking->curTotalSceneCount;
    const int scene = walking->_maxScene;
    walking->updateMove(1.0 / 60);
    if (walking->curTotalSceneCount != before || walking->_maxScene != scene) {
      appended.push_back(walking->gameBGTabel[walking->gameBGTabel.last()]->getName());
      EXPECT_NE(master().gameType, EnumGameRunType::Game_ISCHANGELEVEL) << appended.back();
      startsAt.push_back(host().starts);
    }
  }
  EXPECT_EQ(appended, (std::vector<std::string>{"WalkinglayerB3-6", "WalkinglayerB4-1", "WalkinglayerB4-2",
                                                "WalkinglayerB4-3", "WalkinglayerB4-4"}));
  EXPECT_EQ(startsAt, (std::vector<int>{1, 1, 1, 1, 2}));
  EXPECT_EQ(walking->totalSceneCount, 12);

  // Level 5 of scene 7: the sky's second segment is scene 1's first.
  host().clearLists();
  enter(7, 5);
  auto sky = host().lists.bgTabel[host().lists.bgTabel.last() - 3];
  ASSERT_EQ(sky->sceneName, "skyA");
  EXPECT_EQ(segments(*sky), (std::vector<std::string>{"skyA7-4", "skyA1-1"}));
  EXPECT_EQ(sky->_maxScene, 1);
}

TEST_F(BackgroundStripTest, SkyOfLevelSevenFourRunsPastItsLastSegmentIntoSceneOne) {
  enter(7, 4);
  auto sky = strip("skyA");
  EXPECT_EQ(segments(*sky), (std::vector<std::string>{"skyA7-3", "skyA7-4"}));
  for (int frame = 0; frame < 900 && sky->_maxScene == 7; ++frame) sky->updateMove(0);
  EXPECT_EQ(segments(*sky), (std::vector<std::string>{"skyA7-4", "skyA1-1"}));
  EXPECT_EQ(sky->_maxScene, 1);
  EXPECT_EQ(sky->curTotalSceneCount, 1);
  EXPECT_EQ(sky->totalSceneCount, 4);
}

TEST_F(BackgroundStripTest, LevelOneOneOfTheLandscapeFilesItsTouchablesAndKeepsThemToTheStart) {
  installSceneryLayouts();
  enter(1, 1);
  auto names = [](const List<engine::Ptr<engine::Node>>& list) {
    std::vector<std::string> out;
    for (int i = list.first(); i <= list.last(); ++i) out.push_back(list[i]->getName());
    return out;
  };
  using V = std::vector<std::string>;
  const GameSceneLists& l = host().lists;
  EXPECT_EQ(names(l.TouchSpriteTable), (V{"Touch1_1_1", "Touch1_1_2", "Touch1_1_3"}));
  EXPECT_EQ(names(l.CluesTable), V{"shujia1"});
  for (int i = l.TouchSpriteTable.first(); i <= l.TouchSpriteTable.last(); ++i) {
    const TouchInfo* r = l.TouchSpriteTable[i]->extra<TouchInfo>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->curLevel, 1);
  }
  host().openAllSchedule();
  app().step(445);
  ASSERT_EQ(host().starts, 1);
  // Segment 2 had no touchables; the level's three are still there, on segment 3.
  EXPECT_EQ(names(l.TouchSpriteTable), (V{"Touch1_1_1", "Touch1_1_2", "Touch1_1_3"}));
  EXPECT_EQ(l.CluesNumTable.getSize(), 3);
}

// A segment layout of the scan test, one child per user-data text.
nlohmann::json scanLayout(const std::string& prefix) {
  auto node = [&](const std::string& name, const char* text) {
    nlohmann::json n = {{"name", name}, {"type", "node"}, {"x", 100}, {"y", 300}, {"size", {80, 80}}};
    if (text) n["userData"] = text;
    return n;
  };
  return {
      {"size", {1334, 750}},
      {"nodes",
       {node(prefix + "Touch1_2_3", "istouch"), node(prefix + "sway", "yao"), node(prefix + "shu1", "isbook"),
        node(prefix + "you1", "ismail"), node(prefix + "Control1", "Control"),
        node(prefix + "Light1_2_1", "TouchLight"), node(prefix + "wire", "isdianxian"),
        node(prefix + "stone", "MagicStone"), node(prefix + "gate", "isSpecial"),
        node(prefix + "xue1", "isXueBox"), node(prefix + "Min1", "isMinMail"), node(prefix + "box", "islihe"),
        node(prefix + "tree", nullptr), node(prefix + "hill", "hills")}}};
}

TEST_F(BackgroundStripTest, TheScanFilesEachMarkedChildIntoItsListAndTheDropTakesThemOut) {
  engine::LayoutLoader::addProvider([](std::string_view name) -> std::optional<nlohmann::json> {
    const std::string n(name);
    if (n == "Scan1-1") return nlohmann::json{{"size", {1334, 750}}, {"nodes", nlohmann::json::array()}};
    if (n == "Scan1-2") {
      // Names as the scenery editor writes them; the touchable's is a record key.
      nlohmann::json doc = scanLayout("");
      return doc;
    }
    if (n == "Scan1-3") {
      nlohmann::json doc = {{"size", {1334, 750}},
                            {"nodes",
                             {{{"name", "Touch1_3_1"}, {"type", "node"}, {"userData", "istouch"}},
                              {{"name", "Touch9_9_9"}, {"type", "node"}, {"userData", "istouch"}},
                              {{"name", "Light9_9_9"}, {"type", "node"}, {"userData", "TouchLight"}}}}};
      return doc;
    }
    return std::nullopt;
  });
  // A speed-2 strip opens level 1 on segments 1 and 2.
  registry().gameMainControlScene = 1;
  registry().gameMainControlLevel = 1;
  auto s = GameBGLayer::create(SceneLevelInfo{"Scan", 8, false, 0, 2, std::nullopt}, host_);
  scene().addChild(s);
  GameSceneLists& l = host().lists;
  auto names = [](const List<engine::Ptr<engine::Node>>& list) {
    std::vector<std::string> out;
    for (int i = list.first(); i <= list.last(); ++i) out.push_back(list[i]->getName());
    return out;
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(names(l.TouchSpriteTable), V{"Touch1_2_3"});
  EXPECT_EQ(names(l.TouchYaohuang), V{"sway"});
  EXPECT_EQ(names(l.CluesTable), (V{"shu1", "you1"}));
  EXPECT_EQ(names(l.LightControl), V{"Control1"});
  EXPECT_EQ(names(l.TouchLight), V{"Light1_2_1"});
  EXPECT_EQ(names(l.MagicTable), V{"stone"});
  EXPECT_TRUE(l.JiguanPicture.empty()) << "a switch picture comes from a play screen only";
  EXPECT_EQ(names(l.SpecialTishi), (V{"xue1", "Min1"}));
  EXPECT_EQ(names(l.LiheTable), V{"box"});
  EXPECT_TRUE(l.ChirsTable.empty());
  // The touchable carries its level's record; the lamp the record named with "Touch".
  const TouchInfo* touch = l.TouchSpriteTable[0]->extra<TouchInfo>();
  ASSERT_NE(touch, nullptr);
  EXPECT_EQ(touch->curScene, 1);
  EXPECT_EQ(touch->curLevel, 2);
  EXPECT_EQ(touch->BlockData, 3);
  const TouchInfo* lamp = l.TouchLight[0]->extra<TouchInfo>();
  ASSERT_NE(lamp, nullptr);
  EXPECT_EQ(lamp->BlockData, 1);
  // The emitter stands on the power line's segment, its picture at the line's upper-left
  // corner.
  ASSERT_TRUE(l.PowerBall);
  EXPECT_EQ(l.PowerBall->getParent(), s->gameBGTabel[1].get());
  auto* emitter = dynamic_cast<DianliuSprite*>(l.PowerBall.get());
  ASSERT_NE(emitter, nullptr);
  EXPECT_NEAR(emitter->emitterBox().getMinX(), 100, 0.01);
  EXPECT_NEAR(emitter->emitterBox().getMaxY(), 380, 0.01);

  // Segment 1 leaves: its empty layout takes nothing with it. Segment 2 leaves: every
  // list lets go of its nodes, and segment 3's touchable with a record joins.
  for (int frame = 0; frame < 2000 && s->curTotalSceneCount < 4; ++frame) s->updateMove(0);
  EXPECT_EQ(s->curTotalSceneCount, 4);
  EXPECT_EQ(names(l.TouchSpriteTable), V{"Touch1_3_1"});
  for (auto* list : {&l.TouchYaohuang, &l.CluesTable, &l.LightControl, &l.TouchLight, &l.MagicTable,
                     &l.JiguanPicture, &l.SpecialTishi, &l.LiheTable}) {
    EXPECT_TRUE(list->empty());
  }
  EXPECT_FALSE(l.PowerBall);
}

// The layout checker accepts exactly the user-data texts the scan acts on: a node with
// any text it lets through is filed (or, for a gift box, looked up) by the scan.
TEST_F(BackgroundStripTest, EveryTextTheLayoutCheckerAcceptsIsOneTheScanFiles) {
  auto nodeName = [](const std::string& text) -> std::string {
    if (text == "istouch") return "Touch1_1_1";
    if (text == "TouchLight") return "Light1_1_2";
    if (text == "isChirs") return "Touch500_1_1";
    return "node-" + text;
  };
  engine::LayoutLoader::addProvider([nodeName](std::string_view name) -> std::optional<nlohmann::json> {
    if (name.substr(0, 6) != "Known1") return std::nullopt;
    nlohmann::json nodes = nlohmann::json::array();
    if (name == "Known1-1") {
      for (const std::string& text : layoutUserDataTexts())
        nodes.push_back({{"name", nodeName(text)}, {"type", "node"}, {"userData", text}});
    }
    return nlohmann::json{{"size", {1334, 750}}, {"nodes", nodes}};
  });
  engine::LogSink& previous = engine::Log::sink();
  engine::LogSink sink(256, false);
  engine::Log::setSink(&sink);
  registry().gameMainControlScene = 1;
  registry().gameMainControlLevel = 1;
  auto s = GameBGLayer::create(SceneLevelInfo{"Known", 8, false, 0, 2, std::nullopt}, host_);
  engine::Log::setSink(&previous);

  const GameSceneLists& l = host().lists;
  std::vector<std::string> filed;
  for (const auto* list : {&l.TouchSpriteTable, &l.TouchYaohuang, &l.CluesTable, &l.LightControl, &l.TouchLight,
                           &l.MagicTable, &l.JiguanPicture, &l.ChirsTable, &l.SpecialTishi, &l.LiheTable}) {
    for (int i = list->first(); i <= list->last(); ++i) filed.push_back((*list)[i]->getName());
  }
  for (const std::string& text : layoutUserDataTexts()) {
    SCOPED_TRACE(text);
    if (text == "isdianxian") {
      EXPECT_TRUE(l.PowerBall);
    } else if (text == "isSpecial") {
      // Filed from the screen of the level in play only (the switch-picture test).
      EXPECT_EQ(std::find(filed.begin(), filed.end(), nodeName(text)), filed.end());
    } else {
      EXPECT_NE(std::find(filed.begin(), filed.end(), nodeName(text)), filed.end());
    }
  }
}

// The Christmas gift boxes are filed from the two segments made with the strip only: a
// box on a segment appended while scrolling is not even looked up.
TEST_F(BackgroundStripTest, GiftBoxesAreFiledFromTheOpeningSegmentsOnly) {
  engine::LayoutLoader::addProvider([](std::string_view name) -> std::optional<nlohmann::json> {
    const std::string n(name);
    if (n.rfind("Gift1-", 0) != 0) return std::nullopt;
    // Segment 1's box names no record of "500_1".
    const std::string box = "Touch500_1_" + (n == "Gift1-1" ? std::string("99") : n.substr(6));
    return nlohmann::json{{"size", {1334, 750}},
                          {"nodes", {{{"name", box}, {"type", "node"}, {"userData", "isChirs"}}}}};
  });
  engine::LogSink& previous = engine::Log::sink();
  engine::LogSink sink(256, false);
  engine::Log::setSink(&sink);
  registry().gameMainControlScene = 1;
  registry().gameMainControlLevel = 1;
  auto s = GameBGLayer::create(SceneLevelInfo{"Gift", 8, false, 0, 2, std::nullopt}, host_);
  for (int frame = 0; frame < 2000 && s->curTotalSceneCount < 3; ++frame) s->updateMove(0);
  engine::Log::setSink(&previous);
  ASSERT_EQ(s->curTotalSceneCount, 3);
  // The opening boxes are looked up: the one without a record is logged and left out,
  // the one with a record is filed (and stays, its segment still shown); the appended
  // one is never looked up.
  const auto& boxes = host().lists.ChirsTable;
  ASSERT_EQ(boxes.getSize(), 1);
  EXPECT_EQ(boxes[boxes.first()]->getName(), "Touch500_1_2");
  EXPECT_TRUE(sink.contains("Touch500_1_99"));
  EXPECT_FALSE(sink.contains("Touch500_1_3"));
}

// The switch pictures of a cemetery level are those of the screen it is played on, in
// layout order: a picture on the screen before or after it would take another switch's
// index.
TEST_F(BackgroundStripTest, SwitchPicturesAreFiledFromTheLevelsPlayScreenOnly) {
  // The cemetery's scenery: the lead-in screens around the play screen of 1000-1 carry
  // marked nodes of their own neither before nor after it, its play screen the pictures of
  // the level's two switches in their order.
  enter(1000, 1);
  auto walking = strip("WalkinglayerB");
  ASSERT_TRUE(walking);
  const auto pictures = [&] {
    std::vector<std::string> out;
    const auto& list = host().lists.JiguanPicture;
    for (int i = list.first(); i <= list.last(); ++i) out.push_back(list[i]->getName());
    return out;
  };
  const std::vector<std::string> playScreen{"jiguan1000_1_1", "jiguan1000_1_2"};
  EXPECT_EQ(segments(*walking), (std::vector<std::string>{"WalkinglayerB1000-2", "WalkinglayerB1000-3"}));
  EXPECT_EQ(pictures(), playScreen);
  for (int frame = 0; frame < 2000 && walking->curTotalSceneCount < 4; ++frame) walking->updateMove(0);
  ASSERT_EQ(walking->curTotalSceneCount, 4);
  EXPECT_EQ(pictures(), playScreen) << "the screen after it adds none";
}

TEST_F(BackgroundStripTest, ALevelBuildLaysTheFieldAndTheGiversLayerInItsSegment) {
  enter(1, 2);
  auto walking = strip("WalkinglayerB");
  auto carrier = walking->gameBGTabel[1];
  EXPECT_EQ(carrier->getName(), "WalkinglayerB1-5");
  auto field = carrier->getChildByTag(LayerTagEnum::PlayerBlockLayerTag);
  ASSERT_TRUE(field);
  EXPECT_EQ(field.get(), registry().playerBlock.get());
  EXPECT_EQ(field->getLocalZOrder(), -1);
  ASSERT_TRUE(host().lists.SaveSpecialLatey);
  EXPECT_EQ(host().lists.SaveSpecialLatey->getParent(), carrier.get());
  EXPECT_EQ(host().lists.SaveSpecialLatey->getLocalZOrder(), 0);
  // The field's grid is a copy of level 1-2's terrain.
  EXPECT_FALSE(registry().RoadGridTable.empty());
  // No other segment carries a field.
  EXPECT_FALSE(walking->gameBGTabel[0]->getChildByTag(LayerTagEnum::PlayerBlockLayerTag));

  // Givers by level: two balloons in 4-3, the note pillars behind every cemetery field.
  host().clearLists();
  enter(4, 3);
  const auto& givers = host().lists.SaveSpecialLatey->getChildren();
  ASSERT_EQ(givers.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    auto balloon = std::dynamic_pointer_cast<Balloon>(givers[static_cast<size_t>(i)]);
    ASSERT_TRUE(balloon);
    EXPECT_EQ(balloon->index, i + 1);
    EXPECT_EQ(balloon->getLocalZOrder(), 10);
  }

  host().clearLists();
  enter(1000, 2);
  auto cemetery = strip("WalkinglayerB")->gameBGTabel[1];
  int pillars = 0;
  for (const auto& child : cemetery->getChildren()) {
    if (std::dynamic_pointer_cast<GetBlockByNote>(child)) {
      ++pillars;
      EXPECT_EQ(child->getLocalZOrder(), -2);
    }
  }
  EXPECT_EQ(pillars, 1);
}

// The level start of a level of scene 1 entered from the map, reached by the scroll.
class LevelStartTest : public BackgroundStripTest {
 protected:
  void startLevel(int level) {
    enter(1, level);
    host().openAllSchedule();
    app().step(445);
    ASSERT_EQ(host().starts, 1);
  }
};

TEST_F(LevelStartTest, LevelOneTwoStartsWithItsRoadHintTutorialAndFourClues) {
  // The road hint of the level before is still up; the start takes it away.
  gameScene().addChild(engine::Node::create(), 0, LayerTagEnum::pgEffectTag);
  startLevel(2);
  EXPECT_FALSE(gameScene().getChildByTag(LayerTagEnum::pgEffectTag));
  const auto& h = host();
  EXPECT_EQ(h.calls,
            (std::vector<std::string>{"clues", "bag", "hud1", "pauseAll", "walker", "tishi1_2", "tutorial"}));
  const auto* begin = engine::host::HostLog::get().last("PimLuaGeneralFunction", "PimBeginTheLevel");
  ASSERT_NE(begin, nullptr);
  EXPECT_EQ(begin->args, std::vector<std::string>{"Level_1_2"});
  EXPECT_EQ(h.lists._guideLooperLine,
            (std::vector<engine::Vec2>{{107, 175}, {507, 175}, {747, 415}, {907, 415}, {1147, 175}}));
  ASSERT_EQ(h.lists.CluesNumTable.getSize(), 4);
  for (int n = 1; n <= 4; ++n) EXPECT_EQ(h.lists.CluesNumTable[n - 1].num, n);
  EXPECT_EQ(master().gameType, EnumGameRunType::Game_THROUGHBLOCK);
  EXPECT_TRUE(master().m_isTouchEnable);
  EXPECT_FALSE(master().AllGameRoadPass);
  EXPECT_EQ(h.lists.FindTime, 0);
  EXPECT_EQ(registry().gameControllerScheduleID, 0u);
  EXPECT_NE(registry().gameMasterScheduleID, 0u);
}

TEST_F(LevelStartTest, LevelOneOneHasTheTutorialOnlyAndOneThreeTheRoadHintOnly) {
  startLevel(1);
  EXPECT_EQ(host().calls.back(), "tutorial");
  EXPECT_TRUE(host().lists._guideLooperLine.empty());
  EXPECT_EQ(host().lists.CluesNumTable.getSize(), 3);
}

TEST_F(LevelStartTest, LevelOneThreeHasTheRoadHintOnly) {
  startLevel(3);
  // Entered at level 3: the field was built on walking segment 7 with the strip, and the
  // start came when segment 8 was appended.
  auto walking = strip("WalkinglayerB");
  EXPECT_EQ(segments(*walking), (std::vector<std::string>{"WalkinglayerB1-7", "WalkinglayerB1-8"}));
  EXPECT_EQ(registry().playerBlock->getParent(), walking->gameBGTabel.getFirst().get());
  EXPECT_EQ(host().calls.back(), "tishi1_3");
  EXPECT_FALSE(host().lists._guideLooperLine.empty());
  EXPECT_EQ(host().lists._guideLooperLine.front(), engine::Vec2(107, 175));
}

TEST_F(LevelStartTest, TheStartPrunesTouchablesOfEarlierLevelsAndKeepsLaterOnes) {
  enter(1, 2);
  auto make = [](int scene, int level) {
    auto node = engine::Node::create();
    TouchInfo record;
    record.curScene = scene;
    record.curLevel = level;
    node->setExtra(std::make_shared<TouchInfo>(record));
    return node;
  };
  auto earlier = make(1, 1), own = make(1, 2), later = make(1, 3);
  host().lists.TouchSpriteTable = List<engine::Ptr<engine::Node>>();
  for (const auto& n : {earlier, own, later}) host().lists.TouchSpriteTable.pushlast(n);
  strip("WalkinglayerB")->StopAndStartGame();
  const auto& t = host().lists.TouchSpriteTable;
  ASSERT_EQ(t.getSize(), 2);
  EXPECT_EQ(t[t.first()], own);
  EXPECT_EQ(t[t.last()], later);
}

TEST_F(LevelStartTest, TheTenthPassSinceThePromptAsksForARatingOnce) {
  engine::KeyValueStore::get().setInt("isfullpass", 9);
  startLevel(1);
  EXPECT_EQ(engine::KeyValueStore::get().getInt("isfullpass"), 9);
  EXPECT_EQ(engine::host::HostLog::get().count("SDKIRate", "SDKiRateLuaToC"), 0u);

  engine::KeyValueStore::get().setInt("isfullpass", 10);
  strip("WalkinglayerB")->StopAndStartGame();
  EXPECT_EQ(engine::KeyValueStore::get().getInt("isfullpass"), 0);
  EXPECT_EQ(engine::host::HostLog::get().count("SDKIRate", "SDKiRateLuaToC"), 1u);
  strip("WalkinglayerB")->StopAndStartGame();
  EXPECT_EQ(engine::host::HostLog::get().count("SDKIRate", "SDKiRateLuaToC"), 1u);
}

TEST_F(LevelStartTest, TheCemeteryNoteShowsWhileTwentySpiritsWaitAndThenGoes) {
  auto notes = [this] {
    int n = 0;
    for (const auto& c : scene().getChildren()) n += c->getLocalZOrder() == 999999999999 ? 1 : 0;
    return n;
  };
  host().corner = engine::Vec2(200, 700);
  engine::KeyValueStore::get().setInt("jinglingNum", 19);
  startLevel(1);
  EXPECT_EQ(notes(), 0);
  engine::KeyValueStore::get().setInt("jinglingNum", 20);
  strip("WalkinglayerB")->StopAndStartGame();
  EXPECT_EQ(notes(), 1);
  app().advance(3.1);
  EXPECT_EQ(notes(), 0);
  engine::KeyValueStore::get().setBool("isJoinCemetety", true);
  strip("WalkinglayerB")->StopAndStartGame();
  EXPECT_EQ(notes(), 0);
}

}  // namespace
