#pragma once
// Balloon i (1 or 2) of level 4-3: it carries the touchable record of the block it
// holds, which the emitter's bolt sets free.
#include <engine/base/Types.h>
#include <engine/scene/Node.h>
#include "GameData/TouchInfo.h"

class Balloon : public engine::Node {
 public:
  static engine::Ptr<Balloon> create(int index, const TouchInfo& record);

  // Which of the level's carriers this is, from 1.
  int index = 0;
  // The record of the block it holds (also its extra data).
  TouchInfo record;
};
