#include "GameBlock/LEchinusBlock.h"

#include <memory>

#include "GameUtils/DirectorUtils.h"
#include "GameUtils/GameConfig.h"
#include "GameUtils/GameEnum.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/MusicManager.h"
#include "Layers/PlayerBlockLayer.h"

engine::Ptr<LEchinusBlock> LEchinusBlock::create(const GameDataTable& data) {
  auto block = std::make_shared<LEchinusBlock>();
  block->initWithRecord(data);
  return block;
}

bool LEchinusBlock::searchEatBlock() {
  if (isEatBlock || rc.empty()) return false;
  const int R = rc.front().r, C = rc.front().c;

  if (DirectorUtils::isEatCommonBlockForGrid(R, C + 1)) {
    isEatBlock = true;
  } else if (DirectorUtils::isEatStoneBlockForGrid(R, C + 1)) {
    isEatBlock = true;
    // A copy: each removal rewrites the cell (a two-cell block leaves both its cells).
    const GridSpriteList eaten = *DirectorUtils::getGameBlockGridTable(R, C + 1);
    for (const auto& block : eaten) DirectorUtils::removeRoadGridSprite(block);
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
    return true;
  }
  // Nowhere to grow: it stays as it is and never tries again.
  return false;
}

bool LEchinusBlock::searchEatEndNullGrid(const std::vector<GridRC>& cells) const {
  for (const GridRC& cell : cells) {
    // A body reaching past the side of the screen or below the ground would fill cells
    // no block can ever reach.
    if (cell.r < 1 || cell.r > GRIDWIDTHCOUNT || cell.c < 1) return false;
    if (!DirectorUtils::upGridIsNull(cell.r, cell.c)) return false;
  }
  return true;
}

void LEchinusBlock::GenerationBlock(const std::vector<GridRC>& cells) {
  PlayerBlockLayer* field = registry().playerBlock.get();
  if (!field || rc.empty() || !eatEndShapeType) return;
  for (const GridRC& cell : cells) field->cloneSpecialBlock(cell.r, cell.c, "echinus");
  setVisible(false);
  changeSprite = field->cloneEchinusSpecialSprite(rc.front().r, rc.front().c, *eatEndShapeType);
}

void LEchinusBlock::backGenerationBlock() {
  PlayerBlockLayer* field = registry().playerBlock.get();
  if (!changeSprite || !field) return;
  const ChangeSpriteInfo was = *changeSprite;
  setVisible(false);
  changeSprite = field->cloneEchinusSpecialSprite(was.r, was.c, was.eatEndShapeType.value_or(0));
}
