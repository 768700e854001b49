// The switches of the cemetery levels on their real fields: the rules step fires them
// when bought blocks fill their control cells, their columns and pictures move, an
// undo re-arms them, and the see-saw weighs the pile on its control block.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <engine/scene/Node.h>
#include <engine/scene/Scene.h>
#include <engine/store/KeyValueStore.h>

#include "GameBlock/LBlockNode.h"
#include "GameData/LevelCatalogue.h"
#include "GameUtils/DirectorUtils.h"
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

constexpr float kPictureY = 300;

// Tests build a level, land blocks, then call step. Grid cells change within step itself, so they
// are checked at once, while pictures and sprites need the clock advanced first. In each GridRC
// here r is the column and c the row counted from the bottom, so (6, 2) to (6, 3) is one row up.
class CemeterySwitchTest : public GameFixture {
 protected:
  // The cemetery level's field, its live switch records and one picture per switch.
  void build(int level) {
    // These two values name the same level as the record key built below, "1000_1" for level 1, so
    // they must change together.
    app().store().setInt("curScene", 1000);
    app().store().setInt("curLevel", level);
    const LevelRecord* record = returnLevelTable("1000_" + std::to_string(level));
    // Returns from build before record is dereferenced; it does not end the calling test.
    ASSERT_TRUE(record);
    // One test calls build twice, so the old layer, road cells, switch records and pictures go
    // before the new field is laid. Without that, pictures of the second build would be appended
    // behind the first and the indices would no longer match.
    registry().playerBlock->removeFromParent();
    registry().RoadBlockTable.clear();
    gameScene().SpecialControl = {};
    gameScene().JiguanPicture = {};
    PlayerBlockLayer::buildLevelField(*record, &scene());
    for (size_t i = 0; i < record->SpecialotherGrid.size(); ++i) {
      auto picture = engine::Node::create();
      picture->setPosition(100.0f * static_cast<float>(i + 1), kPictureY);
      scene().addChild(picture);
      // Pictures are appended in the order of the level's switch list, which lets pictureY(i) be
      // read as the picture of switchAt(i).
      gameScene().JiguanPicture.pushlast(picture);
    }
  }

  // The defaults make a bought block, the sort that can fire a switch; stone blocks must pass both
  // mass and material. A failed landing is reported but the block is still returned.
  engine::Ptr<LBlockNode> landed(int type, int r, int c, int mass = Block_Special_Mass,
                                 const std::string& material = "guodong") {
    auto block = makeBlock(type, material, mass);
    EXPECT_TRUE(landAt(block, r, c)) << r << "," << c;
    return block;
  }

  // One rules step, as after a drop whose blocks have come to rest.
  void step() {
    // Both flags are set by hand because no real drop has run. The rules are then called directly
    // and no time passes, so checks straight after see the new cells before any move has played.
    master().m_isTouchEnable = false;
    master().m_isAnimationing = false;
    master().checkAndRemoveChain();
  }

  // The rules resolve the field until touch comes back, then every move ends.
  void settle() {
    // Touch is switched off first, since a leftover true could end the wait below at once.
    master().m_isTouchEnable = false;
    master().m_isAnimationing = true;
    master().updateState();
    EXPECT_TRUE(app().runUntil([&] { return master().m_isTouchEnable; }, 20));
    // Touch can come back while moves still run; the extra 0.6 s covers them.
    app().advance(0.6);
  }

  // Gives the live record, not a copy. Callers pick the value_or fallback that fails their check,
  // false under EXPECT_TRUE and true under EXPECT_FALSE, so an unset istrigger never passes
  // unnoticed.
  JiguanInfo& switchAt(int index) { return gameScene().SpecialControl[index]; }
  float pictureY(int index) { return gameScene().JiguanPicture.get(index)->getPositionY(); }

  // Null for an empty cell, and only the first block of a shared one; tests that care about the
  // number of occupants check blocksAt as well.
  static engine::Ptr<LBlockNode> firstAt(int r, int c) {
    const GridSpriteList blocks = blocksAt(r, c);
    return blocks.empty() ? nullptr : blocks.front();
  }

  // Searches the table on each call, so the result is right even after the control block has moved
  // to another cell.
  static engine::Ptr<LBlockNode> controlBlock() {
    for (const auto& [key, b] : registry().SpecialBlockTable)
      if (b->isControl.value_or(false)) return b;
    return nullptr;
  }
};

TEST_F(CemeterySwitchTest, Kind4FillsItsGapInTheSameStepAndTheUndoReArmsIt) {
  build(1);
  auto standing = landed(Block_Square, 6, 2, Block_Stone_Mass, "stone");
  // The snapshot must come before the bought block lands on control cell (3, 2): going back then
  // leaves that cell empty, which is what re-arms the switch.
  master().saveCurData();
  landed(Block_Square, 3, 2);
  step();
  // In that step: invisible terrain-mass floor in both effect cells, the block on its
  // way up.
  for (int column : {6, 7}) {
    SCOPED_TRACE(column);
    auto floor = firstAt(column, 2);
    ASSERT_TRUE(floor);
    EXPECT_EQ(floor->BlockMassType, Block_Common_Mass);
    EXPECT_FALSE(floor->isVisible());
  }
  EXPECT_EQ(standing->rc, (std::vector<GridRC>{{6, 3}}));
  EXPECT_TRUE(switchAt(0).istrigger.value_or(false));
  app().advance(0.25);
  EXPECT_FLOAT_EQ(pictureY(0), kPictureY + 80) << "up 80 px in 0.2 s";
  EXPECT_FLOAT_EQ(pictureY(1), kPictureY) << "the other switch's picture stays";
  // The cell changed during the step, but the sprite travels; 0.55 s after it the sprite stands on
  // the centre of its new cell.
  app().advance(0.3);
  EXPECT_EQ(standing->getPosition(), DirectorUtils::getGameGridPoint(6, 3));

  master().gameGoBack();
  settle();
  EXPECT_FALSE(switchAt(0).istrigger.value_or(true)) << "re-armed";
  EXPECT_FLOAT_EQ(pictureY(0), kPictureY) << "slid back";
  EXPECT_FALSE(cell(7, 2)) << "no floor without its switch";
  ASSERT_EQ(blocksAt(6, 2).size(), 1u);
  EXPECT_EQ(firstAt(6, 2)->BlockMassType, Block_Stone_Mass) << "the stone stands where it stood";
}

TEST_F(CemeterySwitchTest, Kind4LiftsABlockLyingAcrossBothGapCellsWhole) {
  build(1);
  auto lying = landed(Block_Parallelogram, 6, 2, Block_Stone_Mass, "stone");
  ASSERT_EQ(lying->rc, (std::vector<GridRC>{{6, 2}, {7, 2}}));
  landed(Block_Square, 3, 2);
  step();
  // Both effect cells lie under the same block, yet it must rise once, to row 3, and not once per
  // cell to row 4.
  EXPECT_EQ(lying->rc, (std::vector<GridRC>{{6, 3}, {7, 3}})) << "the ground under the gap lifts it";
  for (int column : {6, 7}) {
    SCOPED_TRACE(column);
    ASSERT_TRUE(firstAt(column, 2));
    EXPECT_EQ(firstAt(column, 2)->BlockMassType, Block_Common_Mass);
  }
}

// An undo of a drop made after both switches of 1000-1 fired: the rebuild lays the level's
// ground again, and the switches, still full, take their columns back to how they stood.
TEST_F(CemeterySwitchTest, AnUndoAfterBothSwitchesFiredKeepsTheirColumnsAndEveryBlock) {
  build(1);
  landed(Block_Square, 3, 2);
  landed(Block_Square, 10, 2);
  step();
  app().advance(0.6);
  // Proves the second switch has emptied the column before a stone is put where its ground was.
  ASSERT_FALSE(cell(13, 1));
  landed(Block_Square, 13, 1, Block_Stone_Mass, "stone");
  auto onFloor = landed(Block_Square, 6, 3, Block_Stone_Mass, "stone");
  // Taken with both switches fired and both stones landed, so only the later stone at (16, 3) is
  // undone.
  master().saveCurData();
  landed(Block_Square, 16, 3, Block_Stone_Mass, "stone");

  master().gameGoBack();
  settle();
  EXPECT_TRUE(switchAt(0).istrigger.value_or(false));
  EXPECT_TRUE(switchAt(1).istrigger.value_or(false));
  // Exactly one occupant catches both failures: a lost stone gives 0, and ground left by the
  // rebuild beside the stone gives 2.
  ASSERT_EQ(blocksAt(13, 1).size(), 1u) << "the block in the sunk column is back";
  EXPECT_EQ(firstAt(13, 1)->BlockMassType, Block_Stone_Mass);
  EXPECT_TRUE(blocksAt(14, 1).empty()) << "the ground the switch took stays away";
  for (int column : {6, 7}) {
    SCOPED_TRACE(column);
    ASSERT_TRUE(firstAt(column, 2));
    EXPECT_EQ(firstAt(column, 2)->BlockMassType, Block_Common_Mass) << "the floor is laid again";
  }
  ASSERT_EQ(blocksAt(6, 3).size(), 1u);
  // Compared by material, not as the same node, because the undo rebuilds the field.
  EXPECT_EQ(firstAt(6, 3)->material, onFloor->material);
  EXPECT_TRUE(blocksAt(16, 3).empty());
}

TEST_F(CemeterySwitchTest, Kind3RemovesTheGroundUnderItsCellsAndALyingBlockSinksWhole) {
  build(1);
  auto lying = landed(Block_Parallelogram, 13, 2, Block_Stone_Mass, "stone");
  ASSERT_EQ(lying->rc, (std::vector<GridRC>{{13, 2}, {14, 2}}));
  landed(Block_Square, 10, 2);
  step();
  EXPECT_EQ(lying->rc, (std::vector<GridRC>{{13, 1}, {14, 1}})) << "the ground under its far part holds nothing";
  // Comparing the whole list shows that the ground is gone and that the block is registered in
  // both of its cells.
  EXPECT_EQ(blocksAt(13, 1), (GridSpriteList{lying}));
  EXPECT_EQ(blocksAt(14, 1), (GridSpriteList{lying}));
  app().advance(0.25);
  EXPECT_FLOAT_EQ(pictureY(1), kPictureY - 80);
  EXPECT_FLOAT_EQ(pictureY(0), kPictureY);
  // Fired and full: a later step changes nothing.
  step();
  EXPECT_EQ(lying->rc, (std::vector<GridRC>{{13, 1}, {14, 1}}));
  app().advance(0.3);
  EXPECT_FLOAT_EQ(pictureY(1), kPictureY - 80);
}

TEST_F(CemeterySwitchTest, OnlyABoughtBlockFillingTheWholeCellFiresASwitch) {
  struct Case {
    const char* name;
    int type;
    int mass;
  };
  // Each case breaks one condition: the stone fills the cell but has the wrong mass, the triangle
  // has the right mass but covers half the cell.
  for (const Case& k : {Case{"a stone square", Block_Square, Block_Stone_Mass},
                        Case{"a single bought half", Block_Small_Triangle, Block_Special_Mass}}) {
    SCOPED_TRACE(k.name);
    build(1);
    landed(k.type, 3, 2, k.mass, k.mass == Block_Special_Mass ? "guodong" : "stone");
    step();
    EXPECT_FALSE(switchAt(0).istrigger.value_or(true));
    EXPECT_FALSE(cell(6, 2));
    master().pauseAll();
  }
}

TEST_F(CemeterySwitchTest, Kind1RemovesItsEffectRowAndThePlatformSinksWithItsLoad) {
  build(2);
  // Counted before the step so the check can be a difference: columns 3 to 8 of the effect row
  // make 6 entries.
  const size_t specialBefore = registry().SpecialBlockTable.size();
  auto slope = firstAt(3, 4);
  // Fetched while it is still at (3, 4); after the step that cell is empty and the block could not
  // be found there.
  ASSERT_TRUE(slope);
  auto left = landed(Block_Square, 5, 4);
  auto right = landed(Block_Square, 6, 4);
  step();
  EXPECT_EQ(left->rc, (std::vector<GridRC>{{5, 3}}));
  EXPECT_EQ(right->rc, (std::vector<GridRC>{{6, 3}}));
  EXPECT_EQ(slope->rc, (std::vector<GridRC>{{3, 3}}));
  EXPECT_EQ(blocksAt(3, 3), (GridSpriteList{slope})) << "its new cell is reserved as it starts";
  EXPECT_EQ(registry().SpecialBlockTable.size(), specialBefore - 6) << "the effect row left the special cells";
  for (int column = 3; column <= 8; ++column) EXPECT_TRUE(firstAt(column, 1)) << column;
  EXPECT_FALSE(cell(3, 4));
  app().advance(0.25);
  EXPECT_FLOAT_EQ(pictureY(0), kPictureY - 80);
  app().advance(0.3);
  EXPECT_EQ(blocksAt(3, 3), (GridSpriteList{slope}));
  // The bought blocks now lie in row 3, so this second step shows that the control cells moved
  // down with them.
  step();
  EXPECT_TRUE(switchAt(0).istrigger.value_or(false)) << "full one row lower";
}

TEST_F(CemeterySwitchTest, Kind2LiftsItsControlSquareAndIsThenJudgedOneRowHigher) {
  build(2);
  std::vector<engine::Ptr<LBlockNode>> bought;
  // The order fixes the indices used below: 0 is the lower left block (12, 1), 3 the upper right
  // (13, 2).
  for (GridRC rc : {GridRC{12, 1}, GridRC{13, 1}, GridRC{12, 2}, GridRC{13, 2}})
    bought.push_back(landed(Block_Square, rc.r, rc.c));
  step();
  EXPECT_EQ(bought[0]->rc, (std::vector<GridRC>{{12, 2}}));
  EXPECT_EQ(bought[3]->rc, (std::vector<GridRC>{{13, 3}}));
  for (int column = 11; column <= 14; ++column) {
    SCOPED_TRACE(column);
    auto floor = firstAt(column, 1);
    ASSERT_TRUE(floor);
    EXPECT_EQ(floor->material, "SpecialBlock");
  }
  app().advance(0.6);
  EXPECT_FLOAT_EQ(pictureY(1), kPictureY + 80);
  step();
  EXPECT_TRUE(switchAt(1).istrigger.value_or(false)) << "full one row higher";
  // Emptied: the picture slides back, the cells stay.
  DirectorUtils::removeRoadGridSprite(bought[3]);
  step();
  // Removing one block of the four is enough, as the switch needs its whole control square full.
  EXPECT_FALSE(switchAt(1).istrigger.value_or(true));
  app().advance(0.25);
  EXPECT_FLOAT_EQ(pictureY(1), kPictureY);
  EXPECT_EQ(bought[0]->rc, (std::vector<GridRC>{{12, 2}}));
}

// The pile counts the control block itself. In the cases here it sinks when pile size plus the
// control block's row is 7: 2 + 5 takes it to row 4, and later 3 + 4 takes it to row 3.
TEST_F(CemeterySwitchTest, TheSeeSawSinksUnderAPileOf2AtRow5ButNotAtRow4AndAgainUnder3) {
  build(3);
  ASSERT_TRUE(controlBlock());
  EXPECT_EQ(controlBlock()->rc, (std::vector<GridRC>{{6, 5}}));
  auto first = landed(Block_Square, 6, 6);
  step();
  EXPECT_EQ(controlBlock()->rc, (std::vector<GridRC>{{6, 4}}));
  EXPECT_EQ(first->rc, (std::vector<GridRC>{{6, 5}}));
  EXPECT_TRUE(firstAt(6, 1) && firstAt(6, 1)->isSpeical.value_or(false)) << "the column went down a row";
  for (int column = 9; column <= 13; ++column) {
    SCOPED_TRACE(column);
    ASSERT_TRUE(firstAt(column, 1));
    EXPECT_EQ(firstAt(column, 1)->material, "SpecialBlock");
  }
  EXPECT_TRUE(firstAt(11, 4)) << "the mound rose a row";
  app().advance(0.6);
  EXPECT_FLOAT_EQ(pictureY(0), kPictureY + 80);

  step();
  EXPECT_EQ(controlBlock()->rc, (std::vector<GridRC>{{6, 4}})) << "2 + 4 = 6: it holds";

  landed(Block_Square, 6, 6);
  step();
  EXPECT_EQ(controlBlock()->rc, (std::vector<GridRC>{{6, 3}}));
  app().advance(0.6);
  // Slides add up: two sinkings of 80 px each leave the picture 160 px above its start.
  EXPECT_FLOAT_EQ(pictureY(0), kPictureY + 160);

  // The control block alone is no pile, whatever its row.
  for (int row = 4; row <= 5; ++row) DirectorUtils::removeRoadGridSprite(firstAt(6, row));
  step();
  EXPECT_EQ(controlBlock()->rc, (std::vector<GridRC>{{6, 3}}));
}

// Four squares on the control block make a pile of 5 at row 5, a sum of 10, so exceeding 7 does
// not sink it.
TEST_F(CemeterySwitchTest, APileOf5OnTheSeeSawMovesNothing) {
  build(3);
  for (int row = 6; row <= 9; ++row) landed(Block_Square, 6, row);
  step();
  EXPECT_EQ(controlBlock()->rc, (std::vector<GridRC>{{6, 5}}));
  // Column 9 is where a sinking would lay new floor; an empty cell passes too, and the first
  // operand guards against null.
  EXPECT_FALSE(firstAt(9, 1) && firstAt(9, 1)->material == "SpecialBlock");
}

TEST_F(CemeterySwitchTest, ThePlatformsOfTheLevelInPlayHoldNoBlockUpOverTheirEffectCells) {
  build(1);
  auto flat = makeBlock(Block_Parallelogram, "stone", Block_Stone_Mass);
  auto upright = makeBlock(Block_Parallelogram, "stone", Block_Stone_Mass);
  upright->setBlockRotation(90);
  EXPECT_TRUE(GamePulleyUtils::checkTheBlockIsSpecialJiguan(13, 1, flat.get()));
  EXPECT_FALSE(GamePulleyUtils::checkTheBlockIsSpecialJiguan(13, 2, flat.get()));
  // A standing block anchored in row 2 also covers row 1, so it reaches effect cell (13, 1), while
  // the flat one at the same anchor does not.
  EXPECT_TRUE(GamePulleyUtils::checkTheBlockIsSpecialJiguan(13, 2, upright.get()));
  // With the records emptied the same query turns false, so the answer comes from the live
  // switches and not from the field.
  gameScene().SpecialControl = {};
  EXPECT_FALSE(GamePulleyUtils::checkTheBlockIsSpecialJiguan(13, 1, flat.get()));
}

}  // namespace
