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
#include "GameUtils/RoadGrid.h"

namespace engine {
class Action;
class DrawNode;
}  // namespace engine
class LBlockNode;
struct GameDataTable;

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

// A new block of the class the record's shape and material select, made from the
// record and added to nothing; null for a shape outside 1 to 4, which every caller
// must check.
engine::Ptr<LBlockNode> getGameBlock(const GameDataTable& data);
// getGameBlock, then for a parallelogram the picture mirrored top to bottom with its
// footprint when the record's isFlip is true: the making of a block for a record.
engine::Ptr<LBlockNode> makeGameBlock(const GameDataTable& data);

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

// ---- Landing feedback, the water of scene 2, the costume cache and the wobble ----------
namespace engine {
class Node;
class Sprite;
}  // namespace engine

namespace DirectorUtils {

// Landing class (BlockMoveEffectTypeEnum) of a move of `block` from its present cells
// into `targetCells`, from the rows fallen and the block's mass.
int getBlockMoveEffectType(const LBlockNode& block, const std::vector<GridRC>& targetCells);
// Called when a landing move starts; it has nothing to show.
void BlockMoveEffectType(LBlockNode& block, int effectType);
// Called when a landing move ends: dust, the shake of the play scene and the drop sound
// of the class, then the block's BlockMoveEffect goes back to Block_Move_Not_Effect.
void BlockMoveEndEffectType(LBlockNode& block, int effectType);
// Where the landing dust of the block is placed (below the block's node position).
engine::Vec2 getBlockBottomPoint(const LBlockNode& block);

// Load and unload the skeletal data of a costume (GamePlayerTypeEnum); a number
// without a costume does nothing.
void addPlayerCache(int playerType);
void removePlayerCache(int playerType);
// Base name of a costume's files, or "" for a number without a costume.
std::string_view playerCacheName(int playerType);

}  // namespace DirectorUtils

// In scene 2, lays the level's still water under a newly built field, tagged WaterTag.
void isHaveWater(engine::Node* layer);
// The wobble of a tapped piece of scenery; a second tap while it wobbles does nothing.
void yaohuangSprite(engine::Sprite* sprite);
