#pragma once
// The lever of a level: a node on the field whose two trays hold blocks. It keeps the
// cells of its trays, which the placement test reads; it draws nothing and never tilts.
#include <memory>
#include <vector>

#include <engine/scene/Node.h>

#include "GameData/LevelRecord.h"

class GameLever : public engine::Node {
 public:
  static engine::Ptr<GameLever> create() { return std::make_shared<GameLever>(); }

  // The cells of the left tray, from its point cell leftwards, and of the right tray,
  // from its point cell rightwards, all on the tray's row. A free cell below any of
  // them takes no block.
  std::vector<GridRC> leftLeverRCTable;
  std::vector<GridRC> rightLeverRCTable;
};
