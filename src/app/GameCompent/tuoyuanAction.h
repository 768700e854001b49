#pragma once
// The walker's companion light ball: it follows the walker at (15, 50) and sways beside
// it along a lying figure of eight, one pixel a frame whatever the frame's length.
#include <engine/base/Types.h>
#include <engine/scene/Node.h>

namespace engine {
class Sprite;
}

class tuoyuanAction : public engine::Node {
 public:
  static engine::Ptr<tuoyuanAction> create();

  engine::Ptr<engine::Sprite> _sprite;
  int _zhengfu = 1;
  int _bodong = 30;
  bool stopMove = false;
  bool isFollowPlayer = false;

  // One frame: follow, then sway.
  void step();
};
