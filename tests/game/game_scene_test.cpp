// The play scene as the entry into play builds it: its children with their z orders and
// tags, the registry made anew, the deferred first start, the scroll timer's one id,
// the exit stopping both timers, the bag and undo button, the clue counters, the clearing
// of a level, the camera zoom, and the strips that scroll the first level in and start it.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <engine/director/Director.h>
#include <engine/headless/HeadlessApp.h>
#include <engine/host/HostLog.h>
#include <engine/res/Texture.h>
#include <engine/res/TextureCache.h>
#include <engine/scene/Layer.h>
#include <engine/scene/ParticleSystem.h>
#include <engine/scene/Scene.h>
#include <engine/scene/Sprite.h>
#include <engine/store/KeyValueStore.h>

#include "support/BootedGame.h"
#include "GameCompent/GamePlayer.h"
#include "GameData/SceneLevelData.h"
#include "GameUtils/GameEnum.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/GameMaster.h"
#include "GameUtils/LayerManager.h"
#include "Layers/BlockBagLayer.h"
#include "Layers/GameBGLayer.h"
#include "Layers/GameMainTouch.h"
#include "Layers/GameOptionLayer.h"
#include "Layers/PlayerBlockLayer.h"
#include "Layers/TestLineLayer.h"
#include "Layers/TestRoadLineLayer.h"
#include "scenes/GameScene.h"

namespace {

// Runs the real play scene inside a game that is booted anew for each test. Most tests go in
// through enterPlay with a scene and a level and then read the registry and the scene's members; a
// few call openGameScene themselves to watch the frames between the entry and the first start.
// Touches go in through the app and time passes through step, advance or runUntil, so a test
// decides how many frames lie between a cause and its check. The registry and the key-value store
// are the shared state: a stored value such as curScene has to be written before the call that
// reads it.
class PlayScene : public ::testing::Test {
 protected:
  // The fatal assert makes gtest skip the test body when the boot fails, so no body runs against a
  // half-started game.
  void SetUp() override { ASSERT_TRUE(game.boot()); }
  // Looks the scene up at each call and does not check for null, so it needs an earlier entry into
  // play. A reference kept across a second entry still means the earlier scene.
  GameScene& scene() { return *registry().gameScene; }
  // Gives the game one frame between press and release and one after it, so the release meets a
  // press already handled and its effects can be checked on return.
  void tap(engine::Vec2 at) {
    game.app->touchDown(at);
    game.app->step(1);
    game.app->touchUp(at);
    game.app->step(1);
  }
  BootedGame game;
};

}  // namespace

TEST_F(PlayScene, TheEntryBuildsEveryChildAtItsZOrderAndTag) {
  ASSERT_TRUE(game.enterPlay(1, 1));
  GameRegistry& reg = registry();
  GameScene& s = scene();
  EXPECT_EQ(game.running(), &s);
  EXPECT_EQ(s.getName(), "play");
  // A null pointer ends the test here, before the lines below dereference the player, the field
  // and the layers.
  ASSERT_TRUE(reg.gameMaster && reg.testLineLayer && reg.testRoadLineLayer && reg.blockbaglayer && reg.gamePlayer &&
              reg.oplayer && reg.playerBlock);

  struct Child {
    const engine::Node* node;
    int z;
    int tag;
  };
  // The direct children of the scene only. The player is checked apart, since its parent is
  // AllLayerControl and its z order of 10 counts among that node's children.
  const Child children[] = {
      {s.AllLayerControl.get(), 0, engine::kNoTag},
      {reg.testLineLayer.get(), 11, 50},
      {reg.testRoadLineLayer.get(), 13, 51},
      {reg.oplayer.get(), 101, engine::kNoTag},
      {s.FindLayer.get(), 119, engine::kNoTag},
      {s.xishou.get(), 119, engine::kNoTag},
      {reg.blockbaglayer.get(), 120, engine::kNoTag},
      {s.bagButtonLayer.get(), 121, engine::kNoTag},
      {s.weatherLayer.get(), 10000, engine::kNoTag},
      {reg.gameMMMMTouch.get(), 500000, engine::kNoTag},
  };
  for (const Child& c : children) {
    ASSERT_NE(c.node, nullptr);
    EXPECT_EQ(c.node->getParent(), &s);
    EXPECT_EQ(c.node->getLocalZOrder(), c.z);
    EXPECT_EQ(c.node->getTag(), c.tag);
  }
  EXPECT_EQ(reg.gamePlayer->getParent(), s.AllLayerControl.get());
  EXPECT_EQ(reg.gamePlayer->getLocalZOrder(), 10);
  EXPECT_FALSE(reg.testLineLayer->isVisible());
  EXPECT_FALSE(reg.testRoadLineLayer->isVisible());
  EXPECT_FALSE(s.buttonbag->isVisible());
  EXPECT_FALSE(s._FindSprite->isVisible());
  EXPECT_FALSE(s.xishou->isVisible());
  // The wind of scene 1, in front of nothing but the far strips.
  ASSERT_NE(s._fengsprite, nullptr);
  EXPECT_EQ(s._fengsprite->getParent(), s.AllLayerControl.get());
  EXPECT_EQ(s._fengsprite->getLocalZOrder(), 0);
  // Exactly one action: a wind started twice would show 2 here, one standing still 0.
  EXPECT_EQ(s._fengsprite->getNumberOfRunningActions(), 1u);
  // The bag button stands 15 px from the right and bottom edges.
  const engine::Rect box = s.buttonbag->getBoundingBox();
  // The expected right edge is 1319. The bounding box is compared, not the position, so the check
  // holds for any anchor point.
  EXPECT_FLOAT_EQ(box.getMaxX(), 1334 - 15);
  EXPECT_FLOAT_EQ(box.getMinY(), 15);
  // The level's field is built and registered in the grid.
  EXPECT_FALSE(reg.RoadGridTable.empty());
  EXPECT_EQ(reg.playerBlock->getTag(), LayerTagEnum::PlayerBlockLayerTag);
}

// The four entries run in one booted game, so each row also shows that the weather, walker order
// and button of the row before are not carried over.
TEST_F(PlayScene, TheBuildFollowsTheSceneItWasMadeFor) {
  struct Case {
    int scene;
    int walkerZ;
    bool rain, snow, wind;
    const char* button;
  };
  const Case cases[] = {
      {4, 10, true, false, false, "button_bag_normal.png"},
      {500, 10, false, true, false, "button_bag_normal.png"},
      {1000, 101, false, false, false, "button_return_normal.png"},
      {2, 10, false, false, false, "button_bag_normal.png"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(game.enterPlay(c.scene, 1)) << c.scene;
    GameScene& s = scene();
    EXPECT_EQ(registry().gamePlayer->getLocalZOrder(), c.walkerZ) << c.scene;
    // Rain and snow have a node in each of these scenes and differ only in visibility, while the
    // wind sprite is null where it does not blow; hence the pointer test for the wind.
    EXPECT_EQ(s._emitter->isVisible(), c.rain) << c.scene;
    EXPECT_EQ(s.snow->isVisible(), c.snow) << c.scene;
    EXPECT_EQ(s._fengsprite != nullptr, c.wind) << c.scene;
    // A throwaway sprite loads the expected picture. Names are compared, so the check does not
    // need both sprites to share one texture object.
    EXPECT_EQ(s.buttonbag->getTexture()->name(), engine::Sprite::create(c.button)->getTexture()->name()) << c.scene;
  }
}

TEST_F(PlayScene, EnteringAgainMakesTheRegistryAnewButKeepsTheStoresReads) {
  ASSERT_TRUE(game.enterPlay(1, 2));
  // These copies are still used after the second entry: the comparisons need the old objects, and
  // firstScene is asked whether it still runs.
  auto firstScene = registry().gameScene;
  auto firstMaster = registry().gameMaster;
  auto firstPlayer = registry().gamePlayer;
  // A leftover undo snapshot, which a registry that was merely reused would still hold after the
  // second entry.
  registry().RoadAllGridTable.emplace_back();
  // Written to the store only. The 7 read from the registry below shows that the new one loads the
  // saved number instead of starting from a default.
  engine::KeyValueStore::get().setInt("jinglingNum", 7);

  ASSERT_TRUE(game.enterPlay(4, 2));
  GameRegistry& reg = registry();
  EXPECT_NE(reg.gameScene, firstScene);
  EXPECT_NE(reg.gameMaster, firstMaster);
  EXPECT_NE(reg.gamePlayer, firstPlayer);
  EXPECT_TRUE(reg.RoadAllGridTable.empty());
  EXPECT_EQ(reg.gameMainControlScene, 4);
  EXPECT_EQ(reg.gameMainControlLevel, 2);
  EXPECT_EQ(reg.jinglingNum, 7);
  // The first play scene left: its scroll no longer runs and its objects act on nothing.
  EXPECT_FALSE(firstScene->isRunning());
  EXPECT_NE(reg.gameControllerScheduleID, 0u);
}

// The HUD serves as the sign of the first start: oplayer is null right after openGameScene and is
// set once the delayed start has run.
TEST_F(PlayScene, TheFirstStartComesFiveHundredthsAfterTheFadeBegins) {
  engine::KeyValueStore::get().setInt("curScene", 1);
  openGameScene();
  // Read before any frame is stepped, so the difference measured below holds the delay alone.
  const double began = engine::Director::get().time();
  GameRegistry& reg = registry();
  ASSERT_NE(reg.gameScene, nullptr);
  EXPECT_EQ(reg.oplayer, nullptr);
  double startedAt = -1;
  // The -1 stands for not started yet. Twenty frames are about 0.33 s, well beyond the delay, so a
  // start that never comes fails the assert below instead of looping forever.
  for (int i = 0; i < 20 && startedAt < 0; ++i) {
    game.app->step(1);
    if (reg.oplayer) startedAt = engine::Director::get().time();
  }
  ASSERT_GE(startedAt, 0);
  EXPECT_TRUE(engine::Director::get().isInTransition());
  // The lower bound forgives rounding only. The upper one is about 0.092 s, which leaves two and a
  // half frames, because the start can only fall on a frame.
  EXPECT_GE(startedAt - began, 0.05 - 1e-6);
  EXPECT_LT(startedAt - began, 0.05 + 2.5 / 60);
  EXPECT_NE(reg.gameControllerScheduleID, 0u);
  EXPECT_EQ(reg.gamePlayer->runActionType, GamePlayerMoveTypeEnum::GamePlayer_Walk);
  EXPECT_EQ(reg.oplayer->getParent(), reg.gameScene.get());
  EXPECT_EQ(reg.oplayer->getLocalZOrder(), 101);
}

TEST_F(PlayScene, TheScrollTimerIsNeverStartedTwice) {
  ASSERT_TRUE(game.enterPlay(1, 1));
  GameRegistry& reg = registry();
  const engine::TimerId id = reg.gameControllerScheduleID;
  ASSERT_NE(id, 0u);
  // A second timer here would overwrite the only stored id, and the first would scroll on with
  // nothing left to stop it by.
  scene().openAllSchedule();
  EXPECT_EQ(reg.gameControllerScheduleID, id);
  scene().pauseAll();
  EXPECT_EQ(reg.gameControllerScheduleID, 0u);
  EXPECT_FALSE(engine::Director::get().scheduler().isScheduled(id));
  // Pausing with the id already 0 must change nothing, since callers may pause a scene that stands
  // still.
  scene().pauseAll();
  EXPECT_EQ(reg.gameControllerScheduleID, 0u);
  scene().openAllSchedule();
  EXPECT_NE(reg.gameControllerScheduleID, 0u);
  // The restart schedules a new timer, so the id of the stopped one must not be taken for it.
  EXPECT_NE(reg.gameControllerScheduleID, id);
}

TEST_F(PlayScene, LeavingTheSceneStopsBothTimersAndEmptiesTheTextureCache) {
  ASSERT_TRUE(game.enterPlay(1, 1));
  GameRegistry& reg = registry();
  // Leaves the master's timer running beside the scroll. The asserts below confirm both, as the
  // zeros after the exit would prove nothing otherwise.
  scene().StopAndStartGame();
  // Copied because the exit sets the registry's fields to 0. Asking the scheduler about the old
  // ids catches a field that was cleared while its timer still ran.
  const engine::TimerId tick = reg.gameMasterScheduleID, scroll = reg.gameControllerScheduleID;
  ASSERT_NE(tick, 0u);
  ASSERT_NE(scroll, 0u);
  // Puts at least one texture in the cache, so the size of 0 at the end is the work of the exit.
  engine::TextureCache::get().addImage("button_bag_normal.png");

  engine::Director::get().replaceScene(engine::Scene::create());
  game.app->step(2);
  EXPECT_EQ(reg.gameMasterScheduleID, 0u);
  EXPECT_EQ(reg.gameControllerScheduleID, 0u);
  EXPECT_FALSE(engine::Director::get().scheduler().isScheduled(tick));
  EXPECT_FALSE(engine::Director::get().scheduler().isScheduled(scroll));
  EXPECT_EQ(engine::TextureCache::get().size(), 0u);
}

TEST_F(PlayScene, TheBagButtonTakesNoTouchWhileHiddenOrWhileTheRoadIsThrough) {
  ASSERT_TRUE(game.enterPlay(1000, 1));
  // Set after the note pillars of level 1 have filled it at their build.
  engine::KeyValueStore::get().setInt("energyNum", 3);
  GameScene& s = scene();
  GameRegistry& reg = registry();
  // Gives the HUD a recorded power that a refund could draw on; energyNum has to read 3 after each
  // tap all the same.
  reg.oplayer->pushTheLastPower(2);
  const engine::Vec2 button = s.buttonbag->getPosition();

  // Hidden, as before every level start: nothing happens, the refund included.
  tap(button);
  EXPECT_TRUE(reg.gameMaster->m_isTouchEnable);
  EXPECT_EQ(engine::KeyValueStore::get().getInt("energyNum"), 3);

  s.buttonbag->setVisible(true);
  reg.gameMaster->AllGameRoadPass = true;
  // The button is visible by now, so this refusal cannot come from its being hidden.
  EXPECT_FALSE(s.bagButtonBegan(button));

  reg.gameMaster->AllGameRoadPass = false;
  // Both flags get the opposite of what the undo should leave: touch goes from true to false and
  // animating from false to true.
  reg.gameMaster->m_isTouchEnable = true;
  reg.gameMaster->m_isAnimationing = false;
  // One confirmed drop's snapshot, which the undo takes back; the drop put no bought
  // block on the field, so no price comes back.
  reg.RoadAllGridTable.emplace_back();
  // The other two snapshot tables get an entry as well, so the undo has one to take from each and
  // must leave all three empty.
  reg.RoadOtherAllBlockTable.emplace_back();
  reg.RoadSpecialAllBlockTable.emplace_back();
  tap(button);
  EXPECT_TRUE(reg.RoadAllGridTable.empty());
  EXPECT_TRUE(reg.RoadOtherAllBlockTable.empty());
  EXPECT_TRUE(reg.RoadSpecialAllBlockTable.empty());
  // The undo button of scene 1000, levels 1 and 2: the rules wait for the rebuilt field.
  EXPECT_FALSE(reg.gameMaster->m_isTouchEnable);
  EXPECT_TRUE(reg.gameMaster->m_isAnimationing);
  EXPECT_EQ(engine::KeyValueStore::get().getInt("energyNum"), 3);
  EXPECT_EQ(reg.oplayer->_PowerTable.getSize(), 1);
  EXPECT_EQ(s.buttonbag->getTexture(), engine::Sprite::create("button_return_normal.png")->getTexture());

  // Without a HUD the undo still runs.
  reg.oplayer.reset();
  // Only the grid table gets an entry this time. The other two were emptied by the first undo, and
  // the tap has to cope with that as well as with the null HUD.
  reg.RoadAllGridTable.emplace_back();
  tap(button);
  EXPECT_TRUE(reg.RoadAllGridTable.empty());
  EXPECT_EQ(engine::KeyValueStore::get().getInt("energyNum"), 3);
}

TEST_F(PlayScene, TheUndoButtonOfLevelThreeLeavesTheTouchFlags) {
  ASSERT_TRUE(game.enterPlay(1000, 3));
  GameScene& s = scene();
  GameRegistry& reg = registry();
  s.buttonbag->setVisible(true);
  // The values that the undo of levels 1 and 2 would turn round. Here they have to stay true and
  // false, where level 1 above ends with false and true.
  reg.gameMaster->m_isTouchEnable = true;
  reg.gameMaster->m_isAnimationing = false;
  tap(s.buttonbag->getPosition());
  EXPECT_TRUE(reg.gameMaster->m_isTouchEnable);
  EXPECT_FALSE(reg.gameMaster->m_isAnimationing);
}

TEST_F(PlayScene, APressReleasedOutsideTheButtonOnlyBringsBackItsPicture) {
  ASSERT_TRUE(game.enterPlay(1, 3));
  GameScene& s = scene();
  GameRegistry& reg = registry();
  s.buttonbag->setVisible(true);
  // Puts the level in play, so the place of the release is what keeps the bag open in the first
  // part, not the state of the game.
  reg.gameMaster->gameType = EnumGameRunType::Game_THROUGHBLOCK;
  // Set directly, without running the bag's own opening. An open bag makes a wrongly accepted
  // release visible as a change to false.
  reg.blockbaglayer->_isOpen = true;
  const engine::Vec2 button = s.buttonbag->getPosition();
  const auto selected = engine::Sprite::create("button_bag_select.png")->getTexture();
  const auto normal = engine::Sprite::create("button_bag_normal.png")->getTexture();

  game.app->touchDown(button);
  game.app->step(1);
  EXPECT_EQ(s.buttonbag->getTexture(), selected);
  // The picture has to change back as soon as the finger leaves the button, not only at the
  // release, so it is checked between the two.
  game.app->touchMove({600, 300});
  game.app->step(1);
  EXPECT_EQ(s.buttonbag->getTexture(), normal);
  game.app->touchUp({600, 300});
  game.app->step(1);
  EXPECT_TRUE(reg.blockbaglayer->_isOpen);
  EXPECT_EQ(s.buttonbag->getTexture(), normal);

  // Over the button while the level is not being played: nothing either.
  reg.gameMaster->gameType = EnumGameRunType::Game_RUNING;
  tap(button);
  EXPECT_TRUE(reg.blockbaglayer->_isOpen);

  // In play, a release over it closes the open bag, and the next one opens it.
  reg.gameMaster->gameType = EnumGameRunType::Game_THROUGHBLOCK;
  tap(button);
  EXPECT_FALSE(reg.blockbaglayer->_isOpen);
  // Half a second between the taps gives whatever the closing set going time to run before the bag
  // is asked to open.
  game.app->advance(0.5);
  tap(button);
  EXPECT_TRUE(reg.blockbaglayer->_isOpen);
}

TEST_F(PlayScene, CluesCompleteOnceEveryBlockSharingThemIsFound) {
  ASSERT_TRUE(game.enterPlay(1, 2));
  GameScene& s = scene();
  // Sets up the counters that JudgeTheClues works on, one for each of the three clues of 1-2, and
  // empties the list of completed ones.
  s.refreshTheCluesTableNumIndex();
  ASSERT_EQ(s._CluesIndexTable.size(), 3u);

  // Touch1_2_1 and Touch1_2_2 share clue 1 (two blocks); Touch1_2_3 alone makes clue 2.
  s.JudgeTheClues("Touch1_2_1");
  EXPECT_TRUE(s.curCluesSpriteTableIndex.empty());
  // A counter starts at 0 and stands at 0 again once its clue is complete: clue 1 reads 1 after
  // the first of its two blocks and 0 after the second. A zero therefore does not tell a finished
  // clue from an untouched one; only the list does.
  EXPECT_EQ(s._CluesIndexTable[1], 1);
  s.JudgeTheClues("Touch1_2_2");
  ASSERT_EQ(s.curCluesSpriteTableIndex.getSize(), 1);
  EXPECT_EQ(s.curCluesSpriteTableIndex[0], 1);
  EXPECT_EQ(s._CluesIndexTable[1], 0);
  s.JudgeTheClues("Touch1_2_3");
  // Completed clues are appended in the order they are finished, so clue 2 follows clue 1 at index
  // 1.
  ASSERT_EQ(s.curCluesSpriteTableIndex.getSize(), 2);
  EXPECT_EQ(s.curCluesSpriteTableIndex[1], 2);
  // A name without a record counts nothing.
  s.JudgeTheClues("Touch1_2_99");
  s.JudgeTheClues("");
  EXPECT_EQ(s.curCluesSpriteTableIndex.getSize(), 2);
  // A clue index the level has no counter for counts towards nothing.
  s._CluesIndexTable.erase(2);
  // Clue 2 is already in the list, so a wrong count would add it again. The check for 0 entries
  // also rules out a lookup with operator[], which would insert the missing counter.
  s.JudgeTheClues("Touch1_2_3");
  EXPECT_EQ(s.curCluesSpriteTableIndex.getSize(), 2);
  EXPECT_EQ(s._CluesIndexTable.count(2), 0u);

  // The next level start renews both.
  s.refreshTheCluesTableNumIndex();
  EXPECT_TRUE(s.curCluesSpriteTableIndex.empty());
  EXPECT_EQ(s._CluesIndexTable[1], 0);
}

TEST_F(PlayScene, EachLevelGetsItsCountOfClueCounters) {
  struct Case {
    int scene, level;
    size_t counters;
  };
  const Case cases[] = {{7, 3, 10}, {3, 2, 1}, {4, 4, 1}, {6, 1, 1}, {7, 1, 1}, {7, 5, 1},
                        {1, 1, 3},  {2, 1, 6}, {500, 1, 0}, {1000, 2, 0}};
  ASSERT_TRUE(game.enterPlay(1, 1));
  GameScene& s = scene();
  for (const Case& c : cases) {
    // A stray entry before each refresh, so the empty list below shows that the refresh cleared
    // it, even in scenes without counters.
    s.curCluesSpriteTableIndex.pushlast(9);
    // Only the store changes, the play scene stays that of 1-1. The counts differ all the same, so
    // the refresh goes by the stored scene and level, not by those it was entered with.
    engine::KeyValueStore::get().setInt("curScene", c.scene);
    engine::KeyValueStore::get().setInt("curLevel", c.level);
    s.refreshTheCluesTableNumIndex();
    EXPECT_EQ(s._CluesIndexTable.size(), c.counters) << c.scene << "-" << c.level;
    // Every scene gets an empty list of completed clues for the clue pop-up to read.
    EXPECT_TRUE(s.curCluesSpriteTableIndex.empty()) << c.scene << "-" << c.level;
  }
  // Scene numbers without clue counts are answered with 0.
  EXPECT_EQ(getLevelCluesCount(0), 0);
  EXPECT_EQ(getLevelCluesCount(30), 0);
}

TEST_F(PlayScene, ClearingTwiceLeavesEmptyTablesAndNoGrid) {
  ASSERT_TRUE(game.enterPlay(1, 1));
  GameRegistry& reg = registry();
  ASSERT_FALSE(reg.RoadGridTable.empty());
  // One entry in each undo table, so the checks below can tell the two tables that are cleared
  // from the one that is kept.
  reg.RoadAllGridTable.emplace_back();
  reg.RoadOtherAllBlockTable.emplace_back();
  reg.RoadSpecialAllBlockTable.emplace_back();
  // The second round meets tables that are already empty, as when a level is cleared twice in a
  // row, and must neither fail nor touch the cemetery's entry.
  for (int i = 0; i < 2; ++i) {
    scene().clearGameData();
    EXPECT_TRUE(reg.RoadBlockTable.empty());
    EXPECT_TRUE(reg.RoadGridTable.empty());
    EXPECT_TRUE(reg.RoadAllGridTable.empty());
    EXPECT_TRUE(reg.RoadOtherAllBlockTable.empty());
    EXPECT_TRUE(reg.RoadOtherBlockTable.empty());
    EXPECT_TRUE(reg.gameMaster->removeChainTable.empty());
  }
  // The pass renews the cemetery's undo stack, not the clearing.
  EXPECT_EQ(reg.RoadSpecialAllBlockTable.size(), 1u);
}

TEST_F(PlayScene, TheCameraZoomsTowardsThePointAndComesBack) {
  ASSERT_TRUE(game.enterPlay(1, 1));
  engine::Node& landscape = *scene().AllLayerControl;
  const engine::Vec2 start = landscape.getPosition();

  // The point (667, 375) is the one the zoom is centred on: the landscape grows to about 1.8 but
  // does not shift.
  CameraMove(667, 375);
  game.app->advance(0.75);
  EXPECT_NEAR(landscape.getScale(), 1.8f, 0.02f);
  EXPECT_NEAR(landscape.getPosition().x, start.x, 1e-3);
  EXPECT_NEAR(landscape.getPosition().y, start.y, 1e-3);
  game.app->advance(0.3);
  EXPECT_FLOAT_EQ(landscape.getScale(), 1.0f);

  CameraMove(100, 100);
  game.app->advance(0.75);
  // The shift is the centre less the point: 667 - 100 = 567 and 375 - 100 = 275. The tolerance of
  // 15 is there because 0.75 s need not fall exactly on the furthest point of the move.
  EXPECT_NEAR(landscape.getPosition().x, start.x + 567, 15);
  EXPECT_NEAR(landscape.getPosition().y, start.y + 275, 15);
  game.app->advance(0.3);
  EXPECT_FLOAT_EQ(landscape.getScale(), 1.0f);
  // Scale and position must both return to where they began, or each further zoom would leave the
  // landscape a little more out of place.
  EXPECT_NEAR(landscape.getPosition().x, start.x, 1e-3);
  EXPECT_NEAR(landscape.getPosition().y, start.y, 1e-3);
}

TEST_F(PlayScene, TheHostsVideoEndLeadsThroughTheLoadingScreenIntoPlay) {
  engine::KeyValueStore::get().setInt("curScene", 2);
  engine::KeyValueStore::get().setInt("curLevel", 1);
  ASSERT_TRUE(engine::host::hasGlobal("openTheLogoEndLayer"));
  ASSERT_TRUE(engine::host::callGlobal("openTheLogoEndLayer"));
  // The loading screen comes first and the play scene does not exist yet, which the null check
  // below confirms.
  ASSERT_NE(game.running()->getChildByName("loading"), nullptr);
  EXPECT_EQ(registry().gameScene, nullptr);
  ASSERT_TRUE(game.app->runUntil([&] { return registry().gameScene != nullptr; }, 5));
  EXPECT_EQ(registry().gameMainControlScene, 2);
  // While the transition lasts, the director's running scene need not be the play scene, so the
  // comparison waits for its end.
  ASSERT_TRUE(game.app->runUntil([&] { return !engine::Director::get().isInTransition(); }, 5));
  EXPECT_EQ(game.running(), registry().gameScene.get());
}

TEST_F(PlayScene, ItsStripsScrollLevelOneOneInAndStartItFourHundredFortyFiveFramesLater) {
  auto& store = engine::KeyValueStore::get();
  store.setInt("curScene", 1);
  store.setInt("curLevel", 1);
  // Opened directly, not through enterPlay, so the frames before the level start are still there
  // to be counted.
  openGameScene();
  GameRegistry& reg = registry();
  GameScene& s = scene();

  // One strip per record of the scene's strip table, in its order, at its z order.
  const std::vector<SceneLevelInfo>& records = *returnSceneLevel(1);
  ASSERT_EQ(s.bgTabel.getSize(), static_cast<int>(records.size()));
  engine::Ptr<GameBGLayer> walking;
  for (size_t i = 0; i < records.size(); ++i) {
    // The table's first index is asked for, not assumed, so record i is matched with strip first()
    // + i.
    const auto& strip = s.bgTabel[s.bgTabel.first() + static_cast<int>(i)];
    EXPECT_EQ(strip->sceneName, records[i].scene);
    EXPECT_EQ(strip->getParent(), s.AllLayerControl.get());
    EXPECT_EQ(strip->getLocalZOrder(), records[i].ZOrder);
    if (strip->isWalkingStrip()) walking = strip;
  }
  ASSERT_TRUE(walking);
  // The walking strip built the field on the segment that carries the level.
  ASSERT_TRUE(reg.playerBlock);
  // first() + 1 is the second segment of the walking strip.
  EXPECT_EQ(reg.playerBlock->getParent(), walking->gameBGTabel[walking->gameBGTabel.first() + 1].get());
  EXPECT_FALSE(s.buttonbag->isVisible());

  // Waits out the delayed first start, so the count below begins with the scroll timer and leaves
  // the delay out.
  for (int i = 0; i < 20 && reg.gameControllerScheduleID == 0; ++i) game.app->step(1);
  ASSERT_NE(reg.gameControllerScheduleID, 0u);
  EXPECT_EQ(reg.gamePlayer->runActionType, GamePlayerMoveTypeEnum::GamePlayer_Walk);
  int frames = 0;
  // The cap of 1000 turns a level that never starts into a failed count instead of an endless
  // loop.
  while (reg.gameMaster->gameType != EnumGameRunType::Game_THROUGHBLOCK && frames < 1000) {
    game.app->step(1);
    ++frames;
  }
  // The exact number ties scroll speed and distance together: a change to either one moves the
  // level start and fails here.
  EXPECT_EQ(frames, 445);

  // The level start: touch on, the scroll stopped, the walker idle, the bag button up.
  EXPECT_TRUE(reg.gameMaster->m_isTouchEnable);
  EXPECT_EQ(reg.gameControllerScheduleID, 0u);
  EXPECT_EQ(reg.gamePlayer->runActionType, GamePlayerMoveTypeEnum::GamePlayer_Idle);
  EXPECT_TRUE(s.buttonbag->isVisible());
  std::vector<std::string> touchables;
  // Names are gathered in table order, so the comparison checks the order of the touchable blocks
  // as well as which ones they are.
  for (const auto& node : s.TouchSpriteTable) touchables.push_back(node->getName());
  EXPECT_EQ(touchables, (std::vector<std::string>{"Touch1_1_1", "Touch1_1_2", "Touch1_1_3"}));
  EXPECT_EQ(s.CluesNumTable.getSize(), 3);
  EXPECT_EQ(s._CluesIndexTable.size(), 3u);
  EXPECT_EQ(s.FindTime, 0);

  // Nothing scrolls on: the field stays where the start left it.
  const double x = walking->firstSegmentX();
  // Sixty more frames at the old pace would move the strip visibly, so an unchanged position shows
  // that the scroll has really stopped.
  game.app->step(60);
  EXPECT_DOUBLE_EQ(walking->firstSegmentX(), x);
}

TEST_F(PlayScene, TheCemeteryNoteOfTheLevelStartHangsFromTheHudsSpiritIcon) {
  auto& store = engine::KeyValueStore::get();
  store.setInt("curScene", 1);
  store.setInt("curLevel", 1);
  store.setBool("isJoinCemetety", false);
  // Stored before the scene is opened, because the entry reads the saved number into the new
  // registry.
  store.setInt("jinglingNum", 20);
  openGameScene();
  GameRegistry& reg = registry();
  for (int i = 0; i < 20 && !reg.oplayer; ++i) game.app->step(1);
  ASSERT_TRUE(reg.oplayer);
  // No row, no spirit icon before the level starts.
  EXPECT_EQ(scene().spiritIconCorner(), std::nullopt);

  for (int i = 0; i < 1000 && reg.gameMaster->gameType != EnumGameRunType::Game_THROUGHBLOCK; ++i) game.app->step(1);
  ASSERT_EQ(reg.gameMaster->gameType, EnumGameRunType::Game_THROUGHBLOCK);
  ASSERT_TRUE(reg.oplayer->jinglingsprite);
  const engine::Rect box = reg.oplayer->jinglingsprite->getBoundingBox();
  // The corner is the lower right one of the icon's box, its largest x with its smallest y.
  ASSERT_EQ(scene().spiritIconCorner(), engine::Vec2(box.getMaxX(), box.getMinY()));
  engine::Ptr<engine::Node> note;
  // The note is recognised by its z order alone. That number does not fit in 32 bits, so the
  // comparison relies on getLocalZOrder returning a wider type.
  for (const auto& child : scene().getChildren())
    if (child->getLocalZOrder() == 999999999999) note = child;
  ASSERT_TRUE(note);
  EXPECT_EQ(note->getPosition(), engine::Vec2(box.getMaxX(), box.getMinY()));
}
