// The mirror twin of level 4-4 on its real field, driven through the bag and the
// steering: where the twin stands, how it turns, its commit or removal at the drop, and
// its removal when the hand is closed.
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <engine/scene/Scene.h>
#include <engine/store/KeyValueStore.h>

#include "GameBlock/LBlockNode.h"
#include "GameData/LevelCatalogue.h"
#include "GameUtils/GameEnum.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/GameMaster.h"
#include "GameUtils/RoadGrid.h"
#include "Layers/GameMainTouch.h"
#include "Layers/PlayerBlockLayer.h"
#include "support/GameFixture.h"

namespace {

using namespace BlockMassTypeEnum;
using namespace BlockTypeEnum;
using namespace GridTypeEnum;

class MirrorTwinTest : public GameFixture {
 protected:
  MirrorTwinTest() {
    setTerrain({"1n"});
    app().store().setInt("curScene", 4);
    app().store().setInt("curLevel", 4);
    registry().gameMainControlScene = 4;
    registry().gameMainControlLevel = 4;
    const LevelRecord* record = returnLevelTable("4_4");
    EXPECT_TRUE(record);
    registry().playerBlock->removeFromParent();
    registry().RoadBlockTable.clear();
    if (record) PlayerBlockLayer::buildLevelField(*record, &scene());
    installSteering();
    master().updateState();
  }

  GameMainTouch& steer() { return *registry().gameMMMMTouch; }
  engine::Ptr<LBlockNode> twin() { return field().moveMirrorBlock; }

  // One steering tap beside the block in hand, one cell towards (dx, dy).
  void stepOnce(float dx, float dy) {
    app().tap(field().touchNode->getPosition() + engine::Vec2{dx * 300, dy * 300});
  }
  void steps(int n, float dx, float dy) {
    for (int i = 0; i < n; ++i) stepOnce(dx, dy);
  }
  void turn() { app().tap(field().touchNode->getPosition()); }

  void confirmAndSettle() {
    app().tap(steer().confirmButton->getPosition());
    EXPECT_TRUE(app().runUntil([&] { return master().m_isTouchEnable; }, 10));
  }

  // The half a cell shows in a mirror: lower-left and lower-right trade places, as do
  // upper-left and upper-right.
  static int mirroredHalf(int half) {
    switch (half) {
      case Semi_Lattice_Left_Up: return Semi_Lattice_Right_Up;
      case Semi_Lattice_Right_Up: return Semi_Lattice_Left_Up;
      case Semi_Lattice_Left_Down: return Semi_Lattice_Right_Down;
      case Semi_Lattice_Right_Down: return Semi_Lattice_Left_Down;
      default: return half;
    }
  }

  // The twin covers the mirror image of each cell of the block, with the mirrored half.
  static void expectMirrorImage(const LBlockNode& block, const LBlockNode& image) {
    std::set<std::tuple<int, int, int>> expected, actual;
    for (size_t i = 0; i < block.rc.size(); ++i)
      expected.insert({gridColumnCount() + 1 - block.rc[i].r, block.rc[i].c, mirroredHalf(halfAt(block, i))});
    for (size_t i = 0; i < image.rc.size(); ++i) actual.insert({image.rc[i].r, image.rc[i].c, halfAt(image, i)});
    EXPECT_EQ(actual, expected);
  }
};

TEST_F(MirrorTwinTest, ASquaresTwinIsAWoodenStoneAcrossTheLineThatFollowsItsSteps) {
  auto square = takeIntoHand(Block_Square);
  ASSERT_TRUE(square);
  ASSERT_TRUE(twin());
  EXPECT_EQ(twin()->blockImage.value_or(""), "square_wod.png");
  EXPECT_EQ(twin()->material, "wod");
  EXPECT_EQ(twin()->BlockMassType, Block_Stone_Mass);
  EXPECT_FALSE(twin()->isFirstDown);
  EXPECT_EQ(twin()->getParent(), &field());
  EXPECT_EQ(twin()->getLocalZOrder(), LayerZOrderEnum::PlayerBlockZOrder);
  EXPECT_EQ(twin()->rc, (std::vector<GridRC>{{10, 6}}));
  EXPECT_FALSE(registry().RoadBlockTable.indexOf(twin()));
  EXPECT_TRUE(blocksAt(10, 6).empty());

  steps(4, -1, 0);
  ASSERT_EQ(square->rc, (std::vector<GridRC>{{3, 6}}));
  EXPECT_EQ(twin()->rc, (std::vector<GridRC>{{14, 6}}));
  stepOnce(1, 0);
  EXPECT_EQ(twin()->rc, (std::vector<GridRC>{{13, 6}}));
  // Steps right end at the line; the twin meets the block there.
  steps(8, 1, 0);
  EXPECT_EQ(square->rc, (std::vector<GridRC>{{8, 6}}));
  EXPECT_EQ(twin()->rc, (std::vector<GridRC>{{9, 6}}));
  // The twin's free cells never make the block in hand confirmable: only its own do.
  steps(4, 0, -1);
  EXPECT_EQ(square->rc, (std::vector<GridRC>{{8, 2}}));
  EXPECT_FALSE(master().isCurBlockNoCollision);
}

struct TurnCase {
  const char* name;
  int shape;
  bool flipped;
  // The twin's rotation with the block in hand at 0, 90, 180 and 270 degrees.
  std::vector<int> twinRotation;
};

void PrintTo(const TurnCase& c, std::ostream* os) { *os << c.name; }

class MirrorTurnTest : public MirrorTwinTest, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(MirrorTurnTest, TheTwinShowsTheMirrorImageAtEveryTurnAndStaysOnItsSide) {
  const TurnCase& c = GetParam();
  auto block = takeIntoHand(c.shape, "stone", Block_Stone_Mass, c.flipped);
  ASSERT_TRUE(block);
  ASSERT_TRUE(twin());
  // Right up to the line: a lying two-cell block covers columns 7 and 8.
  steps(3, 1, 0);
  for (int turns = 0; turns < 8; ++turns) {
    SCOPED_TRACE(std::to_string(turns) + " turns");
    ASSERT_EQ(block->blockRotation, (turns % 4) * 90);
    EXPECT_EQ(twin()->blockRotation, c.twinRotation[turns % 4]);
    if (c.shape == Block_Parallelogram) {
      EXPECT_NE(twin()->isFlippedY(), block->isFlippedY());
    }
    expectMirrorImage(*block, *twin());
    for (const GridRC& cell : block->rc) EXPECT_LE(cell.r, 8);
    // Only the block in hand answers for the confirm.
    EXPECT_TRUE(master().isCurBlockNoCollision);
    turn();
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, MirrorTurnTest,
                         ::testing::Values(TurnCase{"smallTriangle", Block_Small_Triangle, false, {90, 0, 270, 180}},
                                           TurnCase{"bigTriangle", Block_Big_Triangle, false, {0, 270, 180, 90}},
                                           TurnCase{"parallelogram", Block_Parallelogram, false, {0, 90, 180, 270}},
                                           TurnCase{"flippedParallelogram", Block_Parallelogram, true,
                                                    {0, 90, 180, 270}}),
                         [](const ::testing::TestParamInfo<TurnCase>& info) { return std::string(info.param.name); });

TEST_F(MirrorTwinTest, MakingAndTurningTheTwinLeaveTheConfirmationToTheBlockInHand) {
  // The hand spot is taken; the twin's cell across the line is free.
  auto standing = makeBlock(Block_Square);
  ASSERT_TRUE(landAt(standing, 7, 6));
  auto triangle = takeIntoHand(Block_Small_Triangle);
  ASSERT_TRUE(triangle);
  ASSERT_TRUE(twin());
  ASSERT_EQ(triangle->rc, (std::vector<GridRC>{{7, 6}}));
  EXPECT_FALSE(master().isCurBlockNoCollision);
  turn();
  ASSERT_EQ(triangle->blockRotation, 90);
  ASSERT_EQ(triangle->rc, (std::vector<GridRC>{{7, 6}}));
  EXPECT_EQ(twin()->blockRotation, 0);
  EXPECT_FALSE(master().isCurBlockNoCollision);
}

TEST_F(MirrorTwinTest, ALyingBlockOnTheLastColumnsOfItsHalfHasItsTwinOnTheFirstOfTheOther) {
  auto block = takeIntoHand(Block_Big_Triangle);
  ASSERT_TRUE(block);
  steps(3, 1, 0);
  ASSERT_EQ(block->rc, (std::vector<GridRC>{{7, 6}, {8, 6}}));
  std::set<int> columns;
  for (const GridRC& cell : twin()->rc) columns.insert(cell.r);
  EXPECT_EQ(columns, (std::set<int>{9, 10}));
}

TEST_F(MirrorTwinTest, ACloudsTwinFallsAndATwinWhoseCellIsTakenVanishesAtTheDrop) {
  // A cloud stays where it is dropped; its twin, of the mirror's wood and stone, falls.
  auto cloud = takeIntoHand(Block_Square, "cloud", Block_Cloud_Mass);
  ASSERT_TRUE(cloud);
  steps(4, -1, 0);
  auto first = twin();
  confirmAndSettle();
  EXPECT_EQ(twin(), nullptr);
  EXPECT_EQ(cloud->rc, (std::vector<GridRC>{{3, 6}}));
  ASSERT_TRUE(registry().RoadBlockTable.indexOf(first));
  EXPECT_EQ(first->rc, (std::vector<GridRC>{{14, 3}}));
  EXPECT_EQ(first->material, "wod");

  // A square under the cloud mirrors onto the first twin's cell: it drops alone.
  auto square = takeIntoHand(Block_Square);
  ASSERT_TRUE(square);
  steps(4, -1, 0);
  steps(3, 0, -1);
  ASSERT_EQ(square->rc, (std::vector<GridRC>{{3, 3}}));
  auto second = twin();
  ASSERT_TRUE(second);
  confirmAndSettle();
  EXPECT_EQ(twin(), nullptr);
  EXPECT_EQ(second->getParent(), nullptr);
  EXPECT_FALSE(registry().RoadBlockTable.indexOf(second));
  EXPECT_EQ(square->rc, (std::vector<GridRC>{{3, 3}}));
  EXPECT_EQ(registry().RoadBlockTable.getSize(), 3);
  EXPECT_EQ(blocksAt(14, 3), (GridSpriteList{first}));
}

TEST_F(MirrorTwinTest, WithItsCellTakenAtTheConfirmTheTwinGoesAndTheBlockFallsAlone) {
  auto standing = makeBlock(Block_Square);
  ASSERT_TRUE(landAt(standing, 14, 6));
  auto square = takeIntoHand(Block_Square);
  ASSERT_TRUE(square);
  steps(4, -1, 0);
  auto waiting = twin();
  ASSERT_TRUE(waiting);
  EXPECT_TRUE(master().isCurBlockNoCollision);
  confirmAndSettle();
  EXPECT_EQ(twin(), nullptr);
  EXPECT_EQ(waiting->getParent(), nullptr);
  EXPECT_EQ(square->rc, (std::vector<GridRC>{{3, 3}}));
  EXPECT_EQ(blocksAt(14, 6), (GridSpriteList{standing}));
  EXPECT_EQ(registry().RoadBlockTable.getSize(), 2);
}

TEST_F(MirrorTwinTest, ClosingTheHandRemovesTheTwinAndTheNextTakeMakesANewOne) {
  ASSERT_TRUE(takeIntoHand(Block_Small_Triangle));
  auto first = twin();
  ASSERT_TRUE(first);
  app().tap(steer().closeButton->getPosition());
  EXPECT_EQ(twin(), nullptr);
  EXPECT_EQ(first->getParent(), nullptr);
  EXPECT_FALSE(registry().RoadBlockTable.indexOf(first));

  auto square = takeIntoHand(Block_Square);
  ASSERT_TRUE(square);
  ASSERT_TRUE(twin());
  EXPECT_NE(twin(), first);
  EXPECT_EQ(twin()->BlockType, Block_Square);
  EXPECT_EQ(twin()->rc, (std::vector<GridRC>{{10, 6}}));
}

}  // namespace
