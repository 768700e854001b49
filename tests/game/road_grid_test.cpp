/*
 * Exercises the road grid, a map from column to row to cell record, through the DirectorUtils
 * calls that fill, read, clear and query it. Blocks are built bare, each listing its own cells and
 * shapes, and put then stores them in the registry's grid. A placement is therefore recorded
 * twice, in the block and in the grid, and a test has to make the two agree unless the
 * disagreement is what it checks. Because that grid lives in the registry rather than in the
 * fixture, it is reset around each test.
 */
#include <gtest/gtest.h>

#include <memory>

#include <engine/headless/HeadlessApp.h>
#include <engine/scene/Node.h>

#include "GameBlock/LBlockNode.h"
#include "GameUtils/DirectorUtils.h"
#include "GameUtils/GameEnum.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/RoadGrid.h"

namespace {

using namespace GridTypeEnum;
using namespace BlockMassTypeEnum;
using engine::Ptr;

// rc and types run in parallel: types[i] is the shape the block has in cell rc[i]. The block is in
// no grid, list or parent until the test puts it there.
Ptr<LBlockNode> makeBlock(std::vector<GridRC> rc, std::vector<int> types, int mass = Block_Board_Mass) {
  auto b = std::make_shared<LBlockNode>();
  b->rc = std::move(rc);
  b->GridType = std::move(types);
  b->BlockMassType = mass;
  return b;
}

gridInfo terrain(int type = Full_Lattice) {
  gridInfo g;
  g.GridType = type;
  g.BlockMassType = Block_Common_Mass;
  g.blockPicName = "square_ground.png";
  return g;
}

class RoadGridTest : public ::testing::Test {
 protected:
  // The fixture's members are built before SetUp and destroyed after TearDown, so both resets run
  // while the app exists.
  void SetUp() override { resetGameRegistry(); }
  void TearDown() override { resetGameRegistry(); }

  RoadGrid& grid() { return registry().RoadGridTable; }

  // Puts a cell record at (r, c) holding the given blocks, as the grid write leaves it.
  RoadGridCell& put(int r, int c, int type, GridSpriteList blocks) {
    // Starting from a fresh record and assigning it whole clears whatever an earlier put left in
    // the cell, including the picture name and the additional type. A test that needs those sets
    // them through the returned reference, which is good only until the record is removed.
    RoadGridCell cell;
    cell.GridType = type;
    cell.GridSprite = std::move(blocks);
    return grid()[r][c] = cell;
  }

  engine::headless::HeadlessApp app;
};

TEST_F(RoadGridTest, TerrainCopyHoldsNoBlocksAndLeavesTheRecordAlone) {
  GridInfoMap terrain_;
  terrain_[3][1] = terrain();
  terrain_[3][2] = terrain(Semi_Lattice_Left_Up);
  terrain_[5][1] = terrain();
  RoadGrid g = makeRoadGrid(terrain_);
  ASSERT_NE(findRoadGridCell(g, 3, 2), nullptr);
  EXPECT_EQ(findRoadGridCell(g, 3, 2)->GridType, Semi_Lattice_Left_Up);
  EXPECT_TRUE(findRoadGridCell(g, 3, 2)->GridSprite.empty());
  EXPECT_FALSE(findRoadGridCell(g, 3, 2)->AdditionalGridType.has_value());
  // A lookup can miss in two ways: column 4 does not exist at all, while column 3 exists but has
  // no row 3. Both give null.
  EXPECT_EQ(findRoadGridCell(g, 4, 1), nullptr);
  EXPECT_EQ(findRoadGridCell(g, 3, 3), nullptr);
  // Writing to the copy and reading the source shows that they share no cell.
  findRoadGridCell(g, 3, 1)->GridType = Semi_Lattice_Right_Up;
  EXPECT_EQ(terrain_[3][1].GridType, Full_Lattice);
}

TEST_F(RoadGridTest, SettingACellsBlocks) {
  auto a = makeBlock({{2, 2}}, {Full_Lattice});
  auto b = makeBlock({{2, 2}}, {Full_Lattice});
  // No record: nothing is made.
  DirectorUtils::setGameBlockGridTable(GridSpriteList{a}, 2, 2);
  // An empty grid also rules out a bare column 2, which a lookup with operator[] would have left
  // behind.
  EXPECT_TRUE(grid().empty());
  EXPECT_EQ(DirectorUtils::getGameBlockGridTable(2, 2), nullptr);

  // The setter only fills an existing record, so one without blocks has to be there first.
  put(2, 2, Full_Lattice, {});
  // Slots from 1 up to the first gap.
  DirectorUtils::setGameBlockGridTable(std::map<int, Ptr<LBlockNode>>{{1, a}, {3, b}}, 2, 2);
  ASSERT_NE(DirectorUtils::getGameBlockGridTable(2, 2), nullptr);
  EXPECT_EQ(*DirectorUtils::getGameBlockGridTable(2, 2), GridSpriteList{a});
  // Slot 1 is missing, so the gap comes at once: the cell ends up empty and the block a from the
  // call before is gone.
  DirectorUtils::setGameBlockGridTable(std::map<int, Ptr<LBlockNode>>{{2, a}}, 2, 2);
  EXPECT_TRUE(DirectorUtils::getGameBlockGridTable(2, 2)->empty());
  DirectorUtils::setGameBlockGridTable(GridSpriteList{b, a}, 2, 2);
  auto resident = DirectorUtils::getRoadGridSprite(*DirectorUtils::getGameBlockGridTable(2, 2));
  ASSERT_TRUE(resident.has_value());
  // Slots count from 1, so the first element of the list is reported as slot 1.
  EXPECT_EQ(resident->first, 1);
  EXPECT_EQ(resident->second, b);
  EXPECT_FALSE(DirectorUtils::getRoadGridSprite(GridSpriteList{}).has_value());
  // Unlike the setter, this search does not stop at a missing slot 1; it returns the lowest slot
  // present, here 2.
  auto fromSlots = DirectorUtils::getRoadGridSprite(std::map<int, Ptr<LBlockNode>>{{2, a}, {3, b}});
  ASSERT_TRUE(fromSlots.has_value());
  EXPECT_EQ(fromSlots->first, 2);
}

// A paired cell: the upper half in slot 1, the lower half in slot 2. Whichever leaves,
// the other ends in slot 1 and the cell takes its shape; the other fields stay.
TEST_F(RoadGridTest, RemovingAHalfSplitsAPairedCell) {
  struct Case {
    int upperType, lowerType;
    bool removeUpper;
  };
  // Two pairs of matching halves, each tried with the upper and then the lower half leaving.
  const Case cases[] = {{Semi_Lattice_Right_Down, Semi_Lattice_Left_Up, true},
                        {Semi_Lattice_Right_Down, Semi_Lattice_Left_Up, false},
                        {Semi_Lattice_Left_Down, Semi_Lattice_Right_Up, true},
                        {Semi_Lattice_Left_Down, Semi_Lattice_Right_Up, false}};
  for (const auto& k : cases) {
    // SetUp runs once for the whole test, and each case uses cell (4, 3) again.
    resetGameRegistry();
    auto upper = makeBlock({{4, 3}}, {k.upperType});
    auto lower = makeBlock({{4, 3}}, {k.lowerType});
    // The cell counts as full although each block fills only half of it. In the first case,
    // removing the upper half must turn Full_Lattice into Semi_Lattice_Left_Up and move the lower
    // half from slot 2 to slot 1.
    RoadGridCell& cell = put(4, 3, Full_Lattice, {upper, lower});
    cell.blockPicName = "kept.png";
    cell.AdditionalGridType = 9;
    DirectorUtils::removeFormRoadGrid(k.removeUpper ? *upper : *lower);
    // Looked up again, since the removal could have erased the record that cell refers to.
    const RoadGridCell* after = findRoadGridCell(grid(), 4, 3);
    ASSERT_NE(after, nullptr);
    const auto& stays = k.removeUpper ? lower : upper;
    EXPECT_EQ(after->GridSprite, GridSpriteList{stays});
    EXPECT_EQ(after->GridType, k.removeUpper ? k.lowerType : k.upperType);
    EXPECT_EQ(after->blockPicName, "kept.png");
    EXPECT_EQ(after->AdditionalGridType, 9);
  }
}

TEST_F(RoadGridTest, RemovingAFullBlockOrAnOnlyHalfDeletesTheRecord) {
  auto full = makeBlock({{2, 1}, {3, 1}}, {Full_Lattice, Full_Lattice});
  auto half = makeBlock({{5, 1}}, {Semi_Lattice_Left_Up});
  put(2, 1, Full_Lattice, {full});
  // The additional type does not keep the record alive: once its full block goes, the record goes
  // too.
  put(3, 1, Full_Lattice, {full}).AdditionalGridType = Lever_Full_Lattice;
  put(5, 1, Semi_Lattice_Left_Up, {half});
  DirectorUtils::removeFormRoadGrid(*full);
  DirectorUtils::removeFormRoadGrid(*half);
  // The coordinates are those of the cell itself, not of the one above it.
  EXPECT_TRUE(DirectorUtils::upGridIsNull(2, 1));
  EXPECT_TRUE(DirectorUtils::upGridIsNull(3, 1));
  EXPECT_TRUE(DirectorUtils::upGridIsNull(5, 1));
  // The emptied columns stay as empty row maps.
  EXPECT_NE(grid().find(2), grid().end());
  // The find has to come first: operator[] creates a missing column, so this line alone would pass
  // even if column 2 had been erased.
  EXPECT_TRUE(grid()[2].empty());
  // The block keeps its own footprint; the caller changes it.
  EXPECT_EQ(full->rc.size(), 2u);
}

// A missing record is skipped, and a cell that does not hold the block is not touched:
// it belongs to another block, to terrain or to a lever placeholder.
TEST_F(RoadGridTest, CellsWithoutTheBlockAreLeftAlone) {
  // Each cell meets a different obstacle: no record at (6, 2), a pair of other halves at (7, 2)
  // and another full block at (8, 2).
  auto block = makeBlock({{6, 2}, {7, 2}, {8, 2}}, {Full_Lattice, Semi_Lattice_Left_Up, Full_Lattice});
  auto other = makeBlock({{8, 2}}, {Full_Lattice});
  auto lowerOther = makeBlock({{7, 2}}, {Semi_Lattice_Right_Up});
  auto upperOther = makeBlock({{7, 2}}, {Semi_Lattice_Left_Down});
  // (6, 2) has no record at all.
  put(7, 2, Full_Lattice, {upperOther, lowerOther});
  put(8, 2, Full_Lattice, {other});
  put(9, 9, Full_Lattice, {}).AdditionalGridType = Lever_Full_Lattice;
  DirectorUtils::removeFormRoadGrid(*block);
  ASSERT_NE(findRoadGridCell(grid(), 7, 2), nullptr);
  EXPECT_EQ(findRoadGridCell(grid(), 7, 2)->GridType, Full_Lattice);
  EXPECT_EQ(findRoadGridCell(grid(), 7, 2)->GridSprite, (GridSpriteList{upperOther, lowerOther}));
  ASSERT_NE(findRoadGridCell(grid(), 8, 2), nullptr);
  EXPECT_EQ(findRoadGridCell(grid(), 8, 2)->GridSprite, GridSpriteList{other});
  EXPECT_TRUE(DirectorUtils::upGridIsNull(6, 2));
  EXPECT_FALSE(grid().count(6));  // no record was made while skipping

  // The block claims (9, 9), but the record there lists no blocks. Removing by coordinates alone
  // would delete the lever placeholder.
  auto onLever = makeBlock({{9, 9}}, {Full_Lattice});
  DirectorUtils::removeFormRoadGrid(*onLever);
  EXPECT_FALSE(DirectorUtils::upGridIsNull(9, 9));
}

TEST_F(RoadGridTest, RemovingABlockEntirely) {
  auto field = engine::Node::create();
  auto first = makeBlock({{1, 1}}, {Full_Lattice});
  auto block = makeBlock({{3, 2}, {4, 2}}, {Full_Lattice, Full_Lattice});
  auto last = makeBlock({{1, 2}}, {Full_Lattice});
  // The block to remove sits in the middle, so the list has to close the gap and bring last from
  // index 2 to index 1.
  for (const auto& b : {first, block, last}) {
    field->addChild(b);
    registry().RoadBlockTable.pushlast(b);
  }
  put(3, 2, Full_Lattice, {block});
  put(4, 2, Full_Lattice, {block});
  // One call clears the grid cells, the list entry and the parent. The local pointer keeps the
  // block alive for the checks that follow.
  DirectorUtils::removeRoadGridSprite(block);
  EXPECT_TRUE(DirectorUtils::upGridIsNull(3, 2));
  EXPECT_TRUE(DirectorUtils::upGridIsNull(4, 2));
  auto& list = registry().RoadBlockTable;
  EXPECT_EQ(list.getSize(), 2);
  EXPECT_EQ(list[0], first);
  EXPECT_EQ(list[1], last);
  EXPECT_EQ(block->getParent(), nullptr);
  EXPECT_EQ(field->getChildrenCount(), 2u);
}

TEST_F(RoadGridTest, NeighbourTests) {
  auto stone = makeBlock({{2, 2}}, {Full_Lattice}, Block_Stone_Mass);
  auto ground = makeBlock({{3, 2}}, {Full_Lattice}, Block_Common_Mass);
  auto cloud = makeBlock({{4, 2}}, {Semi_Lattice_Right_Down}, Block_Cloud_Mass);
  auto leftHalf = makeBlock({{6, 2}}, {Semi_Lattice_Left_Up}, Block_Cloud_Mass);
  put(2, 2, Full_Lattice, {stone});
  put(3, 2, Full_Lattice, {ground});
  put(4, 2, Full_Lattice, {cloud, ground});  // a paired cell of a cloud and terrain
  put(5, 2, Full_Lattice, {});               // a record without blocks
  put(6, 2, Semi_Lattice_Left_Up, {leftHalf});
  put(7, 2, Semi_Lattice_Right_Up, {cloud});

  struct Eat {
    int r;
    bool common, stoneOnly;
  };
  // In column 4 the ground has the common mass but sits in slot 2 behind the cloud, and both
  // answers are still false. A second block does not make a pair count.
  const Eat eats[] = {{1, false, false}, {2, false, true}, {3, true, false},
                      {4, false, false}, {5, false, false}};
  for (const auto& k : eats) {
    EXPECT_EQ(DirectorUtils::isEatCommonBlockForGrid(k.r, 2), k.common) << k.r;
    EXPECT_EQ(DirectorUtils::isEatStoneBlockForGrid(k.r, 2), k.stoneOnly) << k.r;
  }

  // asking is the column looked from and r the column looked at, both in row 2.
  struct Side {
    int asking, r;
    bool want;
  };
  const Side sides[] = {
      {2, 5, false},                            // record without blocks
      {9, 1, false},                            // no record
      {2, 2, true},  {3, 2, true},              // full cell, also from its own column
      {6, 6, false}, {5, 6, true}, {7, 6, false},  // left half: seen from the left only
      {7, 7, false}, {8, 7, true}, {6, 7, false},  // right half: seen from the right only
  };
  for (const auto& k : sides)
    EXPECT_EQ(DirectorUtils::isCanbothPartieForGrid(k.asking, k.r, 2), k.want) << k.asking << " " << k.r;

  EXPECT_TRUE(DirectorUtils::upGridIsNull(1, 2));
  // What counts is the record, not its blocks: (5, 2) holds none and is still not null.
  EXPECT_FALSE(DirectorUtils::upGridIsNull(5, 2));
}

}  // namespace
