// The placement test of the block in hand, the writing of landed blocks into the road
// grid with paired halves, support marking, the float test and the overlays that the
// rules feed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameBlock/LBlockNode.h"
#include "GameCompent/GameLever.h"
#include "GameData/RoadOtherBlockInfo.h"
#include "GameUtils/DirectorUtils.h"
#include "GameUtils/GameConfig.h"
#include "GameUtils/GameEnum.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/GameMaster.h"
#include "GameUtils/GamePulleyUtils.h"
#include "GameUtils/RoadGrid.h"
#include "Layers/PlayerBlockLayer.h"
#include "Layers/TestLineLayer.h"
#include "Layers/TestRoadLineLayer.h"
#include "support/GameFixture.h"

namespace {

using namespace GridTypeEnum;
using namespace BlockTypeEnum;
using namespace BlockMassTypeEnum;
using engine::Ptr;

class PlacementTest : public GameFixture {
 protected:
  // A small triangle turned to show `half`.
  Ptr<LBlockNode> triangle(int half, const std::string& material = "wod", int mass = Block_Board_Mass) {
    Ptr<LBlockNode> b = makeBlock(Block_Small_Triangle, material, mass);
    const int rotation = half == Semi_Lattice_Right_Up     ? 0
                         : half == Semi_Lattice_Left_Up    ? 90
                         : half == Semi_Lattice_Left_Down  ? 180
                                                           : 270;
    if (rotation) b->setBlockRotation(rotation);
    return b;
  }
};

// What the cell holds against the shape the block brings into it.
TEST_F(PlacementTest, OccupiedCellsTakeOnlyTheComplementaryHalf) {
  struct Case {
    const char* cellCode;  // the terrain cell at (6, 2); "." for a free cell
    int shape;             // the block's shape there (Full_Lattice: a square)
    bool accepted;
  };
  const Case cases[] = {
      {".", Full_Lattice, true},
      {".", Semi_Lattice_Left_Up, true},
      {"1a", Full_Lattice, false},
      {"1a", Semi_Lattice_Right_Down, false},
      {"2a", Semi_Lattice_Right_Down, true},
      {"4a", Semi_Lattice_Left_Down, true},
      {"5a", Semi_Lattice_Left_Up, true},
      {"3a", Semi_Lattice_Right_Up, true},
      {"2a", Semi_Lattice_Left_Up, false},     // the same half
      {"2a", Semi_Lattice_Right_Up, false},    // the other pair
      {"2a", Semi_Lattice_Left_Down, false},
      {"4a", Semi_Lattice_Right_Down, false},
      {"3a", Semi_Lattice_Left_Down, false},
      {"2a", Full_Lattice, false},             // a full block over a half
      {"2n", Semi_Lattice_Right_Down, true},   // an invisible half is a half too
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.cellCode) + " against shape " + std::to_string(k.shape));
    setTerrain({". . . . . " + std::string(k.cellCode), "1a 1a 1a 1a 1a 1a"});
    Ptr<LBlockNode> b = k.shape == Full_Lattice ? makeBlock(Block_Square) : triangle(k.shape);
    master().isCurBlockNoCollision = !k.accepted;
    placeAt(*b, 6, 2);
    EXPECT_EQ(master().CheckRoadNoBlock(*b, true), k.accepted);
    EXPECT_EQ(master().isCurBlockNoCollision, k.accepted);
  }
}

TEST_F(PlacementTest, PairedCellsAndLeverPlaceholdersTakeNothing) {
  setTerrain({"1a 1a 1a 1a"});
  // A landed pair fills its cell.
  Ptr<LBlockNode> lower = triangle(Semi_Lattice_Left_Up);
  ASSERT_TRUE(landAt(lower, 3, 2));
  Ptr<LBlockNode> upper = triangle(Semi_Lattice_Right_Down);
  ASSERT_TRUE(landAt(upper, 3, 2));
  for (int half : {Semi_Lattice_Left_Up, Semi_Lattice_Right_Down, Semi_Lattice_Right_Up}) {
    Ptr<LBlockNode> b = triangle(half);
    placeAt(*b, 3, 2);
    EXPECT_FALSE(master().CheckRoadNoBlock(*b, false)) << half;
  }

  // A lever placeholder refuses even the half that would complete its type.
  RoadGridCell lever;
  lever.GridType = Semi_Lattice_Left_Up;
  lever.AdditionalGridType = Lever_Full_Lattice;
  registry().RoadGridTable[8][3] = lever;
  Ptr<LBlockNode> b = triangle(Semi_Lattice_Right_Down);
  placeAt(*b, 8, 3);
  EXPECT_FALSE(master().CheckRoadNoBlock(*b, false));

  // A two-cell block is refused when either of its cells is.
  Ptr<LBlockNode> big = makeBlock(Block_Big_Triangle);
  placeAt(*big, 2, 2);  // (2, 2) free, (3, 2) paired
  EXPECT_FALSE(master().CheckRoadNoBlock(*big, false));
  placeAt(*big, 4, 2);
  EXPECT_TRUE(master().CheckRoadNoBlock(*big, false));
}

// A free cell anywhere below a lever's tray, in a tray column, is refused: the tray
// would come down on the block.
TEST_F(PlacementTest, NothingGoesUnderALeverTray) {
  setTerrain({"1a 1a 1a 1a 1a 1a 1a 1a 1a 1a 1a"});
  auto device = [](int type) {
    auto r = std::make_shared<roadOtherBlockInfo>();
    r->type = type;
    return r;
  };
  registry().RoadOtherBlockTable[1] = device(Block_Spring_Mass);
  registry().RoadOtherBlockTable[4] = device(Block_Lever_Mass);
  registry().RoadOtherBlockTable[2] = device(Block_Lever_Mass);  // its picture is missing
  otherBlockInfo trays;
  trays.leftLeverInfo = {{5, 5}, 2};
  trays.rightLeverInfo = {{8, 4}, 2};
  auto lever = GameLever::create(trays);
  ASSERT_EQ(lever->leftLeverRCTable, (std::vector<GridRC>{{5, 5}, {4, 5}}));
  ASSERT_EQ(lever->rightLeverRCTable, (std::vector<GridRC>{{8, 4}, {9, 4}}));
  field().addChild(lever, LayerZOrderEnum::LeverZOrder, LayerTagEnum::LeverTag + 4);
  ASSERT_EQ(GamePulleyUtils::disposalLever(), (std::optional<std::vector<int>>{{2, 4}}));
  ASSERT_EQ(field().getLever(4), lever);
  EXPECT_EQ(field().getLever(2), nullptr);

  struct Case {
    GridRC at;
    bool accepted;
  };
  const Case cases[] = {{{5, 4}, false}, {{5, 2}, false}, {{4, 3}, false}, {{9, 2}, false}, {{8, 3}, false},
                        {{5, 6}, true},  {{5, 5}, true},  {{6, 2}, true},  {{7, 2}, true},  {{10, 2}, true}};
  for (const Case& k : cases) {
    Ptr<LBlockNode> b = makeBlock(Block_Square);
    placeAt(*b, k.at.r, k.at.c);
    EXPECT_EQ(master().CheckRoadNoBlock(*b, false), k.accepted) << k.at.r << "," << k.at.c;
    b->removeFromParent();
  }
  // A two-cell block with one cell under a tray.
  Ptr<LBlockNode> big = makeBlock(Block_Big_Triangle);
  placeAt(*big, 6, 3);  // (6, 3) and (7, 3) are free; a tray is only in (8, 4)
  EXPECT_TRUE(master().CheckRoadNoBlock(*big, false));
  placeAt(*big, 7, 3);  // (8, 3) lies under the right tray
  EXPECT_FALSE(master().CheckRoadNoBlock(*big, false));

  // Without lever records the trays are not looked at.
  registry().RoadOtherBlockTable.erase(4);
  registry().RoadOtherBlockTable.erase(2);
  EXPECT_FALSE(GamePulleyUtils::disposalLever());
  placeAt(*big, 7, 3);
  EXPECT_TRUE(master().CheckRoadNoBlock(*big, false));
}

TEST_F(PlacementTest, MirrorDeviceGivesItsTwinsMass) {
  EXPECT_FALSE(GamePulleyUtils::disposalMirror());
  auto mirror = std::make_shared<roadOtherBlockInfo>();
  mirror->type = Block_Mirror_Mass;
  mirror->generateType = Block_Stone_Mass;
  registry().RoadOtherBlockTable[3] = mirror;
  auto other = std::make_shared<roadOtherBlockInfo>();
  other->type = Block_Mirror_Mass;
  other->generateType = Block_Cloud_Mass;
  registry().RoadOtherBlockTable[5] = other;
  EXPECT_EQ(GamePulleyUtils::disposalMirror(), std::optional<int>(Block_Stone_Mass));
}

// Whichever half comes first, the pair has the upper half in slot 1 and the lower half
// in slot 2; the cell keeps its other fields.
TEST_F(PlacementTest, PairingFollowsTheSlotRule) {
  struct Case {
    int first, second;
  };
  const Case cases[] = {{Semi_Lattice_Left_Up, Semi_Lattice_Right_Down},
                        {Semi_Lattice_Right_Down, Semi_Lattice_Left_Up},
                        {Semi_Lattice_Right_Up, Semi_Lattice_Left_Down},
                        {Semi_Lattice_Left_Down, Semi_Lattice_Right_Up}};
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.first) + " then " + std::to_string(k.second));
    setTerrain({"1a 1a 1a"});
    Ptr<LBlockNode> a = triangle(k.first);
    ASSERT_TRUE(landAt(a, 2, 2));
    ASSERT_NE(cell(2, 2), nullptr);
    EXPECT_EQ(cell(2, 2)->GridType, k.first);
    Ptr<LBlockNode> b = triangle(k.second);
    placeAt(*b, 2, 2);
    ASSERT_TRUE(master().CheckRoadNoBlock(*b, false));
    ASSERT_TRUE(master().setTouchEndGridRC(b));
    const RoadGridCell* pair = cell(2, 2);
    EXPECT_EQ(pair->GridType, Full_Lattice);
    ASSERT_EQ(pair->GridSprite.size(), 2u);
    const bool aIsUpper = DirectorUtils::getFullBlockGridSpriteKey(k.first) == 1;
    EXPECT_EQ(pair->GridSprite[0], aIsUpper ? a : b);
    EXPECT_EQ(pair->GridSprite[1], aIsUpper ? b : a);
    // Writing a block again where it already stands changes nothing.
    EXPECT_TRUE(master().setTouchEndGridRC(b));
    EXPECT_EQ(cell(2, 2)->GridSprite.size(), 2u);
    EXPECT_EQ(cell(2, 2)->GridType, Full_Lattice);
  }

  // A record without blocks keeps its other fields and takes the block's shape.
  RoadGridCell marked;
  marked.GridType = Full_Lattice;
  marked.material = "spring";
  marked.rcTable = GridRC{9, 4};
  registry().RoadGridTable[9][4] = marked;
  Ptr<LBlockNode> t = triangle(Semi_Lattice_Left_Down);
  placeAt(*t, 9, 4);
  ASSERT_TRUE(master().setTouchEndGridRC(t));
  EXPECT_EQ(cell(9, 4)->GridType, Semi_Lattice_Left_Down);
  EXPECT_EQ(cell(9, 4)->material, std::optional<std::string>("spring"));
  EXPECT_EQ(cell(9, 4)->rcTable, std::optional<GridRC>(GridRC{9, 4}));
  ASSERT_EQ(cell(9, 4)->GridSprite.size(), 1u);
}

// Nothing may write a block over another that is not its complementary half: the block
// already there would drop out of the grid while it stays on the field.
TEST_F(PlacementTest, RegistrationNeverOverwritesAnOccupant) {
  setTerrain({"1a 1a 1a"});
  Ptr<LBlockNode> resident = makeBlock(Block_Square);
  ASSERT_TRUE(landAt(resident, 2, 2));
  Ptr<LBlockNode> intruder = makeBlock(Block_Big_Triangle);
  placeAt(*intruder, 1, 2);  // (1, 2) free, (2, 2) taken
  EXPECT_FALSE(master().CheckGridCanRegister(*intruder, intruder->rc, intruder->GridType));
  EXPECT_DEBUG_DEATH(
      { EXPECT_FALSE(master().setTouchEndGridRC(intruder)); },
      "registered over another block");
  // Nothing of the intruder was written, not even its free cell.
  EXPECT_EQ(cell(1, 2), nullptr);
  ASSERT_NE(cell(2, 2), nullptr);
  ASSERT_EQ(cell(2, 2)->GridSprite.size(), 1u);
  EXPECT_EQ(cell(2, 2)->GridSprite[0], resident);
  EXPECT_EQ(cell(2, 2)->GridType, Full_Lattice);

  // A block moving into cells it partly holds itself is no intruder.
  Ptr<LBlockNode> standing = makeBlock(Block_Parallelogram);
  standing->setBlockRotation(90);
  ASSERT_TRUE(landAt(standing, 3, 3));  // (3, 3) and (3, 2)
  EXPECT_TRUE(master().CheckGridCanRegister(*standing, {{3, 4}, {3, 3}}, standing->GridType));
  EXPECT_FALSE(master().CheckGridCanRegister(*standing, {{2, 3}, {2, 2}}, standing->GridType));
}

TEST_F(PlacementTest, MergeTestIsSymmetric) {
  const int types[] = {Full_Lattice, Semi_Lattice_Left_Up, Semi_Lattice_Left_Down, Semi_Lattice_Right_Up,
                       Semi_Lattice_Right_Down, Lever_Full_Lattice, Pulley_Full_Lattice};
  for (int a : types) {
    for (int b : types) {
      const bool pair = (a == 2 && b == 5) || (a == 5 && b == 2) || (a == 4 && b == 3) || (a == 3 && b == 4);
      EXPECT_EQ(master().CheckTwoGridMerge(a, b), pair) << a << " " << b;
    }
  }
}

// Support runs up a pile in one call, into the upper half of a paired cell but not down
// into its lower half, and never through a vine or a special-mass block.
TEST_F(PlacementTest, SupportRunsUpThePile) {
  setTerrain({"1a 1a 1a 1a 1a 1a 1a 1a"});
  // Column 2: three squares stacked on the terrain, marked from the bottom one.
  Ptr<LBlockNode> s2 = makeBlock(Block_Square), s3 = makeBlock(Block_Square), s4 = makeBlock(Block_Square);
  ASSERT_TRUE(landAt(s2, 2, 2));
  ASSERT_TRUE(landAt(s3, 2, 3));
  ASSERT_TRUE(landAt(s4, 2, 4));
  EXPECT_EQ(s4->supportType, Block_Stone_Mass);
  master().setBlockSupportType(s2);
  for (const auto& b : {s2, s3, s4}) EXPECT_EQ(b->supportType, Block_Common_Mass);

  // Column 4: a vine cell on the terrain with a square on it.
  Ptr<LBlockNode> vine = makeBlock(Block_Square, "rattan", Block_rattan_Mass);
  ASSERT_TRUE(landAt(vine, 4, 2));
  Ptr<LBlockNode> onVine = makeBlock(Block_Square);
  ASSERT_TRUE(landAt(onVine, 4, 3));
  master().setBlockSupportType(vine);
  master().setBlockSupportType(onVine);
  EXPECT_EQ(vine->supportType, Block_rattan_Mass);
  EXPECT_EQ(onVine->supportType, Block_Stone_Mass);

  // Column 6: a special-mass block passes nothing on either.
  Ptr<LBlockNode> jelly = makeBlock(Block_Square, "guodong", Block_Special_Mass);
  ASSERT_TRUE(landAt(jelly, 6, 2));
  Ptr<LBlockNode> onJelly = makeBlock(Block_Square);
  ASSERT_TRUE(landAt(onJelly, 6, 3));
  master().setBlockSupportType(jelly);
  master().setBlockSupportType(onJelly);
  EXPECT_EQ(jelly->supportType, Block_Special_Mass);
  EXPECT_EQ(onJelly->supportType, Block_Stone_Mass);

  // Row 1 holds a block up by itself.
  Ptr<LBlockNode> ground = makeBlock(Block_Square);
  ASSERT_TRUE(landAt(ground, 12, 1));
  master().setBlockSupportType(ground);
  EXPECT_EQ(ground->supportType, Block_Common_Mass);

  // Column 8: a paired cell on the terrain. The supported lower half marks the upper
  // half; a supported upper half leaves the lower one alone.
  Ptr<LBlockNode> lower = triangle(Semi_Lattice_Right_Up);
  Ptr<LBlockNode> upper = triangle(Semi_Lattice_Left_Down);
  ASSERT_TRUE(landAt(lower, 8, 2));
  ASSERT_TRUE(landAt(upper, 8, 2));
  upper->supportType = Block_Common_Mass;
  master().setBlockSupportType(upper);
  EXPECT_EQ(lower->supportType, Block_Board_Mass);
  upper->supportType = Block_Board_Mass;
  master().setBlockSupportType(lower);
  EXPECT_EQ(lower->supportType, Block_Common_Mass);
  EXPECT_EQ(upper->supportType, Block_Common_Mass);
}

TEST_F(PlacementTest, OnlyTheFourLightestMaterialsFloat) {
  const std::pair<int, bool> cases[] = {{Block_Cloud_Mass, false},   {Block_Firefly_Mass, false},
                                        {Block_Mogu_Mass, false},    {Block_Brushwood_Mass, false},
                                        {Block_Board_Mass, true},    {Block_Stone_Mass, true},
                                        {Block_Special_Mass, true}};
  for (auto [mass, sinks] : cases) {
    Ptr<LBlockNode> b = makeBlock(Block_Square, "wod", mass);
    EXPECT_EQ(master().CheckGridSubmerged(*b), sinks) << mass;
  }
}

// The grid overlay hears only changes of the confirmation state; the route overlay keeps
// its own copy. Both are hidden and still keep their data.
TEST_F(PlacementTest, OverlaysFollowTheRules) {
  TestLineLayer& lines = *registry().testLineLayer;
  const engine::Color4B green{104, 179, 100, 255}, red{217, 36, 110, 255};
  auto is = [](engine::Color4B a, engine::Color4B b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
  };
  EXPECT_FALSE(lines.isVisible());
  EXPECT_TRUE(is(lines.lineColor, green));
  // The rules start in "may not" and the grid in green: a first "may not" is no change.
  master().BlockNoCollision(false);
  EXPECT_TRUE(is(lines.lineColor, green));
  master().BlockNoCollision(true);
  master().BlockNoCollision(false);
  EXPECT_TRUE(is(lines.lineColor, red));
  // A change made behind the rules' back is not reported.
  lines.setCollisionState(true);
  master().BlockNoCollision(false);
  EXPECT_TRUE(is(lines.lineColor, green));

  TestRoadLineLayer& road = *registry().testRoadLineLayer;
  EXPECT_FALSE(road.isVisible());
  road.clearData();
  EXPECT_FALSE(road.roadTabel);
  std::vector<engine::Vec2> route = {{107, 175}, {187, 175}};
  road.setRoadPointTable(route);
  route.push_back({1227, 175});
  ASSERT_TRUE(road.roadTabel);
  EXPECT_EQ(road.roadTabel->size(), 2u);
  road.setRoadPointTable({{1, 2}});
  EXPECT_EQ(road.roadTabel->size(), 1u);
  road.clearData();
  EXPECT_FALSE(road.roadTabel);
}

TEST_F(PlacementTest, GridLinesFollowTheScreenHeight) {
  struct Case {
    float height;
    size_t horizontal;
    float topY;
  };
  for (const Case& k : {Case{750, 10, 735}, Case{1000, 13, 975}}) {
    initGameConfig({1334, k.height});
    const auto lines = TestLineLayer::gridLines({1334, k.height});
    ASSERT_EQ(lines.size(), 17 + k.horizontal) << k.height;
    EXPECT_EQ(lines.front().first.x, 27);
    EXPECT_EQ(lines[16].first.x, 1307);
    EXPECT_EQ(lines[16].second.y, k.height);
    EXPECT_EQ(lines[17].first.y, 15);
    EXPECT_EQ(lines.back().first.y, k.topY);
    EXPECT_EQ(lines.back().second.x, 1334);
  }
  initGameConfig({1334, 750});
}

}  // namespace
