#pragma once
// Balloon i (1 or 2) of level 4-3: it waits at the bottom of the screen; a tap, while
// the level is in play, lifts it in 3 s to the power line, where the emitter's next bolt
// bursts it and it gives the block of the touchable record it carries.
//
// Node name, for whoever drives the balloons by touch: the picture "balloon<i>".
#include <engine/base/Types.h>
#include <engine/scene/Node.h>

#include "GameData/TouchInfo.h"

namespace engine {
class Sprite;
}

class Balloon : public engine::Node {
 public:
  static engine::Ptr<Balloon> create(int index, const TouchInfo& record);

  // Which of the level's carriers this is, from 1.
  int index = 0;
  // The record of the block it holds (also its extra data).
  TouchInfo record;
  engine::Ptr<engine::Sprite> _sprite;
  // Tapped: it rises or waits at the line.
  bool _isTouch = false;
  // At the line: a bolt can burst it.
  bool _isFly = false;

 protected:
  void initWithIndex(int index);

 private:
  bool onTouchBegan(engine::Vec2 location);
  // The per-frame test against the bolt.
  void testBolt();
  void burst();
};
