// The load and the lift of piles standing on device cells, walked through the real road
// grid and blocks: counts, the marks and flags the walks leave, their resets and the cell
// tests they use.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GameBlock/LBlockGrid.h"
#include "GameBlock/LBlockNode.h"
#include "GameData/RoadOtherBlockInfo.h"
#include "GameUtils/GameEnum.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/GameMaster.h"
#include "GameUtils/GamePulleyUtils.h"
#include "GameUtils/RoadGrid.h"
#include "Layers/PlayerBlockLayer.h"
#include "support/GameFixture.h"

using namespace BlockTypeEnum;
using namespace BlockMassTypeEnum;
using namespace GridTypeEnum;
using namespace CalculatingWeightEnum;
using namespace BlockLeverMoveTypeEnum;
namespace GP = GamePulleyUtils;

namespace {

// Gives the material name that put() hands to makeBlock beside the mass, so the two must agree; a
// new mass used in a table needs its own case here. Every mass not listed, Block_Stone_Mass
// included, falls through to "stone".
const char* materialOf(int mass) {
  switch (mass) {
    case Block_Cloud_Mass: return "cloud";
    case Block_Mogu_Mass: return "mogu";
    case Block_Board_Mass: return "wod";
    case Block_Special_Mass: return "special";
    default: return "stone";
  }
}

// A block resting with its anchor cell at (r, c).
struct Put {
  // The cells are written as (r, c), where r counts columns from 1 at the left and c counts rows
  // from 1 at the bottom. The terrain ". . 1a" therefore puts its one ground cell at (3, 1), a
  // device on it is at (3, 2) and the pile starts at (3, 3).
  int shape;
  int r;
  int c;
  int rotation = 0;
  int mass = Block_Stone_Mass;
  bool flipped = false;
};

// A device cell (spring, lever pan, vine...) at (r, c).
struct Device {
  int r;
  int c;
  int mass;
};

// Short names for the three marks a walk can leave in calculatingWeight: not reached or passed
// over, counted into the total, and held up by something other than the device.
constexpr int kNot = Calculating_Not_Judged;
constexpr int kCounted = Calculating_Have_Judged;
constexpr int kHeld = Calculating_Support;

}  // namespace

class WeightSolverTest : public GameFixture {
 protected:
  // Lands one block through the fixture and returns it so that its marks can be read later. The
  // rotation is set before landing, so the block lands already turned. A failed landing is only
  // reported, since ASSERT cannot be used in a function that returns a value; the trace then names
  // the cell.
  engine::Ptr<LBlockNode> put(const Put& p) {
    auto block = makeBlock(p.shape, materialOf(p.mass), p.mass, p.flipped);
    if (p.rotation) block->setBlockRotation(p.rotation);
    EXPECT_TRUE(landAt(block, p.r, p.c)) << "block at (" << p.r << ", " << p.c << ")";
    master().setBlockSupportType(block);
    return block;
  }

  // Writes the cell record first and then adds a block for the same cell, so the walks find both
  // the mass in the grid and a sprite to mark. Unlike the blocks from put(), a device keeps its
  // marks and flags through both resets, as ResetsReachTheBlocksOfTheListOnly expects.
  engine::Ptr<LBlockNode> device(const Device& d) {
    gridInfo info;
    info.GridType = Full_Lattice;
    info.BlockType = Block_Square;
    info.BlockMassType = d.mass;
    // The record is replaced whole, so whatever the terrain had put in this cell is gone.
    registry().RoadGridTable[d.r][d.c] = RoadGridCell(info);
    auto block = LBlockGrid::create(gridInfoTable{d.r, d.c, info});
    addToField(block);
    return block;
  }

  // Registers a pulley with a single platform cell on one side. Nothing is written to
  // RoadGridTable, so a tray at (7, 3) is known to the pulley lookup while the grid has no cell
  // there.
  void addPulleyTray(int r, int c, bool left = true) {
    auto pulley = std::make_shared<roadOtherBlockInfo>();
    pulley->type = Block_Pulley_Mass;
    gridInfo tray;
    tray.GridType = Pulley_Full_Lattice;
    tray.BlockMassType = Block_Pulley_Mass;
    tray.rcTable = GridRC{r, c};
    (left ? pulley->leftPulley : pulley->rightPulley).push_back(tray);
    // The key is the table's size plus one: the first tray gets 1, the second 2. The keys stay
    // distinct because build() clears the table as a whole and no single entry is removed in
    // between.
    registry().RoadOtherBlockTable[static_cast<int>(registry().RoadOtherBlockTable.size()) + 1] = pulley;
  }

  // Sets up a whole scene and can be called repeatedly within one test, as the table tests do. The
  // returned list has the order of the blocks argument, which is what lets marks[i] be compared
  // with blocks[i].
  std::vector<engine::Ptr<LBlockNode>> build(const std::vector<std::string>& terrain,
                                             const std::vector<Device>& devices, const std::vector<Put>& blocks) {
    setTerrain(terrain);
    // Trays live outside the grid, so they are cleared here explicitly; one left from an earlier
    // scene would still answer as a platform.
    registry().RoadOtherBlockTable.clear();
    // Devices go in before the blocks because the piles land on top of them. Their pointers are
    // dropped; a test that needs one fetches it with only().
    for (const Device& d : devices) device(d);
    std::vector<engine::Ptr<LBlockNode>> placed;
    for (const Put& p : blocks) placed.push_back(put(p));
    return placed;
  }

  // The first sprite of a cell, for terrain and devices that build() does not return. The cell
  // must exist and hold at least one sprite, since front() of an empty list is undefined.
  LBlockNode& only(int r, int c) { return *cell(r, c)->GridSprite.front(); }
};

// ---- the down walk ---------------------------------------------------------------------

TEST_F(WeightSolverTest, DownWalkCountsThePilePressingOnItsDeviceCells) {
  // One scene with the walks made over it. The marks matter as much as the total, because two
  // scenes can give the same weight for different reasons: 0 may mean a block was held or that the
  // walk never got to it.
  struct Case {
    const char* name;
    std::vector<std::string> terrain;  // top row first
    std::vector<Device> devices;
    std::vector<Put> blocks;
    int T;                         // the device class of the origins
    std::vector<GridRC> origins;   // each walked from the cell above it
    bool resetBetween;             // springs and vines reset the marks after each walk
    int expected;
    std::vector<int> marks;        // calculatingWeight of each block afterwards
  };
  // A flat block anchored at (3, 3) also fills (4, 3). With only (3, 1) as ground its far half
  // hangs free, so it counts 1 and the squares at (3, 4) and (4, 4) bring the total to 3. Give the
  // far half a grounded square at (4, 2) and the block is held instead: the total is 0, and the
  // square above it stays unmarked because the walk ends there.
  const Case cases[] = {
      {"three squares of any material weigh 3",
       {". 1a"},
       {{2, 2, Block_Spring_Mass}},
       {{Block_Square, 2, 3, 0, Block_Cloud_Mass}, {Block_Square, 2, 4, 0, Block_Stone_Mass},
        {Block_Square, 2, 5, 0, Block_Mogu_Mass}},
       Block_Spring_Mass, {{2, 2}}, false, 3, {kCounted, kCounted, kCounted}},
      {"a terrain cell in the column ends the walk",
       {". 1a", ". .", ". .", ". 1a"},
       {{2, 2, Block_Spring_Mass}},
       {{Block_Square, 2, 3}, {Block_Square, 2, 5}},
       Block_Spring_Mass, {{2, 2}}, false, 1, {kCounted, kNot}},
      {"a flat block with its far half over nothing counts once, with what lies on both halves",
       {". . 1a"},
       {{3, 2, Block_Spring_Mass}},
       {{Block_Parallelogram, 3, 3}, {Block_Square, 3, 4}, {Block_Square, 4, 4}},
       Block_Spring_Mass, {{3, 2}}, false, 3, {kCounted, kCounted, kCounted}},
      {"a big triangle whose far half rests on a grounded block is held and hides what lies on it",
       {". . 1a 1a"},
       {{3, 2, Block_Lever_Mass}},
       {{Block_Square, 4, 2}, {Block_Big_Triangle, 3, 3}, {Block_Square, 3, 4}},
       Block_Lever_Mass, {{3, 2}}, false, 0, {kNot, kHeld, kNot}},
      {"over a spring, a far half on an ungrounded, uncounted block presses",
       {". . 1a"},
       {{3, 2, Block_Spring_Mass}, {4, 1, Block_Spring_Mass}},
       {{Block_Square, 4, 2}, {Block_Big_Triangle, 3, 3}},
       Block_Spring_Mass, {{3, 2}}, false, 1, {kNot, kCounted}},
      {"over a lever pan the same far half is held",
       {". . 1a"},
       {{3, 2, Block_Lever_Mass}, {4, 1, Block_Spring_Mass}},
       {{Block_Square, 4, 2}, {Block_Big_Triangle, 3, 3}},
       Block_Lever_Mass, {{3, 2}}, false, 0, {kNot, kHeld}},
      {"over water the same far half is held",
       {". . 1-W", ". . 1a"},
       {{4, 1, Block_Spring_Mass}},
       {{Block_Square, 4, 2}, {Block_Big_Triangle, 3, 3}},
       Block_Water_Mass, {{3, 2}}, false, 0, {kNot, kHeld}},
      {"a flat block over two vine cells of the origin's row counts on each vine's walk",
       {". . 1a 1a"},
       {{3, 2, Block_rattan_Mass}, {4, 2, Block_rattan_Mass}},
       {{Block_Big_Triangle, 3, 3}},
       Block_rattan_Mass, {{3, 2}, {4, 2}}, true, 2, {kCounted}},
      {"a flat block whose far half rests on a vine cell of another row is held",
       {". . 1a 1a"},
       {{3, 2, Block_rattan_Mass}, {4, 3, Block_rattan_Mass}},
       {{Block_Square, 3, 3}, {Block_Big_Triangle, 3, 4}},
       Block_rattan_Mass, {{3, 2}}, false, 1, {kCounted, kHeld}},
      {"beside the origin a block lying toward it waits to be counted from the origin's column",
       {". . 1a"},
       {{3, 2, Block_Spring_Mass}},
       {{Block_Parallelogram, 3, 3}, {Block_Parallelogram, 3, 4}, {Block_Square, 4, 5}},
       Block_Spring_Mass, {{3, 2}}, false, 3, {kCounted, kCounted, kCounted}},
      {"two pan cells under offset big triangles: the upper one counts from each pan cell",
       {". . 1a 1a"},
       {{3, 2, Block_Lever_Mass}, {4, 2, Block_Lever_Mass}},
       {{Block_Big_Triangle, 3, 3, 0}, {Block_Big_Triangle, 4, 3, 180}},
       Block_Lever_Mass, {{3, 2}, {4, 2}}, false, 3, {kCounted, kCounted}},
      {"an upper half paired over a pan counts, and its far half held by terrain stops it",
       {". . . 1a", ". . 1a 1a"},
       {{3, 2, Block_Lever_Mass}},
       {{Block_Small_Triangle, 3, 3, 90}, {Block_Big_Triangle, 3, 3, 180}},
       Block_Lever_Mass, {{3, 2}}, false, 1, {kCounted, kHeld}},
      {"halves meeting only at a corner do not hold: the block counts and is marked",
       {". . . 4a", ". . 1a 1a"},
       {{3, 2, Block_Lever_Mass}},
       {{Block_Big_Triangle, 3, 3, 180}, {Block_Square, 4, 4}},
       Block_Lever_Mass, {{3, 2}}, false, 2, {kCounted, kCounted}},
  };
  // Each case rebuilds the field, so no mark carries over from the case before it.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto blocks = build(k.terrain, k.devices, k.blocks);
    int total = 0;
    for (const GridRC& o : k.origins) {
      // The walk starts in the cell above the origin, while the origin's own r and c go along for
      // the rules that compare cells with it. Totals add up over the origins: the two pan cells
      // give 3 for two blocks, the lower one counted once and the upper one from each pan cell,
      // without a reset in between.
      total += GP::extrusionWeight(o.r, o.c + 1, o.r, k.T, Block_Left_Lever_Down, o.c);
      // Two vines under one flat block give 1 + 1 = 2 only because the marks are cleared between
      // the walks. The addresses are compared to recognise the last origin, after which the marks
      // must stay for the checks below.
      if (k.resetBetween && &o != &k.origins.back()) GP::notJudgedGrid();
    }
    EXPECT_EQ(total, k.expected);
    // Guards the indexing below: a table row with too few marks ends the test here instead of
    // reading past the vector.
    ASSERT_EQ(blocks.size(), k.marks.size());
    for (size_t i = 0; i < blocks.size(); ++i) {
      SCOPED_TRACE("block " + std::to_string(i));
      EXPECT_EQ(blocks[i]->calculatingWeight, k.marks[i]);
      // The direction passed to the walk is stored only on counted blocks. Held and unreached ones
      // keep the neutral flag, so a block that does not press is not told to move.
      EXPECT_EQ(blocks[i]->moveDownType, k.marks[i] == kCounted ? Block_Left_Lever_Down : Block_Lever_normal);
      // The down walk must leave the upward flag alone, since the two directions are stored in
      // separate fields.
      EXPECT_EQ(blocks[i]->moveUpType, Block_Lever_normal);
    }
  }
}

TEST_F(WeightSolverTest, ABlockLyingTowardTheOriginIsLeftUnmarkedAndEndsItsColumn) {
  // Both flat blocks span columns 3 and 4, one at height 3 and the other at height 4, and the
  // square sits on the far side at (4, 5). The origin is the spring at (3, 2).
  auto blocks = build({". . 1a"}, {{3, 2, Block_Spring_Mass}},
                      {{Block_Parallelogram, 3, 3}, {Block_Parallelogram, 3, 4}, {Block_Square, 4, 5}});
  LBlockNode& upper = *blocks[1];
  // Asked from its far cell (4, 4), the upper block reaches back to column 3, the origin's own. It
  // gives 0 and takes no mark, so the walk up column 3 can still count it through (3, 4); a mark
  // set here would make that later visit add nothing.
  EXPECT_EQ(GP::blockWeight(upper, 4, 4, 3, Block_Spring_Mass, Block_Left_Lever_Down, 2), 0);
  EXPECT_EQ(upper.calculatingWeight, kNot);
  EXPECT_EQ(upper.moveDownType, Block_Lever_normal);
  // Walked up from the far column alone, the pile stops under it.
  EXPECT_EQ(GP::extrusionWeight(4, 4, 3, Block_Spring_Mass, Block_Left_Lever_Down, 2), 0);
  // The square at (4, 5) lies above the cell where the walk stopped, so it is not reached either.
  // It gets its turn in the full walk from the origin, which the table above expects to total 3.
  EXPECT_EQ(blocks[2]->calculatingWeight, kNot);
}

TEST_F(WeightSolverTest, TheMarksOfOnePassAreSharedUntilReset) {
  auto blocks = build({". 1a"}, {{2, 2, Block_Spring_Mass}}, {{Block_Square, 2, 3}, {Block_Square, 2, 4}});
  // Both squares are new to this pass, so they weigh 2. With the neutral direction passed in, the
  // marks are the only thing that can influence the next walk.
  EXPECT_EQ(GP::extrusionWeight(2, 3, 2, Block_Spring_Mass, Block_Lever_normal, 2), 2);
  // A second walk of the same pass walks through what the first counted without
  // counting it again.
  EXPECT_EQ(GP::extrusionWeight(2, 3, 2, Block_Spring_Mass, Block_Lever_normal, 2), 0);
  // The walk does not clear marks by itself. A caller that wants a fresh count has to reset first,
  // and a caller that sums several cells of one device must not.
  GP::notJudgedGrid();
  EXPECT_EQ(GP::extrusionWeight(2, 3, 2, Block_Spring_Mass, Block_Lever_normal, 2), 2);
}

// ---- the upward walk -------------------------------------------------------------------

TEST_F(WeightSolverTest, UpwardWalkCountsWhatRisesWithItsStartCell) {
  // The same layout as the down walk's table, but with one origin per case, as no case here adds
  // up several walks.
  struct Case {
    const char* name;
    std::vector<std::string> terrain;
    std::vector<Device> devices;
    std::vector<Put> blocks;
    int T;
    GridRC origin;
    int expected;
    std::vector<int> marks;
  };
  // Ground under the far half does not stop a lift, although it holds a block in the down walk.
  // With a lever cell at (3, 2) the flat block rises despite terrain at (4, 2) and takes the
  // square along, giving 2. With terrain at (3, 2) in place of the lever, the same block is held,
  // the total is 0 and the square is not reached.
  const Case cases[] = {
      {"a stack rises whole", {". 1a"}, {{2, 2, Block_Lever_Mass}},
       {{Block_Square, 2, 3}, {Block_Small_Triangle, 2, 4}}, Block_Lever_Mass, {2, 2}, 2, {kCounted, kCounted}},
      {"a flat block pushed up on one side rises though its far half rests on terrain",
       {". . . 1a", ". . 1a 1a"}, {{3, 2, Block_Lever_Mass}},
       {{Block_Parallelogram, 3, 3}, {Block_Square, 4, 4}}, Block_Lever_Mass, {3, 2}, 2, {kCounted, kCounted}},
      {"a flat block over a cell that stays is held",
       {". . 1a 1a", ". . 1a 1a"}, {},
       {{Block_Parallelogram, 3, 3}, {Block_Square, 3, 4}}, Block_Lever_Mass, {3, 2}, 0, {kHeld, kNot}},
      {"the upper half of a pair rides on its lower half",
       {". . 1a 1a"}, {{3, 2, Block_Lever_Mass}},
       {{Block_Small_Triangle, 3, 3, 90}, {Block_Big_Triangle, 3, 3, 180}}, Block_Lever_Mass, {3, 2}, 2,
       {kCounted, kCounted}},
      {"on the tide a block over the water rises", {". 1-W"}, {},
       {{Block_Square, 2, 2, 0, Block_Cloud_Mass}}, Block_Water_Mass, {2, 1}, 1, {kCounted}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto blocks = build(k.terrain, k.devices, k.blocks);
    // The argument order is that of extrusionWeight: start cell, origin column, device class,
    // direction, origin row. The start is again one cell above the origin, so the origin itself is
    // not counted.
    EXPECT_EQ(GP::upwardSupport(k.origin.r, k.origin.c + 1, k.origin.r, k.T, Block_Left_Lever_Up, k.origin.c),
              k.expected);
    ASSERT_EQ(blocks.size(), k.marks.size());
    for (size_t i = 0; i < blocks.size(); ++i) {
      SCOPED_TRACE("block " + std::to_string(i));
      EXPECT_EQ(blocks[i]->calculatingWeight, k.marks[i]);
      // Mirror of the down walk's check: counted blocks take the upward direction, the others stay
      // neutral, and moveDownType is left untouched.
      EXPECT_EQ(blocks[i]->moveUpType, k.marks[i] == kCounted ? Block_Left_Lever_Up : Block_Lever_normal);
      EXPECT_EQ(blocks[i]->moveDownType, Block_Lever_normal);
    }
  }
}

TEST_F(WeightSolverTest, UpwardWalkCountsATerrainCellOnceAndItsMarkOutlivesTheReset) {
  // Water at (2, 1), a terrain cell at (2, 2) above it and a square at (2, 3) on top. The origin
  // is the water cell, so the walk begins at the terrain.
  auto blocks = build({". 1a", ". 1-W"}, {}, {{Block_Square, 2, 3}});
  LBlockNode& terrain = only(2, 2);
  // The terrain cell counts 1 and the square 1. Once the terrain's mark outlives the resets, the
  // same walk gives only 1 below.
  EXPECT_EQ(GP::upwardSupport(2, 2, 2, Block_Water_Mass, Block_Left_Lever_Up, 1), 2);
  EXPECT_EQ(terrain.calculatingWeight, kCounted);
  GP::notJudgedGrid();
  GP::notSupportGrid();
  EXPECT_EQ(terrain.calculatingWeight, kCounted) << "terrain is not in RoadBlockTable";
  EXPECT_EQ(blocks[0]->calculatingWeight, kNot);
  // Walked through, not counted, by the next pass.
  EXPECT_EQ(GP::upwardSupport(2, 2, 2, Block_Water_Mass, Block_Left_Lever_Up, 1), 1);
  // The down walk stops at it.
  GP::notJudgedGrid();
  // The square's mark was just cleared, so a result of 0 cannot come from an earlier count: the
  // walk ended at the terrain in its start cell and did not get to the square.
  EXPECT_EQ(GP::extrusionWeight(2, 2, 2, Block_Water_Mass, Block_Right_Lever_Down, 1), 0);
}

// ---- resets and cell tests ---------------------------------------------------------------

TEST_F(WeightSolverTest, ResetsReachTheBlocksOfTheListOnly) {
  // A field with terrain but no landed block: both resets must cope with an empty list, and the
  // list being empty shows that terrain is not entered in it.
  build({". 1a"}, {}, {});
  GP::notJudgedGrid();
  GP::notSupportGrid();
  EXPECT_TRUE(registry().RoadBlockTable.empty());

  auto blocks = build({". 1a"}, {{2, 2, Block_Spring_Mass}}, {{Block_Square, 2, 3}, {Block_Square, 2, 4}});
  LBlockNode& spring = only(2, 2);
  // Marks and flags are set by hand, so this test depends on the resets alone and not on what a
  // walk happens to leave. Up and down get different values to tell the two fields apart.
  spring.calculatingWeight = kCounted;
  spring.moveUpType = Block_Left_Lever_Up;
  for (const auto& b : blocks) {
    b->calculatingWeight = kHeld;
    b->moveUpType = Block_Right_Lever_Up;
    b->moveDownType = Block_Left_Lever_Down;
  }
  // The two resets are independent: this one clears calculatingWeight only, which lets a caller
  // recount while the directions already handed out stay in force.
  GP::notJudgedGrid();
  for (const auto& b : blocks) {
    EXPECT_EQ(b->calculatingWeight, kNot);
    EXPECT_EQ(b->moveUpType, Block_Right_Lever_Up) << "the marks' reset leaves the flags";
  }
  GP::notSupportGrid();
  for (const auto& b : blocks) {
    EXPECT_EQ(b->moveUpType, Block_Lever_normal);
    EXPECT_EQ(b->moveDownType, Block_Lever_normal);
  }
  // The spring was marked like the blocks but is outside the list, so neither reset changes it.
  // Code that marks a device cell cannot rely on these resets to undo that.
  EXPECT_EQ(spring.calculatingWeight, kCounted);
  EXPECT_EQ(spring.moveUpType, Block_Left_Lever_Up);
}

TEST_F(WeightSolverTest, CellTests) {
  // Ground lies at (2, 1), (3, 1) and (3, 2), with vines at (4, 1) and (5, 2). The lever grid at
  // (6, 1) supplies a record without blocks, which several tests below must tell from a missing
  // cell.
  build({". . 1a", ". 1a 1a"}, {{4, 1, Block_rattan_Mass}, {5, 2, Block_rattan_Mass}}, {});
  createLeverGrid(6, 1);
  addPulleyTray(7, 3, true);
  addPulleyTray(8, 4, false);

  // Missing column, missing row, and a record without blocks, which is no missing cell.
  EXPECT_TRUE(GP::roadGridTableIsNull(1, 1));
  // Column 2 exists but holds only height 1, so here the row is missing, whereas (1, 1) fails at
  // the column.
  EXPECT_TRUE(GP::roadGridTableIsNull(2, 2));
  EXPECT_FALSE(GP::roadGridTableIsNull(2, 1));
  EXPECT_FALSE(GP::roadGridTableIsNull(6, 1));

  // Same support: the slot-1 block's support, and for vines another column of the
  // origin's row only.
  EXPECT_TRUE(GP::roadGridTableSupportEqual(2, 1, Block_Common_Mass, 9, 9));
  EXPECT_FALSE(GP::roadGridTableSupportEqual(2, 1, Block_Lever_Mass, 9, 9));
  EXPECT_FALSE(GP::roadGridTableSupportEqual(6, 1, Block_Common_Mass, 9, 9)) << "no blocks";
  // The last two arguments are the origin. Origin (3, 1) is another column at the same height,
  // which vines accept; the calls above pass (9, 9), far from anything built, because their
  // classes are compared by support alone.
  EXPECT_TRUE(GP::roadGridTableSupportEqual(4, 1, Block_rattan_Mass, 3, 1));
  EXPECT_FALSE(GP::roadGridTableSupportEqual(4, 1, Block_rattan_Mass, 4, 1)) << "the origin's own column";
  EXPECT_FALSE(GP::roadGridTableSupportEqual(4, 1, Block_rattan_Mass, 3, 2)) << "another row";

  // Platforms of pulleys, left and right.
  EXPECT_TRUE(GP::checkIsPulleyRC(7, 3));
  EXPECT_TRUE(GP::checkIsPulleyRC(8, 4));
  EXPECT_FALSE(GP::checkIsPulleyRC(7, 4));
  // The tray at (7, 3) has no grid record, so being a platform does not make this test true.
  EXPECT_FALSE(GP::roadGridTableISUpward(7, 3));

  // Rising cells.
  EXPECT_FALSE(GP::roadGridTableCrabISUpward(1, 1));
  EXPECT_FALSE(GP::roadGridTableCrabISUpward(6, 1)) << "no blocks";
  EXPECT_FALSE(GP::roadGridTableCrabISUpward(2, 1));
  EXPECT_TRUE(GP::roadGridTableISUpward(2, 1));
  // Marking the ground cell flips both answers: the Crab test is true only once the cell's block
  // is counted, the other only while it is not. They are not plain opposites, though, since both
  // are false for a record without blocks.
  only(2, 1).calculatingWeight = kCounted;
  EXPECT_TRUE(GP::roadGridTableCrabISUpward(2, 1));
  EXPECT_FALSE(GP::roadGridTableISUpward(2, 1));
  EXPECT_FALSE(GP::roadGridTableISUpward(6, 1)) << "no blocks";
}

TEST_F(WeightSolverTest, HoldingUpTakesTheFirstRuleThatApplies) {
  build({". . 1a"}, {{2, 1, Block_Spring_Mass}, {4, 1, Block_rattan_Mass}, {4, 3, Block_rattan_Mass}}, {});
  // This block is not landed anywhere. It stands for a block asking whether a cell would hold it,
  // so it cannot be mistaken for the cell's own content.
  auto lone = makeBlock(Block_Square);
  LBlockNode& spring = only(2, 1);
  // Ground holds, whatever the device.
  EXPECT_TRUE(GP::roadGridTableISupport(3, 1, lone.get(), Block_Spring_Mass, 9, 9));
  // A counted cell presses along; the block's own cell holds nothing; springs hold nothing.
  spring.calculatingWeight = kCounted;
  EXPECT_FALSE(GP::roadGridTableISupport(2, 1, lone.get(), Block_Lever_Mass, 9, 9));
  // The mark is taken back so that the next answer is due to the block asking about its own cell,
  // not to the counted rule before it. The lever question two lines further on then gives true for
  // the same cell, with only the asking block changed.
  spring.calculatingWeight = kNot;
  EXPECT_FALSE(GP::roadGridTableISupport(2, 1, &spring, Block_Lever_Mass, 9, 9));
  EXPECT_FALSE(GP::roadGridTableISupport(2, 1, lone.get(), Block_Spring_Mass, 9, 9));
  EXPECT_TRUE(GP::roadGridTableISupport(2, 1, lone.get(), Block_Lever_Mass, 9, 9));
  // Vines: a vine cell of another row holds, of the origin's row not, nor anything else.
  EXPECT_TRUE(GP::roadGridTableISupport(4, 3, lone.get(), Block_rattan_Mass, 4, 1));
  // Both vines are in column 4, but (4, 1) shares height 1 with its origin (5, 1) and therefore
  // does not hold. The vine at (4, 3) does hold against origin (4, 1), because its height differs.
  EXPECT_FALSE(GP::roadGridTableISupport(4, 1, lone.get(), Block_rattan_Mass, 5, 1));
  EXPECT_FALSE(GP::roadGridTableISupport(2, 1, lone.get(), Block_rattan_Mass, 5, 1));
}

TEST_F(WeightSolverTest, OtherCellOfATwoCellBlock) {
  build({"1a 1a 1a 1a"}, {}, {});
  // Unrotated, the block fills (2, 2) and (3, 2), its anchor being the first cell. Each of the two
  // must give the other.
  auto flat = put({Block_Parallelogram, 2, 2});
  EXPECT_EQ(GP::getOtherRc(*flat, 2, 2), (GridRC{3, 2}));
  EXPECT_EQ(GP::getOtherRc(*flat, 3, 2), (GridRC{2, 2}));
  EXPECT_EQ(GP::getOtherRc(*flat, 7, 7), (GridRC{3, 2})) << "a cell not its own gives its second cell";
}

TEST_F(WeightSolverTest, SwitchPlatformsHoldNothingUp) {
  build({"1a 1a 1a 1a 1a"}, {}, {});
  auto upright = put({Block_Big_Triangle, 2, 3, 90});
  auto flat = put({Block_Big_Triangle, 3, 2, 0});
  std::map<int, JiguanInfo> switches;
  // The cells are picked to tell the two rules apart. For the upright block (2, 1) must be false
  // although the cell above it is listed; for the flat one (3, 3) must be false although that cell
  // itself is listed, while (3, 2) is true through (3, 3) above it.
  switches[1].effectGird = {{2, 2}, {3, 3}};
  // An upright block asks about its own cell, any other block about the cell above.
  EXPECT_TRUE(GP::checkTheBlockIsSpecialJiguan(2, 2, upright.get(), switches));
  EXPECT_FALSE(GP::checkTheBlockIsSpecialJiguan(2, 1, upright.get(), switches));
  EXPECT_TRUE(GP::checkTheBlockIsSpecialJiguan(3, 2, flat.get(), switches));
  EXPECT_FALSE(GP::checkTheBlockIsSpecialJiguan(3, 3, flat.get(), switches));
  // Neither a null block nor, in the next check, an empty switch table is an error; both simply
  // answer false.
  EXPECT_FALSE(GP::checkTheBlockIsSpecialJiguan(3, 2, nullptr, switches));
  EXPECT_FALSE(GP::checkTheBlockIsSpecialJiguan(3, 2, flat.get(), {}));
}
