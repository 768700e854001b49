#pragma once
// Bird i (1 to 6) of level 4-5: it carries the touchable record of the block it
// holds, which the emitter's bolt sets free.
#include <engine/base/Types.h>
#include <engine/scene/Node.h>
#include "GameData/TouchInfo.h"

class BirdSprite : public engine::Node {
 public:
  static engine::Ptr<BirdSprite> create(int index, const TouchInfo& record);

  // Which of the level's carriers this is, from 1.
  int index = 0;
  // The record of the block it holds (also its extra data).
  TouchInfo record;
};
