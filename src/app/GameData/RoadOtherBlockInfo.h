#pragma once
// The run-time record of one device of the level in play (an entry of the registry's
// RoadOtherBlockTable). Every run-time record is also a valid source entry, so it
// carries every field of one; the fields below are what play adds or keeps in
// run-time form. The device build fills them.
//
// A record is plain data: where a rule needs a node of the field (a spring's top cell
// block, a tray block, the spring picture) the record names the cell or the tag by which
// the field finds it again, so a copy taken for the undo never holds a node of a field
// that is gone.
#include <optional>
#include <vector>

#include "GameData/LevelRecord.h"

// The cells whose blocks a device rule weighs: a spring's top cell or a vine cell
// (`block`), the rescue vine's cells from the left (`blockTable`).
struct DeviceBlockInfo {
  std::optional<GridRC> block;
  std::vector<GridRC> blockTable;
};

struct roadOtherBlockInfo : otherBlockInfo {
  roadOtherBlockInfo() = default;
  // A run-time record made from a source entry, before the build fills its own fields.
  explicit roadOtherBlockInfo(const otherBlockInfo& entry) : otherBlockInfo(entry) {}

  // Pulley: the cells of the left and the right platform, one per column, each with
  // its position in rcTable. A block resting on a platform lies in the cell above the
  // platform's cell; the platform cells are not road-grid cells.
  std::vector<::gridInfo> leftPulley;
  std::vector<::gridInfo> rightPulley;

  // Springs, vines and the rescue vine: the cells of the blocks the rule weighs.
  DeviceBlockInfo blockInfo;
  // Spring: the tag of its picture on the field (0 for none).
  int springSprite = 0;

  // Lever: the tray cells as they stand now (each with its rcTable), and the cells of
  // the tray blocks in the same order.
  std::vector<::gridInfo> leftLeverGridInfo;
  std::vector<::gridInfo> rightLeverGridInfo;
  std::vector<GridRC> leftLever;
  std::vector<GridRC> rightLever;

  // Vines and the rescue vine: the chains that burst together.
  std::vector<std::vector<GridRC>> cRattanRC;
  // Rescue vine: RescueTypeEnum; the cage opens when it is Rescue_end.
  int RescueType = 0;
};
