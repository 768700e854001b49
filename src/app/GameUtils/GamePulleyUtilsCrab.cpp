// The crab's lift of the pile standing on it, the one-row moves of flagged blocks (crab
// and tide), the room tests of a pulley platform, and the guard that keeps every such
// move from writing a block into a taken cell.
#include "GameUtils/GamePulleyUtils.h"

#include <cstdlib>
#include <map>
#include <set>

#include "GameBlock/LBlockNode.h"
#include "GameBlock/LCrabBlock.h"
#include "GameUtils/DirectorUtils.h"
#include "GameUtils/GameEnum.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/RoadGrid.h"

using namespace BlockMassTypeEnum;
using namespace CalculatingWeightEnum;
using namespace GridTypeEnum;
using BlockLeverMoveTypeEnum::Block_Left_Lever_Up;
using BlockLeverMoveTypeEnum::Block_Right_Lever_Down;

namespace GamePulleyUtils {

namespace {

// What no crab can lift: a sea urchin that has grown, an octopus holding on to a
// neighbour (its fillers hold both sides), and terrain.
bool forbidsLift(const LBlockNode& b) {
  if (b.material == "echinus" && b.isEatBlock) return true;
  if (b.material == "octopus" && (b.isLeftGetCaught || b.isRightGetCaught)) return true;
  return b.BlockMassType == Block_Common_Mass;
}

void veto() { crabIsSupport = false; }

// The flagged blocks of RoadBlockTable, in its order: up one row for the up flag, else
// down one row for the down flag (when one is given).
std::vector<PlannedMove> flaggedMoves(int upFlag, std::optional<int> downFlag) {
  std::vector<PlannedMove> moves;
  for (const auto& b : registry().RoadBlockTable) {
    if (!b) continue;
    if (b->moveUpType == upFlag)
      moves.push_back({b, 1});
    else if (downFlag && b->moveDownType == *downFlag)
      moves.push_back({b, -1});
  }
  return moves;
}

}  // namespace

// ---- the guard of one-row moves -------------------------------------------------------

bool checkMovesCanRegister(const std::vector<PlannedMove>& moves, const std::vector<GridRC>& extraFull) {
  std::set<const LBlockNode*> moving;
  for (const PlannedMove& m : moves) {
    if (!m.block || m.block->rc.empty()) return false;
    moving.insert(m.block.get());
  }

  // What each cell that receives something will hold once every move has ended: the
  // blocks that stay there, then the moved blocks and the new full cells.
  std::map<GridRC, std::vector<int>> after;
  auto residents = [&](const GridRC& cell) -> std::vector<int>& {
    auto found = after.find(cell);
    if (found != after.end()) return found->second;
    std::vector<int>& halves = after[cell];
    if (const RoadGridCell* record = roadCellAt(cell.r, cell.c))
      for (const auto& b : record->GridSprite)
        if (b && !moving.count(b.get()))
          // A block that does not list the cell covers it with the cell's own type.
          halves.push_back(halfIn(*b, cell).value_or(record->GridSprite.size() == 1 ? record->GridType
                                                                                     : int(Full_Lattice)));
    return halves;
  };
  for (const PlannedMove& m : moves) {
    const LBlockNode& b = *m.block;
    for (size_t i = 0; i < b.rc.size(); ++i) {
      const GridRC to{b.rc[i].r, b.rc[i].c + m.rows};
      // Nothing is moved off the grid, above its top row or under its bottom row.
      if (to.c < 1 || to.c > gridRowCount()) return false;
      residents(to).push_back(halfAt(b, i));
    }
  }
  for (const GridRC& cell : extraFull) residents(cell).push_back(Full_Lattice);

  for (const auto& [cell, halves] : after) {
    (void)cell;
    if (halves.size() <= 1) continue;
    if (halves.size() > 2 || !areComplementary(halves[0], halves[1])) return false;
  }
  return true;
}

bool runPlannedMoves(const std::vector<PlannedMove>& moves, const std::vector<GridRC>& extraFull) {
  if (!checkMovesCanRegister(moves, extraFull)) return false;
  // Every moving block leaves its cells before any takes its new ones, so a pile can
  // move into the cells its own blocks leave; each then reserves its new cells as its
  // move starts, and the guard above has made sure they are free.
  for (const PlannedMove& m : moves)
    if (m.rows != 0) DirectorUtils::removeFormRoadGrid(*m.block);
  for (const PlannedMove& m : moves) {
    if (m.rows == 0) continue;
    // A block lifted off what held it no longer rests on the ground.
    if (m.rows > 0) m.block->supportType = m.block->BlockMassType;
    std::vector<GridRC> to = m.block->rc;
    for (GridRC& cell : to) cell.c += m.rows;
    m.block->startGridMove(std::abs(m.rows), m.rows > 0, BlockFall::nodePositionFor(*m.block, to));
  }
  return true;
}

// ---- the crab's lift ------------------------------------------------------------------

bool isOutwardExtension(const LBlockNode& block, int r, int c, int R0) {
  if (!block.liesFlat()) return true;
  const int other = getOtherRc(block, r, c).r;
  return !((r < other && other <= R0) || (R0 <= other && other < r));
}

void crabSupport(int r, int c, int R0, int T, int F) {
  const GridSpriteList blocks = blocksAt(r, c);
  if (blocks.empty()) return;
  // The crab walk counts nothing: its verdict is crabIsSupport.
  const PileStep walk = [&](int rr, int cc) {
    crabSupport(rr, cc, R0, T, F);
    return 0;
  };
  // A block rises unless it is heavier than stone (which vetoes the lift) or its far half
  // lies toward the crab's column (it is judged from that side).
  const PileVisit rises = [&](LBlockNode& b) {
    if (b.BlockMassType > Block_Stone_Mass) {
      veto();
      return 0;
    }
    if (!isOutwardExtension(b, r, c, R0)) return 0;
    markRising(b, F);
    return 1;
  };

  if (blocks.size() == 1) {
    LBlockNode& b = *blocks.front();
    if (forbidsLift(b)) return veto();
    climbAlone(b, r, c, rises, walk);
    return;
  }

  // A pair of halves: the lower half rises only when what is under it rises.
  LBlockNode& lower = *blocks[1];
  LBlockNode& upper = *blocks[0];
  if (lower.calculatingWeight == Calculating_Not_Judged) {
    if (!isOutwardExtension(lower, r, c, R0)) return;
    const bool belowRises = roadGridTableCrabISUpward(r, c - 1);
    if (lower.BlockMassType > Block_Stone_Mass) {
      if (belowRises) veto();
    } else if (belowRises) {
      markRising(lower, F);
      walkFar(lower, r, c, walk);
    }
  }
  if (upper.calculatingWeight == Calculating_Not_Judged) {
    if (rises(upper) == 0) return;
    walkFar(upper, r, c, walk);
    walk(r, c + 1);
  } else {
    walk(r, c + 1);
  }
  if (upper.calculatingWeight == Calculating_Have_Judged && lower.calculatingWeight == Calculating_Have_Judged)
    walk(r, c + 1);
}

bool crabLiftMoveBlock() { return runPlannedMoves(flaggedMoves(Block_Left_Lever_Up, std::nullopt)); }

bool crabBlockLift(const engine::Ptr<LBlockNode>& crab) {
  if (!crab || crab->rc.empty()) return false;
  notJudgedGrid();
  notSupportGrid();
  // The crab's own cell counts as rising for the halves standing on it.
  crab->calculatingWeight = Calculating_Have_Judged;
  crabIsSupport = true;

  const GridRC home = crab->rc.front();
  const GridRC above{home.r, home.c + 1};
  const GridSpriteList first = blocksAt(above.r, above.c);
  if (first.empty() || forbidsLift(*first.front()))
    veto();
  else
    crabSupport(above.r, above.c, home.r, Block_Stone_Mass, Block_Left_Lever_Up);

  bool lifted = false;
  if (crabIsSupport) {
    // The pile rises only when every block of it finds room, the cell it leaves above
    // the crab taking the crab's new body; otherwise the lift waits for another chance.
    const std::vector<PlannedMove> moves = flaggedMoves(Block_Left_Lever_Up, std::nullopt);
    if (moves.empty() || !checkMovesCanRegister(moves, {above})) {
      veto();
    } else {
      crabLiftMoveBlock();
      if (auto lifter = std::dynamic_pointer_cast<LCrabBlock>(crab)) lifter->crabLiftMove();
      lifted = true;
    }
  }
  notJudgedGrid();
  notSupportGrid();
  // Also when the crab is not listed with the field's blocks: a try leaves no mark.
  crab->calculatingWeight = Calculating_Not_Judged;
  return lifted;
}

// ---- the tide's move ------------------------------------------------------------------

bool waterFluctuationMoveBlock() {
  return runPlannedMoves(flaggedMoves(Block_Left_Lever_Up, int(Block_Right_Lever_Down)));
}

// ---- room of a pulley platform --------------------------------------------------------

bool checkPulleyCanUp(const GridRC& vertex, const std::vector<gridInfo>& trays) {
  if (trays.empty() || !trays.front().rcTable) return false;
  return vertex.c - 1 > trays.front().rcTable->c;
}

bool checkPulleyCanDown(const std::vector<gridInfo>& trays) {
  for (const gridInfo& tray : trays) {
    if (!tray.rcTable) continue;
    const RoadGridCell* cell = roadCellAt(tray.rcTable->r, tray.rcTable->c);
    if (cell && !cell->GridSprite.empty()) return false;
  }
  return true;
}

}  // namespace GamePulleyUtils
