#include "GameBlock/BlockFall.h"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>

#include <engine/action/Instant.h>
#include <engine/action/Interval.h>
#include <engine/base/Log.h>

#include "GameBlock/LBlockNode.h"
#include "GameData/RoadOtherBlockInfo.h"
#include "GameUtils/DirectorUtils.h"
#include "GameUtils/GameAU.h"
#include "GameUtils/GameEnum.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/GameMaster.h"
#include "GameUtils/GamePulleyUtils.h"
#include "GameUtils/MusicManager.h"
#include "GameUtils/RoadGrid.h"
#include "GameUtils/TableUtils.h"

using namespace GridTypeEnum;
using namespace BlockMassTypeEnum;

namespace {

// The cell holds the block and another one: a pair of halves.
bool isPaired(const GridRC& cell) {
  const RoadGridCell* record = roadCellAt(cell.r, cell.c);
  return record && record->GridSprite.size() == 2;
}

bool holdsOnly(const GridRC& cell, const LBlockNode& block) {
  const RoadGridCell* record = roadCellAt(cell.r, cell.c);
  return record && record->GridSprite.size() == 1 && record->GridSprite.front().get() == &block;
}

// The column holds nothing but this cell of the block, and the cell is no pair.
bool isAlone(const GridRC& cell, const LBlockNode& block) {
  return recordsInColumn(cell.r) == 1 && roadCellAt(cell.r, cell.c) && !isPaired(cell) && holdsOnly(cell, block);
}

GameMaster* master() { return registry().gameMaster.get(); }

// The block's cells after a move of num rows.
std::vector<GridRC> shiftedCells(const LBlockNode& block, int num, bool isUp) {
  std::vector<GridRC> cells = block.rc;
  for (GridRC& cell : cells) cell.c += isUp ? num : -num;
  return cells;
}

bool holdsAllCells(const LBlockNode& block) {
  for (const GridRC& cell : block.rc) {
    const RoadGridCell* record = roadCellAt(cell.r, cell.c);
    if (!record) return false;
    bool found = false;
    for (const auto& b : record->GridSprite) found = found || b.get() == &block;
    if (!found) return false;
  }
  return true;
}

// Row 1 of an otherwise empty column, unless a pulley platform hangs over it: a block
// never falls through a platform.
int emptyColumnRow(const LBlockNode& block, int r, int startC) {
  if (auto caught = block.PulleyGridRC(r, startC, r, 1)) return caught->c;
  return 1;
}

// The landing of one cell of the block as a result of the two-cell search: which of
// the block's cells it came from, and the search's answer.
struct CellResult {
  int index;  // 1 or 2
  BlockFall::GridPos pos;
};

engine::Ptr<LBlockNode> selfOf(LBlockNode& block) {
  return std::static_pointer_cast<LBlockNode>(block.shared_from_this());
}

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
void runMove(LBlockNode& block, engine::Ptr<engine::Action> move,
             std::function<void(const engine::Ptr<LBlockNode>&)> then) {
  engine::WeakPtr<LBlockNode> weak = selfOf(block);
  block.runAction(engine::Sequence::create({std::move(move), engine::CallFunc::create([weak, then] {
                                              if (auto b = weak.lock()) then(b);
                                            })}));
}

}  // namespace

namespace BlockFall {

engine::Vec2 nodePositionFor(const LBlockNode& block, const std::vector<GridRC>& cells) {
  if (cells.empty()) return block.getPosition();
  if (!block.isTwoCell() || cells.size() < 2) return DirectorUtils::getGameGridPoint(cells[0].r, cells[0].c);
  if (block.isHorizontal()) {
    engine::Vec2 p = DirectorUtils::getGameGridPoint(cells[0].r, cells[0].c);
    return {p.x + HALF_GRIDWIDTH, p.y};
  }
  engine::Vec2 p = DirectorUtils::getGameGridPoint(cells[1].r, cells[1].c);
  return {p.x, p.y + HALF_GRIDWIDTH};
}

}  // namespace BlockFall

bool LBlockNode::checkTouchEndPosition() {
  if (rc.empty()) return false;
  if (GameMaster* gm = master()) {
    // A block confirmed over a taken cell (one a moving block has reserved) is not
    // dropped: it would stand on the field without its cells.
    if (!gm->CheckGridCanRegister(*this, rc, GridType)) {
      engine::Log::warn("checkTouchEndPosition: a cell under the block at (" + std::to_string(rc.front().r) + ", " +
                        std::to_string(rc.front().c) + ") is taken; the block is not dropped");
      return false;
    }
    gm->setTouchEndGridRC(selfOf(*this));
  }
  if (material == "cloud" || material == "rattan") {
    if (material == "cloud" && isFirstDown) {
      isFirstDown = false;
      if (GamePulleyUtils::disposalMirror()) GamePulleyUtils::moveMirrorBlockEnd(selfOf(*this));
    }
    return true;
  }
  if (BlockType == BlockTypeEnum::Block_Square || BlockType == BlockTypeEnum::Block_Small_Triangle)
    checkTouchEndSquarePosition();
  else
    checkTouchEndRectangularPosition();
  return true;
}

std::optional<GridRC> LBlockNode::checkPulley(int R, int /*C*/) const {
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

std::optional<GridRC> LBlockNode::PulleyGridRC(int /*startR*/, int startC, int R, int C) const {
  auto tray = checkPulley(R, C);
  if (!tray) return std::nullopt;
  const int T = tray->c;
  if (startC > T && C <= T) return GridRC{R, T + 1};
  return std::nullopt;
}

BlockFall::GridPos LBlockNode::getGridPos(int index) {
  const size_t i = static_cast<size_t>(index - 1);
  const GridRC own = i < rc.size() ? rc[i] : rc.front();
  const int R = own.r, C0 = own.c;
  const int H = halfAt(*this, i);

  // An upper half already paired in its cell rests on the lower half there.
  if (isPaired(own) && isUpperHalf(H)) return {DirectorUtils::getGameGridPoint(R, C0), own, false};

  const int maxC = LessRecentlyCol(R, C0).value_or(1);
  int C = C0;
  if (maxC == 1 && !roadCellAt(R, 1)) {
    C = 1;
  } else if (maxC < C0) {
    const RoadGridCell* below = roadCellAt(R, maxC);
    const GameMaster* gm = master();
    if (below && !below->GridSprite.empty() && below->GridSprite.front()->BlockMassType == Block_Water_Mass &&
        gm && gm->CheckGridSubmerged(*this)) {
      moveType = BlockMoveTypeEnum::Block_Submerged;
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

void LBlockNode::checkTouchEndSquarePosition() {
  if (rc.empty()) return;
  const GridRC own = rc.front();
  GridRC cell;
  engine::Vec2 point;
  if (recordsInColumn(own.r) == 1 && holdsOnly(own, *this)) {
    cell = {own.r, emptyColumnRow(*this, own.r, own.c)};
    point = DirectorUtils::getGameGridPoint(cell.r, cell.c);
  } else {
    BlockFall::GridPos found = getGridPos(1);
    cell = found.rc;
    point = found.point;
  }
  TouchEndMove(point, {cell});
}

void LBlockNode::checkTouchEndRectangularPosition() {
  if (rc.size() < 2) return;
  const GridRC cell1 = rc[0], cell2 = rc[1];

  if (!isHorizontal()) {
    // Upright: cell 1 above cell 2 in one column; the lower cell searches.
    const int R = cell2.r;
    GridRC low;
    engine::Vec2 point;
    if (recordsInColumn(R) == 2 && !isPaired(cell1) && !isPaired(cell2)) {
      low = {R, emptyColumnRow(*this, R, cell2.c)};
      point = DirectorUtils::getGameGridPoint(low.r, low.c);
    } else {
      BlockFall::GridPos found = getGridPos(2);
      low = found.rc;
      point = found.point;
    }
    TouchEndMove({point.x, point.y + HALF_GRIDWIDTH}, {{low.r, low.c + 1}, low});
    return;
  }

  const bool paired1 = isPaired(cell1), paired2 = isPaired(cell2);
  const bool alone1 = isAlone(cell1, *this), alone2 = isAlone(cell2, *this);
  const int records1 = recordsInColumn(cell1.r), records2 = recordsInColumn(cell2.r);

  CellResult result{1, {}};
  if (alone1 && alone2) {
    // Both columns empty but for the block: row 1, or the higher of any platforms
    // hanging over them.
    const int row = std::max(emptyColumnRow(*this, cell1.r, cell1.c), emptyColumnRow(*this, cell2.r, cell2.c));
    result = {1, {DirectorUtils::getGameGridPoint(cell1.r, row), GridRC{cell1.r, row}, false}};
  } else if (records1 == 1 && records2 == 1 && (paired1 || paired2)) {
    int index = paired1 ? 1 : 2;
    if (paired1 && paired2) index = (BlockType == BlockTypeEnum::Block_Parallelogram && !isFlippedY()) ? 2 : 1;
    result = {index, getGridPos(index)};
  } else if (records1 > 1 && alone2) {
    result = {1, getGridPos(1)};
  } else if (alone1 && records2 > 1) {
    result = {2, getGridPos(2)};
  } else {
    CellResult r1{1, getGridPos(1)};
    CellResult r2{2, getGridPos(2)};
    if (!(r1.pos.submerged && r2.pos.submerged)) moveType = BlockMoveTypeEnum::Block_fall;
    result = r2.pos.point.y > r1.pos.point.y ? r2 : r1;
  }

  // When one column is empty but for the block and only the other was searched, a
  // platform over the empty one catches the block when it holds it higher than the
  // searched column would, and above everything in that column (a block sinking beside
  // a platform under the water's surface still sinks).
  if ((records1 > 1 && alone2) || (alone1 && records2 > 1)) {
    const GridRC& emptyCell = alone2 ? cell2 : cell1;
    const GridRC& searched = alone2 ? cell1 : cell2;
    const int highestBelow = LessRecentlyCol(searched.r, searched.c).value_or(0);
    if (auto caught = PulleyGridRC(emptyCell.r, emptyCell.c, emptyCell.r, 1)) {
      if (caught->c > highestBelow && (result.pos.submerged || caught->c > result.pos.rc.c)) {
        const int index = alone2 ? 2 : 1;
        result = {index, {DirectorUtils::getGameGridPoint(caught->r, caught->c), *caught, false}};
        moveType = BlockMoveTypeEnum::Block_fall;
      }
    }
  }

  const GridRC at = result.pos.rc;
  engine::Vec2 point = result.pos.point;
  std::vector<GridRC> cells;
  if (result.index == 1) {
    cells = {at, {at.r + 1, at.c}};
    point.x += HALF_GRIDWIDTH;
  } else {
    cells = {{at.r - 1, at.c}, at};
    point.x -= HALF_GRIDWIDTH;
  }
  TouchEndMove(point, cells);
}

void LBlockNode::TouchEndMove(engine::Vec2 point, const std::vector<GridRC>& cells) {
  const engine::Ptr<LBlockNode> self = selfOf(*this);
  if (isFirstDown && GamePulleyUtils::disposalMirror()) {
    isFirstDown = false;
    GamePulleyUtils::moveMirrorBlockEnd(self);
  }

  if (isEqualPoint(point, getPosition())) {
    if (GameMaster* gm = master()) gm->setBlockSupportType(self);
    if (BlockMassType < Block_Common_Mass) moveType = BlockMoveTypeEnum::Block_fall;
    if (isFirstDown) {
      isFirstDown = false;
      GamePulleyUtils::disposalWaterGrid();
    }
    return;
  }

  GameMaster* gm = master();
  if (gm && !gm->CheckGridCanRegister(*this, cells, GridType)) {
    // The landing cells were taken after the search: the block stays in its own cells.
    engine::Log::warn("TouchEndMove: the landing cells of the block at (" + std::to_string(rc.front().r) + ", " +
                      std::to_string(rc.front().c) + ") are taken; it stays where it is");
    gm->setBlockSupportType(self);
    return;
  }
  BlockMoveEffect = DirectorUtils::getBlockMoveEffectType(*this, cells);
  DirectorUtils::BlockMoveEffectType(*this, BlockMoveEffect);
  DirectorUtils::removeFormRoadGrid(*this);
  rc = cells;

  if (moveType == BlockMoveTypeEnum::Block_Submerged) {
    SubmergedMove(point);
    return;
  }
  if (gm) gm->setTouchEndGridRC(self);
  runMove(*this, GameAU::GameBlockMoveAction(*this, point), fallEnd);
  if (BlockMassType < Block_Common_Mass) moveType = BlockMoveTypeEnum::Block_fall;
}

void LBlockNode::SubmergedMove(engine::Vec2 point) {
  runMove(*this, GameAU::GameBlockMoveAction(*this, point), [](const engine::Ptr<LBlockNode>& sunk) {
    MusicManager::playSound(EnumMusicType::drop_water);
    registry().RoadBlockTable.removeObj(sunk);
    sunk->removeFromParent();
  });
}

void LBlockNode::removeChainEndPosition() {
  if (rc.empty()) return;
  if (material == "cloud") return;
  if (moveType == BlockMoveTypeEnum::Block_Static) return;
  if (BlockMassType == Block_Water_Mass || BlockMassType == Block_Lever_Mass || BlockMassType == Block_Pulley_Mass)
    return;
  if (getNumberOfRunningActions() > 0) return;
  if (BlockType == BlockTypeEnum::Block_Square || BlockType == BlockTypeEnum::Block_Small_Triangle)
    checkTouchEndSquarePosition();
  else
    checkTouchEndRectangularPosition();
}

void LBlockNode::setMoveRCTable(int num, bool isUp) {
  for (GridRC& cell : rc) cell.c += isUp ? num : -num;
}

void LBlockNode::leverMove(engine::Vec2 point) {
  runMove(*this, GameAU::GameBlockMoveAction(false, point), [](const engine::Ptr<LBlockNode>& moved) {
    GameMaster* gm = master();
    if (!gm || holdsAllCells(*moved)) return;
    // Its reservation was lost on the way (the grid was rebuilt under it): it takes its
    // cells again, or, when they are taken now, it leaves the field rather than stand
    // there outside the grid.
    if (gm->CheckGridCanRegister(*moved, moved->rc, moved->GridType)) {
      gm->setTouchEndGridRC(moved);
      return;
    }
    engine::Log::warn("leverMove: the cells of a moved block were taken during its move; the block is removed");
    DirectorUtils::removeRoadGridSprite(moved);
  });
}

bool LBlockNode::moveGrid(int num, bool isUp) {
  DirectorUtils::removeFormRoadGrid(*this);
  return startGridMove(num, isUp, BlockFall::nodePositionFor(*this, shiftedCells(*this, num, isUp)));
}

bool LBlockNode::startGridMove(int num, bool isUp, engine::Vec2 point) {
  const engine::Ptr<LBlockNode> self = selfOf(*this);
  GameMaster* gm = master();
  const std::vector<GridRC> to = shiftedCells(*this, num, isUp);
  if (gm && !gm->CheckGridCanRegister(*this, to, GridType)) {
    engine::Log::warn("moveGrid: the cells a block would move into are taken; it stays where it is");
    if (gm->CheckGridCanRegister(*this, rc, GridType)) gm->setTouchEndGridRC(self);
    return false;
  }
  setMoveRCTable(num, isUp);
  if (gm) gm->setTouchEndGridRC(self);
  leverMove(point);
  return true;
}

bool LBlockNode::LeverMoveGrid(int num, bool isUp) {
  if (rc.empty()) return false;
  const GridRC left = rc.front();
  const std::vector<GridRC> to = shiftedCells(*this, num, isUp);
  if (GameMaster* gm = master(); gm && !gm->CheckGridCanRegister(*this, to, GridType)) {
    engine::Log::warn("LeverMoveGrid: the cell a lever arm would move into is taken; it stays where it is");
    return false;
  }
  DirectorUtils::removeFormRoadGrid(*this);
  if (isUp) createLeverGrid(left.r, left.c);
  return startGridMove(num, isUp, DirectorUtils::getGameGridPoint(to.front().r, to.front().c));
}
