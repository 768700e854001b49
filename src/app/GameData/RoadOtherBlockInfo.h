#pragma once
// The run-time record of one device of the level in play (an entry of the registry's
// RoadOtherBlockTable). Every run-time record is also a valid source entry, so it
// carries every field of one; the fields below are what play adds or keeps in
// run-time form. The device build fills them.
#include <vector>

#include "GameData/LevelRecord.h"

struct roadOtherBlockInfo : otherBlockInfo {
  // Pulley: the cells of the left and the right platform, one per column, each with
  // its position in rcTable. A block resting on a platform lies in the cell above the
  // platform's cell; the platform cells are not road-grid cells.
  std::vector<::gridInfo> leftPulley;
  std::vector<::gridInfo> rightPulley;
};
