// Road-grid upkeep of DirectorUtils: the blocks of each cell and taking blocks out.
#include <string>

#include <engine/base/Log.h>

#include "GameBlock/LBlockNode.h"
#include "GameUtils/DirectorUtils.h"
#include "GameUtils/GameEnum.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/RoadGrid.h"

namespace DirectorUtils {

namespace {
// Relies on the order of the mass numbers: everything up to and including Block_Stone_Mass counts
// as a player material, so a new number placed below it would change both isEat tests.
bool isPlayerMaterial(int mass) { return mass <= BlockMassTypeEnum::Block_Stone_Mass; }
}  // namespace

void setGameBlockGridTable(const std::map<int, engine::Ptr<LBlockNode>>& slots, int r, int c) {
  RoadGridCell* cell = roadCellAt(r, c);
  if (!cell) return;
  GridSpriteList list;
  // Slots must follow on without a gap: with blocks in 1 and 3 only the first is stored.
  for (int slot = 1;; ++slot) {
    auto it = slots.find(slot);
    if (it == slots.end() || !it->second) break;
    list.push_back(it->second);
  }
  // Only the blocks are replaced. The cell's GridType stays as it was, so a caller that changes
  // the shape must set it separately.
  cell->GridSprite = std::move(list);
}

void setGameBlockGridTable(const GridSpriteList& list, int r, int c) {
  RoadGridCell* cell = roadCellAt(r, c);
  if (!cell) return;
  GridSpriteList out;
  for (const auto& b : list) {
    if (!b) break;
    out.push_back(b);
  }
  cell->GridSprite = std::move(out);
}

const GridSpriteList* getGameBlockGridTable(int r, int c) {
  const RoadGridCell* cell = roadCellAt(r, c);
  // Points into the grid itself, so it must not be kept past the removal of the cell's record,
  // which removeFormRoadGrid may erase.
  return cell ? &cell->GridSprite : nullptr;
}

std::optional<std::pair<int, engine::Ptr<LBlockNode>>> getRoadGridSprite(const GridSpriteList& list) {
  if (list.empty() || !list.front()) return std::nullopt;
  return std::make_pair(1, list.front());
}

std::optional<std::pair<int, engine::Ptr<LBlockNode>>> getRoadGridSprite(
    const std::map<int, engine::Ptr<LBlockNode>>& slots) {
  // The map runs in ascending slot order, so the first block met has the smallest slot. Null
  // entries are passed over: a null in 1 and a block in 2 gives slot 2, while the list version
  // gives nothing for a null front.
  for (const auto& [slot, block] : slots)
    if (block) return std::make_pair(slot, block);
  return std::nullopt;
}

void removeFormRoadGrid(LBlockNode& block) {
  RoadGrid& grid = registry().RoadGridTable;
  for (size_t i = 0; i < block.rc.size(); ++i) {
    const int r = block.rc[i].r, c = block.rc[i].c;
    const int t = halfAt(block, i);
    RoadGridCell* found = findRoadGridCell(grid, r, c);
    if (!found) continue;
    RoadGridCell& cell = *found;

    // Where the block sits in the cell; the last match counts.
    int pos = -1;
    for (size_t k = 0; k < cell.GridSprite.size(); ++k)
      if (cell.GridSprite[k].get() == &block) pos = static_cast<int>(k);
    if (pos < 0) {
      // A cell that does not hold the block belongs to someone else (another block,
      // terrain or a lever's placeholder): taking its record away would corrupt it.
      engine::Log::warn("removeFormRoadGrid: cell (" + std::to_string(r) + ", " + std::to_string(c) +
                        ") does not hold the block");
      continue;
    }

    if (t != GridTypeEnum::Full_Lattice && cell.GridSprite.size() > 1) {
      // The new shape comes from the half that leaves, not from the cell's old type. Erasing the
      // entry then moves a block behind it forward, from slot 2 to slot 1.
      cell.GridType = getFullBlockSeparate(t);
      cell.GridSprite.erase(cell.GridSprite.begin() + pos);
    } else {
      // The whole record goes, so upGridIsNull is true for this cell afterwards. The cell
      // reference is dead from here on.
      grid[r].erase(c);
    }
  }
}

void removeRoadGridSprite(const engine::Ptr<LBlockNode>& block) {
  if (!block) return;
  removeFormRoadGrid(*block);
  registry().RoadBlockTable.removeObj(block);
  block->removeFromParent();
}

bool upGridIsNull(int r, int c) { return roadCellAt(r, c) == nullptr; }

// Only columns are compared. A Semi_Lattice_Right_Up cell in column 4 gives true for asking 5 and
// false for 3; asking 4 gives true only for a full cell.
bool isCanbothPartieForGrid(int asking, int r, int c) {
  const RoadGridCell* cell = roadCellAt(r, c);
  if (!cell || cell->GridSprite.empty()) return false;
  const int t = cell->GridType;
  if (t == GridTypeEnum::Full_Lattice) return true;
  if (asking > r)
    return t == GridTypeEnum::Semi_Lattice_Right_Down || t == GridTypeEnum::Semi_Lattice_Right_Up;
  if (asking < r)
    return t == GridTypeEnum::Semi_Lattice_Left_Up || t == GridTypeEnum::Semi_Lattice_Left_Down;
  return false;
}

// Not the opposite of isEatStoneBlockForGrid: a cell pairing a player material with another one
// fails both tests, as does an empty cell.
bool isEatCommonBlockForGrid(int r, int c) {
  const RoadGridCell* cell = roadCellAt(r, c);
  if (!cell || cell->GridSprite.empty()) return false;
  for (const auto& b : cell->GridSprite)
    if (b && isPlayerMaterial(b->BlockMassType)) return false;
  return true;
}

bool isEatStoneBlockForGrid(int r, int c) {
  const RoadGridCell* cell = roadCellAt(r, c);
  if (!cell || cell->GridSprite.empty()) return false;
  for (const auto& b : cell->GridSprite)
    if (b && !isPlayerMaterial(b->BlockMassType)) return false;
  return true;
}

}  // namespace DirectorUtils
