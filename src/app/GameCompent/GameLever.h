#pragma once
// The picture of one lever: its frame with a gear at each corner, a baffle along its top
// and bottom, an iron chain down each side and the two trays outside it. It tilts one
// row at a time with the lever rule, and keeps the cells of its trays, which the
// placement test reads.
#include <memory>
#include <vector>

#include <engine/scene/Node.h>
#include <engine/scene/Sprite.h>

#include "GameData/LevelRecord.h"

class GameLronChain;
class GameMosaic;

class GameLever : public engine::Node {
 public:
  // From a lever entry or the run-time copy of one: VertexTable (four frame corners:
  // upper left, upper right, lower right, lower left), leftLeverInfo and rightLeverInfo.
  static engine::Ptr<GameLever> create(const otherBlockInfo& data);

  // One tilt: true sinks the left tray a row and raises the right one, false the
  // reverse. The cell lists change at once, the pictures take 0.5 s.
  void leverMove(bool isLeftDown);

  std::vector<engine::Ptr<engine::Sprite>> PulleyTable;
  engine::Ptr<GameLronChain> leftIronChain;
  engine::Ptr<GameLronChain> rightIronChain;
  engine::Ptr<GameMosaic> leftTray;
  engine::Ptr<GameMosaic> rightTray;
  bool isLeftDown = true;
  bool move = false;

  // The cells of the left tray, from its point cell leftwards, and of the right tray,
  // from its point cell rightwards, all on the tray's row. A free cell below any of
  // them takes no block.
  std::vector<GridRC> leftLeverRCTable;
  std::vector<GridRC> rightLeverRCTable;

 private:
  void initWithData(const otherBlockInfo& data);
  void moveEnd();
};
