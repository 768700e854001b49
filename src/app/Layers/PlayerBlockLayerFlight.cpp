// The field's part of a find: the sparkle that hands the record to the bag and the
// picture that flies into the bag button.
#include <memory>

#include <engine/action/Animate.h>
#include <engine/action/Instant.h>
#include <engine/action/Interval.h>
#include <engine/director/Director.h>
#include <engine/res/Animation.h>
#include <engine/scene/Sprite.h>

#include "GameUtils/GameGlobals.h"
#include "GameUtils/GamePulleyUtils.h"
#include "GameUtils/Manager.h"
#include "Layers/BlockActionSprite.h"
#include "Layers/BlockBagLayer.h"
#include "Layers/CloudTeaching.h"
#include "Layers/GameOptionLayer.h"
#include "Layers/PlayerBlockLayer.h"
#include "scenes/GameScene.h"

namespace {
// The record reaches the bag only when this time has run out, because the hand-over follows the
// move in the sparkle's action sequence.
constexpr engine::Seconds kSparkleSeconds = 1.2;
constexpr float kSparkleScale = 2;
constexpr engine::ZOrder kFlightZOrder = 100;
// Above every other child of the play scene but the touch lock of a picture flight.
constexpr engine::ZOrder kSparkleZOrder = 999990;

// The HUD's block counter, where the sparkle ends: near the top-left corner.
engine::Vec2 blockCounterPoint() {
  const engine::Size screen = engine::Director::get().getVisibleSize();
  // The counter's position is relative to its parent, so the parent does the conversion. Without a
  // HUD, or with a counter not yet attached, the fixed point below stands in.
  if (const auto& hud = registry().oplayer)
    if (hud->blocknum && hud->blocknum->getParent())
      return hud->blocknum->getParent()->convertToWorldSpace(hud->blocknum->getPosition());
  return {60, screen.height - 40};
}
}  // namespace

void PlayerBlockLayer::flyFoundBlock(const GameDataTable& data, engine::Vec2 location, bool isflip) {
  createMoveJingLingFly(data, location);
  createBlockActionToBag(data.blockPicName, location, isflip);
}

void PlayerBlockLayer::flyFoundBlock(const TouchBlockFields& record, engine::Vec2 location) {
  const GameDataTable data = BlockDataTransferFromData(record);
  if (record.Touchcaizhi == "cloud") isFirstCloud();
  flyFoundBlock(data, location, record.isFlip.value_or(false));
}

void PlayerBlockLayer::createMoveJingLingFly(const GameDataTable& data, engine::Vec2 location) {
  const auto& scene = registry().gameScene;
  if (scene) {
    auto sparkle = engine::Sprite::create("shandong_1.png");
    sparkle->setScale(kSparkleScale);
    auto animation = engine::Animation::create();
    // Five frames at 0.1 seconds make a loop of 0.5 seconds, so a flight of 1.2 seconds shows
    // about two and a half loops.
    for (int i = 1; i <= 5; ++i) animation->addSpriteFrameWithFile("shandong_" + std::to_string(i) + ".png");
    animation->setDelayPerUnit(0.1);
    // The endless animation runs beside the move as an action of its own; inside the sequence it
    // would never let the hand-over start.
    sparkle->runAction(engine::RepeatForever::create(engine::Animate::create(animation)));
    sparkle->setPosition(location);
    // The call-back needs its own copy: the caller's record may be a local that is gone long
    // before the sparkle arrives.
    auto record = std::make_shared<GameDataTable>(data);
    // The target is worked out once, at the start, while the bag is looked up on arrival.
    sparkle->runAction(engine::Sequence::create(
        {engine::MoveTo::create(kSparkleSeconds, blockCounterPoint()), engine::CallFunc::create([record] {
           if (const auto& bag = registry().blockbaglayer) bag->addBagList(record);
         }),
         engine::RemoveSelf::create()}));
    scene->addChild(sparkle, kSparkleZOrder);
  }
  // This runs for each find, even when there is no play scene to show a sparkle in.
  GamePulleyUtils::disposalWaterGrid();
}

void PlayerBlockLayer::createBlockActionToBag(const std::string& blockPicName, engine::Vec2 location, bool isflip) {
  const auto& scene = registry().gameScene;
  if (!scene) return;
  engine::Ptr<BlockActionSprite> flight = BlockActionSprite::create(blockPicName, location, isflip);
  if (scene->AllLayerControl)
    scene->AllLayerControl->addChild(flight, kFlightZOrder);
  else
    scene->addChild(flight, kFlightZOrder);
  // A picture flight also restarts the find timer and hides the find sprite, with the flag kept in
  // step with its visibility. Without a scene the early return leaves all three alone.
  scene->FindTime = 0;
  if (scene->_FindSprite) scene->_FindSprite->setVisible(false);
  scene->_FindSpriteVisible = false;
}
