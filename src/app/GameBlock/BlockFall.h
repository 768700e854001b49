#pragma once
// Falling and landing of the blocks on the field, for every shape: the search down a
// block's column (or its two columns) for its resting place, the one timed move that
// takes it there, sinking in water, re-landing after a crush, and the moves by whole
// rows with which the devices shift blocks.
//
// A block's landing cells are written into the road grid when its fall starts, not
// when it lands, so every test of the grid sees a falling block at its destination.
// Each move of a placed block lasts 0.5 s whatever its length; a fall after a crush
// waits 0.2 s first.
#include <functional>
#include <optional>
#include <vector>

#include <engine/base/Types.h>

#include "GameData/LevelRecord.h"

class LBlockNode;

namespace BlockFall {

// What the column search of one cell found: where the block's node goes, the cell it
// lands in, and whether it sinks instead (the point is then below the screen).
struct GridPos {
  engine::Vec2 point;
  GridRC rc;
  bool submerged = false;
};

// A confirmed drop: writes the block's cells where it stands, then lets it fall and
// land. Clouds and vines stay where they are.
void checkTouchEndPosition(const engine::Ptr<LBlockNode>& block);

// The one-cell search and move (squares and small triangles).
void checkTouchEndSquarePosition(const engine::Ptr<LBlockNode>& block);
// The two-cell search and move (parallelograms and big triangles).
void checkTouchEndRectangularPosition(const engine::Ptr<LBlockNode>& block);

// A block kind with a search of its own (the octopus) installs it here; it answers
// true when it handled the block, false to leave it to the one-cell search.
using SquareSearch = std::function<bool(const engine::Ptr<LBlockNode>&)>;
void setSquareSearchOverride(SquareSearch search);

// Column search for the block's cell of index 1 or 2. It reads the road grid; the
// block's own cells must be in it. A result that sinks sets the block's moveType to
// Block_Submerged.
GridPos getGridPos(LBlockNode& block, int index);

// The platform correction: when a pulley platform in column R lies below the start row
// and the landing row would be at or below it, the block stops on the platform (the
// row above it). Nothing when no platform catches the block.
std::optional<GridRC> PulleyGridRC(int startR, int startC, int R, int C);
// The first platform cell in column R of any pulley (ascending device keys, left
// platform first); the row argument is not used.
std::optional<GridRC> checkPulley(int R, int C);

// The end of every search: the mirror commit, then either the no-move step (support
// mark, one tide step the first time) or the move into `cells` at `point`.
void TouchEndMove(const engine::Ptr<LBlockNode>& block, engine::Vec2 point, const std::vector<GridRC>& cells);
// The sinking move: at its end the block is gone from the field and RoadBlockTable.
void SubmergedMove(const engine::Ptr<LBlockNode>& block, engine::Vec2 point);

// Re-landing after crushed blocks were removed: the search again, for a block that may
// fall (not a cloud, not static, no water, lever or pulley cell, not moving now).
void removeChainEndPosition(const engine::Ptr<LBlockNode>& block);

// Device moves by whole rows (every caller moves one row).
void setMoveRCTable(LBlockNode& block, int num, bool isUp);
// The block leaves its cells, moves `num` rows in 0.5 s and is written into its new
// cells when the move ends.
void moveGrid(const engine::Ptr<LBlockNode>& block, int num, bool isUp);
// The same for a one-cell lever arm cell; a move up leaves a lever placeholder in the
// cell it left.
void LeverMoveGrid(const engine::Ptr<LBlockNode>& block, int num, bool isUp);
// The timed device move to `point`; the block's cells are written at its end.
void leverMove(const engine::Ptr<LBlockNode>& block, engine::Vec2 point);

// The node position of a block standing in `cells`: the centre of the one cell, of
// the left cell plus 40 px in x (horizontal pair) or of the lower cell plus 40 px in y
// (upright pair).
engine::Vec2 nodePositionFor(const LBlockNode& block, const std::vector<GridRC>& cells);

}  // namespace BlockFall
