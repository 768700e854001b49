/*
 * Checks the geometry helpers that turn screen points into grid cells and back, give the corners
 * of a cell by its lattice type, pair the halves of a cell and compare lists of cells. The point
 * helpers read global grid values that initGameConfig sets, so the fixture sets the screen before
 * each test and restores it after. In this grid cells are 80 wide, and the first starts at (27,
 * 15).
 */
#include <gtest/gtest.h>

#include <memory>

#include <engine/scene/Node.h>

#include "GameBlock/LBlockNode.h"
#include "GameUtils/DirectorUtils.h"
#include "GameUtils/GameConfig.h"
#include "GameUtils/GameEnum.h"
#include "GameUtils/GameGlobals.h"

namespace {

using namespace GridTypeEnum;
using engine::Vec2;

class GridGeometry : public ::testing::Test {
 protected:
  void SetUp() override { initGameConfig({1334, 750}); }
  void TearDown() override { initGameConfig({1334, 750}); }
};

TEST_F(GridGeometry, PointToCellClampsAndCellLines) {
  struct Case {
    float x, y;
    int r, c;
  };
  // Column = whole part of (x - 27) / 80, plus 1; rows use 15 instead of 27. So x = 107 gives 2
  // and 106.9 still gives 1: a point on a line belongs to the cell after it. Results beyond the
  // grid are clamped, so 5000 gives column 16.
  const Case cases[] = {
      {0, 0, 1, 1},          {1334, 750, 16, 9},   {107, 95, 2, 2},     {106.9f, 94.9f, 1, 1},
      {-5, -5, 1, 1},        {-500, 415, 1, 6},    {5000, -20, 16, 1},  {507, 415, 7, 6},
      {1227, 655, 16, 9},    {1226.9f, 654.9f, 15, 8}, {187, 175, 3, 3}, {186.99f, 175, 2, 3},
  };
  for (const auto& k : cases) {
    GridRC rc = DirectorUtils::getGameGridRC(k.x, k.y);
    EXPECT_EQ(rc.r, k.r) << k.x << "," << k.y;
    EXPECT_EQ(rc.c, k.c) << k.x << "," << k.y;
  }
}

TEST_F(GridGeometry, TallScreenHasTwelveRows) {
  initGameConfig({1334, 1000});
  // (1000 - 15) / 80 is 12.3, which would be row 13, so the top edge is clamped to the last row.
  EXPECT_EQ(DirectorUtils::getGameGridRC(1334, 1000).c, 12);
  EXPECT_EQ(DirectorUtils::getGameGridRC(1334, 1000).r, 16);
}

TEST_F(GridGeometry, CellCentresAndCorners) {
  struct Case {
    int r, c;
    Vec2 centre, corner;
  };
  // The centre is the cell's start plus 40, the corner its start plus 80. Column 7 starts at 27 +
  // 480 = 507, which gives 547 and 587.
  const Case cases[] = {{1, 1, {67, 55}, {107, 95}},
                        {1, 2, {67, 135}, {107, 175}},
                        {16, 9, {1267, 695}, {1307, 735}},
                        {7, 6, {547, 455}, {587, 495}},
                        {0, -1, {-13, -105}, {27, -65}}};  // not clamped
  for (const auto& k : cases) {
    EXPECT_EQ(DirectorUtils::getGameGridPoint(k.r, k.c), k.centre) << k.r << "," << k.c;
    EXPECT_EQ(DirectorUtils::getGameShowGirlGridPoint(k.r, k.c), k.corner) << k.r << "," << k.c;
    // A centre handed back to the snap finds its own cell.
    if (k.r >= 1 && k.c >= 1) {
      GridRC back = DirectorUtils::getGameGridRC(k.centre.x, k.centre.y);
      EXPECT_EQ(back, (GridRC{k.r, k.c}));
    }
  }
}

TEST_F(GridGeometry, VertexTablesFaceTheNeighbour) {
  // Cell (2, 2): centre (147, 135), corners x 107/187, y 95/175.
  const float L = 107, R = 187, B = 95, T = 175;
  struct Case {
    int type;
    bool isRight;
    Vec2 a, b, c;
    bool hasD;
  };
  // isRight swaps A and B, and for a full cell C and D as well. Only Full_Lattice has a fourth
  // corner. Lever, pulley and the unknown type 0 get the same three corners as
  // Semi_Lattice_Right_Down.
  const Case cases[] = {
      {Full_Lattice, true, {L, T}, {R, T}, {R, B}, true},
      {Full_Lattice, false, {R, T}, {L, T}, {L, B}, true},
      {Semi_Lattice_Left_Up, true, {L, T}, {R, B}, {L, B}, false},
      {Semi_Lattice_Left_Up, false, {R, B}, {L, T}, {L, B}, false},
      {Semi_Lattice_Left_Down, true, {L, T}, {R, T}, {L, B}, false},
      {Semi_Lattice_Left_Down, false, {R, T}, {L, T}, {L, B}, false},
      {Semi_Lattice_Right_Up, true, {L, B}, {R, T}, {R, B}, false},
      {Semi_Lattice_Right_Up, false, {R, T}, {L, B}, {R, B}, false},
      {Semi_Lattice_Right_Down, true, {L, T}, {R, T}, {R, B}, false},
      {Semi_Lattice_Right_Down, false, {R, T}, {L, T}, {R, B}, false},
      {Lever_Full_Lattice, true, {L, T}, {R, T}, {R, B}, false},
      {Pulley_Full_Lattice, false, {R, T}, {L, T}, {R, B}, false},
      {0, true, {L, T}, {R, T}, {R, B}, false},
  };
  for (const auto& k : cases) {
    GridVertexTable v = DirectorUtils::getGridWithTypePoint(2, 2, k.type, k.isRight);
    EXPECT_EQ(v.A, k.a) << k.type << " " << k.isRight;
    EXPECT_EQ(v.B, k.b) << k.type << " " << k.isRight;
    EXPECT_EQ(v.C, k.c) << k.type << " " << k.isRight;
    EXPECT_EQ(v.D.has_value(), k.hasD) << k.type << " " << k.isRight;
  }
  // D is the one bottom corner that C leaves over, so it changes sides with isRight.
  EXPECT_EQ(*DirectorUtils::getGridWithTypePoint(2, 2, Full_Lattice, true).D, Vec2(L, B));
  EXPECT_EQ(*DirectorUtils::getGridWithTypePoint(2, 2, Full_Lattice, false).D, Vec2(R, B));
}

TEST_F(GridGeometry, HalfSlotsAndTheHalfThatStays) {
  struct Case {
    int type, slot, stays;
  };
  // Lower halves (2, 4) take slot 2; each half's partner stays when it leaves.
  const Case cases[] = {{Semi_Lattice_Left_Up, 2, Semi_Lattice_Right_Down},
                        {Semi_Lattice_Left_Down, 1, Semi_Lattice_Right_Up},
                        {Semi_Lattice_Right_Up, 2, Semi_Lattice_Left_Down},
                        {Semi_Lattice_Right_Down, 1, Semi_Lattice_Left_Up}};
  for (const auto& k : cases) {
    EXPECT_EQ(DirectorUtils::getFullBlockGridSpriteKey(k.type), k.slot) << k.type;
    EXPECT_EQ(DirectorUtils::getFullBlockSeparate(k.type), k.stays) << k.type;
    // Pairing is symmetric: the half that stays takes the other slot.
    EXPECT_EQ(DirectorUtils::getFullBlockSeparate(k.stays), k.type) << k.type;
    EXPECT_NE(DirectorUtils::getFullBlockGridSpriteKey(k.stays), k.slot) << k.type;
  }
  // A full cell has no partner and uses slot 1, the same as an upper half.
  EXPECT_EQ(DirectorUtils::getFullBlockGridSpriteKey(Full_Lattice), 1);
}

TEST_F(GridGeometry, CellListsCompareInOrder) {
  using V = std::vector<GridRC>;
  // Two empty lists are equal. Otherwise length and order both count: the same two cells swapped
  // differ, and so does a list that is just the start of the other.
  EXPECT_TRUE(DirectorUtils::blockRCTableEqual(V{}, V{}));
  EXPECT_TRUE(DirectorUtils::blockRCTableEqual(V{{3, 4}, {4, 4}}, V{{3, 4}, {4, 4}}));
  EXPECT_FALSE(DirectorUtils::blockRCTableEqual(V{{3, 4}, {4, 4}}, V{{4, 4}, {3, 4}}));
  EXPECT_FALSE(DirectorUtils::blockRCTableEqual(V{{3, 4}}, V{{3, 4}, {4, 4}}));
  EXPECT_FALSE(DirectorUtils::blockRCTableEqual(V{{3, 4}}, V{{3, 5}}));
}

}  // namespace
