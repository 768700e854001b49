#pragma once
// The run-time road grid of the level in play: a copy of the level's terrain plus what
// play adds to each cell (the blocks standing in it and the lever placeholder mark).
// Level records never hold nodes; the nodes live only here, so copying a record stays
// a plain value copy.
#include <map>
#include <optional>
#include <vector>

#include <engine/base/Types.h>

#include "GameData/LevelRecord.h"

class LBlockNode;

// One cell of the road grid. A cell holding one block has it in slot 1 (GridSprite[0]);
// a paired cell holds the upper half (shape 3 or 5) in slot 1 and the lower half
// (shape 2 or 4) in slot 2, and its GridType is then Full_Lattice. The list never
// holds a null entry.
struct RoadGridCell : gridInfo {
  std::vector<engine::Ptr<LBlockNode>> GridSprite;
  // Lever_Full_Lattice on a lever's placeholder cell: no block may go there.
  std::optional<int> AdditionalGridType;

  RoadGridCell() = default;
  explicit RoadGridCell(const gridInfo& info) : gridInfo(info) {}
};

// Column r -> row c -> cell. A missing column or row is an empty cell; read with find().
using RoadGridColumn = std::map<int, RoadGridCell>;
using RoadGrid = std::map<int, RoadGridColumn>;

// A fresh road grid from a level's terrain: every cell copied, no blocks in any.
RoadGrid makeRoadGrid(const GridInfoMap& terrain);

// The cell at (r, c), or null when the grid has no record there.
RoadGridCell* findRoadGridCell(RoadGrid& grid, int r, int c);
const RoadGridCell* findRoadGridCell(const RoadGrid& grid, int r, int c);
