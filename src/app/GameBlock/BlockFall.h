#pragma once
// Falling and landing of the blocks on the field, for every shape (the operations are
// LBlockNode's, defined in BlockFall.cpp): the search down a block's column (or its two
// columns) for its resting place, the one timed move that takes it there, sinking in
// water, re-landing after a crush, and the moves by whole rows with which the devices
// shift blocks.
//
// A block's landing cells are written into the road grid when its fall starts, not
// when it lands, so every test of the grid sees a falling block at its destination.
// Each move of a placed block lasts 0.5 s whatever its length; a fall after a crush
// waits 0.2 s first.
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

// The node position of a block standing in `cells`: the centre of the one cell, of
// the left cell plus half a cell in x (horizontal pair) or of the lower cell plus half
// a cell in y (upright pair).
engine::Vec2 nodePositionFor(const LBlockNode& block, const std::vector<GridRC>& cells);

}  // namespace BlockFall
