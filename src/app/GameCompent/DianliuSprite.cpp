/*
 * Builds the emitter picture on a power line and turns taps on it into single bolts. A tap passes
 * from the touch listener through onTouchBegan to fire, which adds a second sprite and moves it
 * along the line. The flight ends in stopBolt, either from the callback after the move or from a
 * hit reported outside. _dianliu and _isfashe are set together in fire and cleared together in
 * stopBolt, so they must stay in step.
 */
#include "GameCompent/DianliuSprite.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <engine/action/Instant.h>
#include <engine/action/Interval.h>
#include <engine/input/Touch.h>
#include <engine/scene/Sprite.h>

#include "GameUtils/GameAU.h"
#include "GameUtils/GameEnum.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/GameMaster.h"
#include "GameUtils/MusicManager.h"
#include "scenes/GameScene.h"

namespace {

constexpr engine::Seconds kBoltSeconds = 1.5;
constexpr float kBoltReach = 0.8f;
constexpr engine::Seconds kEmitterFrameSeconds = 0.1;
constexpr int kEmitterFrames = 21;

// Asked at each tap, so a change of gameType counts at once. A missing game master counts as not
// in play.
bool emitterLevelInPlay() {
  const auto& master = registry().gameMaster;
  return master && master->gameType == EnumGameRunType::Game_THROUGHBLOCK;
}

}  // namespace

// Converts two opposite corners and sorts them, so a flipped node still gets a size that is not
// negative. Corners landing at (50, 10) and (20, 40) give origin (20, 10) and size 30 by 30.
engine::Rect worldBoxOf(const engine::Node& node) {
  const engine::Size s = node.getContentSize();
  const engine::Vec2 a = node.convertToWorldSpace({0, 0});
  const engine::Vec2 b = node.convertToWorldSpace({s.width, s.height});
  return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::abs(b.x - a.x), std::abs(b.y - a.y)}};
}

// Hands out a plain pointer that owns nothing; the scene's PowerBall keeps the node alive. A
// PowerBall of another type also gives null, through the cast.
DianliuSprite* currentPowerBall() {
  const auto& scene = registry().gameScene;
  if (!scene || !scene->PowerBall) return nullptr;
  return dynamic_cast<DianliuSprite*>(scene->PowerBall.get());
}

// The node must already be held by a shared pointer when initWithLine runs, because that calls
// shared_from_this.
engine::Ptr<DianliuSprite> DianliuSprite::create(const engine::Node& at) {
  auto node = std::make_shared<DianliuSprite>();
  node->initWithLine(at);
  return node;
}

void DianliuSprite::initWithLine(const engine::Node& line) {
  // The line's middle and its unscaled size, whatever its anchor.
  const engine::Rect box = line.getBoundingBox();
  const engine::Size size = line.getContentSize();
  const float x = box.getMidX();
  const float y = box.getMidY();
  lineWidth_ = size.width;
  _sprite = engine::Sprite::create("dianliu_1.png");
  _sprite->setName("powerEmitter");
  const engine::Size p = _sprite->getContentSize();
  // For a 200 by 20 line centred at (300, 100) and a 40 by 40 picture, the centre goes to (220,
  // 90): left edge at 200 and top edge at 110, both flush with the line.
  _sprite->setPosition(x - size.width / 2 + p.width / 2, y + size.height / 2 - p.height / 2);
  _sprite->runAction(GameAU::GameBlockAnimate("dianliu_%d.png", kEmitterFrames, kEmitterFrameSeconds, true, true));
  addChild(_sprite);

  auto listener = engine::TouchListenerOneByOne::create();
  // Captured weakly, so the listener does not keep the emitter alive; once the node is gone the
  // touch is declined.
  std::weak_ptr<DianliuSprite> weak = std::static_pointer_cast<DianliuSprite>(shared_from_this());
  listener->onBegan = [weak](engine::Touch& touch) {
    auto self = weak.lock();
    return self && self->onTouchBegan(touch.getLocation());
  };
  addTouchListener(listener);
}

engine::Rect DianliuSprite::emitterBox() const {
  engine::Rect box = _sprite->getBoundingBox();
  // The sprite's box is relative to this node, so the node's own position is added. This is a
  // shift only and takes no account of a scale or turn of the node.
  box.origin = box.origin + getPosition();
  return box;
}

std::optional<engine::Rect> DianliuSprite::boltBox() const {
  if (!_dianliu) return std::nullopt;
  return worldBoxOf(*_dianliu);
}

// Harmless without a bolt, so a hit and the end of the flight may both lead here.
void DianliuSprite::stopBolt() {
  if (_dianliu) _dianliu->removeFromParent();
  _dianliu = nullptr;
  _isfashe = false;
}

bool DianliuSprite::onTouchBegan(engine::Vec2 location) {
  // A bolt after the pass would hand a block to the next level's bag.
  if (!emitterLevelInPlay()) return false;
  // The picture's box is in this node's coordinates, so the touch has to be converted before the
  // test.
  if (!_sprite->getBoundingBox().containsPoint(convertToNodeSpace(location))) return false;
  if (_isfashe) return false;
  fire();
  return true;
}

void DianliuSprite::fire() {
  MusicManager::playSound(EnumMusicType::dianliu_sound);
  _isfashe = true;
  _dianliu = engine::Sprite::create("dianliu_1.png");
  // The bolt starts exactly over the emitter picture, and z-order 1 draws it in front.
  _dianliu->setPosition(_sprite->getPosition());
  addChild(_dianliu, 1);
  _dianliu->runAction(GameAU::GameBlockAnimate("dianliu_%d.png", kEmitterFrames, kEmitterFrameSeconds, true, true));
  std::weak_ptr<DianliuSprite> weak = std::static_pointer_cast<DianliuSprite>(shared_from_this());
  // The bolt's own action holds this pointer; a strong one would make the bolt own itself until
  // the action ended.
  std::weak_ptr<engine::Sprite> bolt = _dianliu;
  _dianliu->runAction(engine::Sequence::create(
      {engine::MoveBy::create(kBoltSeconds, {kBoltReach * lineWidth_, 0}), engine::CallFunc::create([weak, bolt] {
         auto self = weak.lock();
         // Only the bolt of this run ends it; a hit has ended it already.
         if (self && self->_dianliu && self->_dianliu == bolt.lock()) self->stopBolt();
       })}));
}
