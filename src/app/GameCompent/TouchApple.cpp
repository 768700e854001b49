/*
 * Runs one apple through a loop of growing, falling and turning into a block. Entering the scene
 * starts the growth cycle, whose callbacks keep _Size at the stage on show. A touch stops the
 * cycle, which freezes _Size, and the last action of the fall hands the block over and starts the
 * next apple. _isTouch is set from the pick until that handover and keeps a second pick or a
 * re-entry from disturbing the fall.
 */
#include "GameCompent/TouchApple.h"

#include <memory>
#include <vector>

#include <engine/action/Instant.h>
#include <engine/action/Interval.h>
#include <engine/input/Touch.h>

#include "GameData/GameDataTable.h"
#include "GameUtils/DirectorUtils.h"
#include "GameUtils/FrameSequence.h"
#include "GameUtils/GameEnum.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/GameMaster.h"
#include "GameUtils/MusicManager.h"
#include "Layers/PlayerBlockLayer.h"

namespace {
constexpr int kAppleBlocks = 10;
constexpr engine::Seconds kGrowthFrame = 0.1;
constexpr engine::Seconds kStageRest = 0.5;
constexpr float kFallPixels = 350;
constexpr engine::Seconds kFallSeconds = 1;
}  // namespace

engine::Ptr<TouchApple> TouchApple::create() {
  auto node = std::make_shared<TouchApple>();
  node->init();
  return node;
}

engine::Vec2 TouchApple::applePlace() { return DirectorUtils::getGameGridPoint(13, 8); }

void TouchApple::init() {
  _sprite = engine::Sprite::create("pingguo_1.png");
  _sprite->setName("appleTreeApple");
  _sprite->setPosition(applePlace());
  addChild(_sprite);
  auto listener = engine::TouchListenerOneByOne::create();
  listener->onBegan = [this](engine::Touch& touch) { return onTouchBegan(touch); };
  addTouchListener(listener);
}

void TouchApple::onEnter() {
  engine::Node::onEnter();
  if (!_isTouch) startGrowth();
}

void TouchApple::startGrowth() {
  _sprite->stopAllActions();
  _sprite->setPosition(applePlace());
  _sprite->setScale(1);
  _Size = BlockTypeEnum::Block_Square;
  std::vector<engine::Ptr<engine::Action>> cycle;
  // Stage 2, for example, plays pictures 7 to 12 and rests, 6 x 0.1 + 0.5 = 1.1 s. _Size changes
  // only after the rest, just as the next stage's pictures begin.
  for (int stage = 1; stage <= 4; ++stage) {
    cycle.push_back(frameSequence("pingguo", 6 * stage - 5, 6 * stage, kGrowthFrame));
    cycle.push_back(engine::DelayTime::create(kStageRest));
    const int next = stage == 4 ? 1 : stage + 1;
    cycle.push_back(engine::CallFunc::create([this, next] { _Size = next; }));
  }
  _sprite->runAction(engine::RepeatForever::create(engine::Sequence::create(std::move(cycle))));
}

bool TouchApple::onTouchBegan(engine::Touch& touch) {
  const auto& master = registry().gameMaster;
  if (!master || master->gameType != EnumGameRunType::Game_THROUGHBLOCK || _isTouch) return false;
  if (!_sprite->getBoundingBox().containsPoint(touch.getLocation())) return false;
  // After the tenth block _Blocknum is 11: a touch on the apple is still claimed, but nothing
  // falls.
  if (_Blocknum <= kAppleBlocks) {
    _isTouch = true;
    fallAndBurst();
  }
  return true;
}

void TouchApple::fallAndBurst() {
  MusicManager::playSound(EnumMusicType::apple_drop_sound);
  _sprite->stopAllActions();
  _sprite->runAction(engine::Sequence::create({engine::MoveBy::create(kFallSeconds, {0, -kFallPixels}),
                                               frameSequence("yabao", 1, 15, kGrowthFrame),
                                               engine::CallFunc::create([this] { giveBlock(); })}));
}

// The shape and the landing place are read before startGrowth, which resets _Size to 1 and moves
// the sprite back up. The number goes up even when there is no field to receive the block.
void TouchApple::giveBlock() {
  TouchBlockFields record;
  record.TouchBlockType = _Size;
  record.BlockData = _Blocknum;
  record.Touchcaizhi = "wod";
  record.BlockMassType = BlockMassTypeEnum::Block_Board_Mass;
  if (const auto& field = registry().playerBlock) field->flyFoundBlock(record, _sprite->getPosition());
  startGrowth();
  ++_Blocknum;
  _isTouch = false;
}
