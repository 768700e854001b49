// The weight and support of piles standing on device cells: the down walk (how many
// blocks press on a cell), the upward walk (how many blocks rise with it), the cell tests
// both use and the resets of their marks.
//
// Both walks only climb a row or step sideways to the far cell of a flat block that does
// not lie toward the origin, so they never come back toward the origin column and always
// end. They read the grid and write only the marks and flags of the blocks they meet.
#include "GameUtils/GamePulleyUtils.h"

#include "GameBlock/LBlockNode.h"
#include "GameData/RoadOtherBlockInfo.h"
#include "GameUtils/DirectorUtils.h"
#include "GameUtils/GameEnum.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/RoadGrid.h"
#include "scenes/GameScene.h"

using namespace BlockMassTypeEnum;
using namespace CalculatingWeightEnum;
using namespace GridTypeEnum;
using BlockLeverMoveTypeEnum::Block_Lever_normal;

namespace GamePulleyUtils {

bool crabIsSupport = true;
List<engine::Ptr<LBlockNode>> boomChainTable;

void clearData() { boomChainTable = List<engine::Ptr<LBlockNode>>(); }

namespace {

void countDown(LBlockNode& b, int F) {
  b.calculatingWeight = Calculating_Have_Judged;
  b.moveDownType = F;
}

void heldDown(LBlockNode& b) {
  b.calculatingWeight = Calculating_Support;
  b.moveDownType = Block_Lever_normal;
}

void heldUp(LBlockNode& b) {
  b.calculatingWeight = Calculating_Support;
  b.moveUpType = Block_Lever_normal;
}

// The two halves in the far cell and under it meet only at a point: an upper half over
// its complement (upper-right over lower-left, upper-left over lower-right). Nothing of
// the lower cell touches the block's half, so it cannot hold it.
bool halvesDoNotTouch(int r, int c) {
  const GridSpriteList above = blocksAt(r, c);
  const GridSpriteList below = blocksAt(r, c - 1);
  if (above.empty() || below.empty()) return false;
  // A block that does not list the cell is taken as covering it whole.
  const int top = halfIn(*above.front(), {r, c}).value_or(Full_Lattice);
  const int bottom = halfIn(*below.front(), {r, c - 1}).value_or(Full_Lattice);
  return isUpperHalf(top) && areComplementary(top, bottom);
}

}  // namespace

// ---- the climb the walks share -------------------------------------------------------

int walkFar(const LBlockNode& block, int r, int c, const PileStep& step) {
  if (!block.liesFlat()) return 0;
  const GridRC other = getOtherRc(block, r, c);
  return step(other.r, other.c);
}

int climbAlone(LBlockNode& block, int r, int c, const PileVisit& visit, const PileStep& step) {
  switch (block.calculatingWeight) {
    case Calculating_Not_Judged: {
      if (visit(block) == 0) return 0;
      // The far cell first, then the cell above.
      const int sum = 1 + walkFar(block, r, c, step);
      return sum + step(r, c + 1);
    }
    case Calculating_Have_Judged: return step(r, c + 1);
    default: return 0;
  }
}

// ---- the down walk -------------------------------------------------------------------

int extrusionWeight(int r, int c, int R0, int T, int F, int C0) {
  const GridSpriteList blocks = blocksAt(r, c);
  if (blocks.empty()) return 0;
  const PileStep walk = [&](int rr, int cc) { return extrusionWeight(rr, cc, R0, T, F, C0); };
  const PileVisit presses = [&](LBlockNode& b) { return blockWeight(b, r, c, R0, T, F, C0); };

  if (blocks.size() == 1) {
    LBlockNode& b = *blocks.front();
    // Terrain, water and device cells hold the pile themselves: the load ends there.
    if (b.BlockMassType >= Block_Common_Mass) return 0;
    return climbAlone(b, r, c, presses, walk);
  }

  // A pair of halves: the lower one first. The upper half is weighed whatever its mark,
  // so an upper half reached from two cells counts from each.
  LBlockNode& lower = *blocks[1];
  LBlockNode& upper = *blocks[0];
  int sum = 0;
  int nL = 0;
  if (lower.calculatingWeight == Calculating_Not_Judged) {
    nL = presses(lower);
  } else if (lower.calculatingWeight == Calculating_Have_Judged) {
    if (presses(upper) == 1) sum += 1 + walk(r, c + 1);
  }
  if (nL == 1) {
    sum += 1 + walkFar(lower, r, c, walk);
    if (presses(upper) == 1) {
      sum += 1 + walkFar(upper, r, c, walk);
      sum += walk(r, c + 1);
    }
  }
  return sum;
}

int blockWeight(LBlockNode& b, int r, int c, int R0, int T, int F, int C0) {
  if (!b.isTwoCell()) {
    countDown(b, F);
    return 1;
  }
  // Its far cell lies toward the origin: it is judged from that side.
  if (!isOutwardExtension(b, r, c, R0)) return 0;
  const GridRC other = getOtherRc(b, r, c);

  // Its far half is the upper half of a pair whose lower half stands on the ground.
  const GridSpriteList there = blocksAt(other.r, other.c);
  if (there.size() == 2 && there[0].get() == &b && there[1]->supportType == Block_Common_Mass) {
    heldDown(b);
    return 0;
  }
  // Nothing under the far half (a pulley's shaft, the edge of the terrain): it presses.
  if (roadGridTableIsNull(other.r, other.c - 1)) {
    countDown(b, F);
    return 1;
  }
  if (roadGridTableSupportEqual(other.r, other.c - 1, T, R0, C0)) {
    countDown(b, F);
    return 1;
  }
  if (roadGridTableISupport(other.r, other.c - 1, &b, T, R0, C0)) {
    if (halvesDoNotTouch(other.r, other.c)) {
      // Counted like every other pressing block, so that it moves with the pile it was
      // counted in and the blocks marked above it never move into its cells.
      countDown(b, F);
      return 1;
    }
    heldDown(b);
    return 0;
  }
  if (b.calculatingWeight == Calculating_Not_Judged) {
    countDown(b, F);
    return 1;
  }
  return 0;
}

// ---- the upward walk -----------------------------------------------------------------

void markRising(LBlockNode& b, int F) {
  b.calculatingWeight = Calculating_Have_Judged;
  b.moveUpType = F;
}

int upwardSupport(int r, int c, int R0, int T, int F, int C0) {
  const GridSpriteList blocks = blocksAt(r, c);
  if (blocks.empty()) return 0;
  const PileStep walk = [&](int rr, int cc) { return upwardSupport(rr, cc, R0, T, F, C0); };
  const PileVisit rises = [&](LBlockNode& b) { return blockUpward(b, r, c, R0, T, F, C0); };

  // Here terrain and device cells are judged like blocks: they are lifted with the pile.
  if (blocks.size() == 1) return climbAlone(*blocks.front(), r, c, rises, walk);

  LBlockNode& lower = *blocks[1];
  LBlockNode& upper = *blocks[0];
  int sum = 0;
  int nL = 0;
  if (lower.calculatingWeight == Calculating_Not_Judged) {
    nL = rises(lower);
  } else if (lower.calculatingWeight == Calculating_Have_Judged) {
    if (rises(upper) == 1) {
      sum += 1 + walkFar(upper, r, c, walk);
      sum += walk(r, c + 1);
    }
  }
  if (nL == 1) {
    sum += 1 + walkFar(lower, r, c, walk);
    if (rises(upper) == 1) {
      sum += 1 + walkFar(upper, r, c, walk);
      sum += walk(r, c + 1);
    }
  } else if (upper.calculatingWeight == Calculating_Have_Judged) {
    // Climbs on through a rising upper half, a second time when the step above did.
    sum += walk(r, c + 1);
  }
  return sum;
}

int blockUpward(LBlockNode& b, int r, int c, int R0, int T, int F, int C0) {
  if (!b.isTwoCell()) {
    markRising(b, F);
    return 1;
  }
  // Its far cell lies toward the origin: it is judged from that side.
  if (!isOutwardExtension(b, r, c, R0)) return 0;

  // The upper half of the pair the walk came up through rides on the lower half.
  const GridSpriteList here = blocksAt(r, c);
  if (here.size() == 2 && here[0].get() == &b) {
    markRising(b, F);
    return 1;
  }
  // What it rises from is the cell under the cell the walk came through.
  if (roadGridTableIsNull(r, c - 1) || roadGridTableSupportEqual(r, c - 1, T, R0, C0)) {
    markRising(b, F);
    return 1;
  }
  if (roadGridTableISUpward(r, c - 1)) {
    heldUp(b);
    return 0;
  }
  if (b.calculatingWeight == Calculating_Not_Judged) {
    markRising(b, F);
    return 1;
  }
  return 0;
}

// ---- resets --------------------------------------------------------------------------

void notJudgedGrid() {
  for (const auto& b : registry().RoadBlockTable)
    if (b) b->calculatingWeight = Calculating_Not_Judged;
}

void notSupportGrid() {
  for (const auto& b : registry().RoadBlockTable) {
    if (!b) continue;
    b->moveUpType = Block_Lever_normal;
    b->moveDownType = Block_Lever_normal;
  }
}

// The upward walk marks whatever it climbs through, terrain included, and terrain is
// not listed with the field's blocks: every block of the grid loses its marks too, so
// no later walk finds a stale one.
void clearEveryMark() {
  notJudgedGrid();
  notSupportGrid();
  for (auto& [r, column] : registry().RoadGridTable) {
    (void)r;
    for (auto& [c, cell] : column) {
      (void)c;
      for (const auto& block : cell.GridSprite) {
        if (!block) continue;
        block->calculatingWeight = Calculating_Not_Judged;
        block->moveUpType = Block_Lever_normal;
        block->moveDownType = Block_Lever_normal;
      }
    }
  }
}

// ---- cell tests ----------------------------------------------------------------------

bool roadGridTableIsNull(int r, int c) { return roadCellAt(r, c) == nullptr; }

bool roadGridTableSupportEqual(int r, int c, int T, int R0, int C0) {
  const GridSpriteList blocks = blocksAt(r, c);
  if (blocks.empty() || blocks.front()->supportType != T) return false;
  // A vine holds like another vine only from the origin's row, in another column.
  if (T == Block_rattan_Mass) return c == C0 && r != R0;
  return true;
}

bool roadGridTableISupport(int r, int c, const LBlockNode* block, int T, int R0, int C0) {
  (void)R0;
  const GridSpriteList blocks = blocksAt(r, c);
  if (checkTheBlockIsSpecialJiguan(r, c, block)) return false;
  for (const auto& b : blocks)
    if (b->supportType == Block_Common_Mass) return true;
  bool allCounted = true;
  for (const auto& b : blocks)
    if (b->calculatingWeight != Calculating_Have_Judged) allCounted = false;
  // Blocks counted already press along with the block: they hold nothing up.
  if (allCounted) return false;
  for (const auto& b : blocks)
    if (b.get() == block) return false;
  if (T == Block_Spring_Mass) return false;
  if (T == Block_rattan_Mass) return blocks.front()->supportType == Block_rattan_Mass && c != C0;
  return true;
}

bool roadGridTableISUpward(int r, int c) {
  if (checkIsPulleyRC(r, c)) return false;
  const GridSpriteList blocks = blocksAt(r, c);
  if (blocks.empty()) return false;
  return blocks.front()->calculatingWeight != Calculating_Have_Judged;
}

bool roadGridTableCrabISUpward(int r, int c) {
  const GridSpriteList blocks = blocksAt(r, c);
  return !blocks.empty() && blocks.front()->calculatingWeight == Calculating_Have_Judged;
}

bool checkIsPulleyRC(int r, int c) {
  for (const auto& [key, record] : registry().RoadOtherBlockTable) {
    (void)key;
    if (!record || record->type != Block_Pulley_Mass) continue;
    for (const auto* trays : {&record->leftPulley, &record->rightPulley})
      for (const gridInfo& tray : *trays)
        if (tray.rcTable && tray.rcTable->r == r && tray.rcTable->c == c) return true;
  }
  return false;
}

// ---- the neighbour services of the walks ----------------------------------------------

GridRC getOtherRc(const LBlockNode& block, int r, int c) {
  const std::vector<GridRC>& cells = block.rc;
  if (cells.empty()) return {r, c};
  if (cells.size() < 2) return cells.front();
  if (cells[0].r == r && cells[0].c == c) return cells[1];
  return cells[1].r == r && cells[1].c == c ? cells[0] : cells[1];
}

namespace {

// Whether one of the switches has an effect cell where the block would look for its
// platform.
template <class Switches> bool liesUnderASwitch(int r, int c, const LBlockNode* block, const Switches& switches) {
  if (!block) return false;
  // An upright two-cell block stands on its own lower cell; any other block on the cell
  // under it, so the platform to look for is one row up.
  const GridRC wanted{r, block->isUpright() ? c : c + 1};
  for (const JiguanInfo& entry : switches)
    for (const GridRC& cell : entry.effectGird)
      if (cell == wanted) return true;
  return false;
}

}  // namespace

bool checkTheBlockIsSpecialJiguan(int r, int c, const LBlockNode* block,
                                  const std::map<int, JiguanInfo>& switches) {
  std::vector<JiguanInfo> entries;
  for (const auto& [key, entry] : switches) {
    (void)key;
    entries.push_back(entry);
  }
  return liesUnderASwitch(r, c, block, entries);
}

bool checkTheBlockIsSpecialJiguan(int r, int c, const LBlockNode* block) {
  const auto& scene = registry().gameScene;
  if (!scene) return false;
  return liesUnderASwitch(r, c, block, scene->SpecialControl);
}

}  // namespace GamePulleyUtils
