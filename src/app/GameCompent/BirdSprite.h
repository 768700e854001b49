#pragma once
// Bird i (1 to 6) of level 4-5: it sits on the power line and now and then flies up and
// comes back (2 to 5 s perched, 8 s aloft). A bolt that reaches it while it is perched
// strikes it: it stops all it does and gives the block of the touchable record it
// carries. The level's emitter must exist when the birds are made.
//
// Node name, for whoever drives the birds by touch: the picture "bird<i>".
#include <engine/base/Types.h>
#include <engine/scene/Node.h>

#include "GameData/TouchInfo.h"

namespace engine {
class Sprite;
}

class BirdSprite : public engine::Node {
 public:
  static engine::Ptr<BirdSprite> create(int index, const TouchInfo& record);

  // The tags of the perching and flying loops.
  static constexpr int kPerchTag = 4501;
  static constexpr int kFlyTag = 4502;

  // Which of the level's carriers this is, from 1.
  int index = 0;
  // The record of the block it holds (also its extra data).
  TouchInfo record;
  engine::Ptr<engine::Sprite> _sprite;
  // In the air: a bolt passes under it.
  bool _isFly = false;

 protected:
  void initWithIndex(int index);

 private:
  // One take-off cycle from where the bird sits now, then the next.
  void startCycle();
  void takeOff();
  void land();
  void perch(int frames);
  // The per-frame test against the bolt.
  void testBolt();
  void strike();
};
