#pragma once
// The run-time road grid of the level in play: a copy of the level's terrain plus what
// play adds to each cell (the blocks standing in it and the lever placeholder mark),
// and the one vocabulary every rule reads it with: cells, the blocks in them, halves and
// their complements, and the grid's size. Level records never hold nodes; the nodes
// live only here, so copying a record stays a plain value copy.
#include <cstddef>
#include <map>
#include <optional>
#include <vector>

#include <engine/base/Types.h>

#include "GameData/LevelRecord.h"
#include "GameUtils/GameConfig.h"

class LBlockNode;

// The blocks of one cell, slot 1 first.
using GridSpriteList = std::vector<engine::Ptr<LBlockNode>>;

// One cell of the road grid. A cell holding one block has it in slot 1 (GridSprite[0]);
// a paired cell holds the upper half (shape 3 or 5) in slot 1 and the lower half
// (shape 2 or 4) in slot 2, and its GridType is then Full_Lattice. The list never
// holds a null entry.
struct RoadGridCell : gridInfo {
  GridSpriteList GridSprite;
  // Lever_Full_Lattice on a lever's placeholder cell: no block may go there.
  std::optional<int> AdditionalGridType;

  RoadGridCell() = default;
  explicit RoadGridCell(const gridInfo& info) : gridInfo(info) {}
};

// Column r -> row c -> cell. A missing column or row is an empty cell; read with find().
using RoadGridColumn = std::map<int, RoadGridCell>;
using RoadGrid = std::map<int, RoadGridColumn>;

// ---- size of the grid ------------------------------------------------------------------

// Half the edge of a cell, in design pixels: the distance from a cell's centre to its
// edges, and from a two-cell block's node position to the centres of its cells.
constexpr int HALF_GRIDWIDTH = GRIDWIDTH / 2;

// The level's columns and rows (GRIDWIDTHCOUNT and GRIDHEIGHTCOUNT as the design size
// made them): columns 1 .. gridColumnCount(), rows 1 .. gridRowCount().
int gridColumnCount();
int gridRowCount();

// ---- a grid --------------------------------------------------------------------------

// A fresh road grid from a level's terrain: every cell copied, no blocks in any.
RoadGrid makeRoadGrid(const GridInfoMap& terrain);

// The cell at (r, c), or null when the grid has no record there.
RoadGridCell* findRoadGridCell(RoadGrid& grid, int r, int c);
const RoadGridCell* findRoadGridCell(const RoadGrid& grid, int r, int c);

// ---- the grid of the level in play (the registry's RoadGridTable) --------------------

// The cell at (r, c), or null when the grid has no record there.
RoadGridCell* roadCellAt(int r, int c);
// The blocks of cell (r, c), slot 1 first, or none for a missing cell. A copy: a walk
// that moves or marks blocks while it reads must not depend on the grid's lists staying
// put.
GridSpriteList blocksAt(int r, int c);
// How many records column r holds (0 for a missing column).
int recordsInColumn(int r);

// Writes a lever placeholder into cell (r, c), replacing any record there: a full cell
// no block may enter, with no block of its own.
void createLeverGrid(int r, int c);

// ---- halves ----------------------------------------------------------------------------

// True for the four half shapes (GridTypeEnum 2 to 5).
bool isHalf(int gridType);
// True for the two halves that hold the top edge of their cell (3 and 5); these take
// slot 1 of a paired cell.
bool isUpperHalf(int gridType);
// The half that fills a cell together with `gridType`; 0 for anything that is no half.
int complementOf(int gridType);
// True exactly for a complementary pair of halves, in either order.
bool areComplementary(int gridTypeA, int gridTypeB);

// The shape at index i of a footprint's shapes, or a full cell past their end (a
// footprint that lists fewer shapes than cells covers the rest whole).
int halfAt(const std::vector<int>& gridTypes, std::size_t i);
// The shape of the block in the cell at index i of its rc.
int halfAt(const LBlockNode& block, std::size_t i);
// The shape with which the block covers `cell`; none when its rc does not list the cell.
std::optional<int> halfIn(const LBlockNode& block, const GridRC& cell);
