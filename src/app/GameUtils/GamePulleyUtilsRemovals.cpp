// What the device pass and the apple take off the field, and the riding blocks of a
// tilting lever or pulley.
#include <algorithm>

#include "GameBlock/LBlockNode.h"
#include "GameData/RoadOtherBlockInfo.h"
#include "GameUtils/DirectorUtils.h"
#include "GameUtils/GameEnum.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/GameMaster.h"
#include "GameUtils/GamePulleyUtils.h"
#include "GameUtils/RoadGrid.h"

using namespace BlockLeverMoveTypeEnum;

namespace GamePulleyUtils {

namespace {

engine::Ptr<LBlockNode> firstBlockAt(int r, int c) {
  const GridSpriteList blocks = blocksAt(r, c);
  return blocks.empty() ? nullptr : blocks.front();
}

}  // namespace

// Turns the lever marks already on the placed blocks into one batch of one-row moves, all or
// nothing. With the left side down, a Block_Left_Lever_Down block gets -1 and a
// Block_Right_Lever_Up block +1. False when no block is marked or the batch finds no room.
bool LeverMove(bool isLeftDown) {
  std::vector<PlannedMove> moves;
  std::vector<engine::Ptr<LBlockNode>> rising;
  for (const auto& b : registry().RoadBlockTable) {
    if (!b) continue;
    int rows = 0;
    if (isLeftDown) {
      if (b->moveDownType == Block_Left_Lever_Down) rows = -1;
      else if (b->moveUpType == Block_Right_Lever_Up) rows = 1;
    } else {
      if (b->moveUpType == Block_Left_Lever_Up) rows = 1;
      else if (b->moveDownType == Block_Right_Lever_Down) rows = -1;
    }
    if (!rows) continue;
    moves.push_back({b, rows});
    if (rows > 0) rising.push_back(b);
  }
  if (moves.empty()) return false;
  if (!checkMovesCanRegister(moves)) return false;
  // Comes after the room check, so a refused tilt leaves every supportType as it was.
  for (const auto& b : rising) b->supportType = b->BlockMassType;
  return runPlannedMoves(moves);
}

// Clears the column from the block's first cell down to row 1: a first cell (3, 4) empties rows 4,
// 3, 2 and 1 of column 3, one block per cell.
void removeSpringBlock(const engine::Ptr<LBlockNode>& block) {
  if (!block || block->rc.empty()) return;
  const GridRC top = block->rc.front();
  for (int row = top.c; row >= 1; --row)
    if (engine::Ptr<LBlockNode> b = firstBlockAt(top.r, row)) DirectorUtils::removeRoadGridSprite(b);
}

void removeRattanBlock(const engine::Ptr<LBlockNode>& block, const std::vector<std::vector<GridRC>>& cRattanRC,
                       int removeKey) {
  if (!block || block->rc.empty()) return;
  const GridRC cell = block->rc.front();
  const std::vector<GridRC>* chain = nullptr;
  for (const auto& candidate : cRattanRC)
    if (std::find(candidate.begin(), candidate.end(), cell) != candidate.end()) chain = &candidate;
  GameMaster* gm = registry().gameMaster.get();
  RoadOtherBlockMap& table = registry().RoadOtherBlockTable;
  auto burst = [&](const engine::Ptr<LBlockNode>& b) {
    if (gm) gm->yabaoAction(b);
    DirectorUtils::removeRoadGridSprite(b);
  };
  // A block on no chain goes alone, with the record under removeKey; on a chain, records are
  // matched by cell and removeKey is not read.
  if (!chain) {
    table.erase(removeKey);
    burst(block);
    return;
  }
  // The loop walks a copy because erasing from the table would invalidate the iterator in use.
  const RoadOtherBlockMap before = table;
  for (const GridRC& link : *chain) {
    for (const auto& [key, record] : before) {
      if (!record || record->type != BlockMassTypeEnum::Block_rattan_Mass) continue;
      if (!record->blockInfo.block || *record->blockInfo.block != link) continue;
      if (!table.erase(key)) continue;
      if (engine::Ptr<LBlockNode> b = firstBlockAt(link.r, link.c)) burst(b);
    }
  }
}

// Only the first chain loses its blocks; the record goes even when there is no chain.
void removeRescueRattanBlock(const std::vector<std::vector<GridRC>>& cRattanRC, int removeKey) {
  if (!cRattanRC.empty())
    for (const GridRC& cell : cRattanRC.front())
      if (engine::Ptr<LBlockNode> b = firstBlockAt(cell.r, cell.c)) DirectorUtils::removeRoadGridSprite(b);
  registry().RoadOtherBlockTable.erase(removeKey);
}

// Reads only the column of each entry. Blocks are gathered first and removed afterwards, so the
// grid is not changed while it is being walked.
void boomRemoveBlock(const std::vector<GridRC>& rTable) {
  for (const GridRC& column : rTable) {
    const auto found = registry().RoadGridTable.find(column.r);
    if (found == registry().RoadGridTable.end()) continue;
    for (const auto& [row, cell] : found->second) {
      for (const auto& b : cell.GridSprite) {
        if (!b || b->getNumberOfRunningActions() > 0) continue;
        if (b->BlockMassType >= BlockMassTypeEnum::Block_Common_Mass) continue;
        // One cell in rows 1 to 3 is enough: a block on rows 3 and 4 goes whole, one on rows 4 and
        // 5 stays.
        const bool low = std::any_of(b->rc.begin(), b->rc.end(), [](const GridRC& rc) { return rc.c >= 1 && rc.c <= 3; });
        // A block covering several cells is met once per cell but listed once.
        if (!low || boomChainTable.indexOf(b)) continue;
        boomChainTable.pushlast(b);
      }
    }
  }
  if (boomChainTable.getSize() == 0) return;
  boomRemoveGameBlock();
  if (const auto& gm = registry().gameMaster) gm->reorganizeGrid();
}

void boomRemoveGameBlock() {
  // Copied before clearData(), so the removals do not depend on what the shared list holds
  // afterwards.
  const List<engine::Ptr<LBlockNode>> blocks = boomChainTable;
  clearData();
  for (const auto& b : blocks) DirectorUtils::removeRoadGridSprite(b);
}

}  // namespace GamePulleyUtils
