/*
 * Runs two independent effects on one node: a per-frame opacity pulse on the upper of two copies
 * of the same picture, and scale sequences on the node as a whole. Entering a scene schedules the
 * pulse, but starts the growth only the first time. Each scale sequence ends in a callback that
 * reports to the walker registered at that moment, if there is one.
 */
#include "GameCompent/BigLightBall.h"

#include <algorithm>
#include <memory>
#include <vector>

#include <engine/action/Instant.h>
#include <engine/action/Interval.h>
#include <engine/scene/Sprite.h>

#include "GameCompent/GamePlayer.h"
#include "GameUtils/GameGlobals.h"

namespace {
constexpr double kStepSeconds = 0.15;
// Counts of kScaleStep above the start scale: 0 is about 0.107 and 10 is full size. Eleven steps
// of 0.15 s make the growth last 1.65 s.
constexpr int kGrowth[] = {2, 1, 4, 3, 6, 5, 8, 7, 10, 9, 10};
constexpr int kShrink[] = {9, 10, 7, 8, 5, 6, 3, 4, 1, 2};

float scaleOf(int k) { return static_cast<float>(BigLightBall::kStartScale + k * BigLightBall::kScaleStep); }
}  // namespace

engine::Ptr<BigLightBall> BigLightBall::create() {
  auto ball = std::make_shared<BigLightBall>();
  ball->_sprite = engine::Sprite::create("bigguangqiu.png");
  ball->_sprite->setOpacity(static_cast<uint8_t>(255 * ball->_curOp));
  ball->addChild(ball->_sprite, 0);
  ball->_sprite1 = engine::Sprite::create("bigguangqiu.png");
  ball->addChild(ball->_sprite1, -1);
  return ball;
}

void BigLightBall::onEnter() {
  engine::Node::onEnter();
  scheduleUpdate([this](engine::Seconds dt) { pulse(static_cast<double>(dt)); });
  if (grown_) return;
  grown_ = true;
  showBigLightBall();
}

// The direction is chosen before the step, so the value can pass a limit: from 0.06 with a dt of
// 0.1 it falls to -0.04, is shown as 0, and turns upwards on the next frame. The clamp is needed
// because a negative value does not fit uint8_t.
void BigLightBall::pulse(double dt) {
  if (_curOp >= 0.45)
    _Opzhengfu = -1;
  else if (_curOp <= 0.05)
    _Opzhengfu = 1;
  _curOp += _Opzhengfu * dt;
  _sprite->setOpacity(static_cast<uint8_t>(255 * std::clamp(_curOp, 0.0, 1.0)));
}

void BigLightBall::showBigLightBall() {
  setScale(static_cast<float>(kStartScale));
  std::vector<engine::Ptr<engine::Action>> steps;
  for (int k : kGrowth) steps.push_back(engine::ScaleTo::create(kStepSeconds, scaleOf(k)));
  steps.push_back(engine::CallFunc::create([] {
    if (const auto& walker = registry().gamePlayer) walker->getPhotosphere();
  }));
  runAction(engine::Sequence::create(std::move(steps)));
}

void BigLightBall::hideBigLightBall() {
  std::vector<engine::Ptr<engine::Action>> steps;
  for (int k : kShrink) steps.push_back(engine::ScaleTo::create(kStepSeconds, scaleOf(k)));
  std::weak_ptr<engine::Node> weak = shared_from_this();
  steps.push_back(engine::CallFunc::create([weak] {
    // The last shrinking step is 2, a scale of about 0.29, so the ball is still visible until this
    // hides it.
    if (auto self = weak.lock()) self->setVisible(false);
    if (const auto& walker = registry().gamePlayer) walker->photosphereGoBack();
  }));
  runAction(engine::Sequence::create(std::move(steps)));
}
