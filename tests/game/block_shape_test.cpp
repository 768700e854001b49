// Footprints of the block shapes, snapping to the grid with its edge clamps, turning,
// and the snap of a mirror twin.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameBlock/LBlockNode.h"
#include "GameBlock/LParallelogram.h"
#include "GameUtils/DirectorUtils.h"
#include "GameUtils/GameEnum.h"
#include "GameUtils/GameMaster.h"
#include "support/GameFixture.h"

namespace {

using namespace GridTypeEnum;
using namespace BlockTypeEnum;
using engine::Ptr;
using engine::Vec2;

std::string cells(const std::vector<GridRC>& rc) {
  std::string s;
  for (const GridRC& c : rc) s += "(" + std::to_string(c.r) + "," + std::to_string(c.c) + ")";
  return s;
}

Vec2 centre(int r, int c) { return DirectorUtils::getGameGridPoint(r, c); }

class BlockShapeTest : public GameFixture {};

// Every shape at every rotation, flipped and not, placed with its anchor on (8, 5): its
// cells, halves, standing point and the sprite's turn.
TEST_F(BlockShapeTest, FootprintOfEveryShapeAtEveryTurn) {
  struct Case {
    int type;
    bool flipped;
    int rotation;
    std::vector<int> halves;
  };
  const Case cases[] = {
      {Block_Square, false, 0, {Full_Lattice}},
      {Block_Small_Triangle, false, 0, {Semi_Lattice_Right_Up}},
      {Block_Small_Triangle, false, 90, {Semi_Lattice_Left_Up}},
      {Block_Small_Triangle, false, 180, {Semi_Lattice_Left_Down}},
      {Block_Small_Triangle, false, 270, {Semi_Lattice_Right_Down}},
      {Block_Big_Triangle, false, 0, {Semi_Lattice_Right_Up, Semi_Lattice_Left_Up}},
      {Block_Big_Triangle, false, 90, {Semi_Lattice_Left_Up, Semi_Lattice_Left_Down}},
      {Block_Big_Triangle, false, 180, {Semi_Lattice_Right_Down, Semi_Lattice_Left_Down}},
      {Block_Big_Triangle, false, 270, {Semi_Lattice_Right_Up, Semi_Lattice_Right_Down}},
      {Block_Parallelogram, false, 0, {Semi_Lattice_Right_Up, Semi_Lattice_Left_Down}},
      {Block_Parallelogram, false, 90, {Semi_Lattice_Left_Up, Semi_Lattice_Right_Down}},
      {Block_Parallelogram, false, 180, {Semi_Lattice_Right_Up, Semi_Lattice_Left_Down}},
      {Block_Parallelogram, false, 270, {Semi_Lattice_Left_Up, Semi_Lattice_Right_Down}},
      {Block_Parallelogram, true, 0, {Semi_Lattice_Right_Down, Semi_Lattice_Left_Up}},
      {Block_Parallelogram, true, 90, {Semi_Lattice_Right_Up, Semi_Lattice_Left_Down}},
      {Block_Parallelogram, true, 180, {Semi_Lattice_Right_Down, Semi_Lattice_Left_Up}},
      {Block_Parallelogram, true, 270, {Semi_Lattice_Right_Up, Semi_Lattice_Left_Down}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE("shape " + std::to_string(k.type) + (k.flipped ? " flipped" : "") + " at " +
                 std::to_string(k.rotation));
    Ptr<LBlockNode> b = makeBlock(k.type, "wod", 5, k.flipped);
    ASSERT_TRUE(b);
    if (k.rotation != 0) b->setBlockRotation(k.rotation);
    placeAt(*b, 8, 5);
    EXPECT_EQ(b->GridType, k.halves);
    EXPECT_EQ(b->blockRotation, k.rotation);
    const bool twoCell = k.type == Block_Big_Triangle || k.type == Block_Parallelogram;
    if (k.type != Block_Square) {
      EXPECT_EQ(b->getRotation(), static_cast<float>(k.rotation));
    }
    const bool horizontal = k.rotation % 180 == 0;
    std::vector<GridRC> want = {{8, 5}};
    Vec2 at = centre(8, 5);
    if (twoCell && horizontal) {
      want.push_back({9, 5});
      at.x += 40;
    } else if (twoCell) {
      want.push_back({8, 4});
      at.y -= 40;
    }
    EXPECT_EQ(cells(b->rc), cells(want));
    EXPECT_EQ(b->getPosition().x, at.x);
    EXPECT_EQ(b->getPosition().y, at.y);
    b->removeFromParent();
  }
}

// Points at and beyond every edge of the screen snap to the nearest cell inside the
// grid; two-cell footprints are then kept on the grid by their own clamps.
TEST_F(BlockShapeTest, SnapAtEachEdgeOfTheScreen) {
  struct Case {
    const char* what;
    int type;
    int rotation;
    Vec2 point;
    std::vector<GridRC> want;
  };
  const Case cases[] = {
      {"square, bottom left", Block_Square, 0, {0, 0}, {{1, 1}}},
      {"square, far off bottom left", Block_Square, 0, {-200, -200}, {{1, 1}}},
      {"square, top right", Block_Square, 0, {1334, 750}, {{16, 9}}},
      {"square, top left", Block_Square, 0, {0, 750}, {{1, 9}}},
      {"square, bottom right", Block_Square, 0, {1334, 0}, {{16, 1}}},
      {"lying big triangle, right edge", Block_Big_Triangle, 0, {1334, 300}, {{15, 4}, {16, 4}}},
      {"lying big triangle, left edge", Block_Big_Triangle, 0, {0, 300}, {{1, 4}, {2, 4}}},
      {"lying parallelogram, top right", Block_Parallelogram, 0, {1334, 750}, {{15, 9}, {16, 9}}},
      {"standing big triangle, bottom", Block_Big_Triangle, 90, {600, 0}, {{8, 2}, {8, 1}}},
      {"standing parallelogram, top", Block_Parallelogram, 270, {600, 750}, {{8, 9}, {8, 8}}},
      {"standing parallelogram, bottom right", Block_Parallelogram, 90, {1334, 0}, {{16, 2}, {16, 1}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Ptr<LBlockNode> b = makeBlock(k.type);
    if (k.rotation != 0) b->setBlockRotation(k.rotation);
    b->setBlockPosition(k.point, false);
    EXPECT_EQ(cells(b->rc), cells(k.want));
    Vec2 at = centre(k.want[0].r, k.want[0].c);
    if (k.want.size() == 2 && k.rotation % 180 == 0) at.x += 40;
    if (k.want.size() == 2 && k.rotation % 180 != 0) at.y -= 40;
    EXPECT_EQ(b->getPosition().x, at.x);
    EXPECT_EQ(b->getPosition().y, at.y);
    b->removeFromParent();
  }
}

// A steering step onto the block's own place does nothing at all; a forced snap there
// runs the placement test again.
TEST_F(BlockShapeTest, StepOntoItsOwnPlaceRunsNoTest) {
  Ptr<LBlockNode> b = makeBlock(Block_Square);
  placeAt(*b, 5, 4);
  ASSERT_TRUE(master().isCurBlockNoCollision);
  master().isCurBlockNoCollision = false;
  b->setBlockPosition(b->getPosition(), true);
  EXPECT_FALSE(master().isCurBlockNoCollision);
  b->setBlockPosition(b->getPosition(), false);
  EXPECT_TRUE(master().isCurBlockNoCollision);

  // The same for a two-cell block, whose own position lies on the line between its
  // columns: taken 1 px to the left it keeps its cells.
  Ptr<LBlockNode> p = makeBlock(Block_Parallelogram);
  placeAt(*p, 5, 6);
  const Vec2 own{p->getPositionX() - 1, p->getPositionY()};
  p->setBlockPosition(own, false);
  EXPECT_EQ(cells(p->rc), "(5,6)(6,6)");
  // Without the pixel the anchor moves one column right.
  p->setBlockPosition(p->getPosition(), false);
  EXPECT_EQ(cells(p->rc), "(6,6)(7,6)");
}

// Turns keep the footprint, the halves and the standing point in step, including the
// shifts at the edges that the re-snap makes.
TEST_F(BlockShapeTest, TurningRelaysTheFootprint) {
  struct Case {
    const char* what;
    int type;
    bool flipped;
    int fromRotation;
    GridRC anchor;
    int turns;
    std::vector<GridRC> want;
    std::vector<int> halves;
  };
  const Case cases[] = {
      {"big triangle, once", Block_Big_Triangle, false, 0, {5, 3}, 1, {{6, 3}, {6, 2}},
       {Semi_Lattice_Left_Up, Semi_Lattice_Left_Down}},
      {"big triangle, twice", Block_Big_Triangle, false, 0, {5, 3}, 2, {{5, 3}, {6, 3}},
       {Semi_Lattice_Right_Down, Semi_Lattice_Left_Down}},
      {"big triangle, four times", Block_Big_Triangle, false, 0, {5, 3}, 4, {{5, 3}, {6, 3}},
       {Semi_Lattice_Right_Up, Semi_Lattice_Left_Up}},
      {"lying in row 1, stood up", Block_Parallelogram, false, 0, {5, 1}, 1, {{6, 2}, {6, 1}},
       {Semi_Lattice_Left_Up, Semi_Lattice_Right_Down}},
      {"standing in column 1, laid down", Block_Big_Triangle, false, 90, {1, 5}, 1, {{1, 5}, {2, 5}},
       {Semi_Lattice_Right_Down, Semi_Lattice_Left_Down}},
      {"flipped parallelogram, once", Block_Parallelogram, true, 0, {8, 4}, 1, {{9, 4}, {9, 3}},
       {Semi_Lattice_Right_Up, Semi_Lattice_Left_Down}},
      {"small triangle in row 1, to 90", Block_Small_Triangle, false, 0, {8, 1}, 1, {{8, 2}},
       {Semi_Lattice_Left_Up}},
      {"small triangle in row 1, to 270", Block_Small_Triangle, false, 180, {8, 1}, 1, {{8, 2}},
       {Semi_Lattice_Right_Down}},
      {"small triangle in column 16, to 0", Block_Small_Triangle, false, 270, {16, 4}, 1, {{15, 4}},
       {Semi_Lattice_Right_Up}},
      {"small triangle in column 16, to 180", Block_Small_Triangle, false, 90, {16, 4}, 1, {{15, 4}},
       {Semi_Lattice_Left_Down}},
      {"small triangle inside, stays", Block_Small_Triangle, false, 0, {8, 4}, 1, {{8, 4}},
       {Semi_Lattice_Left_Up}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Ptr<LBlockNode> b = makeBlock(k.type, "wod", 5, k.flipped);
    if (k.fromRotation != 0) b->setBlockRotation(k.fromRotation);
    placeAt(*b, k.anchor.r, k.anchor.c);
    for (int i = 0; i < k.turns; ++i) b->RotationBlock();
    EXPECT_EQ(cells(b->rc), cells(k.want));
    EXPECT_EQ(b->GridType, k.halves);
    EXPECT_EQ(b->blockRotation, (k.fromRotation + 90 * k.turns) % 360);
    EXPECT_EQ(b->getRotation(), static_cast<float>(b->blockRotation));
    Vec2 at = centre(k.want[0].r, k.want[0].c);
    if (k.want.size() == 2 && b->isHorizontal()) at.x += 40;
    if (k.want.size() == 2 && !b->isHorizontal()) at.y -= 40;
    EXPECT_EQ(b->getPosition().x, at.x);
    EXPECT_EQ(b->getPosition().y, at.y);
    b->removeFromParent();
  }
}

// Setting a rotation of the same orientation re-lays the footprint from the new rotation
// alone: a lying footprint moves one column left, a standing one one row down (never off
// the grid); the makers place the block right afterwards, so the shift never shows.
TEST_F(BlockShapeTest, SetRotationOfTheSameOrientationShiftsTheFootprint) {
  struct Case {
    const char* what;
    int type;
    int fromRotation;
    GridRC anchor;
    int toRotation;
    std::vector<GridRC> want;
    std::vector<int> halves;
  };
  const Case cases[] = {
      {"lying big triangle, 0 to 180", Block_Big_Triangle, 0, {5, 3}, 180, {{4, 3}, {5, 3}},
       {Semi_Lattice_Right_Down, Semi_Lattice_Left_Down}},
      {"lying parallelogram in column 1, 0 to 0", Block_Parallelogram, 0, {1, 3}, 0, {{1, 3}, {2, 3}},
       {Semi_Lattice_Right_Up, Semi_Lattice_Left_Down}},
      {"standing big triangle, 90 to 270", Block_Big_Triangle, 90, {6, 4}, 270, {{6, 3}, {6, 2}},
       {Semi_Lattice_Right_Up, Semi_Lattice_Right_Down}},
      {"standing parallelogram in rows 2 and 1, 270 to 90", Block_Parallelogram, 270, {6, 2}, 90,
       {{6, 2}, {6, 1}}, {Semi_Lattice_Left_Up, Semi_Lattice_Right_Down}},
      {"small triangle, 0 to 180, stays", Block_Small_Triangle, 0, {8, 4}, 180, {{8, 4}}, {Semi_Lattice_Left_Down}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Ptr<LBlockNode> b = makeBlock(k.type);
    if (k.fromRotation != 0) b->setBlockRotation(k.fromRotation);
    placeAt(*b, k.anchor.r, k.anchor.c);
    b->setBlockRotation(k.toRotation);
    EXPECT_EQ(cells(b->rc), cells(k.want));
    EXPECT_EQ(b->GridType, k.halves);
    EXPECT_EQ(b->blockRotation, k.toRotation);
    b->removeFromParent();
  }
}

// The confirmation state follows the last snap of any block; a twin's snap answers the
// test instead and leaves the state alone.
TEST_F(BlockShapeTest, MirrorSnapAnswersWithoutPublishing) {
  setTerrain({"1a"});  // (1, 1) is taken
  Ptr<LBlockNode> hand = makeBlock(Block_Square);
  placeAt(*hand, 6, 3);
  ASSERT_TRUE(master().isCurBlockNoCollision);

  Ptr<LBlockNode> twin = makeBlock(Block_Square);
  EXPECT_FALSE(twin->setMirrorBlockPosition(centre(1, 1), false));
  EXPECT_TRUE(master().isCurBlockNoCollision);
  EXPECT_EQ(cells(twin->rc), "(1,1)");
  EXPECT_TRUE(twin->setMirrorBlockPosition(centre(11, 3), false));
  // At its own place with the step flag: no test, and false.
  EXPECT_FALSE(twin->setMirrorBlockPosition(twin->getPosition(), true));

  // Turning a twin re-snaps it as a twin.
  master().isCurBlockNoCollision = false;
  Ptr<LBlockNode> twinTri = makeBlock(Block_Big_Triangle);
  twinTri->setMirrorBlockPosition(centre(4, 4), false);
  twinTri->RotationBlock(true);
  EXPECT_EQ(cells(twinTri->rc), "(5,4)(5,3)");
  EXPECT_FALSE(master().isCurBlockNoCollision);

  // Any block's ordinary snap publishes, also one that is not in hand.
  Ptr<LBlockNode> other = makeBlock(Block_Square);
  placeAt(*other, 1, 1);
  EXPECT_FALSE(master().isCurBlockNoCollision);
}

TEST_F(BlockShapeTest, EmptyColumnTarget) {
  Ptr<LBlockNode> b = makeBlock(Block_Square);
  placeAt(*b, 7, 5);
  auto target = b->getEmptyGridPos();
  ASSERT_TRUE(target);
  EXPECT_EQ(target->point.x, 547);
  EXPECT_EQ(target->point.y, 55);
  EXPECT_EQ(target->rc, (GridRC{7, 1}));
  placeAt(*b, 7, 1);
  EXPECT_FALSE(b->getEmptyGridPos());
}

}  // namespace
