#pragma once
// Geometry of the 80-pixel grid and the upkeep of the level's road grid: point to cell,
// cell to points, the corner points of each cell shape, the blocks held by each cell,
// taking blocks out of the grid, the neighbour tests of the sea creatures, the debug
// outlines of cell shapes and the cached light-ball animation. No state of its own.
#include <map>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include <engine/base/Time.h>
#include <engine/base/Types.h>

#include "GameData/LevelRecord.h"

namespace engine {
class Action;
class DrawNode;
}  // namespace engine
class LBlockNode;

using GridSpriteList = std::vector<engine::Ptr<LBlockNode>>;

// The corner points of one cell shape. A is the end of the shape's upper walking
// surface on the side facing the neighbour, B its other end; C (and D, full cells only)
// the remaining corners.
struct GridVertexTable {
  engine::Vec2 A;
  engine::Vec2 B;
  engine::Vec2 C;
  std::optional<engine::Vec2> D;
};

namespace DirectorUtils {

// The cell under a design-pixel point, always one on the screen. A point on the line
// between two columns belongs to the right-hand one, on the line between two rows to
// the upper one.
GridRC getGameGridRC(float x, float y);
// Centre of a cell (not clamped).
engine::Vec2 getGameGridPoint(int r, int c);
// Top-right corner of a cell (not clamped): the walker's points are given this way.
engine::Vec2 getGameShowGirlGridPoint(int r, int c);

gridInfoTable getGridInfoTable(int r, int c, const gridInfo& info);

// Corner points of a cell shape; isRight is true for the right-hand cell of a pair of
// neighbours. Types other than 1..4 take the upper-right half's table.
GridVertexTable getGridWithTypePoint(int r, int c, int gridType, bool isRight);
GridVertexTable getFullLatticeVertexPoint(engine::Vec2 centre, bool isRight);
GridVertexTable getSemiLatticeLeftUpVertexPoint(engine::Vec2 centre, bool isRight);
GridVertexTable getSemiLatticeLeftDownVertexPoint(engine::Vec2 centre, bool isRight);
GridVertexTable getSemiLatticeRightUpVertexPoint(engine::Vec2 centre, bool isRight);
GridVertexTable getSemiLatticeRightDownVertexPoint(engine::Vec2 centre, bool isRight);

// Sets the blocks of cell (r, c) of the road grid: the given slots from 1 up to the
// first missing or empty one. Nothing happens when the grid has no record there.
void setGameBlockGridTable(const std::map<int, engine::Ptr<LBlockNode>>& slots, int r, int c);
// The same from a list whose first entry is slot 1.
void setGameBlockGridTable(const GridSpriteList& list, int r, int c);
// The blocks of cell (r, c), slot 1 first, or null when the grid has no record there.
const GridSpriteList* getGameBlockGridTable(int r, int c);

// Slot of a half in a paired cell: 2 for the lower halves (2 and 4), else 1.
int getFullBlockGridSpriteKey(int gridType);
// Shape of the half that stays when the half of shape `gridType` leaves a paired cell.
int getFullBlockSeparate(int gridType);

// The resident block of a cell: the smallest slot and its block, or nothing.
std::optional<std::pair<int, engine::Ptr<LBlockNode>>> getRoadGridSprite(const GridSpriteList& list);
std::optional<std::pair<int, engine::Ptr<LBlockNode>>> getRoadGridSprite(
    const std::map<int, engine::Ptr<LBlockNode>>& slots);

// Takes the block out of every cell of its footprint: a paired cell keeps the other
// half in slot 1 with that half's shape; any other cell loses its record. A cell that
// has no record, or does not hold the block, is left as it is. The block's own rc is
// not changed.
void removeFormRoadGrid(LBlockNode& block);
// Takes the block out of the grid, out of RoadBlockTable and off its parent node.
void removeRoadGridSprite(const engine::Ptr<LBlockNode>& block);

// Same cells in the same order.
bool blockRCTableEqual(const std::vector<GridRC>& a, const std::vector<GridRC>& b);

// True when the road grid has no record at (r, c).
bool upGridIsNull(int r, int c);
// True when cell (r, c) holds blocks and shows a vertical side towards column `asking`.
bool isCanbothPartieForGrid(int asking, int r, int c);
// True when the cell holds blocks and none of them is of a player material.
bool isEatCommonBlockForGrid(int r, int c);
// True when the cell holds blocks and all of them are of player materials.
bool isEatStoneBlockForGrid(int r, int c);

// Debug outlines of the cell shapes around a centre point.
void drawFullLattice(engine::DrawNode& drawNode, engine::Vec2 centre);
void drawSemiLatticeLeftUp(engine::DrawNode& drawNode, engine::Vec2 centre);
void drawSemiLatticeLeftDown(engine::DrawNode& drawNode, engine::Vec2 centre);
void drawSemiLatticeRightUp(engine::DrawNode& drawNode, engine::Vec2 centre);
void drawSemiLatticeRightDown(engine::DrawNode& drawNode, engine::Vec2 centre);

// A frame-animation action of a cached animation: "guangqiu1" plays the light ball's
// "guangqiu1_animate" (any other type "<type>_animate"). The delay and the restore
// flag are set on the cached animation itself, so they hold for every later user; the
// action repeats forever when `forever` is true.
engine::Ptr<engine::Action> GameAnimate(std::string_view type, bool restoreFirstFrame, bool forever,
                                        engine::Seconds delayPerUnit);

}  // namespace DirectorUtils
