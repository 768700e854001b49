#pragma once
// The exploding apple of level 1-5: it grows over its cell, waits, falls onto the
// higher of its two blast columns, bursts there and blasts the still light blocks low in
// its columns, then grows again, for as long as it runs; once every block of the level
// has been found, each blast has the rules resolve the field and test the road.
#include <vector>

#include <engine/scene/Node.h>

#include "GameData/LevelRecord.h"

class ActionApple : public engine::Node {
 public:
  // Idle until initWithDuration.
  static engine::Ptr<ActionApple> create(const otherBlockInfo& entry);

  GridRC point;
  std::vector<GridRC> boomRc;

  // Starts a cycle from growth at `point`.
  void initWithDuration();
  // The fall onto row 2 of the chosen column, then the burst.
  void dropBoom();
  // The burst frames, then the blast and a new cycle.
  void BoomAnimateionWithApple();
  // With every block of the level found (the HUD's count), touch goes off, so the rules
  // tick resolves the field once nothing moves and tests the road.
  void resolveWhenAllFound();
  // Stops the apple for good: its sprite goes, no blast follows.
  void stopAct();

  // The column the apple falls onto: the first blast column unless the second one's
  // highest cell record stands higher.
  int fallColumn() const;

  static constexpr int kSpriteTag = 144;

 private:
  engine::Ptr<engine::Node> sprite();
};
