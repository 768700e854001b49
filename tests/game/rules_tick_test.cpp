// The rules tick driven by the headless clock: the wait for moving blocks, the rules
// steps (crushes with the re-landing after them, one creature, the devices), touch
// coming back, the road test, the idle hint and the level start and clearance.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <engine/action/Interval.h>
#include <engine/director/Director.h>
#include <engine/scene/Sprite.h>
#include <engine/sched/Scheduler.h>
#include <engine/store/KeyValueStore.h>

#include "GameBlock/LBlockGrid.h"
#include "GameBlock/LBlockNode.h"
#include "GameBlock/LCrabBlock.h"
#include "GameBlock/LOctopusBlock.h"
#include "GameCompent/GamePlayer.h"
#include "GameData/LevelCatalogue.h"
#include "GameData/TouchInfo.h"
#include "GameUtils/DirectorUtils.h"
#include "GameUtils/GameEnum.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/GameMaster.h"
#include "GameUtils/GamePulleyUtils.h"
#include "GameUtils/RoadGrid.h"
#include "Layers/BlockBagLayer.h"
#include "Layers/PlayerBlockLayer.h"
#include "Layers/SquashTeaching.h"
#include "scenes/GameScene.h"
#include "support/GameFixture.h"

namespace {

using namespace BlockTypeEnum;
using namespace BlockMassTypeEnum;

// Ground on rows 1 and 2 of every column but 10: no road.
const std::vector<std::string> kNoRoad = {"1a 1a 1a 1a 1a 1a 1a 1a 1a . 1a 1a 1a 1a 1a 1a",
                                          "1a 1a 1a 1a 1a 1a 1a 1a 1a . 1a 1a 1a 1a 1a 1a"};
// The same with column 10 on row 1 only: a block in (10, 2) completes the road.
const std::vector<std::string> kRoadGap = {"1a 1a 1a 1a 1a 1a 1a 1a 1a . 1a 1a 1a 1a 1a 1a",
                                           "1a 1a 1a 1a 1a 1a 1a 1a 1a 1a 1a 1a 1a 1a 1a 1a"};

class RulesTickTest : public GameFixture {
 protected:
  void setLevel(int scene, int level) {
    app().store().setInt("curScene", scene);
    app().store().setInt("curLevel", level);
  }

  bool inField(const engine::Ptr<LBlockNode>& b) const {
    return registry().RoadBlockTable.indexOf(b).has_value() && b->getParent() != nullptr;
  }

  // A block resting where it stands: written into the grid, listed, supported.
  engine::Ptr<LBlockNode> rest(int mass, int r, int c, const std::string& material = "stone",
                               int shape = Block_Square, int rotation = 0) {
    auto block = makeBlock(shape, material, mass);
    if (rotation) block->setBlockRotation(rotation);
    EXPECT_TRUE(landAt(block, r, c));
    master().setBlockSupportType(block);
    return block;
  }

  // A drop from the hand: confirmed where it stands, then falling; touch goes off and
  // the rules are told to wait.
  engine::Ptr<LBlockNode> drop(int mass, int r, int c, const std::string& material = "stone") {
    auto block = makeBlock(Block_Square, material, mass);
    placeAt(*block, r, c);
    registry().RoadBlockTable.pushlast(block);
    EXPECT_TRUE(block->checkTouchEndPosition());
    master().m_isTouchEnable = false;
    master().m_isAnimationing = true;
    return block;
  }

  // A change on the field: the tick resolves it from its next tick on.
  void changed() {
    master().m_isTouchEnable = false;
    master().m_isAnimationing = true;
    master().updateState();
  }

  // Frames until touch is back on (-1 when it is not within the limit).
  int framesUntilTouch(int limit = 600) {
    for (int i = 0; i <= limit; ++i) {
      if (master().m_isTouchEnable) return i;
      app().step(1);
    }
    return -1;
  }
};

// ---- the wait and the quiet step --------------------------------------------------------

TEST_F(RulesTickTest, AQuietDropKeepsTouchOffForTheFallAndTheFirstStepTurnsItOn) {
  setTerrain(kNoRoad);
  master().updateState();
  auto block = drop(Block_Stone_Mass, 5, 7);
  ASSERT_EQ(block->rc, (std::vector<GridRC>{{5, 3}}));
  // The fall lasts 30 frames; the tick runs every 6 and waits while the block moves.
  for (int frame = 1; frame < 30; ++frame) {
    app().step(1);
    ASSERT_FALSE(master().m_isTouchEnable) << "frame " << frame;
  }
  const int after = framesUntilTouch();
  ASSERT_GE(after, 0);
  EXPECT_LE(after, 8) << "the first tick after the fall turns touch on";
  EXPECT_EQ(block->getNumberOfRunningActions(), 0u);
  EXPECT_FALSE(master().AllGameRoadPass);
}

TEST_F(RulesTickTest, ADropInTheFrameOfATickIsWaitedForByThatTick) {
  setTerrain(kNoRoad);
  auto& sched = engine::Director::get().scheduler();
  // A timer registered before the rules tick, with its interval, fires in the same
  // frames just before it: the drop it makes starts its fall in the tick's frame.
  engine::Ptr<LBlockNode> block;
  engine::TimerId dropper = 0;
  dropper = sched.schedule(
      [&](engine::Seconds) {
        block = drop(Block_Stone_Mass, 5, 7);
        sched.unschedule(dropper);
      },
      0.1);
  master().updateState();
  ASSERT_TRUE(app().runUntil([&] { return block != nullptr; }, 1));
  EXPECT_FALSE(master().m_isTouchEnable) << "that tick saw the fall just started";
  EXPECT_GT(block->getNumberOfRunningActions(), 0u);
  const int frames = framesUntilTouch();
  EXPECT_GE(frames, 29);
  EXPECT_EQ(block->getNumberOfRunningActions(), 0u);
}

TEST_F(RulesTickTest, TheWaitCountsEveryMovingBlockNotOnlyTheDroppedOne) {
  setTerrain(kNoRoad);
  master().updateState();
  // A terrain cell moved by a device is in no list of placed blocks, but it moves.
  engine::Ptr<LBlockNode> ground = cell(3, 2)->GridSprite.front();
  ASSERT_TRUE(ground->moveGrid(1, true));
  master().m_isTouchEnable = false;
  master().m_isAnimationing = false;
  app().step(1);
  master().m_isAnimationing = true;
  const int frames = framesUntilTouch();
  EXPECT_GE(frames, 28) << "the step waited for the moving cell";
  EXPECT_EQ(ground->getNumberOfRunningActions(), 0u);
}

TEST_F(RulesTickTest, AStartedTickRunsOnceAndStopsOnce) {
  auto& sched = engine::Director::get().scheduler();
  EXPECT_EQ(registry().gameMasterScheduleID, 0u);
  master().pauseAll();  // stopped already: nothing
  master().updateState();
  const engine::TimerId id = registry().gameMasterScheduleID;
  ASSERT_NE(id, 0u);
  const engine::TimerId next = sched.peekNextId();
  master().updateState();
  EXPECT_EQ(registry().gameMasterScheduleID, id);
  EXPECT_EQ(sched.peekNextId(), next) << "no second timer";
  master().pauseAll();
  EXPECT_FALSE(sched.isScheduled(id));
  EXPECT_EQ(registry().gameMasterScheduleID, 0u);
  master().updateState();
  EXPECT_NE(registry().gameMasterScheduleID, 0u);
  // Leaving the play scene stops it.
  gameScene().onExit();
  EXPECT_EQ(registry().gameMasterScheduleID, 0u);
}

// ---- crushing -----------------------------------------------------------------------------

TEST_F(RulesTickTest, TheCrushTable) {
  struct Case {
    int upper, lower;
    bool crushed;
  };
  const Case cases[] = {
      {Block_Special_Mass, Block_Stone_Mass, true}, {Block_Stone_Mass, Block_Brushwood_Mass, true},
      {Block_Mogu_Mass, Block_Cloud_Mass, true},    {Block_Stone_Mass, Block_Board_Mass, false},
      {Block_Board_Mass, Block_Brushwood_Mass, false}, {Block_Stone_Mass, Block_Stone_Mass, false},
      {Block_Firefly_Mass, Block_Cloud_Mass, false}, {Block_Cloud_Mass, Block_Stone_Mass, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.upper) + " over " + std::to_string(k.lower));
    setTerrain(kNoRoad);
    auto lower = rest(k.lower, 5, 3, k.lower == Block_Cloud_Mass ? "cloud" : "wod");
    auto upper = rest(k.upper, 5, 4);
    changed();
    ASSERT_GE(framesUntilTouch(), 0);
    EXPECT_EQ(inField(lower), !k.crushed);
    if (k.crushed) {
      EXPECT_EQ(upper->rc, (std::vector<GridRC>{{5, 3}})) << "what stood on it fell into its cell";
      EXPECT_FALSE(upper->isBurstMove);
    } else {
      EXPECT_EQ(upper->rc, (std::vector<GridRC>{{5, 4}}));
    }
    master().pauseAll();
  }
}

TEST_F(RulesTickTest, TheCrushShowFlickersThenPlaysItsFramesAndTheFirstCrushShowsTheCard) {
  setTerrain(kNoRoad);
  auto cloud = rest(Block_Cloud_Mass, 5, 3, "cloud");
  auto stone = rest(Block_Stone_Mass, 5, 4);
  const size_t before = field().getChildrenCount();
  changed();
  app().step(7);
  EXPECT_FALSE(inField(cloud));
  EXPECT_FALSE(app().store().getBool("isFirstSquash", true));
  int cards = 0;
  for (const auto& child : gameScene().getChildren())
    if (std::dynamic_pointer_cast<SquashTeaching>(child)) ++cards;
  EXPECT_EQ(cards, 1);
  // The show is a new picture on the field (the cloud itself is gone), 1.4 s long; the
  // block above waits 0.2 s before its fall.
  ASSERT_EQ(field().getChildrenCount(), before);
  EXPECT_TRUE(stone->isBurstMove || stone->getNumberOfRunningActions() > 0);
  app().advance(1.35);
  EXPECT_EQ(field().getChildrenCount(), before);
  app().advance(0.1);
  EXPECT_EQ(field().getChildrenCount(), before - 1) << "the show has removed itself";

  // A second crush shows no card again.
  auto wood = rest(Block_Cloud_Mass, 8, 3, "cloud");
  rest(Block_Stone_Mass, 8, 4);
  changed();
  ASSERT_GE(framesUntilTouch(), 0);
  EXPECT_FALSE(inField(wood));
  cards = 0;
  for (const auto& child : gameScene().getChildren())
    if (std::dynamic_pointer_cast<SquashTeaching>(child)) ++cards;
  EXPECT_EQ(cards, 1);
}

TEST_F(RulesTickTest, StackedCrushesTakeTwoStepsAndCrushesInTwoColumnsOne) {
  setTerrain(kNoRoad);
  // Column 5: stone on mushroom on cloud. Column 7: stone on cloud, and column 8 the same.
  auto cloud5 = rest(Block_Cloud_Mass, 5, 3, "cloud");
  auto mogu5 = rest(Block_Mogu_Mass, 5, 4, "mogu");
  auto stone5 = rest(Block_Stone_Mass, 5, 5);
  auto cloud7 = rest(Block_Cloud_Mass, 7, 3, "cloud");
  rest(Block_Stone_Mass, 7, 4);
  auto cloud8 = rest(Block_Cloud_Mass, 8, 3, "cloud");
  rest(Block_Stone_Mass, 8, 4);
  changed();
  ASSERT_TRUE(app().runUntil([&] { return !inField(cloud5); }, 2));
  const double first = app().time();
  EXPECT_FALSE(inField(cloud7));
  EXPECT_FALSE(inField(cloud8));
  EXPECT_TRUE(inField(mogu5)) << "one block per column and step";
  ASSERT_TRUE(app().runUntil([&] { return !inField(mogu5); }, 3));
  EXPECT_GE(app().time() - first, 0.7 - 1e-6) << "the second step waited for the falls";
  ASSERT_GE(framesUntilTouch(), 0);
  EXPECT_EQ(stone5->rc, (std::vector<GridRC>{{5, 3}}));
}

TEST_F(RulesTickTest, APairedCellIsComparedByItsHalves) {
  // A stone upper half over a cloud lower half crushes the cloud half, with nothing on it.
  setTerrain(kNoRoad);
  auto cloudHalf = rest(Block_Cloud_Mass, 5, 3, "cloud", Block_Small_Triangle, 90);
  auto stoneHalf = rest(Block_Stone_Mass, 5, 3, "stone", Block_Small_Triangle, 270);
  ASSERT_EQ(cell(5, 3)->GridSprite.size(), 2u);
  changed();
  ASSERT_GE(framesUntilTouch(), 0);
  EXPECT_FALSE(inField(cloudHalf));
  EXPECT_TRUE(inField(stoneHalf));
  master().pauseAll();

  // A stone on a pair whose upper half is a cloud and lower half a stone rests on the
  // stone half: nothing is crushed.
  setTerrain(kNoRoad);
  auto stoneLower = rest(Block_Stone_Mass, 5, 3, "stone", Block_Small_Triangle, 90);
  auto cloudUpper = rest(Block_Cloud_Mass, 5, 3, "cloud", Block_Small_Triangle, 270);
  auto stone = rest(Block_Stone_Mass, 5, 4);
  changed();
  ASSERT_GE(framesUntilTouch(), 0);
  EXPECT_TRUE(inField(stoneLower));
  EXPECT_TRUE(inField(cloudUpper));
  EXPECT_TRUE(inField(stone));
}

TEST_F(RulesTickTest, TheUpperHalfOfACrushedPairWaitsForTheFlickerBeforeItFalls) {
  // The pair hangs over a free cell, so its upper half falls once the lower half goes.
  setTerrain({"1a 1a 1a 1a 1a 1a 1a 1a"});
  auto cloudHalf = rest(Block_Cloud_Mass, 5, 3, "cloud", Block_Small_Triangle, 90);
  auto stoneHalf = rest(Block_Stone_Mass, 5, 3, "stone", Block_Small_Triangle, 270);
  ASSERT_EQ(cell(5, 3)->GridSprite.size(), 2u);
  changed();
  ASSERT_TRUE(app().runUntil([&] { return !inField(cloudHalf); }, 1));
  ASSERT_NE(stoneHalf->rc, (std::vector<GridRC>{{5, 3}})) << "it falls";
  const engine::Vec2 at = stoneHalf->getPosition();
  app().advance(0.15);
  EXPECT_EQ(stoneHalf->getPosition(), at) << "still waiting";
  app().advance(0.2);
  EXPECT_LT(stoneHalf->getPosition().y, at.y);
  ASSERT_GE(framesUntilTouch(), 0);
}

TEST_F(RulesTickTest, OnlyTheCellDirectlyBelowIsCompared) {
  // A flat stone held by a pillar in the next column, two rows over a cloud with a free
  // row between them: the stone does not rest on the cloud.
  setTerrain({"1a 1a 1a 1a 1a 1a 1a 1a"});
  auto cloud = rest(Block_Cloud_Mass, 5, 2, "cloud");
  rest(Block_Stone_Mass, 6, 2);
  rest(Block_Stone_Mass, 6, 3);
  auto flat = rest(Block_Stone_Mass, 5, 4, "stone", Block_Parallelogram);
  ASSERT_EQ(flat->rc, (std::vector<GridRC>{{5, 4}, {6, 4}}));
  ASSERT_EQ(cell(5, 3), nullptr);
  changed();
  ASSERT_GE(framesUntilTouch(), 0);
  EXPECT_TRUE(inField(cloud));
  EXPECT_EQ(flat->rc, (std::vector<GridRC>{{5, 4}, {6, 4}}));
}

TEST_F(RulesTickTest, GravityRepeatsUntilNothingMoves) {
  // The flat stone's left column is walked before the stone under its right cell falls
  // into the crushed cloud's place: a second pass lands it on that stone.
  setTerrain({"1a 1a 1a 1a 1a 1a 1a 1a"});
  auto cloud = rest(Block_Cloud_Mass, 6, 2, "cloud");
  auto pillar = rest(Block_Stone_Mass, 6, 3);
  auto flat = rest(Block_Stone_Mass, 5, 4, "stone", Block_Parallelogram);
  ASSERT_EQ(flat->rc, (std::vector<GridRC>{{5, 4}, {6, 4}}));
  changed();
  ASSERT_GE(framesUntilTouch(), 0);
  EXPECT_FALSE(inField(cloud));
  EXPECT_EQ(pillar->rc, (std::vector<GridRC>{{6, 2}}));
  EXPECT_EQ(flat->rc, (std::vector<GridRC>{{5, 3}, {6, 3}})) << "not left hanging over the fallen stone";
}

TEST_F(RulesTickTest, SeaCreaturesVinesAndTheCemeteryCellsAreNeverCrushed) {
  struct Case {
    const char* name;
    std::string lowerMaterial;
    int lowerMass;
    bool special;
    std::string upperMaterial;
    int upperMass;
    bool crushed;
  };
  const Case cases[] = {
      {"a bought block on a switch cell", "stone", Block_Stone_Mass, true, "stone", Block_Special_Mass, false},
      {"a bought block on a floor cell", "SpecialBlock", Block_Stone_Mass, false, "stone", Block_Special_Mass,
       false},
      {"a bought block on a stone", "stone", Block_Stone_Mass, false, "stone", Block_Special_Mass, true},
      {"a stone on an urchin", "echinus", Block_Cloud_Mass, false, "stone", Block_Stone_Mass, false},
      {"a stone on a vine", "rattan", Block_Cloud_Mass, false, "stone", Block_Stone_Mass, false},
      {"an octopus on a cloud", "cloud", Block_Cloud_Mass, false, "octopus", Block_Stone_Mass, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    setTerrain(kNoRoad);
    auto lower = rest(k.lowerMass, 5, 3, k.lowerMaterial);
    if (k.special) lower->isSpeical = true;
    rest(k.upperMass, 5, 4, k.upperMaterial);
    changed();
    ASSERT_GE(framesUntilTouch(), 0);
    EXPECT_EQ(inField(lower), !k.crushed);
    master().pauseAll();
  }
}

// ---- creatures -----------------------------------------------------------------------------

TEST_F(RulesTickTest, ACrabBeforeAnOctopusActsAloneInItsStep) {
  setTerrain({". . . . . . . 1a . . 1a", "1a 1a 1a 1a 1a 1a 1a 1a 1a . 1a"});
  auto crab = std::dynamic_pointer_cast<LCrabBlock>(rest(Block_Stone_Mass, 3, 2, "crab"));
  auto octopus = std::dynamic_pointer_cast<LOctopusBlock>(rest(Block_Stone_Mass, 9, 2, "octopus"));
  ASSERT_TRUE(crab && octopus);
  auto square = rest(Block_Stone_Mass, 3, 3);
  changed();
  ASSERT_TRUE(app().runUntil([&] { return crab->isCrabLift; }, 1));
  EXPECT_FALSE(octopus->changeSprite) << "one creature per step";
  EXPECT_FALSE(master().m_isTouchEnable);
  // The next step comes only after the lifted pile stopped moving.
  ASSERT_TRUE(app().runUntil([&] { return octopus->changeSprite.has_value(); }, 2));
  EXPECT_EQ(square->getNumberOfRunningActions(), 0u);
  EXPECT_EQ(square->rc, (std::vector<GridRC>{{3, 4}}));
  EXPECT_FALSE(master().m_isTouchEnable);
  EXPECT_GE(framesUntilTouch(), 0);
}

// ---- the level start and its start blocks --------------------------------------------------

TEST_F(RulesTickTest, LevelOneFiveSettlesItsStartBlocks) {
  setLevel(1, 5);
  ASSERT_TRUE(setLevelTerrain("1_5"));
  const LevelRecord* level = returnLevelTable("1_5");
  ASSERT_NE(level, nullptr);
  std::vector<engine::Ptr<LBlockNode>> starts;
  for (const auto& [r, column] : level->otherBlock) {
    for (const auto& [c, info] : column) {
      GameDataTable record;
      record.BlockType = info.BlockType;
      record.BlockMassType = info.BlockMassType;
      record.blockPicName = info.blockPicName;
      record.material = info.material;
      auto block = DirectorUtils::makeGameBlock(record);
      addToField(block);
      placeAt(*block, r, c);
      registry().RoadBlockTable.pushlast(block);
      ASSERT_TRUE(block->checkTouchEndPosition());
      starts.push_back(block);
    }
  }
  field().startHavaBlock = true;
  master().stopAndstart();
  EXPECT_FALSE(field().startHavaBlock);
  EXPECT_FALSE(master().m_isTouchEnable);
  EXPECT_TRUE(master().m_isAnimationing);
  master().updateState();
  ASSERT_GE(framesUntilTouch(), 0);

  const RoadGridCell* crushedCell = cell(13, 4);
  EXPECT_TRUE(!crushedCell || crushedCell->GridSprite.empty()) << "the cloud at (13, 4) was crushed";
  ASSERT_NE(cell(13, 3), nullptr);
  ASSERT_EQ(cell(13, 3)->GridSprite.size(), 1u);
  EXPECT_EQ(cell(13, 3)->GridSprite.front()->material, "wod");
  for (int c : {3, 4, 5}) {
    ASSERT_NE(cell(12, c), nullptr);
    EXPECT_EQ(cell(12, c)->GridSprite.front()->material, "cloud") << "clouds stay where they lie";
  }
  EXPECT_EQ(registry().RoadBlockTable.getSize(), 4);
}

TEST_F(RulesTickTest, TheLevelStartRemovesTheRoadHint) {
  auto hint = engine::Node::create();
  gameScene().addChild(hint, 0, LayerTagEnum::pgEffectTag);
  master().stopAndstart();
  EXPECT_EQ(gameScene().getChildByTag(LayerTagEnum::pgEffectTag), nullptr);
  EXPECT_TRUE(master().m_isTouchEnable) << "no start blocks: nothing to settle";
}

// ---- the idle hint ---------------------------------------------------------------------------

TEST_F(RulesTickTest, TheIdleHintMarksTheLowestClueNotFoundAfterItsWait) {
  struct Case {
    int scene, level;
    std::optional<double> wait;
  };
  const Case cases[] = {{1, 1, std::nullopt}, {1, 2, 5.0}, {1, 3, 5.0}, {2, 1, 15.0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.scene) + "-" + std::to_string(k.level));
    setLevel(k.scene, k.level);
    GameScene& scene = gameScene();
    scene.CluesNumTable.clear();
    scene.TouchSpriteTable.clear();
    scene._FindSpriteVisible = false;
    scene._FindSprite->setVisible(false);
    scene.FindTime = 0;
    // Clue 1 is found; clue 2 is the lowest left. The first node with number 2 belongs
    // to another level and is passed over.
    scene.CluesNumTable.pushlast({2});
    scene.CluesNumTable.pushlast({3});
    auto strip = engine::Node::create();
    strip->setPosition(1000, 0);
    scene.addChild(strip);
    auto touchable = [&](int number, int level, engine::Vec2 at) {
      auto node = engine::Node::create();
      auto info = std::make_shared<TouchInfo>();
      info->BlockData = number;
      info->curScene = k.scene;
      info->curLevel = level;
      node->setExtra(info);
      node->setPosition(at);
      strip->addChild(node);
      scene.TouchSpriteTable.pushlast(node);
    };
    touchable(2, k.level + 1, {10, 10});
    touchable(3, k.level, {20, 20});
    touchable(2, k.level, {300, 400});

    master().updateState();
    if (!k.wait) {
      app().advance(20);
      EXPECT_FALSE(scene._FindSpriteVisible);
      master().pauseAll();
      continue;
    }
    app().advance(*k.wait - 0.2);
    EXPECT_FALSE(scene._FindSpriteVisible);
    ASSERT_TRUE(app().runUntil([&] { return scene._FindSpriteVisible; }, 0.4));
    EXPECT_EQ(scene._FindSprite->getPosition(), (engine::Vec2{1300, 400}));
    EXPECT_EQ(scene.FindTime, 0);
    EXPECT_FALSE(scene._FindSprite->isVisible()) << "shown a moment later";
    app().advance(0.12);
    EXPECT_TRUE(scene._FindSprite->isVisible());
    // While it marks, the clock stands still.
    app().advance(*k.wait + 1);
    EXPECT_EQ(scene.FindTime, 0);
    master().pauseAll();
  }
}

TEST_F(RulesTickTest, NoIdleHintOnceEveryTouchableIsFoundOrWhenNoneMatches) {
  setLevel(2, 1);
  GameScene& scene = gameScene();
  master().updateState();
  app().advance(20);
  EXPECT_FALSE(scene._FindSpriteVisible) << "every touchable found";
  EXPECT_EQ(scene.FindTime, 0);
  scene.CluesNumTable.pushlast({4});
  app().advance(20);
  EXPECT_FALSE(scene._FindSpriteVisible) << "no touchable with that number";
  EXPECT_GT(scene.FindTime, 15) << "the search repeats on every tick";
}

TEST_F(RulesTickTest, TheIdleClockRunsWhileADropIsResolved) {
  setLevel(2, 1);
  setTerrain(kNoRoad);
  GameScene& scene = gameScene();
  scene.CluesNumTable.pushlast({9});
  master().updateState();
  // A block kept moving holds the rules in their wait for 2 s.
  auto block = rest(Block_Stone_Mass, 5, 3);
  block->runAction(engine::DelayTime::create(2));
  master().m_isTouchEnable = false;
  master().m_isAnimationing = true;
  app().advance(1.95);
  EXPECT_FALSE(master().m_isTouchEnable);
  EXPECT_NEAR(scene.FindTime, 1.9, 0.11);
}

// ---- the road and the clearance -------------------------------------------------------------

TEST_F(RulesTickTest, AFullRoadAfterAStepClearsTheLevelOnce) {
  setLevel(2, 1);
  setTerrain(kRoadGap);
  auto walker = GamePlayer::create(Level1_1().GameShowGirlData);
  registry().gamePlayer = walker;
  auto bag = BlockBagLayer::create();
  registry().blockbaglayer = bag;
  gameScene().addChild(bag, 120);
  bag->_isOpen = true;
  auto apple = engine::Sprite::create("apple.png");
  field().addChild(apple, LayerZOrderEnum::BoomAppleZOrder, LayerTagEnum::BoomAppleTag);
  apple->runAction(engine::DelayTime::create(10));

  master().updateState();
  auto block = drop(Block_Stone_Mass, 10, 6);
  ASSERT_TRUE(app().runUntil([&] { return master().AllGameRoadPass; }, 2));
  EXPECT_EQ(block->getNumberOfRunningActions(), 0u) << "tested once the fall had ended";
  EXPECT_EQ(registry().gameMasterScheduleID, 0u);
  EXPECT_FALSE(bag->_isOpen);
  EXPECT_EQ(field().getChildByTag(LayerTagEnum::BoomAppleTag), nullptr);
  EXPECT_EQ(apple->getNumberOfRunningActions(), 0u);
  EXPECT_TRUE(walker->isWalking());
  ASSERT_EQ(master().AllGameRoadTabel.size(), 1u);
  EXPECT_EQ(master().AllGameRoadTabel[0], (engine::Vec2{1227, 175}));
  // The step turned touch on, and the clearance off again.
  EXPECT_FALSE(master().m_isTouchEnable);
  app().step(30);
  EXPECT_FALSE(master().m_isTouchEnable);
}

TEST_F(RulesTickTest, InTheSpecialScenesTheRoadIsTestedOnEveryTickEvenWhileTheLastBlockFalls) {
  for (int scene : {500, 1000}) {
    SCOPED_TRACE(scene);
    setLevel(scene, 1);
    setTerrain(kRoadGap);
    auto walker = GamePlayer::create(Level1_1().GameShowGirlData);
    registry().gamePlayer = walker;
    auto bag = BlockBagLayer::create();
    registry().blockbaglayer = bag;
    master().AllGameRoadPass = false;
    master().updateState();
    auto block = drop(Block_Stone_Mass, 10, 7);
    ASSERT_TRUE(app().runUntil([&] { return master().AllGameRoadPass; }, 0.2));
    EXPECT_GT(block->getNumberOfRunningActions(), 0u) << "still falling";
    EXPECT_FALSE(bag->_isOpen) << "a closed bag stays closed";
    // The same tick tested the road again and cleared again: the state is the first
    // clearance's.
    EXPECT_EQ(registry().gameMasterScheduleID, 0u);
    ASSERT_EQ(master().AllGameRoadTabel.size(), 1u);
    EXPECT_EQ(master().AllGameRoadTabel[0], (engine::Vec2{1227, 175}));
    EXPECT_TRUE(walker->isWalking());
    app().step(60);
    EXPECT_EQ(master().AllGameRoadTabel.size(), 1u);
    master().Gameclearance();
    EXPECT_EQ(master().AllGameRoadTabel.size(), 1u);
    EXPECT_FALSE(master().m_isTouchEnable);
  }
}

TEST_F(RulesTickTest, ARoadWithTouchOnIsNotTestedOutsideTheSpecialScenes) {
  setLevel(2, 1);
  setTerrain(kRoadGap);
  rest(Block_Stone_Mass, 10, 2);
  master().updateState();
  app().advance(1);
  EXPECT_FALSE(master().AllGameRoadPass);
  EXPECT_NE(registry().gameMasterScheduleID, 0u);
}

TEST_F(RulesTickTest, TheBagClosesOnACompleteRoadExceptInLevelOneOne) {
  for (int level : {1, 2}) {
    SCOPED_TRACE(level);
    setLevel(1, level);
    setTerrain(kRoadGap);
    rest(Block_Stone_Mass, 10, 2);
    auto bag = BlockBagLayer::create();
    registry().blockbaglayer = bag;
    gameScene().addChild(bag);
    bag->_isOpen = true;
    bag->alllayer->setVisible(true);
    ASSERT_TRUE(master().CheckThroughRoad());
    app().advance(0.35);
    EXPECT_EQ(bag->_isOpen, level == 1) << "the bag stays open in level 1-1";
    EXPECT_EQ(bag->alllayer->isVisible(), level == 1);
    bag->removeFromParent();
  }
}

// ---- moves reserve their cells ---------------------------------------------------------------

TEST_F(RulesTickTest, ABlockDroppedOverARisingPileLandsAboveItsNewCells) {
  setTerrain(kNoRoad);
  auto lifted = rest(Block_Stone_Mass, 5, 3);
  ASSERT_TRUE(GamePulleyUtils::runPlannedMoves({{lifted, 1}}));
  EXPECT_EQ(cell(5, 3), nullptr);
  ASSERT_NE(cell(5, 4), nullptr);
  EXPECT_EQ(cell(5, 4)->GridSprite.front(), lifted);
  auto dropped = drop(Block_Stone_Mass, 5, 8);
  EXPECT_EQ(dropped->rc, (std::vector<GridRC>{{5, 5}})) << "not into the pile's new cell";
  app().step(31);
  EXPECT_EQ(cell(5, 4)->GridSprite.front(), lifted);
  EXPECT_EQ(cell(5, 5)->GridSprite.front(), dropped);
}

TEST_F(RulesTickTest, AMoveIntoTakenCellsIsNotMade) {
  setTerrain(kNoRoad);
  // A device move of a block whose cell above is taken.
  auto below = rest(Block_Stone_Mass, 5, 3);
  auto above = rest(Block_Stone_Mass, 5, 4);
  EXPECT_FALSE(below->moveGrid(1, true));
  EXPECT_EQ(below->rc, (std::vector<GridRC>{{5, 3}}));
  EXPECT_EQ(cell(5, 3)->GridSprite.front(), below);
  EXPECT_EQ(cell(5, 4)->GridSprite.front(), above);
  EXPECT_EQ(below->getNumberOfRunningActions(), 0u);

  // A lever arm cell likewise.
  gridInfo info;
  info.BlockMassType = Block_Lever_Mass;
  registry().RoadGridTable[7][3] = RoadGridCell(info);
  auto arm = LBlockGrid::create({7, 3, info});
  addToField(arm);
  rest(Block_Stone_Mass, 7, 4);
  EXPECT_FALSE(arm->LeverMoveGrid(1, true));
  EXPECT_EQ(arm->rc, (std::vector<GridRC>{{7, 3}}));
  EXPECT_EQ(cell(7, 3)->GridSprite.front(), arm);
  EXPECT_FALSE(cell(7, 3)->AdditionalGridType);

  // The end of a fall whose landing cells were taken after its search: it stays.
  auto faller = rest(Block_Stone_Mass, 8, 6);
  auto blocker = rest(Block_Stone_Mass, 8, 3);
  faller->TouchEndMove(DirectorUtils::getGameGridPoint(8, 3), {{8, 3}});
  EXPECT_EQ(faller->rc, (std::vector<GridRC>{{8, 6}}));
  EXPECT_EQ(cell(8, 6)->GridSprite.front(), faller);
  EXPECT_EQ(cell(8, 3)->GridSprite.front(), blocker);
  EXPECT_EQ(faller->getNumberOfRunningActions(), 0u);

  // A block confirmed over a taken cell is not dropped and writes nothing.
  auto confirmed = makeBlock(Block_Square);
  placeAt(*confirmed, 8, 3);
  EXPECT_FALSE(confirmed->checkTouchEndPosition());
  EXPECT_EQ(cell(8, 3)->GridSprite.size(), 1u);
  EXPECT_EQ(cell(8, 3)->GridSprite.front(), blocker);
  EXPECT_EQ(confirmed->getNumberOfRunningActions(), 0u);
}

TEST_F(RulesTickTest, AMovedBlockThatLostItsCellsTakesThemAgainOrLeaves) {
  for (bool taken : {false, true}) {
    SCOPED_TRACE(taken ? "taken" : "free");
    setTerrain(kNoRoad);
    auto moved = rest(Block_Stone_Mass, 5, 3);
    ASSERT_TRUE(moved->moveGrid(1, true));
    // The grid is rebuilt under the moving block (as a reset does), and maybe another
    // block is written into its cell.
    DirectorUtils::removeFormRoadGrid(*moved);
    engine::Ptr<LBlockNode> other;
    if (taken) other = rest(Block_Stone_Mass, 5, 4);
    app().step(30);
    EXPECT_EQ(moved->getNumberOfRunningActions(), 0u);
    if (taken) {
      EXPECT_FALSE(inField(moved)) << "never on the field without its cells";
      EXPECT_EQ(cell(5, 4)->GridSprite.front(), other);
    } else {
      ASSERT_NE(cell(5, 4), nullptr);
      EXPECT_EQ(cell(5, 4)->GridSprite.front(), moved);
    }
  }
}

}  // namespace
