// The field's device rules run on real fields: the clone cells, the removals of burst
// springs, vines and the rescue vine, the apple's blast, the riding blocks of a lever,
// the balloons' stones and the rescue cage.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <engine/action/Interval.h>
#include <engine/scene/Scene.h>
#include <engine/store/KeyValueStore.h>

#include "GameBlock/LBlockNode.h"
#include "GameCompent/ActionApple.h"
#include "GameData/BlockDescription.h"
#include "GameData/LevelCatalogue.h"
#include "GameData/RoadOtherBlockInfo.h"
#include "GameUtils/DirectorUtils.h"
#include "GameUtils/GameEnum.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/GameMaster.h"
#include "GameUtils/GamePulleyUtils.h"
#include "GameUtils/RoadGrid.h"
#include "Layers/BalloonBlockLayer.h"
#include "Layers/GameOptionLayer.h"
#include "Layers/GameRescueLayer.h"
#include "Layers/PlayerBlockLayer.h"
#include "support/GameFixture.h"

namespace {

using namespace BlockMassTypeEnum;
using namespace BlockTypeEnum;
using namespace BlockLeverMoveTypeEnum;

// The first number of a cell is its column and the second its row, counted from the bottom, so
// {13, 2} is column 13, row 2. The tests put blocks or device records into the field, call a
// device rule directly or let the clock run, and then read the grid, the block table and the
// device table.
class FieldDevicesTest : public GameFixture {
 protected:
  // The ground fills row 1 of sixteen columns, which makes row 2 the lowest place for a block.
  // Tests that need row 1 free call setTerrain again with an empty list.
  FieldDevicesTest() { setTerrain({"1n 1n 1n 1n 1n 1n 1n 1n 1n 1n 1n 1n 1n 1n 1n 1n"}); }

  // Builds a catalogue level in place of the prepared field; build(7, 5) looks up "7_5". The
  // returned reference is taken after the rebuild, because one taken earlier would name the field
  // that was removed.
  PlayerBlockLayer& build(int sceneNo, int level) {
    app().store().setInt("curScene", sceneNo);
    app().store().setInt("curLevel", level);
    const LevelRecord* record = returnLevelTable(std::to_string(sceneNo) + "_" + std::to_string(level));
    EXPECT_TRUE(record);
    registry().playerBlock->removeFromParent();
    registry().RoadBlockTable.clear();
    PlayerBlockLayer::buildLevelField(*record, &scene());
    return field();
  }

  engine::Ptr<LBlockNode> landed(int type, int r, int c, int mass = Block_Stone_Mass) {
    auto block = makeBlock(type, "stone", mass);
    EXPECT_TRUE(landAt(block, r, c)) << r << "," << c;
    return block;
  }

  // Starts the rules and lets up to 20 s pass until touch is enabled again; a field still busy by
  // then fails the check.
  void settle() {
    master().updateState();
    EXPECT_TRUE(app().runUntil([&] { return master().m_isTouchEnable; }, 20));
  }

  static bool onField(const engine::Ptr<LBlockNode>& b) {
    return b->getParent() && registry().RoadBlockTable.indexOf(b).has_value();
  }
};

// ---- clone cells --------------------------------------------------------------------

TEST_F(FieldDevicesTest, EachCloneKindWritesItsCellRecordAndStandsInTheGrid) {
  // An empty picture is compared like the others, while an empty material means that the material
  // is left unchecked.
  struct Case {
    const char* kind;
    int mass;
    const char* picture;
    std::string material;
  };
  // Each kind gets a column of its own, 2 to 7 in row 2, because a clone is refused where a block
  // already stands.
  int column = 2;
  for (const Case& k : {Case{"crab", Block_Stone_Mass, "", "crab"}, Case{"octopus", Block_Stone_Mass, "", "octopus"},
                        Case{"echinus", Block_Stone_Mass, "", "echinus"}, Case{"water", Block_Water_Mass, "", ""},
                        Case{"none", Block_Common_Mass, "square_none.png", ""},
                        Case{"SpecialBlock", Block_Stone_Mass, "square_floor1000.png", "SpecialBlock"}}) {
    SCOPED_TRACE(k.kind);
    engine::Ptr<LBlockNode> clone = field().cloneSpecialBlock(column, 2, k.kind);
    ASSERT_TRUE(clone);
    const RoadGridCell* c = cell(column, 2);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->GridType, GridTypeEnum::Full_Lattice);
    EXPECT_EQ(c->BlockMassType, k.mass);
    EXPECT_EQ(c->blockPicName, k.picture);
    EXPECT_EQ(c->GridSprite, (GridSpriteList{clone}));
    EXPECT_EQ(clone->BlockMassType, k.mass);
    if (!k.material.empty()) {
      EXPECT_EQ(clone->material, k.material);
    }
    EXPECT_EQ(clone->rc, (std::vector<GridRC>{{column, 2}}));
    EXPECT_TRUE(onField(clone));
    ++column;
  }
  // The creature clones carry their done flags.
  EXPECT_TRUE(blocksAt(2, 2).front()->isCrabLift);
  EXPECT_TRUE(blocksAt(3, 2).front()->isLeftGetCaught);
  EXPECT_TRUE(blocksAt(3, 2).front()->isRightGetCaught);
  EXPECT_TRUE(blocksAt(4, 2).front()->isEatBlock);
}

TEST_F(FieldDevicesTest, ACloneNeverDisplacesABlockAndAnUnknownKindMakesNothing) {
  auto block = landed(Block_Square, 5, 2);
  const int before = registry().RoadBlockTable.getSize();
  EXPECT_EQ(field().cloneSpecialBlock(5, 2, "water"), nullptr);
  EXPECT_EQ(blocksAt(5, 2), (GridSpriteList{block}));
  EXPECT_EQ(registry().RoadBlockTable.getSize(), before);
  // In a debug build the statement runs in a child process that must die with this message; with
  // NDEBUG it runs in place and the inner check on the null result counts. Either way cell (6, 2)
  // must stay empty in the test's own field.
  EXPECT_DEBUG_DEATH(EXPECT_EQ(field().cloneSpecialBlock(6, 2, "lava"), nullptr), "unknown kind");
  EXPECT_FALSE(cell(6, 2));
}

TEST_F(FieldDevicesTest, TheUndoSnapshotKeepsTheFloorCloneButNotTheFillers) {
  field().cloneSpecialBlock(2, 2, "none");
  field().cloneSpecialBlock(3, 2, "water");
  field().cloneSpecialBlock(4, 2, "SpecialBlock");
  master().saveCurData();
  const auto& snapshot = registry().RoadAllGridTable.back();
  ASSERT_EQ(snapshot.size(), 1u);
  EXPECT_EQ(snapshot.front()->record.rc, (std::vector<GridRC>{{4, 2}}));
  EXPECT_EQ(snapshot.front()->record.blockPicName, "square_floor1000.png");
}

// ---- removals -------------------------------------------------------------------------

TEST_F(FieldDevicesTest, ABurstSpringLeavesItsColumnAndThePileAboveFalls) {
  otherBlockInfo spring;
  spring.type = Block_Spring_Mass;
  spring.maxMass = 4;
  gridInfo body;
  body.BlockMassType = Block_Spring_Mass;
  body.material = "spring";
  body.blockPicName = "";
  spring.gridInfo[7][1] = body;
  spring.gridInfo[7][2] = body;
  // The spring's lower cell is in row 1, so the flat ground has to go before the device is made.
  setTerrain({});
  field().createotherRoadGrid(std::map<int, otherBlockInfo>{{1, spring}});
  auto onTop = landed(Block_Square, 7, 3);
  const roadOtherBlockInfo& record = *registry().RoadOtherBlockTable.at(1);
  GamePulleyUtils::removeSpringBlock(blocksAt(record.blockInfo.block->r, record.blockInfo.block->c).front());
  EXPECT_TRUE(blocksAt(7, 2).empty());
  EXPECT_TRUE(blocksAt(7, 1).empty());
  EXPECT_TRUE(onField(onTop));
  // Asks the field to settle: the spring's two rows are free, so the block sinks from row 3 to row
  // 1.
  master().reorganizeGrid();
  app().advance(2);
  EXPECT_EQ(onTop->rc, (std::vector<GridRC>{{7, 1}}));
}

TEST_F(FieldDevicesTest, VineCellsBurstAloneOrWithTheirWholeChain) {
  otherBlockInfo vine;
  vine.type = Block_rattan_Mass;
  vine.maxMass = 2;
  gridInfo cellInfo;
  cellInfo.BlockMassType = Block_rattan_Mass;
  cellInfo.material = "rattan";
  cellInfo.blockPicName = "square_rattan.png";
  // Four cells of row 4, entered in ascending column order, become device records 1 to 4: record 1
  // is column 4 and record 4 is column 9.
  for (int r : {4, 5, 6, 9}) vine.gridInfo[r][4] = cellInfo;
  // The last chain that lists the burst cell is the one that bursts.
  vine.ChainRattanRC = {{{4, 4}, {5, 4}}, {{4, 4}, {5, 4}, {6, 4}}};
  field().createotherRoadGrid(std::map<int, otherBlockInfo>{{1, vine}});
  ASSERT_EQ(registry().RoadOtherBlockTable.size(), 4u);
  // Copied by value: the call erases records from the table, and the chain list handed to it must
  // outlive them.
  const roadOtherBlockInfo first = *registry().RoadOtherBlockTable.at(1);
  // Cell (4, 4) is in both chains, the first with two cells and the second with three. The second
  // one counts, so columns 4, 5 and 6 are emptied and only record 4 is left.
  GamePulleyUtils::removeRattanBlock(blocksAt(4, 4).front(), first.cRattanRC, 1);
  EXPECT_EQ(registry().RoadOtherBlockTable.size(), 1u) << "the chain's three records go";
  for (int r : {4, 5, 6}) EXPECT_TRUE(blocksAt(r, 4).empty()) << r;
  ASSERT_EQ(blocksAt(9, 4).size(), 1u);
  // A cell of no chain bursts alone.
  const roadOtherBlockInfo last = *registry().RoadOtherBlockTable.at(4);
  GamePulleyUtils::removeRattanBlock(blocksAt(9, 4).front(), last.cRattanRC, 4);
  EXPECT_TRUE(registry().RoadOtherBlockTable.empty());
  EXPECT_TRUE(blocksAt(9, 4).empty());
}

TEST_F(FieldDevicesTest, TheRescueVineOf7_5ClearsItsNineCellsAndTheBallIsFreedAfterTheFlight) {
  build(7, 5);
  settle();
  // Zero stands for not found and fails the check after the loop.
  int key = 0;
  for (const auto& [k, record] : registry().RoadOtherBlockTable)
    if (record->type == Block_Rescue_Mass) key = k;
  ASSERT_TRUE(key);
  const roadOtherBlockInfo rescue = *registry().RoadOtherBlockTable.at(key);
  // The cells must be filled beforehand, or finding them empty after the removal would prove
  // nothing.
  for (const GridRC& rc : rescue.cRattanRC.front()) EXPECT_FALSE(blocksAt(rc.r, rc.c).empty()) << rc.r << "," << rc.c;
  GamePulleyUtils::removeRescueRattanBlock(rescue.cRattanRC, key);
  for (const GridRC& rc : rescue.cRattanRC.front()) EXPECT_TRUE(blocksAt(rc.r, rc.c).empty()) << rc.r << "," << rc.c;
  EXPECT_FALSE(registry().RoadOtherBlockTable.count(key));
  // The cage and its ball stand over cell (9, 4), the ball behind the cage's three pictures.
  auto cage = std::dynamic_pointer_cast<GameRescueLayer>(field().getChildByTag(LayerTagEnum::RescueTag));
  ASSERT_TRUE(cage);
  const engine::Vec2 at = DirectorUtils::getGameGridPoint(9, 4);
  int z = 0;
  for (const auto& picture : {cage->guangqiu, cage->cageback, cage->cageFace, cage->cageshine}) {
    EXPECT_EQ(picture->getPosition(), at);
    // The expected orders are -1 for the ball, then 1, 2 and 3 for the three cage pictures, so
    // order 0 is skipped.
    EXPECT_EQ(picture->getLocalZOrder(), z == 0 ? -1 : z);
    ++z;
  }
  field().triggerRescue();
  // The flight is still under way at 2.4 s and over by 2.55 s; the ball counts as freed only at
  // its end.
  app().advance(2.4);
  EXPECT_FALSE(master().isRescueJl);
  app().advance(0.15);
  EXPECT_TRUE(master().isRescueJl);
  EXPECT_FALSE(field().getChildByTag(LayerTagEnum::RescueTag)) << "the cage layer removed itself";
}

TEST_F(FieldDevicesTest, TheAppleBlastTakesStillLightBlocksLowInItsColumnsWhole) {
  auto mushroom = landed(Block_Square, 13, 2, Block_Mogu_Mass);
  // This block lies over columns 12 and 13 in row 3, on top of the mushroom, so only one of its
  // cells is in a blast column.
  auto lying = makeBlock(Block_Parallelogram, "stone", Block_Stone_Mass);
  ASSERT_TRUE(landAt(lying, 12, 3));
  ASSERT_EQ(lying->rc, (std::vector<GridRC>{{12, 3}, {13, 3}}));
  auto board = landed(Block_Square, 14, 5, Block_Board_Mass);
  auto above = landed(Block_Square, 13, 4, Block_Board_Mass);
  auto falling = landed(Block_Square, 14, 2, Block_Board_Mass);
  // The delay moves nothing but counts as a running action, which is what spares the block; its 5
  // s outlast the rest of the test.
  falling->runAction(engine::DelayTime::create(5));
  GamePulleyUtils::boomRemoveBlock({{13, 0}, {14, 0}});
  EXPECT_FALSE(onField(mushroom));
  EXPECT_FALSE(onField(lying)) << "the whole block, also its cell outside the blast";
  EXPECT_TRUE(onField(board));
  EXPECT_TRUE(onField(falling)) << "a block that runs an action is spared";
  EXPECT_EQ(GamePulleyUtils::boomChainTable.getSize(), 0);
  EXPECT_TRUE(cell(13, 1) && cell(13, 1)->GridSprite.size() == 1) << "terrain is never blasted";
  app().advance(1);
  // Rows 2 and 3 of column 13 were emptied, so the block comes down from row 4 to row 2.
  EXPECT_EQ(above->rc, (std::vector<GridRC>{{13, 2}})) << "the field settles: the block above falls";
}

// The flags choose the riders and the argument chooses the side that sinks: true moves the blocks
// marked left-down and right-up by one row, false those marked left-up and right-down. The move is
// made whole or not at all.
TEST_F(FieldDevicesTest, TheRidingBlocksOfALeverMoveThroughTheMoveGuard) {
  auto left = landed(Block_Square, 3, 3);
  auto right = landed(Block_Square, 8, 2);
  left->moveDownType = Block_Left_Lever_Down;
  right->moveUpType = Block_Right_Lever_Up;
  // Left down: the left rider would enter a taken cell, so nothing moves.
  auto under = landed(Block_Square, 3, 2);
  EXPECT_FALSE(GamePulleyUtils::LeverMove(true));
  EXPECT_EQ(left->rc, (std::vector<GridRC>{{3, 3}}));
  EXPECT_EQ(right->rc, (std::vector<GridRC>{{8, 2}}));
  DirectorUtils::removeRoadGridSprite(under);
  // A block with both flags moves by the test that comes first.
  auto both = landed(Block_Square, 12, 3);
  both->moveDownType = Block_Left_Lever_Down;
  both->moveUpType = Block_Right_Lever_Up;
  // A support class unlike the block's own, so that the change made by the move can be seen.
  right->supportType = Block_Cloud_Mass;
  EXPECT_TRUE(GamePulleyUtils::LeverMove(true));
  EXPECT_EQ(right->supportType, Block_Stone_Mass) << "a rising block's support is its own class";
  app().advance(1);
  // The down flag won: the block went from row 3 to row 2, not up to row 4.
  EXPECT_EQ(both->rc, (std::vector<GridRC>{{12, 2}}));
  both->moveDownType = both->moveUpType = Block_Lever_normal;
  EXPECT_EQ(left->rc, (std::vector<GridRC>{{3, 2}}));
  EXPECT_EQ(right->rc, (std::vector<GridRC>{{8, 3}}));
  EXPECT_EQ(right->supportType, Block_Stone_Mass);
  // Right side down moves the other pair of flags.
  left->moveDownType = Block_Lever_normal;
  right->moveUpType = Block_Lever_normal;
  left->moveUpType = Block_Left_Lever_Up;
  right->moveDownType = Block_Right_Lever_Down;
  // Left rises from row 2 to 3 and right sinks from row 3 to 2, back to where the test began.
  EXPECT_TRUE(GamePulleyUtils::LeverMove(false));
  app().advance(1);
  EXPECT_EQ(left->rc, (std::vector<GridRC>{{3, 3}}));
  EXPECT_EQ(right->rc, (std::vector<GridRC>{{8, 2}}));
}

TEST_F(FieldDevicesTest, QueriesOfTheDevices) {
  auto lying = makeBlock(Block_Parallelogram, "stone", Block_Stone_Mass);
  ASSERT_TRUE(landAt(lying, 4, 2));
  // The block holds (4, 2) and (5, 2); given one of its cells, the query answers with the other.
  EXPECT_EQ(GamePulleyUtils::getOtherRc(*lying, 5, 2), (GridRC{4, 2}));
  EXPECT_EQ(GamePulleyUtils::getOtherRc(*lying, 4, 2), (GridRC{5, 2}));
  EXPECT_FALSE(GamePulleyUtils::disposalLever());
  EXPECT_FALSE(GamePulleyUtils::disposalBalloonBlock());
  auto lever = std::make_shared<roadOtherBlockInfo>();
  lever->type = Block_Lever_Mass;
  auto balloon = std::make_shared<roadOtherBlockInfo>();
  balloon->type = Block_Balloon_Mass;
  registry().RoadOtherBlockTable = {{2, lever}, {3, balloon}, {5, lever}};
  EXPECT_EQ(GamePulleyUtils::disposalLever(), (std::vector<int>{2, 5}));
  EXPECT_TRUE(GamePulleyUtils::disposalBalloonBlock());
}

// ---- balloons ---------------------------------------------------------------------------

TEST_F(FieldDevicesTest, TheBalloonsOf6_1DropTheirStonesOneSecondApartOnce) {
  PlayerBlockLayer& f = build(6, 1);
  settle();
  // The stones, in the order they joined the field (a stone may wake a sea creature,
  // whose cells join it too).
  auto stoneBlocks = [] {
    std::vector<engine::Ptr<LBlockNode>> out;
    for (const auto& b : registry().RoadBlockTable)
      if (b && b->blockPicName == "square_stone.png") out.push_back(b);
    return out;
  };
  // The level may already hold blocks with this picture, so the drops are counted from here.
  const size_t before = stoneBlocks().size();
  auto stones = [&] { return static_cast<int>(stoneBlocks().size() - before); };
  auto newest = [&] { return stoneBlocks().back(); };
  auto layer = std::dynamic_pointer_cast<BalloonBlockLayer>(f.getChildByTag(LayerTagEnum::BalloonBlockTag));
  ASSERT_TRUE(layer);
  // Until they are set off the balloons float on their cells, looping their frames.
  app().advance(1.5);
  for (const auto& [index, balloon] : layer->balloonTabel) {
    // The balloon table is keyed from 1 and the cell list from 0, so balloon 1 belongs to
    // boomRc[0].
    EXPECT_EQ(balloon->getPosition(), DirectorUtils::getGameGridPoint(layer->bData.boomRc[index - 1].r,
                                                                      layer->bData.boomRc[index - 1].c));
    EXPECT_GT(balloon->getNumberOfRunningActions(), 0u);
  }
  master().m_isAnimationing = false;
  f.triggerBalloonBlock();
  // The checks bracket the drops: none at 0.25 s, one by 0.35 s, still one at 1.25 s, two by 1.35
  // s, and the third between 2.25 and 2.35 s.
  app().advance(0.25);
  EXPECT_EQ(stones(), 0);
  app().advance(0.1);
  ASSERT_EQ(stones(), 1);
  EXPECT_EQ(newest()->rc.front().r, 6);
  EXPECT_EQ(newest()->BlockMassType, Block_Stone_Mass);
  EXPECT_EQ(newest()->material, "stone");
  EXPECT_FALSE(master().m_isTouchEnable) << "the rules tick takes the field";
  EXPECT_TRUE(master().m_isAnimationing);
  f.triggerBalloonBlock();
  app().advance(0.9);
  EXPECT_EQ(stones(), 1) << "a second trigger changes nothing";
  app().advance(0.1);
  ASSERT_EQ(stones(), 2);
  const engine::Ptr<LBlockNode> second = newest();
  EXPECT_EQ(second->rc.front().r, 7);
  app().advance(0.9);
  // The column is compared, not the count, because an eaten stone would lower the count.
  EXPECT_NE(newest()->rc.front().r, 14) << "no third stone yet";
  app().advance(0.1);
  // The urchin of column 7 may have eaten the second stone by now.
  EXPECT_EQ(newest()->rc.front().r, 14);
  EXPECT_TRUE(layer->balloonTabel.empty());
  EXPECT_TRUE(layer->getChildren().empty());
}

TEST_F(FieldDevicesTest, AStoneKeepsTheHandsConfirmStateAndNeverEntersATakenCell) {
  setTerrain({});
  otherBlockInfo entry;
  entry.type = Block_Balloon_Mass;
  entry.boomRc = {{3, 5}, {4, 1}};
  entry.blockRC = {{3, 5}, {4, 1}};
  auto balloons = BalloonBlockLayer::create(entry);
  field().addChild(balloons, LayerZOrderEnum::BoomAppleZOrder, LayerTagEnum::BalloonBlockTag);
  auto under = landed(Block_Square, 3, 5);
  // Fills the free cells of column 4 from the bottom to the top row, so that the second balloon's
  // stone has no place left.
  for (int row = 1; row <= gridRowCount(); ++row)
    if (!cell(4, row)) landed(Block_Square, 4, row);
  // This flag describes the block in hand; it is set to false so that a stone overwriting it would
  // show.
  master().BlockNoCollision(false);
  const int before = registry().RoadBlockTable.getSize();
  // Balloons are counted from 1: the first one's cell is (3, 5), which is taken, so its stone must
  // end elsewhere.
  balloons->dropStone(1);
  EXPECT_FALSE(master().isCurBlockNoCollision) << "the hand's confirm state is not the stone's";
  ASSERT_EQ(registry().RoadBlockTable.getSize(), before + 1);
  const auto stone = registry().RoadBlockTable.get(registry().RoadBlockTable.last());
  EXPECT_EQ(blocksAt(3, 5), (GridSpriteList{under}));
  EXPECT_NE(stone->rc.front(), (GridRC{3, 5}));
  balloons->dropStone(2);
  EXPECT_EQ(registry().RoadBlockTable.getSize(), before + 1) << "a full column gets no stone";
}

}  // namespace

namespace {

// An empty subclass: it keeps the helpers and the flat ground and gives the apple tests their own
// suite name.
class AppleTest : public FieldDevicesTest {};

TEST_F(AppleTest, TheCycleBlastsAfter8Point4SecondsAndFallsOntoTheHigherColumn) {
  otherBlockInfo entry;
  entry.type = Block_Boom_Mass;
  entry.point = {13, 8};
  entry.boomRc = {{13, 0}, {14, 0}};
  field().createotherRoadGrid(std::map<int, otherBlockInfo>{{1, entry}});
  auto apple = std::dynamic_pointer_cast<ActionApple>(field().getChildByTag(LayerTagEnum::BoomAppleTag));
  ASSERT_TRUE(apple);
  EXPECT_EQ(apple->fallColumn(), 13) << "equal heights: the first column";
  auto mushroom = makeBlock(Block_Square, "mogu", Block_Mogu_Mass);
  ASSERT_TRUE(landAt(mushroom, 13, 2));
  app().advance(8.3);
  EXPECT_TRUE(onField(mushroom)) << "the apple is idle until the level starts";
  field().ShowAnnex();
  // Had the clock run since the device was made, 16.6 s would have passed and the blast at 8.4 s
  // would be long over. The mushroom still standing shows that ShowAnnex starts the cycle.
  app().advance(8.3);
  EXPECT_TRUE(onField(mushroom));
  app().advance(0.2);
  EXPECT_FALSE(onField(mushroom));
  auto high = makeBlock(Block_Square, "stone", Block_Stone_Mass);
  ASSERT_TRUE(landAt(high, 14, 2));
  EXPECT_EQ(apple->fallColumn(), 14);
  // Stopped for good: no blast follows.
  field().removeAnnex();
  EXPECT_FALSE(field().getChildByTag(LayerTagEnum::BoomAppleTag));
  // Longer than one full cycle of 8.4 s, so a clock still running would have blasted the block in
  // column 14.
  app().advance(10);
  EXPECT_TRUE(onField(high));
}

TEST_F(AppleTest, OnceEveryBlockIsFoundEachBlastHasTheRulesResolveTheField) {
  otherBlockInfo entry;
  entry.type = Block_Boom_Mass;
  entry.point = {13, 8};
  entry.boomRc = {{13, 0}, {14, 0}};
  field().createotherRoadGrid(std::map<int, otherBlockInfo>{{1, entry}});
  // The play scene's own HUD, made as its first start begins.
  ASSERT_TRUE(app().runUntil([] { return registry().oplayer != nullptr; }, 1));
  const engine::Ptr<GameOptionLayer> hud = registry().oplayer;
  hud->_maxblocknum = 3;
  hud->blockgewei = 2;
  master().m_isTouchEnable = true;
  field().ShowAnnex();
  app().advance(8.5);
  EXPECT_TRUE(master().m_isTouchEnable) << "a block still to find: the blast alone";
  hud->blockgewei = 3;
  master().m_isAnimationing = true;
  // The clock goes from 8.5 s to 16.9 s, past the second blast at 16.8 s, this time with three of
  // three blocks found.
  app().advance(8.4);
  EXPECT_FALSE(master().m_isTouchEnable);
  // The step waits for blocks still on their way (a crush judged under a falling block
  // would leave it hanging), so with nothing moving it runs on the next beat.
  EXPECT_TRUE(master().m_isAnimationing);
  // The flat terrain is a road from edge to edge: the step's road test finds it.
  EXPECT_FALSE(master().AllGameRoadPass);
  master().updateState();
  // Touch went off with the blast itself, but the road test's result shows only after updateState
  // and this short wait.
  app().advance(0.12);
  EXPECT_TRUE(master().AllGameRoadPass);
}

}  // namespace
