/*
 * Moves on two levels: the node takes the walker's place while the sprite sways inside it, so
 * neither movement disturbs the other.
 */
#include "GameCompent/tuoyuanAction.h"

#include <cmath>
#include <memory>

#include <engine/base/Random.h>
#include <engine/scene/Sprite.h>

#include "GameCompent/GamePlayer.h"
#include "GameUtils/DirectorUtils.h"
#include "GameUtils/GameGlobals.h"

namespace {
constexpr float kFollowX = 15, kFollowY = 50;
constexpr float kSwayRight = 180;
constexpr double kPi = 3.14159265358979323846;
}  // namespace

engine::Ptr<tuoyuanAction> tuoyuanAction::create() {
  auto ball = std::make_shared<tuoyuanAction>();
  ball->_sprite = engine::Sprite::create("bigguangqiu.png");
  ball->_sprite->runAction(DirectorUtils::GameAnimate("guangqiu1", false, true, 1.0 / 20));
  ball->addChild(ball->_sprite);
  ball->_bodong = static_cast<int>(engine::Random::random(30, 70));
  ball->scheduleUpdate([raw = ball.get()](engine::Seconds) { raw->step(); });
  return ball;
}

void tuoyuanAction::step() {
  if (stopMove) return;
  const auto& walker = registry().gamePlayer;
  if (isFollowPlayer && walker) setPosition(walker->getPosition() + engine::Vec2{kFollowX, kFollowY});
  const float was = _sprite->getPositionX();
  // The direction turns just short of both ends: from 179 the step to 180 becomes one to 178.
  float x = was + static_cast<float>(_zhengfu);
  if (x >= kSwayRight) {
    _zhengfu = -1;
    x = was - 1;
  } else if (x <= 0) {
    _zhengfu = 1;
    x = was + 1;
  }
  // One full sine wave spans 180 pixels, and the direction's sign mirrors it on the way back: at x
  // = 45 with _bodong 30, y is 30 going right and -30 going left.
  const double y = std::sin(2.0 * x * kPi / 180.0) * _bodong * _zhengfu;
  _sprite->setPosition(x, static_cast<float>(y));
}
