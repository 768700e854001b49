// The gift switches of level 500-3 on its real field: a filled gap drops its four gifts
// and opens the gift boxes, an emptied gap re-arms, and a gift never enters a taken cell.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <engine/scene/Scene.h>
#include <engine/scene/Sprite.h>
#include <engine/store/KeyValueStore.h>

#include "GameBlock/LBlockNode.h"
#include "GameData/LevelCatalogue.h"
#include "GameUtils/GameEnum.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/GameMaster.h"
#include "GameUtils/GamePulleyUtils.h"
#include "GameUtils/RoadGrid.h"
#include "Layers/PlayerBlockLayer.h"
#include "scenes/GameScene.h"
#include "support/GameFixture.h"

namespace {

using namespace BlockMassTypeEnum;
using namespace BlockTypeEnum;

// Builds level 500-3 for each test, lands blocks in its gap and runs single checks of the grid by
// hand. A block put down with landed changes the grid, step lets the game master react to it, and
// gifts reads the result back from the registry's block table. The switch state in ChirsControl
// lasts from one step to the next, so the order of landing, stepping and undoing decides whether a
// gap fires.
class GiftSwitchTest : public GameFixture {
 protected:
  GiftSwitchTest() {
    app().store().setInt("curScene", 500);
    app().store().setInt("curLevel", 3);
    const LevelRecord* record = returnLevelTable("500_3");
    EXPECT_TRUE(record);
    // The field already there and its blocks go first, so that gifts and the cell checks see
    // blocks of 500-3 only.
    registry().playerBlock->removeFromParent();
    registry().RoadBlockTable.clear();
    // Starts without any switch state, so no gap counts as fired before the test begins.
    gameScene().ChirsControl = {};
    PlayerBlockLayer::buildLevelField(*record, &scene());
    // Two boxes, which is why the test of the opening expects two more scene children.
    for (float x : {200.0f, 600.0f}) {
      auto box = engine::Sprite::create("lihe_box.png");
      box->setPosition(x, 500);
      scene().addChild(box);
      gameScene().LiheTable.pushlast(box);
    }
  }

  // Takes the column first and then the row. The rotation is set before landing, because the cells
  // a block fills depend on it.
  engine::Ptr<LBlockNode> landed(int type, int r, int c, int rotation = 0) {
    auto block = makeBlock(type, "stone", Block_Stone_Mass);
    if (rotation) block->setBlockRotation(rotation);
    EXPECT_TRUE(landAt(block, r, c)) << r << "," << c;
    return block;
  }

  void step() {
    // Both flags are lowered first, so a true touch flag afterwards is the work of this step.
    master().m_isTouchEnable = false;
    master().m_isAnimationing = false;
    master().checkAndRemoveChain();
  }

  static std::vector<engine::Ptr<LBlockNode>> gifts() {
    std::vector<engine::Ptr<LBlockNode>> found;
    for (const auto& b : registry().RoadBlockTable)
      if (b && b->material == "gift") found.push_back(b);
    return found;
  }
};

TEST_F(GiftSwitchTest, AFilledGapDropsItsFourGiftsInTheSameStepAndOpensEveryBox) {
  landed(Block_Square, 3, 2);
  // Counted after the boxes were added and before the step, so the difference is the fireworks
  // alone.
  const size_t sceneChildren = scene().getChildrenCount();
  step();
  const auto dropped = gifts();
  ASSERT_EQ(dropped.size(), 4u);
  struct Expected {
    int type;
    const char* picture;
    int rotation;
    bool flipped;
  };
  // In the order the gifts enter the block table, since each row is compared with the gift at the
  // same index.
  const Expected expected[] = {{Block_Small_Triangle, "smallTriangle_gift.png", 180, false},
                               {Block_Big_Triangle, "bigTriangle_gift.png", 270, false},
                               {Block_Parallelogram, "parallelogram_gift.png", 90, true},
                               {Block_Parallelogram, "parallelogram_gift.png", 0, true}};
  for (size_t i = 0; i < dropped.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(dropped[i]->BlockType, expected[i].type);
    EXPECT_EQ(dropped[i]->BlockMassType, Block_Stone_Mass);
    EXPECT_EQ(dropped[i]->blockImage.value_or(""), expected[i].picture);
    EXPECT_EQ(dropped[i]->blockRotation, expected[i].rotation);
    EXPECT_EQ(dropped[i]->isFlippedY(), expected[i].flipped);
    EXPECT_GT(dropped[i]->getNumberOfRunningActions(), 0) << "falling from row 8";
    EXPECT_GT(dropped[i]->getPositionY(), 6 * 80) << "dropped from the top of the field";
  }
  EXPECT_TRUE(master().m_isTouchEnable) << "the same step gives touch back";
  for (const auto& box : gameScene().LiheTable) EXPECT_GT(box->getNumberOfRunningActions(), 0);
  EXPECT_EQ(scene().getChildrenCount(), sceneChildren + 2) << "fireworks beside each box";
  app().advance(1.0);
  EXPECT_EQ(scene().getChildrenCount(), sceneChildren) << "the fireworks remove themselves";
  // Fired and still full: nothing more drops, whatever lands.
  landed(Block_Square, 16, 3);
  step();
  EXPECT_EQ(gifts().size(), 4u);
}

TEST_F(GiftSwitchTest, ASingleHalfLeavesTheGapArmedAndItsComplementFiresIt) {
  landed(Block_Small_Triangle, 3, 2);
  step();
  EXPECT_TRUE(gifts().empty());
  // The half turn makes this triangle the complement of the first, and the two share one cell.
  landed(Block_Small_Triangle, 3, 2, 180);
  ASSERT_EQ(cell(3, 2)->GridType, GridTypeEnum::Full_Lattice);
  step();
  EXPECT_EQ(gifts().size(), 4u);
}

TEST_F(GiftSwitchTest, TheUndoTakesTheGiftsAwayAndTheRefilledGapDropsThemAgain) {
  // Saved while the gap is still empty, so going back removes the square as well as the gifts.
  master().saveCurData();
  landed(Block_Square, 3, 2);
  step();
  ASSERT_EQ(gifts().size(), 4u);
  master().gameGoBack();
  EXPECT_TRUE(gifts().empty());
  // The undo alone does not re-arm the gap; a step has to see it empty first.
  step();
  // A missing value is read as true, so the check passes only if the switch is really set back to
  // false.
  EXPECT_FALSE(gameScene().ChirsControl[0].isTrigger.value_or(true)) << "re-armed";
  landed(Block_Square, 3, 2);
  step();
  EXPECT_EQ(gifts().size(), 4u);
}

TEST_F(GiftSwitchTest, AGiftStartsFromTheLowestFreeRowAboveATakenCell) {
  // Blocks the row 8 cell in which a gift would start, so the first gift has to begin one row
  // higher, at (9, 9).
  auto stone8 = landed(Block_Square, 9, 8);
  landed(Block_Square, 3, 2);
  step();
  ASSERT_EQ(gifts().size(), 4u);
  EXPECT_EQ(blocksAt(9, 8), (GridSpriteList{stone8})) << "the taken cell keeps its block alone";
  EXPECT_EQ(gifts().front()->rc, (std::vector<GridRC>{{9, 9}}));
}

TEST_F(GiftSwitchTest, AGiftOfAColumnFullToTheTopIsNotDropped) {
  // Fills column 10 from row 3 to the top row, which leaves the gift of that column no free cell:
  // three of the four drop.
  for (int row = 3; row <= gridRowCount(); ++row) landed(Block_Square, 10, row);
  landed(Block_Square, 3, 2);
  step();
  EXPECT_EQ(gifts().size(), 3u);
  // One block in each cell shows that the fourth gift was left out, not stacked onto a taken cell.
  for (int row = 3; row <= gridRowCount(); ++row) EXPECT_EQ(blocksAt(10, row).size(), 1u) << row;
}

}  // namespace
