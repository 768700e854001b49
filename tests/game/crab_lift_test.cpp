// The crab's lift of the pile on it, the one-row moves of flagged blocks and the room
// tests of a pulley platform, driven through the real grid, blocks and clock.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GameBlock/LBlockNode.h"
#include "GameBlock/LCrabBlock.h"
#include "GameUtils/DirectorUtils.h"
#include "GameUtils/GameConfig.h"
#include "GameUtils/GameEnum.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/GameMaster.h"
#include "GameUtils/GamePulleyUtils.h"
#include "GameUtils/RoadGrid.h"
#include "Layers/PlayerBlockLayer.h"
#include "support/GameFixture.h"

using namespace BlockTypeEnum;
using namespace BlockMassTypeEnum;
using namespace CalculatingWeightEnum;
using namespace BlockLeverMoveTypeEnum;
namespace GP = GamePulleyUtils;

namespace {

// A block resting with its anchor cell at (r, c).
struct Put {
  // r is the column from the left and c the row from the bottom, both from 1, so a lift by one row
  // turns (3, 2) into (3, 3).
  int shape;
  int r;
  int c;
  // In degrees. The defaults from here on make a plain {shape, r, c} an unturned stone block.
  int rotation = 0;
  int mass = Block_Stone_Mass;
  const char* material = "stone";
};

constexpr int kMoveFrames = 30;  // 0.5 s at 60 frames per second

}  // namespace

// Sets up piles by landing real blocks in the grid, then checks the outcome from both sides: the
// cells a block lists in its rc, and the blocks that the grid's cells list.
class CrabLiftTest : public GameFixture {
 protected:
  // The rotation is set before landing, so the block registers in the cells of its turned shape;
  // the support type follows once it is in the grid. EXPECT is used because ASSERT cannot stand in
  // a function that returns a value.
  engine::Ptr<LBlockNode> put(const Put& p) {
    auto block = makeBlock(p.shape, p.material, p.mass);
    if (p.rotation) block->setBlockRotation(p.rotation);
    EXPECT_TRUE(landAt(block, p.r, p.c)) << "block at (" << p.r << ", " << p.c << ")";
    master().setBlockSupportType(block);
    return block;
  }

  // The material alone makes the block a crab, and the cast confirms that the right class was
  // built.
  engine::Ptr<LBlockNode> crabAt(int r, int c) {
    auto crab = put({Block_Square, r, c, 0, Block_Stone_Mass, "crab"});
    EXPECT_TRUE(std::dynamic_pointer_cast<LCrabBlock>(crab));
    return crab;
  }

  // Whether the cell holds the block.
  bool holds(int r, int c, const engine::Ptr<LBlockNode>& block) const {
    // A cell may have no record at all, which counts as not holding the block. A record can list
    // several blocks, as two halves share one cell.
    const RoadGridCell* record = cell(r, c);
    if (!record) return false;
    for (const auto& b : record->GridSprite)
      if (b == block) return true;
    return false;
  }

  // Counts the blocks a crab adds as its raised body: they carry its material but no picture name.
  // The crab itself is not counted, which is why a refused lift must give 0.
  int fillers(const std::string& material) const {
    int n = 0;
    for (const auto& b : registry().RoadBlockTable)
      if (b && b->material == material && b->blockPicName.empty()) ++n;
    return n;
  }

  // Weighing and lifting leave marks on the blocks while they work. A move flag left behind could
  // shift its block in a later pass, so refused and finished lifts alike must clear them.
  void expectNoMarksLeft() const {
    for (const auto& b : registry().RoadBlockTable) {
      if (!b) continue;
      EXPECT_EQ(b->calculatingWeight, Calculating_Not_Judged);
      EXPECT_EQ(b->moveUpType, Block_Lever_normal);
      EXPECT_EQ(b->moveDownType, Block_Lever_normal);
    }
  }

  // Every block of the list still stands in the cells it lists, nothing is moving.
  void expectAtRest(const std::vector<engine::Ptr<LBlockNode>>& blocks) {
    for (const auto& b : blocks) {
      EXPECT_EQ(b->getNumberOfRunningActions(), 0u);
      for (const GridRC& at : b->rc) EXPECT_TRUE(holds(at.r, at.c, b)) << "(" << at.r << ", " << at.c << ")";
    }
  }
};

// ---- vetoes ------------------------------------------------------------------------------

TEST_F(CrabLiftTest, NoLiftWhenSomethingInThePileMayNotRise) {
  struct Case {
    const char* name;
    bool terrainAbove;     // a terrain cell right above the crab
    std::vector<Put> pile;
    const char* prepare;   // what to make of the pile's last block: "grown", "gripping" or null
  };
  // The last two cases put the veto further up or after an ordinary block: the urchin stands in
  // row 4 on two clouds. The search therefore has to go through the whole pile and not stop at the
  // block on the crab.
  const Case cases[] = {
      {"nothing above the crab", false, {}, nullptr},
      {"terrain above the crab", true, {}, nullptr},
      {"a grown sea urchin above the crab", false, {{Block_Square, 3, 2, 0, Block_Stone_Mass, "echinus"}}, "grown"},
      {"an octopus gripping a side above the crab", false,
       {{Block_Square, 3, 2, 0, Block_Stone_Mass, "octopus"}}, "gripping"},
      {"a special-mass block in the pile", false,
       {{Block_Square, 3, 2}, {Block_Square, 3, 3, 0, Block_Special_Mass, "special"}}, nullptr},
      {"a grown sea urchin three rows up on two light blocks", false,
       {{Block_Square, 3, 2, 0, Block_Cloud_Mass, "cloud"}, {Block_Square, 3, 3, 0, Block_Cloud_Mass, "cloud"},
        {Block_Square, 3, 4, 0, Block_Stone_Mass, "echinus"}},
       "grown"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // The strings run from the top row down, the last being row 1. The "1a" here is thus a full
    // cell at column 3, row 2, right above the crab at (3, 1).
    setTerrain({k.terrainAbove ? ". . 1a" : ". . .", ". . ."});
    auto crab = crabAt(3, 1);
    std::vector<engine::Ptr<LBlockNode>> pile;
    for (const Put& p : k.pile) pile.push_back(put(p));
    const std::string prepare = k.prepare ? k.prepare : "";
    // The state is set by hand, so the test needs no urchin that has really eaten and no octopus
    // that has really gripped.
    if (prepare == "grown") pile.back()->isEatBlock = true;
    if (prepare == "gripping") pile.back()->isLeftGetCaught = true;

    EXPECT_FALSE(GP::crabBlockLift(crab));
    EXPECT_FALSE(GP::crabIsSupport);
    // Runs the length of a full lift, so that a move started by mistake would show in the checks
    // below.
    app().step(kMoveFrames);
    pile.push_back(crab);
    expectAtRest(pile);
    EXPECT_EQ(fillers("crab"), 0);
    expectNoMarksLeft();
  }
}

TEST_F(CrabLiftTest, ARefusedCrabTriesAgainAndLiftsOnceAPileRestsOnIt) {
  setTerrain({". . .", ". . ."});
  auto crab = crabAt(3, 1);
  // With nothing to lift the crab refuses. The refusal must leave nothing behind that stops the
  // second call, made once a stone lies at (3, 2).
  EXPECT_FALSE(GP::crabBlockLift(crab));
  auto stone = put({Block_Square, 3, 2});
  EXPECT_TRUE(GP::crabBlockLift(crab));
  EXPECT_TRUE(GP::crabIsSupport);
  app().step(kMoveFrames);
  EXPECT_TRUE(holds(3, 3, stone));
}

TEST_F(CrabLiftTest, NoLiftThatWouldPutABlockIntoATakenCellOrOffTheGrid) {
  struct Case {
    const char* name;
    std::vector<Put> pile;
    int crabRow;
  };
  // In the first case the lower parallelogram covers (3, 2) and (4, 2) and carries the square at
  // (4, 3). Rising would put the square into (4, 4), which the upper parallelogram still holds.
  const Case cases[] = {
      // The square under the far half of the upper parallelogram rises, the parallelogram
      // itself lies toward the crab's column over an empty cell and is never reached.
      {"a flat block left in place above a rising block",
       {{Block_Parallelogram, 3, 2}, {Block_Square, 4, 3}, {Block_Parallelogram, 3, 4}}, 1},
      {"a pile reaching the top row", {{Block_Square, 3, 0}}, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    setTerrain({". . ."});
    // A crabRow of 0 stands for the row below the top one. With 9 rows the crab is in row 8 and
    // the square in row 9, so a lift would need row 10.
    const int crabRow = k.crabRow ? k.crabRow : GRIDHEIGHTCOUNT - 1;
    auto crab = crabAt(3, crabRow);
    std::vector<engine::Ptr<LBlockNode>> pile;
    for (Put p : k.pile) {
      if (!k.crabRow) p.c = GRIDHEIGHTCOUNT;
      pile.push_back(put(p));
    }
    EXPECT_FALSE(GP::crabBlockLift(crab));
    EXPECT_FALSE(GP::crabIsSupport);
    app().step(kMoveFrames);
    pile.push_back(crab);
    expectAtRest(pile);
    EXPECT_EQ(fillers("crab"), 0);
    expectNoMarksLeft();
  }
}

// ---- lifts -------------------------------------------------------------------------------

TEST_F(CrabLiftTest, TheLiftMovesExactlyThePileOneRowInHalfASecond) {
  struct Case {
    const char* name;
    std::vector<Put> pile;    // all of it rises
    std::vector<Put> others;  // none of it moves
  };
  const Case cases[] = {
      {"two squares", {{Block_Square, 3, 2}, {Block_Square, 3, 3}}, {{Block_Square, 4, 2}, {Block_Square, 2, 2}}},
      {"a flat parallelogram reaching into the next column, with what lies on its far half",
       {{Block_Parallelogram, 3, 2}, {Block_Square, 4, 3}, {Block_Small_Triangle, 4, 4}},
       {{Block_Square, 2, 2}}},
      {"a pair of halves, and the square on them",
       {{Block_Small_Triangle, 3, 2, 90}, {Block_Small_Triangle, 3, 2, 270}, {Block_Square, 3, 3}}, {}},
      {"a cloud, a board and a stone", {{Block_Square, 3, 2, 0, Block_Cloud_Mass, "cloud"},
        {Block_Square, 3, 3, 0, Block_Board_Mass, "wod"}, {Block_Square, 3, 4}}, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Column 3 is left open for the crab, while the full cells beside it carry the neighbours that
    // must stay where they are.
    setTerrain({"1a 1a . 1a"});
    auto crab = crabAt(3, 1);
    std::vector<engine::Ptr<LBlockNode>> pile, others;
    // The cells are copied before the lift, because the lift rewrites each block's rc at once.
    std::vector<std::vector<GridRC>> was;
    for (const Put& p : k.pile) {
      pile.push_back(put(p));
      was.push_back(pile.back()->rc);
    }
    for (const Put& p : k.others) others.push_back(put(p));

    ASSERT_TRUE(GP::crabBlockLift(crab));
    expectNoMarksLeft();
    // The cell the pile left is the crab's new body at once; the pile holds its new cells
    // from the start of its move, and rests on that body.
    ASSERT_EQ(fillers("crab"), 1);
    // A single entry means that everything that stood in the cell has left it, both halves in the
    // case of the pair.
    EXPECT_EQ(cell(3, 2)->GridSprite.size(), 1u);
    EXPECT_EQ(cell(3, 2)->GridSprite.front()->material, "crab");
    for (size_t i = 0; i < pile.size(); ++i) {
      EXPECT_GT(pile[i]->getNumberOfRunningActions(), 0u);
      for (const GridRC& at : pile[i]->rc) EXPECT_TRUE(holds(at.r, at.c, pile[i]));
      for (const GridRC& at : was[i]) {
        // An old cell that is also among the new ones still belongs to the block, as it would for
        // a shape two rows tall. Just the others must have been given up.
        if (std::find(pile[i]->rc.begin(), pile[i]->rc.end(), at) == pile[i]->rc.end()) {
          EXPECT_FALSE(holds(at.r, at.c, pile[i]));
        }
      }
    }
    // One frame short of the half second all blocks still move, and the next frame ends the
    // action. This pins the duration from both sides.
    app().step(kMoveFrames - 1);
    for (const auto& b : pile) EXPECT_GT(b->getNumberOfRunningActions(), 0u) << "still on its way";
    app().step(1);
    for (size_t i = 0; i < pile.size(); ++i) {
      SCOPED_TRACE("pile block " + std::to_string(i));
      ASSERT_EQ(pile[i]->rc.size(), was[i].size());
      // Compared index by index: the column stays, the row grows by one and the order of the cells
      // in rc is kept.
      for (size_t j = 0; j < was[i].size(); ++j) EXPECT_EQ(pile[i]->rc[j], (GridRC{was[i][j].r, was[i][j].c + 1}));
      const GridRC anchor = pile[i]->rc.front();
      // Only a block of one cell is sure to sit at the centre of its first cell, so wider shapes
      // are checked by their cells alone.
      if (pile[i]->rc.size() == 1) {
        EXPECT_EQ(pile[i]->getPosition(), DirectorUtils::getGameGridPoint(anchor.r, anchor.c));
      }
    }
    std::vector<engine::Ptr<LBlockNode>> all = pile;
    all.insert(all.end(), others.begin(), others.end());
    all.push_back(crab);
    expectAtRest(all);
    // The crab keeps its own cell; it is the added body above it that carries the pile.
    EXPECT_EQ(crab->rc.front(), (GridRC{3, 1}));
  }
}

// ---- the tide's move ---------------------------------------------------------------------

TEST_F(CrabLiftTest, TideMovesFlaggedBlocksOneRow) {
  // Row 1 is solid. The block at (2, 3) is placed with a free cell below it, so it has room to
  // sink.
  setTerrain({". . . .", ". . . .", "1a 1a 1a 1a"});
  auto both = put({Block_Square, 1, 2});
  auto down = put({Block_Square, 2, 3});
  auto still = put({Block_Square, 3, 2});
  // The tide answers to Block_Left_Lever_Up for rising and Block_Right_Lever_Down for sinking.
  // This block carries both, which tests which of them wins.
  both->moveUpType = Block_Left_Lever_Up;
  both->moveDownType = Block_Right_Lever_Down;
  down->moveDownType = Block_Right_Lever_Down;
  // Set to a value of its own, so that an overwritten support would be noticed. The rising block,
  // by contrast, gets its own mass as support as soon as the call returns.
  down->supportType = Block_Common_Mass;
  still->moveUpType = Block_Right_Lever_Up;  // a lever's flag: not the tide's

  EXPECT_TRUE(GP::waterFluctuationMoveBlock());
  EXPECT_EQ(both->supportType, both->BlockMassType);
  EXPECT_EQ(down->supportType, Block_Common_Mass) << "a sinking block keeps its support";
  app().step(kMoveFrames);
  EXPECT_EQ(both->rc.front(), (GridRC{1, 3})) << "both flags: up only";
  EXPECT_EQ(down->rc.front(), (GridRC{2, 2}));
  EXPECT_EQ(still->rc.front(), (GridRC{3, 2}));
  expectAtRest({both, down, still});
}

TEST_F(CrabLiftTest, TideMovesNothingWhenABlockWouldEnterATakenCell) {
  setTerrain({". .", "1a 1a"});
  auto lower = put({Block_Square, 1, 2});
  auto upper = put({Block_Square, 1, 3});
  auto other = put({Block_Square, 2, 3});
  lower->moveUpType = Block_Left_Lever_Up;  // the block above it stays
  other->moveDownType = Block_Right_Lever_Down;
  // The move is all or nothing. The lower block would enter (1, 3), which is taken, so the other
  // one stays too, although (2, 2) below it is free.
  EXPECT_FALSE(GP::waterFluctuationMoveBlock());
  app().step(kMoveFrames);
  EXPECT_EQ(lower->rc.front(), (GridRC{1, 2}));
  EXPECT_EQ(other->rc.front(), (GridRC{2, 3}));
  expectAtRest({lower, upper, other});
  // Two blocks of a column rising together make room for each other.
  upper->moveUpType = Block_Left_Lever_Up;
  // Only this flag is taken back. The lower block's flag has survived the refused call, as it
  // rises below without being set again.
  other->moveDownType = Block_Lever_normal;
  EXPECT_TRUE(GP::waterFluctuationMoveBlock());
  app().step(kMoveFrames);
  EXPECT_EQ(lower->rc.front(), (GridRC{1, 3}));
  EXPECT_EQ(upper->rc.front(), (GridRC{1, 4}));
  expectAtRest({lower, upper, other});
}

TEST_F(CrabLiftTest, EmptyListMovesNothing) {
  setTerrain({"1a"});
  // A move list without entries counts as success, unlike crabBlockLift, which returns false when
  // nothing lies on the crab.
  EXPECT_TRUE(GP::waterFluctuationMoveBlock());
  EXPECT_TRUE(GP::crabLiftMoveBlock());
}

// ---- room of a pulley platform -----------------------------------------------------------

TEST_F(CrabLiftTest, PulleyPlatformRoom) {
  auto trays = [](std::vector<GridRC> cells) {
    std::vector<gridInfo> out;
    for (const GridRC& at : cells) {
      gridInfo tray;
      tray.rcTable = at;
      out.push_back(tray);
    }
    return out;
  };
  struct Up {
    int vertexRow;
    int trayRow;
    bool can;
  };
  // At least one free row must remain below the vertex row 8: from row 6 the tray reaches 7 and
  // may rise, from row 7 it would reach 8 and may not. The second cell, in row 1, would have room
  // each time, so a refusal proves that it is ignored.
  for (const Up& u : {Up{8, 7, false}, Up{8, 6, true}, Up{8, 8, false}, Up{8, 2, true}}) {
    SCOPED_TRACE("tray at row " + std::to_string(u.trayRow));
    // Only the first platform cell counts.
    EXPECT_EQ(GP::checkPulleyCanUp({5, u.vertexRow}, trays({{5, u.trayRow}, {6, 1}})), u.can);
  }
  // A platform without cells cannot rise.
  EXPECT_FALSE(GP::checkPulleyCanUp({5, 8}, {}));

  setTerrain({". . . .", ". . . 1a", "1a 1a 1a 1a"});
  // Makes a grid record at (2, 3) that holds no block, so a record's mere existence can be told
  // apart from a filled cell.
  createLeverGrid(2, 3);
  EXPECT_FALSE(GP::checkPulleyCanDown(trays({{3, 3}, {4, 2}}))) << "its cell is the shaft's ground";
  EXPECT_TRUE(GP::checkPulleyCanDown(trays({{3, 3}, {3, 2}}))) << "an empty shaft";
  EXPECT_TRUE(GP::checkPulleyCanDown(trays({{2, 3}}))) << "a record without blocks";
  put({Block_Square, 3, 2});
  // (3, 3) is free in this refusal and in the first one, so it is the second cell that decides:
  // full ground at (4, 2) there, the square at (3, 2) here.
  EXPECT_FALSE(GP::checkPulleyCanDown(trays({{3, 3}, {3, 2}}))) << "a block in the shaft";
}

// ---- the guard of moves --------------------------------------------------------------------

TEST_F(CrabLiftTest, MovesAreAllowedOnlyIntoRoomForThem) {
  struct Case {
    const char* name;
    int movingRotation;    // a small triangle at (2, 2), or a square when negative
    int rows;              // its move
    int stayingRotation;   // a small triangle resting at (2, 3), or nothing when negative
    std::vector<GridRC> extraFull;
    bool allowed;
  };
  // Halves may share a cell when they complete each other: 90 fills the lower left and 270 the
  // upper right, while 180 overlaps 90 in the left part. Moving by -2 from row 2 ends in row 0,
  // below the first row. A new full cell blocks the goal (2, 3), but not (2, 2), which the block
  // is leaving.
  const Case cases[] = {
      {"a square into a free cell", -1, 1, -1, {}, true},
      {"a square into a cell holding a half", -1, 1, 270, {}, false},
      {"a lower-left half under an upper-right half", 90, 1, 270, {}, true},
      {"a lower-left half under an upper-left half", 90, 1, 180, {}, false},
      {"under the bottom row", -1, -2, -1, {}, false},
      {"a new full cell where the block goes", -1, 1, -1, {{2, 3}}, false},
      {"a new full cell in the cell the block leaves", -1, 1, -1, {{2, 2}}, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    setTerrain({"1a 1a 1a"});
    auto moving = k.movingRotation < 0 ? put({Block_Square, 2, 2}) : put({Block_Small_Triangle, 2, 2, k.movingRotation});
    if (k.stayingRotation >= 0) put({Block_Small_Triangle, 2, 3, k.stayingRotation});
    // The check must not move anything itself, since the same plan is carried out next and has to
    // start from the same cell.
    EXPECT_EQ(GP::checkMovesCanRegister({{moving, k.rows}}, k.extraFull), k.allowed);
    EXPECT_EQ(GP::runPlannedMoves({{moving, k.rows}}, k.extraFull), k.allowed);
    app().step(kMoveFrames);
    // A refused plan leaves the block in row 2; an allowed one ends in row 2 plus its rows.
    EXPECT_EQ(moving->rc.front(), (GridRC{2, k.allowed ? 2 + k.rows : 2}));
    EXPECT_TRUE(holds(moving->rc.front().r, moving->rc.front().c, moving));
  }
}
