// The grid bookkeeping of the rules object.
#include "GameUtils/GameMaster.h"

#include <cassert>
#include <memory>
#include <string>

#include <engine/base/Log.h>

#include "GameBlock/LBlockNode.h"
#include "GameCompent/GameLever.h"
#include "GameUtils/DirectorUtils.h"
#include "GameUtils/FieldListener.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/GamePulleyUtils.h"
#include "Layers/PlayerBlockLayer.h"

using namespace GridTypeEnum;
using namespace BlockMassTypeEnum;

namespace {

bool holds(const RoadGridCell& cell, const LBlockNode& block) {
  for (const auto& b : cell.GridSprite)
    if (b.get() == &block) return true;
  return false;
}

// Vines and special-mass blocks neither take support from below nor pass it on.
bool takesSupport(const LBlockNode& b) {
  return b.BlockMassType != Block_rattan_Mass && b.BlockMassType != Block_Special_Mass;
}

bool isSupported(const LBlockNode& b) { return b.supportType == Block_Common_Mass; }

// A free cell below a lever's tray, in the tray's column, takes no block: the tray would
// come down on it.
bool underLeverTray(const GridRC& cell) {
  auto keys = GamePulleyUtils::disposalLever();
  if (!keys) return false;
  const auto& field = registry().playerBlock;
  if (!field) return false;
  for (int key : *keys) {
    auto lever = field->getLever(key);
    if (!lever) continue;
    for (const auto* tray : {&lever->leftLeverRCTable, &lever->rightLeverRCTable})
      for (const GridRC& t : *tray)
        if (t.r == cell.r && t.c > cell.c) return true;
  }
  return false;
}

}  // namespace

engine::Ptr<GameMaster> GameMaster::create() { return std::make_shared<GameMaster>(); }

bool GameMaster::CheckRoadNoBlock(const LBlockNode& block, bool /*isMove*/) const {
  if (block.rc.empty()) return false;
  for (size_t i = 0; i < block.rc.size(); ++i) {
    const GridRC& cell = block.rc[i];
    const int shape = halfAt(block, i);
    if (const RoadGridCell* record = roadCellAt(cell.r, cell.c)) {
      if (record->AdditionalGridType && *record->AdditionalGridType == Lever_Full_Lattice) return false;
      if (record->GridType == Full_Lattice || shape == Full_Lattice) return false;
      if (!areComplementary(record->GridType, shape)) return false;
    } else if (underLeverTray(cell)) {
      return false;
    }
  }
  return true;
}

void GameMaster::BlockNoCollision(bool isNoCollision) {
  if (isNoCollision == isCurBlockNoCollision) return;
  isCurBlockNoCollision = isNoCollision;
  if (FieldListener* listener = fieldListener()) listener->collisionStateChanged(isNoCollision);
}

bool GameMaster::CheckGridCanRegister(const LBlockNode& block, const std::vector<GridRC>& cells,
                                      const std::vector<int>& types) const {
  for (size_t i = 0; i < cells.size(); ++i) {
    const RoadGridCell* record = roadCellAt(cells[i].r, cells[i].c);
    if (!record || record->GridSprite.empty() || holds(*record, block)) continue;
    const int shape = halfAt(types, i);
    if (record->GridSprite.size() != 1 || !areComplementary(record->GridType, shape)) return false;
  }
  return true;
}

bool GameMaster::setTouchEndGridRC(const engine::Ptr<LBlockNode>& block) {
  if (!block) return false;
  if (!CheckGridCanRegister(*block, block->rc, block->GridType)) {
    engine::Log::warn("setTouchEndGridRC: a cell of the block at (" + std::to_string(block->rc.front().r) +
                      ", " + std::to_string(block->rc.front().c) + ") holds another block; not written");
    assert(!"a block was registered over another block");
    return false;
  }
  RoadGrid& grid = registry().RoadGridTable;
  for (size_t i = 0; i < block->rc.size(); ++i) {
    const GridRC& cell = block->rc[i];
    const int shape = halfAt(*block, i);
    RoadGridCell& record = grid[cell.r][cell.c];  // made when missing
    if (holds(record, *block)) continue;
    if (!record.GridSprite.empty()) {
      // One complementary half is there (tested above): the cell becomes a pair, the
      // upper half in slot 1 and the lower half in slot 2.
      record.GridType = Full_Lattice;
      engine::Ptr<LBlockNode> resident = record.GridSprite.front();
      if (DirectorUtils::getFullBlockGridSpriteKey(shape) == 2)
        record.GridSprite = {resident, block};
      else
        record.GridSprite = {block, resident};
    } else {
      record.GridType = shape;
      record.GridSprite = {block};
    }
  }
  return true;
}

bool GameMaster::CheckTwoGridMerge(int a, int b) const { return areComplementary(a, b); }

void GameMaster::setBlockSupportType(const engine::Ptr<LBlockNode>& block) {
  // A vine or a special-mass block is never held up this way, and so holds nothing up.
  if (!block || !takesSupport(*block)) return;
  if (!isSupported(*block)) {
    for (const GridRC& cell : block->rc) {
      if (cell.c == 1) {
        block->supportType = Block_Common_Mass;
        continue;
      }
      const RoadGridCell* below = roadCellAt(cell.r, cell.c - 1);
      if (!below) continue;
      for (const auto& b : below->GridSprite)
        if (b && isSupported(*b) && takesSupport(*b)) block->supportType = Block_Common_Mass;
    }
  }
  if (!isSupported(*block)) return;

  // Blocks marked here, to be marked from in turn. Each is marked before its own pass,
  // and only unmarked blocks are taken, so every block is visited at most once.
  auto passOn = [this](const engine::Ptr<LBlockNode>& other) {
    if (!other || isSupported(*other) || !takesSupport(*other)) return;
    other->supportType = Block_Common_Mass;
    setBlockSupportType(other);
  };
  // A copy: the marking of others never changes this block's cells, and the walk must
  // not depend on that.
  const std::vector<GridRC> cells = block->rc;
  for (const GridRC& cell : cells) {
    const RoadGridCell* here = roadCellAt(cell.r, cell.c);
    if (here && here->GridSprite.size() == 2 && here->GridSprite[1] == block) passOn(here->GridSprite[0]);
  }
  for (const GridRC& cell : cells) {
    const RoadGridCell* above = roadCellAt(cell.r, cell.c + 1);
    if (!above) continue;
    const GridSpriteList blocks = above->GridSprite;
    for (const auto& b : blocks) passOn(b);
  }
}

bool GameMaster::CheckGridSubmerged(const LBlockNode& block) const {
  switch (block.BlockMassType) {
    case Block_Cloud_Mass:
    case Block_Firefly_Mass:
    case Block_Mogu_Mass:
    case Block_Brushwood_Mass: return false;
    default: return true;
  }
}
