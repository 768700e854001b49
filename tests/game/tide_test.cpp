// The tide of level 2-3 on its real field: the rows and picture heights of its steps, the
// blocks that ride it, the drops that step it or not, the finds that come while blocks
// still ride, and the restore of an undo.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <engine/scene/Scene.h>
#include <engine/store/KeyValueStore.h>

#include "GameBlock/LBlockNode.h"
#include "GameCompent/PimWaterNode.h"
#include "GameData/LevelCatalogue.h"
#include "GameData/RoadOtherBlockInfo.h"
#include "GameUtils/GameEnum.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/GameMaster.h"
#include "GameUtils/GamePulleyUtils.h"
#include "GameUtils/RoadGrid.h"
#include "Layers/GameMainTouch.h"
#include "Layers/PlayerBlockLayer.h"
#include "support/GameFixture.h"

namespace {

using namespace BlockMassTypeEnum;
using namespace BlockTypeEnum;

constexpr int kFirstColumn = 5;
constexpr int kLastColumn = 12;

class TideTest : public GameFixture {
 protected:
  TideTest() {
    setTerrain({"1n"});
    build();
  }

  void build() {
    app().store().setInt("curScene", 2);
    app().store().setInt("curLevel", 3);
    registry().gameMainControlScene = 2;
    registry().gameMainControlLevel = 3;
    const LevelRecord* record = returnLevelTable("2_3");
    ASSERT_TRUE(record);
    registry().playerBlock->removeFromParent();
    registry().RoadBlockTable.clear();
    PlayerBlockLayer::buildLevelField(*record, &scene());
    master().updateState();
  }

  static roadOtherBlockInfo& tide() {
    for (const auto& [key, record] : registry().RoadOtherBlockTable)
      if (record->type == Block_Water_Mass) return *record;
    ADD_FAILURE() << "no tide record";
    static roadOtherBlockInfo none;
    return none;
  }

  PimWaterNode& water() {
    auto node = std::dynamic_pointer_cast<PimWaterNode>(field().getWater());
    EXPECT_TRUE(node);
    static PimWaterNode none;
    return node ? *node : none;
  }

  static bool isWater(int r, int c) {
    const GridSpriteList blocks = blocksAt(r, c);
    return blocks.size() == 1 && blocks.front()->BlockMassType == Block_Water_Mass;
  }

  // Every tide column holds water exactly up to row `top` (nothing above it but what
  // `riders` names).
  static void expectWaterTop(int top) {
    for (int r = kFirstColumn; r <= kLastColumn; ++r) {
      for (int c = 1; c <= top; ++c) EXPECT_TRUE(isWater(r, c)) << "water at " << r << "," << c;
      for (int c = top + 1; c <= 4; ++c) EXPECT_FALSE(isWater(r, c)) << "no water at " << r << "," << c;
    }
  }

  // Every placed block holds each of its cells in the grid, and no two blocks stand whole
  // in one cell.
  static void expectGridHoldsEveryBlock() {
    for (const auto& b : registry().RoadBlockTable) {
      for (const GridRC& cell : b->rc) {
        const GridSpriteList there = blocksAt(cell.r, cell.c);
        bool found = false;
        for (const auto& other : there) found = found || other == b;
        EXPECT_TRUE(found) << "cell " << cell.r << "," << cell.c << " lost its block";
        EXPECT_LE(there.size(), 2u);
      }
    }
  }

  engine::Ptr<LBlockNode> rider(int r, int c) {
    auto block = makeBlock(Block_Square, "mogu", Block_Mogu_Mass);
    EXPECT_TRUE(landAt(block, r, c));
    return block;
  }

  // Until no block moves, no step waits and the picture's ramp has ended.
  void quiet() {
    EXPECT_TRUE(app().runUntil(
        [&] {
          for (const auto& b : registry().RoadBlockTable)
            if (b->getNumberOfRunningActions() > 0) return false;
          return !GamePulleyUtils::waterStepWaiting() && !water().isUpdate;
        },
        5));
  }

  void find() {
    GameDataTable data;
    data.BlockType = Block_Square;
    data.BlockMassType = Block_Stone_Mass;
    data.material = "stone";
    data.blockPicName = "square_stone.png";
    field().createMoveJingLingFly(data, {400, 400});
  }
  // A find, and its record reaching the bag.
  void findAndWait() {
    find();
    quiet();
    app().advance(1.3);
  }

  // Drops the block in hand where it stands and lets the rules resolve the drop.
  void confirmAndSettle() {
    app().tap(registry().gameMMMMTouch->confirmButton->getPosition());
    EXPECT_TRUE(app().runUntil([&] { return master().m_isTouchEnable; }, 10));
    quiet();
  }
};

TEST_F(TideTest, SixStepsFallToTheLowRowRiseToTheHighOneAndFallAgainWithTheirRider) {
  ASSERT_EQ(tide().curHight, 3);
  EXPECT_FLOAT_EQ(water().scaley, 5.2f);
  expectWaterTop(3);
  // Column 7 is a gap of the bridge over the pool: its rider may rise to row 5.
  auto floating = rider(7, 4);

  struct Step {
    int top;
    bool rising;  // the direction of the next step
    float height;
  };
  const std::vector<Step> steps = {{2, false, 3.8f}, {1, true, 1.9f}, {2, true, 3.8f},
                                   {3, true, 5.2f},  {4, false, 6.6f}, {3, false, 5.2f}};
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE("step " + std::to_string(i + 1));
    GamePulleyUtils::disposalWaterGrid();
    quiet();
    EXPECT_EQ(tide().curHight, steps[i].top);
    EXPECT_EQ(tide().isUp, steps[i].rising);
    EXPECT_NEAR(water().scaley, steps[i].height, 1e-4);
    expectWaterTop(steps[i].top);
    EXPECT_EQ(floating->rc, (std::vector<GridRC>{{7, steps[i].top + 1}}));
    expectGridHoldsEveryBlock();
  }
}

TEST_F(TideTest, ARiderUnderTheBridgeStaysWhileOneInAGapRisesIntoIt) {
  // Down to row 1 and up to row 3: the riders stand on row 4, under the bridge of row 5
  // but for the gap of column 7.
  for (int i = 0; i < 4; ++i) {
    GamePulleyUtils::disposalWaterGrid();
    quiet();
  }
  ASSERT_EQ(tide().curHight, 3);
  ASSERT_TRUE(tide().isUp);
  auto underBridge = rider(6, 4);
  auto inGap = rider(7, 4);

  GamePulleyUtils::disposalWaterGrid();
  quiet();
  EXPECT_EQ(tide().curHight, 4);
  EXPECT_EQ(inGap->rc, (std::vector<GridRC>{{7, 5}}));
  EXPECT_EQ(underBridge->rc, (std::vector<GridRC>{{6, 4}}));
  EXPECT_FALSE(isWater(6, 4));
  EXPECT_TRUE(isWater(5, 4));
  EXPECT_TRUE(isWater(7, 4));
  expectGridHoldsEveryBlock();

  // Falling again, the held rider is no water to take away; both stand on row 4.
  GamePulleyUtils::disposalWaterGrid();
  quiet();
  EXPECT_EQ(tide().curHight, 3);
  EXPECT_EQ(inGap->rc, (std::vector<GridRC>{{7, 4}}));
  EXPECT_EQ(underBridge->rc, (std::vector<GridRC>{{6, 4}}));
  EXPECT_EQ(blocksAt(6, 4), (GridSpriteList{underBridge}));
  EXPECT_TRUE(registry().RoadBlockTable.indexOf(underBridge));
  EXPECT_TRUE(isWater(6, 3));
  expectGridHoldsEveryBlock();
}

TEST_F(TideTest, TwoFindsInQuickSuccessionWhileABlockRidesLoseNothing) {
  auto floating = rider(9, 4);
  const int blocks = registry().RoadBlockTable.getSize();
  find();
  app().advance(0.1);
  ASSERT_TRUE(floating->getNumberOfRunningActions() > 0) << "the rider still slides";
  find();
  EXPECT_TRUE(GamePulleyUtils::waterStepWaiting());
  // The second step waits for the slide; then it takes the rider down a row more.
  EXPECT_EQ(tide().curHight, 2);
  quiet();
  EXPECT_EQ(tide().curHight, 1);
  EXPECT_EQ(floating->rc, (std::vector<GridRC>{{9, 2}}));
  EXPECT_FALSE(isWater(9, 2));
  EXPECT_TRUE(registry().RoadBlockTable.indexOf(floating));
  EXPECT_EQ(registry().RoadBlockTable.getSize(), blocks);
  expectWaterTop(1);
  expectGridHoldsEveryBlock();
}

TEST_F(TideTest, OnlyAFloatingDropThatComesToRestStepsTheTide) {
  struct Case {
    const char* material;
    int mass;
    int top;             // the tide's row after the drop
    bool stays;          // the block is still on the field
    GridRC restingCell;  // where it then stands
  };
  // The hand spot is column 7, row 6, over the pool.
  const std::vector<Case> cases = {
      {"mogu", Block_Mogu_Mass, 2, true, {7, 3}},
      {"cloud", Block_Cloud_Mass, 3, true, {7, 6}},
      {"board", Block_Board_Mass, 3, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.material);
    build();
    auto block = takeIntoHand(Block_Square, c.material, c.mass);
    ASSERT_TRUE(block);
    app().tap(registry().gameMMMMTouch->confirmButton->getPosition());
    ASSERT_TRUE(app().runUntil([&] { return master().m_isTouchEnable; }, 10));
    // Touch comes back once the step the landing made has carried the block.
    EXPECT_FALSE(GamePulleyUtils::waterStepWaiting());
    EXPECT_EQ(block->getNumberOfRunningActions(), 0u);
    quiet();
    EXPECT_EQ(tide().curHight, c.top);
    EXPECT_EQ(registry().RoadBlockTable.indexOf(block).has_value(), c.stays);
    if (c.stays) {
      EXPECT_EQ(block->rc, (std::vector<GridRC>{c.restingCell}));
      EXPECT_FALSE(block->isFirstDown);
    }
  }
}

TEST_F(TideTest, AnUndoBringsTheWaterBackToTheSnapshotsRowAtOnce) {
  struct Case {
    int stepsBefore;  // steps before the confirm that takes the snapshot
    int top;
    float height;
  };
  const std::vector<Case> cases = {{2, 1, 1.9f}, {5, 4, 6.6f}, {0, 3, 5.2f}, {1, 2, 3.8f}};
  for (const Case& c : cases) {
    SCOPED_TRACE("snapshot at row " + std::to_string(c.top));
    build();
    for (int i = 0; i < c.stepsBefore; ++i) findAndWait();
    ASSERT_EQ(tide().curHight, c.top);
    const bool rising = tide().isUp;
    // A cloud takes the snapshot and makes no step; a find after it does.
    ASSERT_TRUE(takeIntoHand(Block_Square, "cloud", Block_Cloud_Mass));
    confirmAndSettle();
    findAndWait();
    ASSERT_NE(tide().curHight, c.top);

    master().gameGoBack();
    EXPECT_EQ(tide().curHight, c.top);
    EXPECT_EQ(tide().isUp, rising);
    EXPECT_NEAR(water().scaley, c.height, 1e-4);
    EXPECT_FALSE(water().isUpdate);
    EXPECT_NEAR(water().water()->waterScaleY(), c.height, 1e-4);
    expectWaterTop(c.top);
  }
}

TEST_F(TideTest, BlocksAnUndoRebuildsHaveRestedAlreadyAndMakeNoStep) {
  ASSERT_TRUE(takeIntoHand(Block_Square, "mogu", Block_Mogu_Mass));
  confirmAndSettle();
  ASSERT_EQ(tide().curHight, 2);
  ASSERT_TRUE(takeIntoHand(Block_Square, "cloud", Block_Cloud_Mass));
  app().tap(registry().gameMMMMTouch->confirmButton->getPosition());
  EXPECT_TRUE(app().runUntil([&] { return master().m_isTouchEnable; }, 10));

  master().gameGoBack();
  ASSERT_EQ(tide().curHight, 2);
  engine::Ptr<LBlockNode> rebuilt;
  for (const auto& b : registry().RoadBlockTable)
    if (b->material == "mogu") rebuilt = b;
  ASSERT_TRUE(rebuilt);
  EXPECT_FALSE(rebuilt->isFirstDown);
  // Landing again where it floats, it steps nothing.
  rebuilt->removeChainEndPosition();
  quiet();
  EXPECT_EQ(tide().curHight, 2);
  EXPECT_EQ(rebuilt->rc, (std::vector<GridRC>{{7, 3}}));
}

// A pool whose normal top is row 2: the restore's height change comes from the rows it
// passes, whatever the normal row.
class TideRestoreTest : public GameFixture {};

TEST_F(TideRestoreTest, TheRestoreCountsTheHeightOfEachRowItPasses) {
  struct Case {
    int cur;
    float height;
  };
  for (const Case& c : std::vector<Case>{{1, 1.9f}, {4, 6.6f}}) {
    SCOPED_TRACE("restored to row " + std::to_string(c.cur));
    setTerrain({"1n . . 1n", "1n . . 1n", "1n 1-W 1-W 1n", "1n 1-W 1-W 1n"});
    auto water = PimWaterNode::create({187, 40}, 2, 3.8f);
    field().addChild(water, -2, LayerTagEnum::WaterTag);
    auto record = std::make_shared<roadOtherBlockInfo>();
    record->type = Block_Water_Mass;
    record->waterHightR = {2, 3};
    record->normalHight = 2;
    record->curHight = c.cur;
    record->maxHight = 4;
    record->minHight = 1;
    registry().RoadOtherBlockTable.clear();
    registry().RoadOtherBlockTable[1] = record;

    GamePulleyUtils::backDisposalWaterGrid();
    EXPECT_NEAR(water->scaley, c.height, 1e-4);
    for (int r : {2, 3})
      for (int row = 1; row <= 4; ++row) {
        const GridSpriteList there = blocksAt(r, row);
        const bool wet = there.size() == 1 && there.front()->BlockMassType == Block_Water_Mass;
        EXPECT_EQ(wet, row <= c.cur) << r << "," << row;
      }
  }
}

}  // namespace
