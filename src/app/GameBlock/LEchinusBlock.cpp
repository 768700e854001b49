#include "GameBlock/LEchinusBlock.h"

#include <memory>
#include <set>

#include "GameUtils/DirectorUtils.h"
#include "GameUtils/FieldListener.h"
#include "GameUtils/GameEnum.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/MusicManager.h"
#include "GameUtils/RoadGrid.h"

namespace {

// The player's blocks standing in column r above row c fall again, lowest first, as a
// pile does when a crushed block leaves it: a block of a flat pair that the urchin ate
// leaves its far cell empty, and what stood on it would otherwise hang in the air.
void settleAbove(int r, int c) {
  const RoadGrid& grid = registry().RoadGridTable;
  auto column = grid.find(r);
  if (column == grid.end()) return;
  std::vector<int> rows;
  for (const auto& entry : column->second)
    if (entry.first > c) rows.push_back(entry.first);
  std::set<const LBlockNode*> done;
  for (int row : rows) {
    const GridSpriteList* blocks = DirectorUtils::getGameBlockGridTable(r, row);
    if (!blocks) continue;
    const GridSpriteList here = *blocks;  // a fall rewrites the cell
    for (const auto& block : here) {
      if (!block || block->BlockMassType >= BlockMassTypeEnum::Block_Common_Mass) continue;
      if (!done.insert(block.get()).second) continue;
      block->removeChainEndPosition();
    }
  }
}

}  // namespace

engine::Ptr<LEchinusBlock> LEchinusBlock::create(const GameDataTable& data) {
  auto block = std::make_shared<LEchinusBlock>();
  block->initWithRecord(data);
  return block;
}

bool LEchinusBlock::searchEatBlock() {
  if (isEatBlock || rc.empty()) return false;
  const int R = rc.front().r, C = rc.front().c;

  // Cells other than the one above that the eaten blocks leave empty.
  std::vector<GridRC> leftEmpty;
  if (DirectorUtils::isEatCommonBlockForGrid(R, C + 1)) {
    isEatBlock = true;
  } else if (DirectorUtils::isEatStoneBlockForGrid(R, C + 1)) {
    isEatBlock = true;
    // A copy: each removal rewrites the cell (a two-cell block leaves both its cells).
    const GridSpriteList eaten = *DirectorUtils::getGameBlockGridTable(R, C + 1);
    for (const auto& block : eaten) {
      for (const GridRC& cell : block->rc)
        if (cell != GridRC{R, C + 1}) leftEmpty.push_back(cell);
      DirectorUtils::removeRoadGridSprite(block);
    }
  } else {
    return false;
  }

  MusicManager::playSound(EnumMusicType::haidan_sound);
  for (int shape = eatEndShapeTypeEnum::Shape_Right_all; shape <= eatEndShapeTypeEnum::Shape_vertical_two;
       ++shape) {
    std::vector<GridRC> cells;
    for (const auto& added : eatEndShapeTypeEnum::addedCells(shape)) cells.push_back({R + added.dr, C + added.dc});
    if (!searchEatEndNullGrid(cells)) continue;
    eatEndShapeType = shape;
    GenerationBlock(cells);
    for (const GridRC& cell : leftEmpty)
      if (DirectorUtils::upGridIsNull(cell.r, cell.c)) settleAbove(cell.r, cell.c);
    return true;
  }
  // Nowhere to grow: it stays as it is and never tries again.
  return false;
}

bool LEchinusBlock::searchEatEndNullGrid(const std::vector<GridRC>& cells) const {
  for (const GridRC& cell : cells) {
    // A body reaching past the side of the screen, below the ground or above the top row
    // would fill cells no block can ever reach.
    if (cell.r < 1 || cell.r > gridColumnCount() || cell.c < 1 || cell.c > gridRowCount()) return false;
    if (!DirectorUtils::upGridIsNull(cell.r, cell.c)) return false;
  }
  return true;
}

void LEchinusBlock::GenerationBlock(const std::vector<GridRC>& cells) {
  FieldListener* field = fieldInPlay();
  if (!field || rc.empty() || !eatEndShapeType) return;
  for (const GridRC& cell : cells) field->cloneSpecialBlock(cell.r, cell.c, "echinus");
  setVisible(false);
  changeSprite = field->cloneEchinusSpecialSprite(rc.front().r, rc.front().c, *eatEndShapeType);
}

void LEchinusBlock::backGenerationBlock() {
  FieldListener* field = fieldInPlay();
  if (!changeSprite || !field) return;
  const ChangeSpriteInfo was = *changeSprite;
  setVisible(false);
  changeSprite = field->cloneEchinusSpecialSprite(was.r, was.c, was.eatEndShapeType.value_or(0));
}
