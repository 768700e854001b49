#pragma once
// The big light ball of the spirit show: it grows in the middle of the screen in zig-zag
// steps (two up, one back), tells the walker when it is full, shrinks when asked and
// tells the walker again. Its upper copy pulses between 45 % and 5 % opacity.
#include <engine/base/Types.h>
#include <engine/scene/Node.h>

namespace engine {
class Sprite;
}

class BigLightBall : public engine::Node {
 public:
  static engine::Ptr<BigLightBall> create();

  static constexpr double kStartScale = 62.0 / 581.0;
  static constexpr double kScaleStep = (1 - kStartScale) / 10;

  engine::Ptr<engine::Sprite> _sprite;
  engine::Ptr<engine::Sprite> _sprite1;
  double _curOp = 0.45;
  int _Opzhengfu = -1;

  void showBigLightBall();
  void hideBigLightBall();
  // One frame of the opacity pulse.
  void pulse(double dt);

  void onEnter() override;

 private:
  bool grown_ = false;
};
