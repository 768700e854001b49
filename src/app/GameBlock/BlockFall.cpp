#include "GameBlock/BlockFall.h"

#include <utility>

#include <engine/action/Instant.h>
#include <engine/action/Interval.h>

#include "GameBlock/LBlockNode.h"
#include "GameData/RoadOtherBlockInfo.h"
#include "GameUtils/DirectorUtils.h"
#include "GameUtils/GameAU.h"
#include "GameUtils/GameConfig.h"
#include "GameUtils/GameEnum.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/GameMaster.h"
#include "GameUtils/GamePulleyUtils.h"
#include "GameUtils/GamePulleyUtilsLanding.h"
#include "GameUtils/MusicManager.h"
#include "GameUtils/TableUtils.h"
#include "Layers/PlayerBlockLayer.h"

using namespace GridTypeEnum;
using namespace BlockMassTypeEnum;

namespace BlockFall {

namespace {

SquareSearch& squareSearchOverride() {
  static SquareSearch search;
  return search;
}

bool isUpperHalf(int t) { return t == Semi_Lattice_Left_Down || t == Semi_Lattice_Right_Down; }

int halfAt(const LBlockNode& block, size_t i) {
  return i < block.GridType.size() ? block.GridType[i] : int(Full_Lattice);
}

// Number of records in column r of the road grid.
int columnRecords(int r) {
  const RoadGrid& grid = registry().RoadGridTable;
  auto col = grid.find(r);
  return col == grid.end() ? 0 : static_cast<int>(col->second.size());
}

const RoadGridCell* cellAt(int r, int c) { return findRoadGridCell(registry().RoadGridTable, r, c); }

// The cell holds the block and another one: a pair of halves.
bool isPaired(const GridRC& cell) {
  const RoadGridCell* record = cellAt(cell.r, cell.c);
  return record && record->GridSprite.size() == 2;
}

bool holdsOnly(const GridRC& cell, const LBlockNode& block) {
  const RoadGridCell* record = cellAt(cell.r, cell.c);
  return record && record->GridSprite.size() == 1 && record->GridSprite.front().get() == &block;
}

// The column holds nothing but this cell of the block, and the cell is no pair.
bool isAlone(const GridRC& cell, const LBlockNode& block) {
  return columnRecords(cell.r) == 1 && cellAt(cell.r, cell.c) && !isPaired(cell) && holdsOnly(cell, block);
}

GameMaster* master() { return registry().gameMaster.get(); }

// Row 1 of an otherwise empty column, unless a pulley platform hangs over it: a block
// never falls through a platform.
int emptyColumnRow(int r, int startC) {
  if (auto caught = PulleyGridRC(r, startC, r, 1)) return caught->c;
  return 1;
}

// The landing of one cell of the block as a result of the search, for the two-cell
// case table: which of the block's cells it came from, and the search's answer.
struct CellResult {
  int index;  // 1 or 2
  GridPos pos;
};

void fallEnd(const engine::Ptr<LBlockNode>& block) {
  if (GameMaster* gm = master()) gm->setBlockSupportType(block);
  DirectorUtils::BlockMoveEndEffectType(*block, block->BlockMoveEffect);
  if (block->isFirstDown) {
    block->isFirstDown = false;
    GamePulleyUtils::disposalWaterGrid();
  }
}

// Runs the block's 0.5 s move (0.2 s later after a crush) with `then` at its end. The
// call-back holds the block weakly: a removed block's actions stop and never call back.
void runMove(const engine::Ptr<LBlockNode>& block, engine::Ptr<engine::Action> move,
             std::function<void(const engine::Ptr<LBlockNode>&)> then) {
  engine::WeakPtr<LBlockNode> weak = block;
  block->runAction(engine::Sequence::create({std::move(move), engine::CallFunc::create([weak, then] {
                                               if (auto b = weak.lock()) then(b);
                                             })}));
}

}  // namespace

void setSquareSearchOverride(SquareSearch search) { squareSearchOverride() = std::move(search); }

engine::Vec2 nodePositionFor(const LBlockNode& block, const std::vector<GridRC>& cells) {
  if (cells.empty()) return block.getPosition();
  if (!block.isTwoCell() || cells.size() < 2) return DirectorUtils::getGameGridPoint(cells[0].r, cells[0].c);
  if (block.isHorizontal()) {
    engine::Vec2 p = DirectorUtils::getGameGridPoint(cells[0].r, cells[0].c);
    return {p.x + 40, p.y};
  }
  engine::Vec2 p = DirectorUtils::getGameGridPoint(cells[1].r, cells[1].c);
  return {p.x, p.y + 40};
}

void checkTouchEndPosition(const engine::Ptr<LBlockNode>& block) {
  if (!block || block->rc.empty()) return;
  if (GameMaster* gm = master()) gm->setTouchEndGridRC(block);
  if (block->material == "cloud" || block->material == "rattan") {
    if (block->material == "cloud" && block->isFirstDown) {
      block->isFirstDown = false;
      if (GamePulleyUtils::disposalMirror()) GamePulleyUtils::moveMirrorBlockEnd(block);
    }
    return;
  }
  if (block->BlockType == BlockTypeEnum::Block_Square || block->BlockType == BlockTypeEnum::Block_Small_Triangle)
    checkTouchEndSquarePosition(block);
  else
    checkTouchEndRectangularPosition(block);
}

std::optional<GridRC> checkPulley(int R, int /*C*/) {
  const auto& table = registry().RoadOtherBlockTable;
  for (int key : pairsByKeys(table)) {
    auto it = table.find(key);
    if (it == table.end() || !it->second || it->second->type != Block_Pulley_Mass) continue;
    for (const auto* platform : {&it->second->leftPulley, &it->second->rightPulley})
      for (const gridInfo& cell : *platform)
        if (cell.rcTable && cell.rcTable->r == R) return *cell.rcTable;
  }
  return std::nullopt;
}

std::optional<GridRC> PulleyGridRC(int startR, int startC, int R, int C) {
  (void)startR;
  auto tray = checkPulley(R, C);
  if (!tray) return std::nullopt;
  const int T = tray->c;
  if (startC > T && C <= T) return GridRC{R, T + 1};
  return std::nullopt;
}

GridPos getGridPos(LBlockNode& block, int index) {
  const size_t i = static_cast<size_t>(index - 1);
  const GridRC own = i < block.rc.size() ? block.rc[i] : block.rc.front();
  const int R = own.r, C0 = own.c;
  const int H = halfAt(block, i);

  // An upper half already paired in its cell rests on the lower half there.
  if (isPaired(own) && isUpperHalf(H)) return {DirectorUtils::getGameGridPoint(R, C0), own, false};

  const int maxC = LessRecentlyCol(R, C0).value_or(1);
  int C = C0;
  if (maxC == 1 && !cellAt(R, 1)) {
    C = 1;
  } else if (maxC < C0) {
    const RoadGridCell* below = cellAt(R, maxC);
    const GameMaster* gm = master();
    if (below && !below->GridSprite.empty() && below->GridSprite.front()->BlockMassType == Block_Water_Mass &&
        gm && gm->CheckGridSubmerged(block)) {
      block.moveType = BlockMoveTypeEnum::Block_Submerged;
      const float x = DirectorUtils::getGameGridPoint(R, C0).x;
      return {{x, -static_cast<float>(GRIDWIDTH)}, own, true};
    }
    if (below && isUpperHalf(H) && gm && gm->CheckTwoGridMerge(H, below->GridType))
      C = maxC;
    else
      C = maxC + 1;
  }
  if (auto caught = PulleyGridRC(R, C0, R, C)) C = caught->c;
  return {DirectorUtils::getGameGridPoint(R, C), GridRC{R, C}, false};
}

void checkTouchEndSquarePosition(const engine::Ptr<LBlockNode>& block) {
  if (!block || block->rc.empty()) return;
  if (auto& search = squareSearchOverride(); search && search(block)) return;
  const GridRC own = block->rc.front();
  GridRC cell;
  engine::Vec2 point;
  if (columnRecords(own.r) == 1 && holdsOnly(own, *block)) {
    cell = {own.r, emptyColumnRow(own.r, own.c)};
    point = DirectorUtils::getGameGridPoint(cell.r, cell.c);
  } else {
    GridPos found = getGridPos(*block, 1);
    cell = found.rc;
    point = found.point;
  }
  TouchEndMove(block, point, {cell});
}

void checkTouchEndRectangularPosition(const engine::Ptr<LBlockNode>& block) {
  if (!block || block->rc.size() < 2) return;
  LBlockNode& b = *block;
  const GridRC cell1 = b.rc[0], cell2 = b.rc[1];

  if (!b.isHorizontal()) {
    // Upright: cell 1 above cell 2 in one column; the lower cell searches.
    const int R = cell2.r;
    GridRC low;
    engine::Vec2 point;
    if (columnRecords(R) == 2 && !isPaired(cell1) && !isPaired(cell2)) {
      low = {R, emptyColumnRow(R, cell2.c)};
      point = DirectorUtils::getGameGridPoint(low.r, low.c);
    } else {
      GridPos found = getGridPos(b, 2);
      low = found.rc;
      point = found.point;
    }
    TouchEndMove(block, {point.x, point.y + 40}, {{low.r, low.c + 1}, low});
    return;
  }

  const bool paired1 = isPaired(cell1), paired2 = isPaired(cell2);
  const bool alone1 = isAlone(cell1, b), alone2 = isAlone(cell2, b);
  const int records1 = columnRecords(cell1.r), records2 = columnRecords(cell2.r);

  CellResult result{1, {}};
  if (alone1 && alone2) {
    // Both columns empty but for the block: row 1, or the higher of any platforms
    // hanging over them.
    const int row = std::max(emptyColumnRow(cell1.r, cell1.c), emptyColumnRow(cell2.r, cell2.c));
    result = {1, {DirectorUtils::getGameGridPoint(cell1.r, row), GridRC{cell1.r, row}, false}};
  } else if (records1 == 1 && records2 == 1 && (paired1 || paired2)) {
    int index = paired1 ? 1 : 2;
    if (paired1 && paired2)
      index = (b.BlockType == BlockTypeEnum::Block_Parallelogram && !b.isFlippedY()) ? 2 : 1;
    result = {index, getGridPos(b, index)};
  } else if (records1 > 1 && alone2) {
    result = {1, getGridPos(b, 1)};
  } else if (alone1 && records2 > 1) {
    result = {2, getGridPos(b, 2)};
  } else {
    CellResult r1{1, getGridPos(b, 1)};
    CellResult r2{2, getGridPos(b, 2)};
    if (!(r1.pos.submerged && r2.pos.submerged)) b.moveType = BlockMoveTypeEnum::Block_fall;
    result = r2.pos.point.y > r1.pos.point.y ? r2 : r1;
  }

  // In cases 3 and 4 one column is empty but for the block; a platform over it catches
  // the block when it holds it higher than the searched column would, and above
  // everything in that column (a block sinking beside a platform under the water's
  // surface still sinks).
  if ((records1 > 1 && alone2) || (alone1 && records2 > 1)) {
    const GridRC& emptyCell = alone2 ? cell2 : cell1;
    const GridRC& searched = alone2 ? cell1 : cell2;
    const int highestBelow = LessRecentlyCol(searched.r, searched.c).value_or(0);
    if (auto caught = PulleyGridRC(emptyCell.r, emptyCell.c, emptyCell.r, 1)) {
      if (caught->c > highestBelow && (result.pos.submerged || caught->c > result.pos.rc.c)) {
        const int index = alone2 ? 2 : 1;
        result = {index, {DirectorUtils::getGameGridPoint(caught->r, caught->c), *caught, false}};
        b.moveType = BlockMoveTypeEnum::Block_fall;
      }
    }
  }

  const GridRC at = result.pos.rc;
  engine::Vec2 point = result.pos.point;
  std::vector<GridRC> cells;
  if (result.index == 1) {
    cells = {at, {at.r + 1, at.c}};
    point.x += 40;
  } else {
    cells = {{at.r - 1, at.c}, at};
    point.x -= 40;
  }
  TouchEndMove(block, point, cells);
}

void TouchEndMove(const engine::Ptr<LBlockNode>& block, engine::Vec2 point, const std::vector<GridRC>& cells) {
  if (!block) return;
  LBlockNode& b = *block;
  if (b.isFirstDown && GamePulleyUtils::disposalMirror()) {
    b.isFirstDown = false;
    GamePulleyUtils::moveMirrorBlockEnd(block);
  }

  if (isEqualPoint(point, b.getPosition())) {
    if (GameMaster* gm = master()) gm->setBlockSupportType(block);
    if (b.BlockMassType < Block_Common_Mass) b.moveType = BlockMoveTypeEnum::Block_fall;
    if (b.isFirstDown) {
      b.isFirstDown = false;
      GamePulleyUtils::disposalWaterGrid();
    }
    return;
  }

  b.BlockMoveEffect = DirectorUtils::getBlockMoveEffectType(b, cells);
  DirectorUtils::BlockMoveEffectType(b, b.BlockMoveEffect);
  DirectorUtils::removeFormRoadGrid(b);
  b.rc = cells;

  if (b.moveType == BlockMoveTypeEnum::Block_Submerged) {
    SubmergedMove(block, point);
    return;
  }
  runMove(block, GameAU::GameBlockMoveAction(b, point), fallEnd);
  if (b.BlockMassType < Block_Common_Mass) b.moveType = BlockMoveTypeEnum::Block_fall;
  if (GameMaster* gm = master()) gm->setTouchEndGridRC(block);
}

void SubmergedMove(const engine::Ptr<LBlockNode>& block, engine::Vec2 point) {
  if (!block) return;
  runMove(block, GameAU::GameBlockMoveAction(*block, point), [](const engine::Ptr<LBlockNode>& sunk) {
    MusicManager::playSound(EnumMusicType::drop_water);
    registry().RoadBlockTable.removeObj(sunk);
    sunk->removeFromParent();
  });
}

void removeChainEndPosition(const engine::Ptr<LBlockNode>& block) {
  if (!block || block->rc.empty()) return;
  const LBlockNode& b = *block;
  if (b.material == "cloud") return;
  if (b.moveType == BlockMoveTypeEnum::Block_Static) return;
  if (b.BlockMassType == Block_Water_Mass || b.BlockMassType == Block_Lever_Mass ||
      b.BlockMassType == Block_Pulley_Mass)
    return;
  if (b.getNumberOfRunningActions() > 0) return;
  if (b.BlockType == BlockTypeEnum::Block_Square || b.BlockType == BlockTypeEnum::Block_Small_Triangle)
    checkTouchEndSquarePosition(block);
  else
    checkTouchEndRectangularPosition(block);
}

void setMoveRCTable(LBlockNode& block, int num, bool isUp) {
  for (GridRC& cell : block.rc) cell.c += isUp ? num : -num;
}

void leverMove(const engine::Ptr<LBlockNode>& block, engine::Vec2 point) {
  if (!block) return;
  runMove(block, GameAU::GameBlockMoveAction(false, point), [](const engine::Ptr<LBlockNode>& moved) {
    if (GameMaster* gm = master()) gm->setTouchEndGridRC(moved);
  });
}

void moveGrid(const engine::Ptr<LBlockNode>& block, int num, bool isUp) {
  if (!block) return;
  DirectorUtils::removeFormRoadGrid(*block);
  setMoveRCTable(*block, num, isUp);
  leverMove(block, nodePositionFor(*block, block->rc));
}

void LeverMoveGrid(const engine::Ptr<LBlockNode>& block, int num, bool isUp) {
  if (!block || block->rc.empty()) return;
  const GridRC left = block->rc.front();
  DirectorUtils::removeFormRoadGrid(*block);
  setMoveRCTable(*block, num, isUp);
  if (isUp && registry().playerBlock) registry().playerBlock->createLeverGrid(left.r, left.c);
  leverMove(block, DirectorUtils::getGameGridPoint(block->rc.front().r, block->rc.front().c));
}

}  // namespace BlockFall
