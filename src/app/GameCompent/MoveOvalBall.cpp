/*
 * A glowing ball circles its centre on an ellipse with the half-axes a and b. step() advances the
 * phase _t each frame, pointAt() turns it into a position, and the z-order changes halfway through
 * a turn.
 */
#include "GameCompent/MoveOvalBall.h"

#include <cmath>
#include <memory>

#include <engine/scene/Sprite.h>

#include "GameUtils/DirectorUtils.h"
#include "GameUtils/GameEnum.h"

namespace {
constexpr double kTurnSeconds = 3;
}

engine::Ptr<MoveOvalBall> MoveOvalBall::create(const Data& data) {
  auto ball = std::make_shared<MoveOvalBall>();
  ball->_centerPosition = data.centerPosition;
  ball->_aLength = data.a;
  ball->_bLength = data.b;
  ball->_sprite = engine::Sprite::create("guangqiu1_1.png");
  ball->_sprite->runAction(DirectorUtils::GameAnimate("guangqiu1", false, true, 1.0 / 20));
  ball->addChild(ball->_sprite);
  // A raw pointer, because a shared one held by the ball's own schedule would keep the ball alive.
  ball->scheduleUpdate([raw = ball.get()](engine::Seconds dt) { raw->step(static_cast<double>(dt)); });
  return ball;
}

engine::Vec2 MoveOvalBall::pointAt(double t) const {
  // The angle falls as t grows and reaches 0 at t = 1, the right end of the ellipse.
  const double angle = move_oval_pi * (1 - t);
  return _centerPosition + engine::Vec2{static_cast<float>(_aLength * std::cos(angle)),
                                        static_cast<float>(_bLength * std::sin(angle))};
}

engine::Vec2 MoveOvalBall::getCurMovePos() {
  if (_t >= 1) _t -= 1;
  return pointAt(_t);
}

void MoveOvalBall::step(double dt) {
  if (_stopMove) return;
  // Wrapping comes before the advance, so a phase such as 1.05 lasts one frame and continues from
  // 0.05.
  if (_t >= 1) _t -= 1;
  _t += dt / kTurnSeconds;
  setPosition(pointAt(_t));
  setLocalZOrder(_t > 0.5 ? LayerZOrderEnum::PLayerZOrder - 1 : LayerZOrderEnum::PhotosphereZOrder);
}
