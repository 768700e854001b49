// The walker's walk along the cleared route, its idle cycle, and the level pass: the
// progress keys, the end pictures and their ways back to the start screen.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <engine/audio/Audio.h>
#include <engine/director/Director.h>
#include <engine/host/HostLog.h>
#include <engine/input/Menu.h>
#include <engine/scene/Scene.h>
#include <engine/scene/Sprite.h>
#include <engine/store/KeyValueStore.h>

#include "GameCompent/GamePlayer.h"
#include "GameUtils/GameEnum.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/GameMaster.h"
#include "GameData/GameDataTable.h"
#include "Layers/BlockBagLayer.h"
#include "Layers/GameChoose.h"
#include "Layers/GameOptionLayer.h"
#include "Layers/TestRoadLineLayer.h"
#include "scenes/GameScene.h"
#include "support/BootedGame.h"
#include "support/GameFixture.h"

namespace {

// The distances below count from here: a point at x 347 is 240 px away, which at 120 px a second
// is a walk of 2 s.
constexpr engine::Vec2 kStart{107, 175};

class WalkerTest : public GameFixture {
 protected:
  // The walker is put back on the start after the scene is paused, so nothing else moves it and
  // the expected positions can be computed exactly.
  void SetUp() override {
    walker = registry().gamePlayer;
    ASSERT_NE(walker, nullptr);
    // The walk is the only clock in these tests.
    gameScene().pauseAll();
    walker->setPosition(kStart);
  }
  // The route must be in the master before `updateState`, which starts the walk along it. An empty
  // route is allowed and leads straight to the pass.
  void walk(std::vector<engine::Vec2> route) {
    master().AllGameRoadTabel = std::move(route);
    walker->updateState();
  }
  // The walks that test the walk itself come after a judgement, as after a pass light.
  void judged() { gameScene().isPerFectJudge = true; }
  // The reference outlives the play scene, so a test can still ask the walker about its state
  // after the scene has been replaced.
  engine::Ptr<GamePlayer> walker;
};

TEST_F(WalkerTest, TwoPointsTwoHundredFortyPixelsApartTakeTwoSecondsPlusOneFrame) {
  // Store and registry are both set to 2-1, so they agree on the level before the pass moves the
  // store on to level 2.
  engine::KeyValueStore::get().setInt("curScene", 2);
  engine::KeyValueStore::get().setInt("curLevel", 1);
  registry().gameMainControlScene = 2;
  registry().gameMainControlLevel = 1;
  walker->stopAction();  // as the level start leaves it
  // Without this flag the first frame would judge the route and start a show or pass light, which
  // holds the walker and would shift the frame counts.
  judged();
  walk({{347, 175}});
  app().step(1);
  // The first frame starts the segment without moving.
  EXPECT_EQ(walker->getPosition(), kStart);
  EXPECT_EQ(walker->runActionType, GamePlayerMoveTypeEnum::GamePlayer_Walk);
  EXPECT_NEAR(walker->allMoveTime, 2.0, 1e-9);
  // One frame has started the segment, so these 60 are the first that move: 1 s at 120 px a second
  // takes the walker from 107 to 227.
  app().step(60);
  EXPECT_NEAR(walker->getPosition().x, 227, 0.01);
  // This makes 119 moving frames, one short of the 2 s, so the walker is still on its way; the
  // 120th puts it exactly on the point.
  app().step(59);
  EXPECT_LT(walker->getPosition().x, 347);
  EXPECT_TRUE(walker->isWalking());
  app().step(1);
  EXPECT_EQ(walker->getPosition(), (engine::Vec2{347, 175}));
  EXPECT_EQ(engine::KeyValueStore::get().getInt("curLevel", 1), 1) << "the pass comes one frame later";
  app().step(1);
  EXPECT_FALSE(walker->isWalking());
  EXPECT_EQ(engine::KeyValueStore::get().getInt("curLevel", 1), 2);
  // The pass clears the judgement again, so that the next level's walk is judged afresh.
  EXPECT_FALSE(gameScene().isPerFectJudge);
  EXPECT_FALSE(walker->notPerFectJudge);
}

TEST_F(WalkerTest, ALongFrameEndsOnTheSegmentsEndAndAPointOnTheSpotCostsOneFrame) {
  judged();
  // The route is stored without starting the walk, and the frame times are handed to
  // `PlayerGoTarget` directly, so a frame can be as long as the test needs.
  master().AllGameRoadTabel = {{207, 175}, {207, 175}, {207, 255}};
  walker->PlayerGoTarget(1.0 / 60);  // starts the 100 px segment
  walker->PlayerGoTarget(0.5);
  EXPECT_NEAR(walker->getPosition().x, 107 + 60, 0.01);
  // The 100 px need about 0.83 s. After 60 px in the first half second, another 60 px would end at
  // 227, so the move has to be cut off at 207.
  walker->PlayerGoTarget(0.5);
  EXPECT_EQ(walker->getPosition(), (engine::Vec2{207, 175})) << "not beyond the point";
  walker->PlayerGoTarget(0.5);  // the point on the spot
  // The second point equals the first, so its length and its time are zero. It must use up one
  // call without dividing by that time or stopping the walk.
  EXPECT_EQ(walker->allMoveTime, 0);
  walker->PlayerGoTarget(0.5);  // the next segment starts, no move
  EXPECT_EQ(walker->getPosition(), (engine::Vec2{207, 175}));
  // The index counts from 1 and moves on when a segment starts, so after three starts it stands at
  // 4, one past the last point.
  EXPECT_EQ(walker->curPointIndex, 4);
  walker->PlayerGoTarget(0.5);
  EXPECT_NEAR(walker->getPosition().y, 235, 0.01);
}

TEST_F(WalkerTest, TheFirstFrameJudgesOnceAndHidesTheBagButtonUnlessASpecialLastLevelWasPassed) {
  // The rows differ in three results. Ordinary levels and the special scenes' third levels judge,
  // hide the button and wait; 500-2 and 1000-1 do the same without waiting; a third level passed
  // before does none of it.
  const struct {
    int scene, level;
    const char* passedFlag;  // the special last level's flag, set beforehand
    bool judged, hidden;
    bool waits;  // a show or a pass light holds the walker
  } cases[] = {{2, 1, nullptr, true, true, true},           {500, 2, nullptr, true, true, false},
               {1000, 1, nullptr, true, true, false},       {500, 3, nullptr, true, true, true},
               {1000, 3, nullptr, true, true, true},        {500, 3, "isPassChirs", false, false, false},
               {1000, 3, "isPassCemetety", false, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.scene) + "-" + std::to_string(c.level));
    auto& store = engine::KeyValueStore::get();
    store.setInt("curScene", c.scene);
    store.setInt("curLevel", c.level);
    // Both flags are cleared for each row before the row's own is set, because the store keeps
    // what an earlier row wrote.
    store.setBool("isPassChirs", false);
    store.setBool("isPassCemetety", false);
    if (c.passedFlag) store.setBool(c.passedFlag, true);
    gameScene().isPerFectJudge = false;
    gameScene().GuangqiuAction = false;
    gameScene().buttonbag->setVisible(true);
    master().AllGameRoadTabel = {{347, 175}};
    walker->setPosition(kStart);
    // The rewind makes the next call count as the first frame of a walk, the one that judges.
    walker->resetGamePlayer();
    walker->PlayerGoTarget(1.0 / 60);
    EXPECT_EQ(gameScene().isPerFectJudge, c.judged);
    EXPECT_EQ(gameScene().buttonbag->isVisible(), !c.hidden);
    EXPECT_EQ(gameScene().GuangqiuAction, c.waits);
    // The wait shows up as one of two layers, found by different tags, so either of them will do.
    EXPECT_EQ(gameScene().getChildByTag(LayerTagEnum::pgEffectTag) != nullptr || gameScene().getChildByTag(301) != nullptr,
              c.waits);
    // The button is shown again before a second frame: a second judgement would hide it, so a
    // visible button proves there was none.
    gameScene().buttonbag->setVisible(true);
    gameScene().isPerFectJudge = true;
    walker->PlayerGoTarget(1.0 / 60);
    EXPECT_TRUE(gameScene().buttonbag->isVisible()) << "judged once a walk";
    while (auto layer = gameScene().getChildByTag(LayerTagEnum::pgEffectTag)) layer->removeFromParent();
    while (auto layer = gameScene().getChildByTag(301)) layer->removeFromParent();
  }
}

TEST_F(WalkerTest, LeavingThePlaySceneDuringTheWalkEndsItWithoutAPass) {
  // The level is stored beforehand so that a pass would show: it would move this key from 2 to 3.
  engine::KeyValueStore::get().setInt("curLevel", 2);
  walk({{347, 175}});
  app().step(30);
  ASSERT_TRUE(walker->isWalking());
  auto other = engine::Scene::create();
  engine::Director::get().replaceScene(other);
  // The walk needs 2 s and these are 5 s of frames, long enough for a walk that went on in the
  // background to reach its pass.
  app().step(300);
  EXPECT_FALSE(walker->isWalking());
  EXPECT_EQ(engine::KeyValueStore::get().getInt("curLevel", 0), 2);
}

TEST_F(WalkerTest, WhileAShowRunsTheWalkerNeitherMovesNorStartsASegment) {
  gameScene().isPerFectJudge = true;
  gameScene().GuangqiuAction = true;
  walk({{347, 175}});
  app().step(30);
  EXPECT_EQ(walker->getPosition(), kStart);
  // An index still at 1 means that the segment has not even begun, so the time spent waiting is
  // not counted as walking time later.
  EXPECT_EQ(walker->curPointIndex, 1);
  gameScene().GuangqiuAction = false;
  // One frame starts the segment and 30 move it: half a second at 120 px a second gives 60 px.
  app().step(31);
  EXPECT_NEAR(walker->getPosition().x, 107 + 60, 0.01);
}

TEST_F(WalkerTest, EveryWalkReachesThePassEvenWithoutARouteOrCostumeData) {
  engine::KeyValueStore::get().setInt("curScene", 2);
  engine::KeyValueStore::get().setInt("curLevel", 2);
  registry().gameMainControlScene = 2;
  registry().gameMainControlLevel = 2;
  ASSERT_NE(walker->playerSprite, nullptr);
  // Missing costume data yields a placeholder picture, not a null sprite, so the walk can go on
  // using it.
  EXPECT_TRUE(walker->playerSprite->isPlaceholder()) << "no costume data loaded here";
  walker->stopAction();
  judged();
  // With no point to walk to, the walk must still end in the pass, or the game would stay in this
  // level.
  walk({});
  app().step(2);
  EXPECT_FALSE(walker->isWalking());
  EXPECT_EQ(engine::KeyValueStore::get().getInt("curLevel", 1), 3);
}

TEST_F(WalkerTest, TheRewindPutsTheWalkBackWithoutMovingTheWalker) {
  walk({{347, 175}});
  app().step(10);
  // The place is noted just before the rewind, so any jump the rewind itself caused would be seen.
  const engine::Vec2 at = walker->getPosition();
  walker->resetGamePlayer();
  EXPECT_EQ(walker->getPosition(), at);
  EXPECT_EQ(walker->curPointIndex, 1);
  EXPECT_EQ(walker->allMoveTime, 0);
  EXPECT_EQ(walker->curMoveTime, 0);
  // The delta is emptied, not set to zero, which separates a segment not yet started from one
  // without length.
  EXPECT_FALSE(walker->_positionDelta.has_value());
  EXPECT_EQ(walker->_startPosition, kStart);
  EXPECT_EQ(walker->runActionType, GamePlayerMoveTypeEnum::GamePlayer_Walk) << "state kept";
}

TEST_F(WalkerTest, TheCostumeIsTheStoredOneExceptInScene500) {
  auto& store = engine::KeyValueStore::get();
  store.setInt("gamePlayerType", 4);
  const struct {
    int scene, costume;
  } cases[] = {{1, 4}, {1000, 4}, {500, GamePlayerTypeEnum::Game_Player_Type_Spec}};
  for (const auto& c : cases) {
    // The scene has to be stored before `create`, because the costume is picked while the walker
    // is made. The stored type 4 is passed over in scene 500 only.
    store.setInt("curScene", c.scene);
    auto made = GamePlayer::create(walker->gameData);
    EXPECT_EQ(made->gamePlayerType, c.costume) << c.scene;
    EXPECT_EQ(made->getPosition(), kStart);
    EXPECT_EQ(made->runActionType, GamePlayerMoveTypeEnum::GamePlayer_Ready);
    ASSERT_NE(made->playerSprite, nullptr);
    EXPECT_FLOAT_EQ(made->playerSprite->getScale(), 0.15f);
  }
}

// The movements the walker's armature starts over `frames` frames, with the frame (from
// 1) in which each started. Without costume data every movement lasts 1 s.
std::vector<std::pair<int, std::string>> movementsOver(engine::headless::HeadlessApp& app, GamePlayer& walker,
                                                       int frames) {
  std::vector<std::pair<int, std::string>> seen;
  // Starting from the movement already running keeps it out of the result. A movement that starts
  // again under the same name is not noticed, since only changes of name count.
  std::string last = walker.playerSprite->getAnimation().currentMovement();
  for (int i = 1; i <= frames; ++i) {
    app.step(1);
    const std::string& now = walker.playerSprite->getAnimation().currentMovement();
    if (now != last) seen.emplace_back(i, now);
    last = now;
  }
  return seen;
}

TEST_F(WalkerTest, StandingRunsTheIdleCycleWithItsHoldsAndRunningStopsIt) {
  app().step(5);  // past the first start, which sets the walker running
  using Seen = std::vector<std::pair<int, std::string>>;
  ASSERT_EQ(walker->playerSprite->getAnimation().currentMovement(), "paobu");
  EXPECT_EQ(movementsOver(app(), *walker, 120), Seen{}) << "the run goes on: no cycle while running";
  // Standing restarts the cycle with "XZ", so the frames below count from this call.
  walker->stopAction();
  // A movement lasts 60 frames and a hold 180. The scratch starts at 60 and is held to 240, the
  // sitting down at 240 has no hold and ends at 300, the sitting is held to 480, and the standing
  // up ends at 540.
  EXPECT_EQ(movementsOver(app(), *walker, 600),
            (Seen{{60, "XZzhuatou"}, {240, "XZzuoxia"}, {300, "XZzuoxiaXZ"}, {480, "XZzhanqi"}, {540, "XZzhuatou"}}))
      << "a hold keeps a movement 3 s, then its next completion moves on";
  EXPECT_FALSE(walker->isSwitchIdldMode) << "in the hold after the second scratch";
  // This cuts into the second scratch, 60 frames into its hold of 180.
  walker->playAction();
  EXPECT_EQ(walker->playerSprite->getAnimation().currentMovement(), "paobu");
  // These 300 frames go well past the 120 left of the hold. Had its timer survived, it would have
  // set the flag back to true by now.
  EXPECT_EQ(movementsOver(app(), *walker, 300), Seen{}) << "no cycle while running";
  EXPECT_FALSE(walker->isSwitchIdldMode) << "the hold was cancelled, not ended";
  walker->stopAction();
  EXPECT_EQ(walker->playerSprite->getAnimation().currentMovement(), "XZ");
  // The scratch comes after one movement of 60 frames, so the cancelled hold does not block the
  // new cycle.
  EXPECT_EQ(movementsOver(app(), *walker, 60), (Seen{{60, "XZzhuatou"}})) << "standing frees the cycle";
}

// The step table is asked without an app or a walker. The three lists are read side by side, and
// `hold` belongs to the movement being entered, not to the one that has ended.
TEST(WalkerIdleCycle, RunsThroughTheStandingMovementsAndBackToScratching) {
  const std::vector<std::string> order = {"paobu", "XZ", "XZzhuatou", "XZzuoxia", "XZzuoxiaXZ", "XZzhanqi"};
  // The last entry leads back to the scratch and not to "XZ", so "paobu" and "XZ" are passed once
  // on the way in and the other four repeat.
  const std::vector<std::string> next = {"XZ", "XZzhuatou", "XZzuoxia", "XZzuoxiaXZ", "XZzhanqi", "XZzhuatou"};
  const std::vector<bool> hold = {true, true, false, true, false, true};
  for (size_t i = 0; i < order.size(); ++i) {
    SCOPED_TRACE(order[i]);
    auto step = GamePlayer::idleStepAfter(order[i]);
    ASSERT_TRUE(step.has_value());
    EXPECT_EQ(step->next, next[i]);
    EXPECT_EQ(step->hold, hold[i]);
    EXPECT_EQ(step->once, order[i] == "XZzhuatou");
  }
  // A name outside the cycle gives no step, so a caller has to check the result before using it.
  EXPECT_FALSE(GamePlayer::idleStepAfter("jump").has_value());
}

// ---- the level pass ----

struct ProgressCase {
  // The first four values are the state before the pass, the next four what the store must hold
  // after it.
  int scene, level, maxScene, maxLevel;
  int curScene, curLevel, newMaxScene, newMaxLevel;
};

// The whole game is booted here because the pass reaches beyond the walker to the bag, the scene,
// the end pictures and the start screen.
class LevelPass : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(game.boot());
  }
  // Enters play at the level, with the furthest level given, and runs its pass.
  void passLevel(int scene, int level, int maxScene, int maxLevel) {
    // The furthest level is written before play is entered, so the pass finds it in place. A
    // failed assertion in here leaves just this helper, and the calling test goes on.
    auto& store = engine::KeyValueStore::get();
    store.setInt("maxScene", maxScene);
    store.setInt("maxLevel", maxLevel);
    ASSERT_TRUE(game.enterPlay(scene, level));
    ASSERT_NE(registry().gamePlayer, nullptr);
    // The pass is called directly, without a walk, so its effects can be read at once.
    registry().gamePlayer->GamePass();
  }
  // The picture is looked up by name in the whole node tree, and null means that it is not shown.
  engine::Node* endLayerPicture(const std::string& picture) const {
    auto found = game.app->findAll([&](const engine::Node& n) {
      auto* s = dynamic_cast<const engine::Sprite*>(&n);
      return s && s->pictureName() == picture;
    });
    return found.empty() ? nullptr : found.front();
  }
  // The level text of the last host event sent, or "" before any.
  static std::string lastLevelEvent() {
    // The loop does not stop at a match: each later event overwrites the text, so the log's order
    // decides which one is returned.
    std::string text;
    for (const auto& e : engine::host::HostLog::get().entries())
      if (e.method == "callStaticMethod" && e.args.size() == 3 && e.args[0] == "CreateEvent") text = e.args[2];
    return text;
  }
  // The start screen is recognised by its `GameChoose` node, so this stays false while a fade or a
  // scene change is still running.
  bool onStartScreen() const {
    return !game.app->findAll([](const engine::Node& n) { return dynamic_cast<const GameChoose*>(&n); }).empty();
  }
  BootedGame game;
};

TEST_F(LevelPass, StoresTheProgressByTheTable) {
  const ProgressCase cases[] = {
      {1, 4, 4, 2, 1, 5, 4, 2},  // a replay of an earlier scene
      {3, 2, 3, 2, 4, 1, 4, 1},  // a scene's last level opens the next scene
      {2, 3, 2, 3, 2, 4, 2, 4},  // within the furthest scene
      {2, 5, 2, 3, 3, 1, 3, 1},
      {4, 2, 4, 2, 4, 3, 4, 3},
      {5, 2, 5, 2, 6, 1, 6, 1},
      {500, 1, 4, 2, 500, 2, 4, 2},
      {1000, 2, 4, 2, 1000, 3, 4, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.scene) + "-" + std::to_string(c.level));
    // The rows share one store, so the pass count is compared with its value before the row
    // instead of a fixed number.
    const int passes = engine::KeyValueStore::get().getInt("isfullpass", 0);
    passLevel(c.scene, c.level, c.maxScene, c.maxLevel);
    auto& store = engine::KeyValueStore::get();
    EXPECT_EQ(store.getInt("curScene", 0), c.curScene);
    EXPECT_EQ(store.getInt("curLevel", 0), c.curLevel);
    // Scenes 500 and 1000 are larger numbers than any furthest scene, yet their passes must not
    // raise it: after 500-1 it is still 4-2.
    EXPECT_EQ(store.getInt("maxScene", 0), c.newMaxScene);
    EXPECT_EQ(store.getInt("maxLevel", 0), c.newMaxLevel);
    EXPECT_EQ(store.getInt("isfullpass", 0), passes + 1);
    // The registry has to follow the store, because it names the level that is played next.
    EXPECT_EQ(registry().gameMainControlScene, c.curScene);
    EXPECT_EQ(registry().gameMainControlLevel, c.curLevel);
  }
}

TEST_F(LevelPass, TheSpecialScenesLastLevelsWriteNoProgressKey) {
  for (int scene : {500, 1000}) {
    SCOPED_TRACE(scene);
    const int passes = engine::KeyValueStore::get().getInt("isfullpass", 0);
    passLevel(scene, 3, 4, 2);
    auto& store = engine::KeyValueStore::get();
    // The pass is still counted and sent to the host, although the four progress keys stay as they
    // were.
    EXPECT_EQ(store.getInt("isfullpass", 0), passes + 1);
    EXPECT_EQ(lastLevelEvent(), "Level_" + std::to_string(scene) + "_3");
    EXPECT_EQ(store.getInt("curScene", 0), scene);
    EXPECT_EQ(store.getInt("curLevel", 0), 3);
    EXPECT_EQ(store.getInt("maxScene", 0), 4);
    EXPECT_EQ(store.getInt("maxLevel", 0), 2);
    EXPECT_NE(endLayerPicture(scene == 500 ? "ChirsFinal.png" : "CemetetyFinal.png"), nullptr);
    EXPECT_EQ(registry().gamePlayer->runActionType, GamePlayerMoveTypeEnum::GamePlayer_Idle);
    // A schedule id of 0 means that no scroll to a next level was started: the end picture takes
    // its place.
    EXPECT_EQ(registry().gameControllerScheduleID, 0u);
  }
}

TEST_F(LevelPass, ClearsWhatTheNextLevelMustNotInheritAndSendsThePassedLevel) {
  ASSERT_TRUE(game.enterPlay(1, 2));
  GameRegistry& reg = registry();
  GameScene& s = *reg.gameScene;
  ASSERT_NE(reg.oplayer, nullptr);
  // Everything the pass should clear is filled first. A list that was empty from the start would
  // pass the checks below without proving anything.
  s._guideLooperLine = {{107, 175}};
  s._FindSprite->setVisible(true);
  s._FindSpriteVisible = true;
  reg.oplayer->pushTheLastPower(2);
  auto node = engine::Node::create();
  for (auto* list : {&s.CluesTable, &s.SpecialTishi, &s.JiguanPicture}) list->pushlast(node);
  s.SpecialControl.pushlast(JiguanInfo{});
  s.SpecialBeControl.pushlast(GridInfoMap{});
  // The sprite is both a child of the landscape and listed, and the pass has to undo both: an
  // emptied list alone would leave it on screen.
  auto grown = engine::Sprite::create();
  s.AllLayerControl->addChild(grown);
  s.specialShengZhangTable.pushlast(grown);
  // The entry holds no node, so the clearing must not count on finding one.
  reg.SpecialBlockTable[1] = nullptr;
  reg.RoadSpecialAllBlockTable.emplace_back();
  reg.testRoadLineLayer->setRoadPointTable({{107, 175}});
  // The wind is hidden beforehand, so being visible afterwards proves that the pass turned it on
  // again.
  s._fengsprite->setVisible(false);

  reg.gamePlayer->GamePass();
  EXPECT_EQ(lastLevelEvent(), "Level_1_2");
  EXPECT_TRUE(s._guideLooperLine.empty());
  EXPECT_FALSE(s._FindSprite->isVisible());
  // Visibility is kept in the sprite and in a flag of the scene; both must be reset or they would
  // contradict each other.
  EXPECT_FALSE(s._FindSpriteVisible);
  EXPECT_TRUE(reg.oplayer->_PowerTable.empty());
  for (auto* list : {&s.CluesTable, &s.SpecialTishi, &s.JiguanPicture, &s.specialShengZhangTable})
    EXPECT_TRUE(list->empty());
  EXPECT_TRUE(s.SpecialControl.empty());
  EXPECT_TRUE(s.SpecialBeControl.empty());
  EXPECT_EQ(grown->getParent(), nullptr) << "the grown sprite is taken off the landscape";
  EXPECT_TRUE(reg.SpecialBlockTable.empty());
  EXPECT_TRUE(reg.RoadSpecialAllBlockTable.empty());
  EXPECT_FALSE(reg.testRoadLineLayer->roadTabel.has_value());
  EXPECT_TRUE(s._fengsprite->isVisible()) << "the wind blows on in scene 1";

  ASSERT_TRUE(game.enterPlay(1, 5));
  // A second reference keeps the sprite alive, so that its removal from the tree can be checked
  // after the scene has dropped its own.
  const engine::Ptr<engine::Sprite> wind = registry().gameScene->_fengsprite;
  ASSERT_NE(wind, nullptr);
  registry().gamePlayer->GamePass();
  EXPECT_EQ(registry().gameScene->_fengsprite, nullptr) << "scene 2 has no wind";
  EXPECT_EQ(wind->getParent(), nullptr);
}

TEST_F(LevelPass, TheChristmasSceneKeepsTheFoundBlocksForItsNextLevelOtherScenesEmptyTheBag) {
  for (int scene : {500, 1}) {
    SCOPED_TRACE(scene);
    ASSERT_TRUE(game.enterPlay(scene, 1));
    BlockBagLayer& bag = *registry().blockbaglayer;
    for (int i = 1; i <= 2; ++i) {
      auto record = std::make_shared<GameDataTable>();
      record->BlockType = BlockTypeEnum::Block_Square;
      record->BlockMassType = BlockMassTypeEnum::Block_Stone_Mass;
      record->material = "stone";
      record->blockIndex = i;
      // Two records with different indexes go into the bag; after the pass scene 500 must still
      // have both and scene 1 none.
      bag.addBagList(record);
    }
    registry().gamePlayer->GamePass();
    EXPECT_EQ(bag._BlockData.getSize(), scene == 500 ? 2 : 0);
  }
}

TEST_F(LevelPass, TheGamesEndShowsTheFinalPictureAndItsTouchFadesTheMusicIntoTheStartScreen) {
  passLevel(7, 5, 7, 5);
  auto& store = engine::KeyValueStore::get();
  // The current level moves on to 8-1, past the last scene, while the furthest level stays at 7-5.
  EXPECT_EQ(store.getInt("curScene", 0), 8);
  EXPECT_EQ(store.getInt("curLevel", 0), 1);
  EXPECT_EQ(store.getInt("maxScene", 0), 7);
  EXPECT_EQ(store.getInt("maxLevel", 0), 5);
  ASSERT_NE(endLayerPicture("FinalLayer.png"), nullptr);
  game.app->tap({100, 100});
  EXPECT_NE(registry().gamePlayer->musicChangeID, 0u);
  game.app->tap({100, 100});  // a second touch starts nothing more
  game.app->advance(1.0);
  // Half the volume after 1 s fits a single fade of 2 s. A second fade started by the second touch
  // would have pulled it lower.
  EXPECT_NEAR(engine::Audio::get().getMusicVolume(), 0.5, 0.02) << "the music fades out over 2 s";
  EXPECT_FALSE(onStartScreen());
  // The 1.2 s carry the fade past its end, and the 1.6 s leave room for the change to the start
  // screen.
  game.app->advance(1.2 + 1.6);
  EXPECT_TRUE(onStartScreen());
  EXPECT_EQ(engine::Audio::get().currentMusic(), "xisai_sound.mp3");
  // The fade ends in silence, so the volume has to be put back to full or the start screen would
  // stay mute.
  EXPECT_EQ(engine::Audio::get().getMusicVolume(), 1.0f) << "the start screen's music is heard";
}

TEST_F(LevelPass, TheCemeteryPicturesTouchLeadsToTheStartScreenAfterTwoSeconds) {
  passLevel(1000, 3, 4, 2);
  game.app->tap({100, 100});
  // Just short of the 2 s the picture must still be up; the next 0.4 s cross that limit and the
  // 1.6 s cover the scene change.
  game.app->advance(1.8);
  EXPECT_FALSE(onStartScreen());
  game.app->advance(0.4 + 1.6);
  EXPECT_TRUE(onStartScreen());
}

TEST_F(LevelPass, TheChristmasPicturesButtonLeadsToTheStartScreen) {
  passLevel(500, 3, 4, 2);
  // The button is found by where it hangs: a menu item whose menu sits in a layer with this very
  // high z-order. Both parents are checked first, since a node near the root may lack them.
  auto items = game.app->findAll([](const engine::Node& n) {
    const engine::Node* menu = n.getParent();
    return dynamic_cast<const engine::MenuItemImage*>(&n) && menu && menu->getParent() &&
           menu->getParent()->getLocalZOrder() == 999999999999LL;
  });
  ASSERT_EQ(items.size(), 1u);
  // The picture hangs 54 px and the button's centre 410 px below the backdrop's top.
  engine::Node* backdrop = endLayerPicture("againBg.png");
  engine::Node* picture = endLayerPicture("ChirsFinal.png");
  ASSERT_NE(backdrop, nullptr);
  ASSERT_NE(picture, nullptr);
  // The offsets are measured from the backdrop's top edge, so the check holds wherever the
  // backdrop is placed.
  const float top = backdrop->getBoundingBox().getMaxY();
  EXPECT_FLOAT_EQ(picture->getBoundingBox().getMaxY(), top - 54);
  EXPECT_FLOAT_EQ(picture->getBoundingBox().getMidX(), backdrop->getBoundingBox().getMidX());
  // Half the content size is the button's own centre, turned into world space so it can be
  // compared with the backdrop's edge.
  EXPECT_FLOAT_EQ(items.front()->convertToWorldSpace({items.front()->getContentSize().width / 2,
                                                      items.front()->getContentSize().height / 2}).y,
                  top - 410);
  game.app->tap({100, 100});
  game.app->advance(2.0);
  EXPECT_FALSE(onStartScreen()) << "a touch beside the button does nothing";
  game.app->tap(items.front()->convertToWorldSpace({items.front()->getContentSize().width / 2,
                                                    items.front()->getContentSize().height / 2}));
  game.app->advance(1.6);
  EXPECT_TRUE(onStartScreen());
}

TEST_F(LevelPass, StoredProgressPastTheLastSceneEntersScene7sLastLevel) {
  auto& store = engine::KeyValueStore::get();
  // 8-1 is what the pass of 7-5 leaves in the store, so this is a game opened again after its end.
  store.setInt("curScene", 8);
  store.setInt("curLevel", 1);
  resetGameRegistry();
  EXPECT_EQ(registry().gameMainControlScene, 7);
  EXPECT_EQ(registry().gameMainControlLevel, 5);
  EXPECT_EQ(store.getInt("curScene", 0), 8) << "the stored keys are left as they are";
  // The special scenes are numbered above 7 as well but are real levels, so they must come through
  // unchanged.
  EXPECT_EQ(playableLevel(500, 2).scene, 500);
  EXPECT_EQ(playableLevel(1000, 3).level, 3);
}

// ---- the hand-over to the next level ----

class HandOver : public LevelPass {
 protected:
  // Enters the level, waits for its start and ends its walk at the route's end point.
  void passStartedLevel(int scene, int level) {
    ASSERT_TRUE(game.enterPlay(scene, level));
    // The level start has to be over before the walker is moved, or it would still be arranging
    // the field and the walker.
    ASSERT_TRUE(game.app->runUntil([] { return registry().gameMaster->gameType == EnumGameRunType::Game_THROUGHBLOCK; }, 20));
    walker = registry().gamePlayer;
    walker->setPosition({1227, 175});
    registry().gameMaster->pauseAll();
    // With the route empty, the single frame below is enough to reach the pass, and the walker
    // stays at the end point set above.
    registry().gameMaster->AllGameRoadTabel.clear();
    // Judged already, as after the pass light.
    registry().gameScene->isPerFectJudge = true;
    walker->updateState();
    game.app->step(1);
    ASSERT_FALSE(walker->isWalking()) << "the pass ran";
  }
  static bool hasCell(int col, int row) {
    // Looking the column up with `find` adds nothing to the grid, which matters because the tests
    // also check that it is empty.
    const auto& grid = registry().RoadGridTable;
    auto column = grid.find(col);
    return column != grid.end() && column->second.count(row) > 0;
  }
  static GameMaster& master() { return *registry().gameMaster; }
  engine::Ptr<GamePlayer> walker;
};

TEST_F(HandOver, TheWalkerWalksBackInTwoSecondsThePassedLevelIsClearedAndTheNextIsBuiltAndStarted) {
  passStartedLevel(1, 2);
  EXPECT_EQ(master().gameType, EnumGameRunType::Game_ISCHANGELEVEL) << "the fast scroll";
  EXPECT_NE(registry().gameControllerScheduleID, 0u);
  EXPECT_TRUE(hasCell(8, 4)) << "1-2's slope";
  // The walk back covers 1120 px in 2 s, which is 120 frames, so one frame before its end the
  // walker is still right of the start and the old field still stands.
  game.app->step(119);
  EXPECT_GT(walker->getPositionX(), 107);
  EXPECT_EQ(walker->runActionType, GamePlayerMoveTypeEnum::GamePlayer_Walk) << "it runs on the spot";
  EXPECT_TRUE(hasCell(8, 4)) << "cleared only at the end of the walk back";
  game.app->step(1);
  EXPECT_EQ(walker->getPosition(), kStart);
  // The clearing comes at frame 120 and the next field is built at frame 125. In the opposite
  // order the clearing would wipe out the new level.
  EXPECT_TRUE(registry().RoadGridTable.empty());
  EXPECT_TRUE(registry().RoadBlockTable.empty());
  game.app->step(4);
  EXPECT_EQ(master().gameType, EnumGameRunType::Game_ISCHANGELEVEL);
  game.app->step(1);
  EXPECT_EQ(master().gameType, EnumGameRunType::Game_RUNING) << "125 fast frames cross one screen";
  // Cell (4,4) stands for level 1-3 as (8,4) does for 1-2, so the two fields can be told apart by
  // one cell.
  EXPECT_TRUE(hasCell(4, 4)) << "1-3's field is built";
  // After the build it takes 445 more frames until the level can be played; the two steps pin the
  // change to the last of them.
  game.app->step(444);
  EXPECT_EQ(master().gameType, EnumGameRunType::Game_RUNING);
  game.app->step(1);
  EXPECT_EQ(master().gameType, EnumGameRunType::Game_THROUGHBLOCK);
  EXPECT_TRUE(master().m_isTouchEnable);
  EXPECT_EQ(registry().gameMainControlLevel, 3);
  EXPECT_EQ(walker->runActionType, GamePlayerMoveTypeEnum::GamePlayer_Idle);
  EXPECT_EQ(walker->getPosition(), kStart);
  EXPECT_TRUE(hasCell(4, 4));
}

TEST_F(HandOver, AtAHundredAndTwentyFramesASecondTheClearingStillComesBeforeTheBuild) {
  passStartedLevel(1, 2);
  // The scroll counts frames but the walk back counts time. At this rate 125 frames last about
  // 1.04 s, while the walk back needs 240 frames, so the build now comes first.
  engine::Director::get().setFrameNs(1'000'000'000 / 120);
  game.app->step(125);
  ASSERT_TRUE(hasCell(4, 4)) << "built after 125 fast frames, well before the walk back ends";
  // This brings the total to 245 frames, just past the end of the walk back, where a clearing tied
  // to that end would remove the new field.
  game.app->step(120);
  EXPECT_EQ(walker->getPosition(), kStart);
  EXPECT_TRUE(hasCell(4, 4)) << "the end of the walk back clears nothing more";
  ASSERT_TRUE(game.app->runUntil([] { return registry().gameMaster->gameType == EnumGameRunType::Game_THROUGHBLOCK; }, 10));
  EXPECT_TRUE(hasCell(4, 4));
  EXPECT_EQ(registry().gameMainControlLevel, 3);
}

TEST_F(HandOver, AScenesLastLevelRunsOnIntoTheNextScenesFirstLevel) {
  passStartedLevel(1, 5);
  // The store already names scene 2 right after the pass, long before its field is built.
  EXPECT_EQ(engine::KeyValueStore::get().getInt("curScene", 0), 2);
  // The scene change keeps the play state until its loading pictures have been shown.
  ASSERT_TRUE(game.app->runUntil([] { return registry().gameMaster->gameType == EnumGameRunType::Game_ISCHANGELEVEL; }, 60));
  // The play state is waited for a second time because it also held before the scene change; the
  // fast scroll in between shows that this one belongs to the new level.
  ASSERT_TRUE(game.app->runUntil([] { return registry().gameMaster->gameType == EnumGameRunType::Game_THROUGHBLOCK; }, 60));
  EXPECT_EQ(registry().gameMainControlScene, 2);
  EXPECT_EQ(registry().gameMainControlLevel, 1);
  EXPECT_FALSE(registry().RoadGridTable.empty());
  EXPECT_EQ(walker->getPosition(), kStart);
}

}  // namespace
