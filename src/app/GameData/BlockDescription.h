#pragma once
// One block of an undo snapshot, as plain data: the record the block factory makes the
// block again from, and the support mark the block had. It never holds a node, so a
// snapshot outlives the field it was taken of.
#include <optional>

#include "GameData/GameDataTable.h"
#include "GameUtils/GameEnum.h"

struct BlockDescription {
  // Shape, footprint (rc, GridType), rotation, flip, mass, material, picture, the block's
  // position (the centre of its footprint) and the sea creatures' state.
  GameDataTable record;
  // Block_Common_Mass when the block was held up by the ground, else its own mass; none
  // for a block still moving, whose mark is the one its arrival gives it.
  std::optional<int> supportType;
};
