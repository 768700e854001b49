#pragma once
// An orbit ball of the costume change: it circles the walker on an ellipse, one turn
// every 3 s, drawn behind the walker on the ellipse's upper half and in front on its
// lower half.
#include <engine/base/Types.h>
#include <engine/scene/Node.h>

namespace engine {
class Sprite;
}

class MoveOvalBall : public engine::Node {
 public:
  struct Data {
    engine::Vec2 centerPosition;
    float a = 0;
    float b = 0;
  };
  static engine::Ptr<MoveOvalBall> create(const Data& data);

  static constexpr double move_oval_pi = 2 * 3.1415926;

  engine::Ptr<engine::Sprite> _sprite;
  engine::Vec2 _centerPosition;
  float _aLength = 0;
  float _bLength = 0;
  double _t = 0;
  bool _stopMove = false;

  // The ellipse point of the current phase, a phase of 1 or more first lowered by 1.
  engine::Vec2 getCurMovePos();
  // One frame of the orbit.
  void step(double dt);

 private:
  engine::Vec2 pointAt(double t) const;
};
