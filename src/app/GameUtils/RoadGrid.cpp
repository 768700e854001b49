/*
 * Builds and queries a sparse two-level map of cells, keyed by column and then by row. Lookups go
 * through one find-based search, which the functions for the level in play run on the registry's
 * table, so a lookup creates no record. The functions on halves work on shape numbers alone and
 * need no grid.
 */
#include "GameUtils/RoadGrid.h"

#include <utility>

#include "GameBlock/LBlockNode.h"
#include "GameUtils/GameEnum.h"
#include "GameUtils/GameGlobals.h"

using namespace GridTypeEnum;

int gridColumnCount() { return GRIDWIDTHCOUNT; }
int gridRowCount() { return GRIDHEIGHTCOUNT; }

RoadGrid makeRoadGrid(const GridInfoMap& terrain) {
  RoadGrid grid;
  for (const auto& [r, column] : terrain) {
    // The subscript makes the column before its cells are walked, so a terrain column without
    // cells becomes an empty column here.
    RoadGridColumn& out = grid[r];
    for (const auto& [c, info] : column) out.emplace(c, RoadGridCell(info));
  }
  return grid;
}

RoadGridCell* findRoadGridCell(RoadGrid& grid, int r, int c) {
  auto col = grid.find(r);
  if (col == grid.end()) return nullptr;
  auto cell = col->second.find(c);
  return cell == col->second.end() ? nullptr : &cell->second;
}

const RoadGridCell* findRoadGridCell(const RoadGrid& grid, int r, int c) {
  // The cast only reuses the search above, which changes nothing; the result is const again.
  return findRoadGridCell(const_cast<RoadGrid&>(grid), r, c);
}

RoadGridCell* roadCellAt(int r, int c) { return findRoadGridCell(registry().RoadGridTable, r, c); }

GridSpriteList blocksAt(int r, int c) {
  const RoadGridCell* cell = roadCellAt(r, c);
  return cell ? cell->GridSprite : GridSpriteList{};
}

int recordsInColumn(int r) {
  const RoadGrid& grid = registry().RoadGridTable;
  auto col = grid.find(r);
  return col == grid.end() ? 0 : static_cast<int>(col->second.size());
}

void createLeverGrid(int r, int c) {
  RoadGridCell cell;
  cell.GridType = Full_Lattice;
  cell.BlockType = BlockTypeEnum::Block_Square;
  cell.BlockMassType = BlockMassTypeEnum::Block_Common_Mass;
  cell.blockPicName = "";
  cell.AdditionalGridType = Lever_Full_Lattice;
  // The subscripts create a missing column or row; assigning a whole new cell also drops the
  // blocks the old record listed.
  registry().RoadGridTable[r][c] = std::move(cell);
}

// A range test, so it relies on the four half shapes having consecutive values.
bool isHalf(int t) { return t >= Semi_Lattice_Left_Up && t <= Semi_Lattice_Right_Down; }

bool isUpperHalf(int t) { return t == Semi_Lattice_Left_Down || t == Semi_Lattice_Right_Down; }

int complementOf(int t) {
  switch (t) {
    case Semi_Lattice_Left_Up: return Semi_Lattice_Right_Down;
    case Semi_Lattice_Right_Down: return Semi_Lattice_Left_Up;
    case Semi_Lattice_Right_Up: return Semi_Lattice_Left_Down;
    case Semi_Lattice_Left_Down: return Semi_Lattice_Right_Up;
    default: return 0;
  }
}

// The isHalf test matters because complementOf gives 0 for anything else: without it, 0 and 0
// would count as a pair.
bool areComplementary(int a, int b) { return isHalf(a) && complementOf(a) == b; }

int halfAt(const std::vector<int>& gridTypes, std::size_t i) {
  return i < gridTypes.size() ? gridTypes[i] : int(Full_Lattice);
}

int halfAt(const LBlockNode& block, std::size_t i) { return halfAt(block.GridType, i); }

std::optional<int> halfIn(const LBlockNode& block, const GridRC& cell) {
  for (std::size_t i = 0; i < block.rc.size(); ++i)
    if (block.rc[i] == cell) return halfAt(block, i);
  return std::nullopt;
}
