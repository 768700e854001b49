#pragma once
// The balloons of level 6-1: each floats over its cell until the first found block
// reaches the bag; then they pop one second apart and each drops a stone square onto
// the field.
#include <map>

#include <engine/scene/Layer.h>

#include "GameData/LevelRecord.h"

class BalloonBlockLayer : public engine::Layer {
 public:
  static engine::Ptr<BalloonBlockLayer> create(const otherBlockInfo& data);

  otherBlockInfo bData;
  // Entry index (from 1) -> its balloon, while it floats.
  std::map<int, engine::Ptr<engine::Node>> balloonTabel;
  bool isBoom = false;

  // Sets the balloons off; only the first call acts.
  void boomBlock();
  // The stone of balloon `index` (from 1): a stone square that starts from the first
  // free cell at or above the balloon's cell and lands like a dropped block, then the
  // rules tick takes the field. Nothing when the entry has no cell or its column is full.
  void dropStone(int index);
};
