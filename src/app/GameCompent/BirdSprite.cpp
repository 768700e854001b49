/*
 * Keeps the bird alternating between sitting and flying until a bolt ends the loop. startCycle
 * queues one sequence of wait, flight and return; its callbacks run takeOff and land, and land
 * calls startCycle again. Those two also swap the picture loop and set _isFly, which makes
 * testBolt ignore a bird in the air. On a hit the emitter's bolt is stopped, the test is
 * unscheduled, and strike cancels the cycle, plays the hit frames, passes the block to the play
 * field and removes the node.
 */
#include "GameCompent/BirdSprite.h"

#include <memory>
#include <string>

#include <engine/action/Instant.h>
#include <engine/action/Interval.h>
#include <engine/base/Log.h>
#include <engine/base/Random.h>
#include <engine/director/Director.h>
#include <engine/scene/Sprite.h>

#include "GameCompent/DianliuSprite.h"
#include "GameUtils/GameAU.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/Manager.h"
#include "GameUtils/MusicManager.h"
#include "Layers/PlayerBlockLayer.h"

namespace {

constexpr engine::Seconds kBirdFrameSeconds = 0.1;
constexpr engine::Seconds kLegSeconds = 1;
constexpr float kRise = 60;
constexpr float kBob = 10;

}  // namespace

engine::Ptr<BirdSprite> BirdSprite::create(int index, const TouchInfo& record) {
  auto node = std::make_shared<BirdSprite>();
  node->record = record;
  node->setExtra(std::make_shared<TouchInfo>(record));
  node->initWithIndex(index);
  return node;
}

void BirdSprite::initWithIndex(int i) {
  index = i;
  const engine::Size screen = engine::Director::get().getVisibleSize();
  _sprite = engine::Sprite::create("bird_1.png");
  _sprite->setName("bird" + std::to_string(i));
  const engine::Size p = _sprite->getContentSize();
  // On the line: a quarter of its height below the emitter's top edge.
  float lineTop = screen.height * 3 / 4;
  if (const DianliuSprite* emitter = currentPowerBall()) {
    lineTop = emitter->emitterBox().getMaxY();
  } else {
    engine::Log::once("birdNoEmitter", "bird: the level shows no power line; the birds sit at three quarters up");
  }
  // The birds sit one picture width apart, from mid-screen to the right: on a screen 1000 wide
  // with a picture 80 wide, bird 1 is at 500 and bird 6 at 900.
  _sprite->setPosition(screen.width / 2 + static_cast<float>(i - 1) * p.width, lineTop - p.height / 4);
  addChild(_sprite);
  perch(13);
  startCycle();
  // Registered now, so that the balloons and birds test the bolt in the order made.
  scheduleUpdate([this](engine::Seconds) { testBolt(); });
}

void BirdSprite::perch(int frames) {
  auto loop = GameAU::GameBlockAnimate("bird_%d.png", frames, kBirdFrameSeconds, true, true);
  // The tag lets takeOff stop this loop alone. The cycle's sequence runs on the same sprite, and
  // stopping all actions there would end the flight as it begins.
  loop->setTag(kPerchTag);
  _sprite->runAction(loop);
}

void BirdSprite::startCycle() {
  const engine::Vec2 home = _sprite->getPosition();
  // Drawn anew for each cycle, so the birds do not keep step; a draw of 0.5 waits 3.5 s.
  const double wait = 2 + 3 * engine::Random::random();
  std::weak_ptr<BirdSprite> weak = std::static_pointer_cast<BirdSprite>(shared_from_this());
  auto call = [weak](void (BirdSprite::*step)()) {
    return engine::CallFunc::create([weak, step] {
      if (auto self = weak.lock()) (self.get()->*step)();
    });
  };
  // Eight legs of 1 s: up 60, three bobs of 10 up and down, and the return. Going back by MoveTo
  // to the stored home, not by a relative move, keeps small errors from adding up over many
  // cycles.
  _sprite->runAction(engine::Sequence::create(
      {engine::DelayTime::create(wait), call(&BirdSprite::takeOff), engine::MoveBy::create(kLegSeconds, {0, kRise}),
       engine::MoveBy::create(kLegSeconds, {0, kBob}), engine::MoveBy::create(kLegSeconds, {0, -kBob}),
       engine::MoveBy::create(kLegSeconds, {0, kBob}), engine::MoveBy::create(kLegSeconds, {0, -kBob}),
       engine::MoveBy::create(kLegSeconds, {0, kBob}), engine::MoveBy::create(kLegSeconds, {0, -kBob}),
       engine::MoveTo::create(kLegSeconds, home), call(&BirdSprite::land)}));
}

void BirdSprite::takeOff() {
  _sprite->stopActionByTag(kPerchTag);
  _isFly = true;
  auto loop = GameAU::GameBlockAnimate("birdfly_%d.png", 4, kBirdFrameSeconds, true, true);
  loop->setTag(kFlyTag);
  _sprite->runAction(loop);
}

void BirdSprite::land() {
  _sprite->stopActionByTag(kFlyTag);
  // Cleared only when the descent is over, so a bolt cannot hit the bird on its way down.
  _isFly = false;
  perch(4);
  startCycle();
}

void BirdSprite::testBolt() {
  if (_isFly) return;
  DianliuSprite* emitter = currentPowerBall();
  if (!emitter || !emitter->_isfashe) return;
  const std::optional<engine::Rect> bolt = emitter->boltBox();
  if (!bolt || !bolt->intersectsRect(worldBoxOf(*_sprite))) return;
  emitter->stopBolt();
  // _isFly is still false while the hit frames play, so a test left running could strike the bird
  // again.
  unscheduleUpdate();
  strike();
}

void BirdSprite::strike() {
  // A struck bird neither perches nor takes off again: it gives its block from where it
  // was hit.
  _sprite->stopAllActions();
  MusicManager::playSound(EnumMusicType::bird_hit_sound);
  std::weak_ptr<BirdSprite> weak = std::static_pointer_cast<BirdSprite>(shared_from_this());
  _sprite->runAction(engine::Sequence::create(
      {GameAU::GameBlockAnimate("birdhit_%d.png", 3, kBirdFrameSeconds, false, true), engine::CallFunc::create([weak] {
         auto self = weak.lock();
         if (!self) return;
         const GameDataTable data = BlockDataTransferFromNode(*self);
         if (const auto& field = registry().playerBlock)
           field->flyFoundBlock(data, self->convertToWorldSpace(self->_sprite->getPosition()), data.isFlip.value_or(false));
         self->removeFromParent();
       })}));
}
