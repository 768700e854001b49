#pragma once
// A block on the field: a player shape, a terrain or device cell, or a sea creature.
// Only the footprint and weight fields that the grid upkeep reads are here so far; the
// block classes complete it.
#include <vector>

#include <engine/scene/Sprite.h>

#include "GameData/LevelRecord.h"
#include "GameUtils/GameEnum.h"

class LBlockNode : public engine::Sprite {
 public:
  // The cells the block covers, the anchor cell first; a second cell lies right of the
  // anchor or below it.
  std::vector<GridRC> rc;
  // The half-cell shape (GridTypeEnum) the block has in each cell of rc, in the same order.
  std::vector<int> GridType;
  // Material class (BlockMassTypeEnum).
  int BlockMassType = BlockMassTypeEnum::Block_Common_Mass;
};
