/*
 * Takes the balloon through waiting, rising, hanging and bursting, with two flags as its state.
 * _isTouch is set by the accepted tap and blocks further ones; _isFly is set by the callback that
 * ends the rise and opens the per-frame bolt test. On a hit that test stops the emitter's bolt and
 * calls burst, whose closing callback passes the block to the play field and removes the node. The
 * touch and action callbacks hold weak pointers, so they do nothing once the balloon is gone.
 */
#include "GameCompent/Balloon.h"

#include <memory>
#include <string>

#include <engine/action/Instant.h>
#include <engine/action/Interval.h>
#include <engine/base/Log.h>
#include <engine/director/Director.h>
#include <engine/input/Touch.h>
#include <engine/scene/Sprite.h>

#include "GameCompent/DianliuSprite.h"
#include "GameUtils/GameAU.h"
#include "GameUtils/GameEnum.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/GameMaster.h"
#include "GameUtils/Manager.h"
#include "GameUtils/MusicManager.h"
#include "Layers/PlayerBlockLayer.h"

namespace {

constexpr engine::Seconds kRiseSeconds = 3;
constexpr engine::Seconds kBalloonFrameSeconds = 0.1;

bool balloonLevelInPlay() {
  const auto& master = registry().gameMaster;
  return master && master->gameType == EnumGameRunType::Game_THROUGHBLOCK;
}

}  // namespace

engine::Ptr<Balloon> Balloon::create(int index, const TouchInfo& record) {
  auto node = std::make_shared<Balloon>();
  node->record = record;
  node->setExtra(std::make_shared<TouchInfo>(record));
  node->initWithIndex(index);
  return node;
}

void Balloon::initWithIndex(int i) {
  index = i;
  const float width = engine::Director::get().getVisibleSize().width;
  _sprite = engine::Sprite::create("Balloon_1.png");
  _sprite->setName("balloon" + std::to_string(i));
  const engine::Size p = _sprite->getContentSize();
  // Balloon 1 stands at mid-screen and balloon 2 two picture widths to its left: on a screen 1000
  // wide with a picture 100 wide, x is 500 and 300.
  _sprite->setPosition(width / 2 - 2 * p.width * static_cast<float>(i - 1), p.height / 2);
  _sprite->runAction(GameAU::GameBlockAnimate("Balloon_%d.png", 12, kBalloonFrameSeconds, true, true));
  addChild(_sprite);

  auto listener = engine::TouchListenerOneByOne::create();
  std::weak_ptr<Balloon> weak = std::static_pointer_cast<Balloon>(shared_from_this());
  listener->onBegan = [weak](engine::Touch& touch) {
    auto self = weak.lock();
    return self && self->onTouchBegan(touch.getLocation());
  };
  addTouchListener(listener);
  // Registered now, so that the balloons and birds test the bolt in the order made.
  scheduleUpdate([this](engine::Seconds) { testBolt(); });
}

bool Balloon::onTouchBegan(engine::Vec2 location) {
  if (!balloonLevelInPlay() || _isTouch) return false;
  if (!_sprite->getBoundingBox().containsPoint(convertToNodeSpace(location))) return false;
  const DianliuSprite* emitter = currentPowerBall();
  if (!emitter) {
    engine::Log::once("balloonNoEmitter", "balloon: the level shows no power line; the balloon stays down");
    return false;
  }
  // Set only once an emitter is found, so a tap refused for lack of one can be repeated.
  _isTouch = true;
  // Its top edge ends level with the emitter's: both stand in their screens' coordinates,
  // and the two screens stand at the same place.
  const engine::Rect e = emitter->emitterBox();
  const engine::Rect b = _sprite->getBoundingBox();
  std::weak_ptr<Balloon> weak = std::static_pointer_cast<Balloon>(shared_from_this());
  // With the emitter's top at 700 and the balloon's at 120 the move is 580 upwards; only after it
  // does the callback let a bolt burst the balloon.
  _sprite->runAction(engine::Sequence::create(
      {engine::MoveBy::create(kRiseSeconds, {0, e.getMaxY() - b.getMaxY()}), engine::CallFunc::create([weak] {
         if (auto self = weak.lock()) self->_isFly = true;
       })}));
  return true;
}

void Balloon::testBolt() {
  if (!_isFly) return;
  DianliuSprite* emitter = currentPowerBall();
  if (!emitter || !emitter->_isfashe) return;
  const std::optional<engine::Rect> bolt = emitter->boltBox();
  if (!bolt || !bolt->intersectsRect(worldBoxOf(*_sprite))) return;
  emitter->stopBolt();
  // _isFly stays true during the burst, so a test left running could hit again on a later frame
  // and give the block twice.
  unscheduleUpdate();
  burst();
}

void Balloon::burst() {
  _sprite->stopAllActions();
  MusicManager::playSound(EnumMusicType::qiqiu_boom_sound);
  std::weak_ptr<Balloon> weak = std::static_pointer_cast<Balloon>(shared_from_this());
  _sprite->runAction(engine::Sequence::create(
      {GameAU::GameBlockAnimate("BalloonBoom_%d.png", 3, kBalloonFrameSeconds, false, true), engine::CallFunc::create([weak] {
         auto self = weak.lock();
         if (!self) return;
         const GameDataTable data = BlockDataTransferFromNode(*self);
         if (const auto& field = registry().playerBlock)
           field->flyFoundBlock(data, self->convertToWorldSpace(self->_sprite->getPosition()), data.isFlip.value_or(false));
         // Comes last, so that the world position above is taken while the node is still in the
         // scene; self keeps the node alive until the callback returns.
         self->removeFromParent();
       })}));
}
