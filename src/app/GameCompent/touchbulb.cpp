/*
 * Builds a row of lamps, lets touches toggle them and starts one payout when all are lit. A touch
 * that begins stores its lamp in Id; its end goes through setPlay, which toggles by way of
 * switchBulb, and then through true_or_false_perfectpass, which compares brightNum with the row's
 * length. The level, read from the key-value store, picks the pictures, places and payout. The
 * payouts outlast the call that starts them, so the layer is held weakly by their delayed
 * callbacks.
 */
#include "GameCompent/touchbulb.h"

#include <memory>

#include <engine/action/Animate.h>
#include <engine/action/Instant.h>
#include <engine/action/Interval.h>
#include <engine/base/Log.h>
#include <engine/base/Random.h>
#include <engine/director/Director.h>
#include <engine/input/Touch.h>
#include <engine/res/Animation.h>
#include <engine/sched/Scheduler.h>
#include <engine/store/KeyValueStore.h>

#include "GameCompent/Bubble.h"
#include "GameData/TouchCatalogue.h"
#include "GameUtils/FrameSequence.h"
#include "GameUtils/GameEnum.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/GameMaster.h"
#include "GameUtils/Manager.h"
#include "Layers/BlockActionSprite.h"
#include "Layers/BlockBagLayer.h"
#include "Layers/GameOptionLayer.h"
#include "scenes/GameScene.h"

namespace {
constexpr int kLamps = 7;
constexpr engine::Seconds kSparkleFlight = 1.2;

enum class BulbLevel { None, Bulbs, Steles };

// Read from the store on each call; with nothing stored the level counts as 1-1, which has no
// lamps.
BulbLevel bulbLevel() {
  const auto& store = engine::KeyValueStore::get();
  const int scene = store.getInt("curScene", 1);
  const int level = store.getInt("curLevel", 1);
  if (scene == 4 && level == 4) return BulbLevel::Bulbs;
  if (scene == 7 && level == 1) return BulbLevel::Steles;
  return BulbLevel::None;
}

// Odd steles use picture 1 and even ones picture 2: lamp 4 of 7-1, when lit, is
// stele_rune_bright2.png. The bulbs of 4-4 ignore n.
std::string bulbPicture(BulbLevel where, int n, bool lit) {
  if (where == BulbLevel::Steles) {
    const char* height = n % 2 == 1 ? "1" : "2";
    return std::string(lit ? "stele_rune_bright" : "stele_rune_dark") + height + ".png";
  }
  return lit ? "bright1.png" : "bright2.png";
}

bool bulbPlayIsOn() {
  const auto& master = registry().gameMaster;
  return master && master->gameType == EnumGameRunType::Game_THROUGHBLOCK;
}

// The HUD's block counter, where the sparkles end; near the top-left corner without one.
engine::Vec2 bulbCounterPoint() {
  const engine::Size screen = engine::Director::get().getVisibleSize();
  // The counter's position is in its parent's space, so it can be converted only while it has a
  // parent.
  if (const auto& hud = registry().oplayer)
    if (hud->blocknum && hud->blocknum->getParent())
      return hud->blocknum->getParent()->convertToWorldSpace(hud->blocknum->getPosition());
  return {60, screen.height - 40};
}

engine::Vec2 raisedStart(const engine::Node& from) {
  return from.getPosition() + engine::Vec2{0, from.getContentSize().height / 3};
}
}  // namespace

engine::Ptr<touchbulb> touchbulb::create() {
  auto layer = std::make_shared<touchbulb>();
  layer->initlayer();
  layer->addtouch();
  return layer;
}

void touchbulb::initlayer() {
  const BulbLevel where = bulbLevel();
  if (where == BulbLevel::None) return;
  const float width = engine::Director::get().getVisibleSize().width;
  for (int n = 1; n <= kLamps; ++n) {
    auto lamp = std::make_shared<Bulb>();
    lamp->setName("toggleLamp" + std::to_string(n));
    // Lamps 1, 3, 5 and 7 start lit, which is the 4 that brightNum starts from. The two must
    // change together, as switchBulb only counts up and down from there.
    lamp->spriteState = n % 2 == 1;
    lamp->setTexture(bulbPicture(where, n, lamp->spriteState));
    const engine::Size size = lamp->getContentSize();
    // Bulbs are numbered from right to left: lamp 1 stands 4.5 widths right of the middle, lamp 4
    // in it, lamp 7 4.5 widths left. Steles run from left to right, at 174 to 1218 on a screen
    // 1334 wide.
    if (where == BulbLevel::Bulbs)
      lamp->setPosition(width / 2 + (4 - n) * 1.5f * size.width, size.height / 2 - 60);
    else
      lamp->setPosition(174.0f * n * width / 1334, size.height / 2);
    addChild(lamp);
    spriteList.push_back(lamp);
  }
}

void touchbulb::addtouch() {
  auto listener = engine::TouchListenerOneByOne::create();
  listener->swallow = true;
  listener->onBegan = [this](engine::Touch& touch) {
    if (!bulbPlayIsOn()) return false;
    for (size_t i = 0; i < spriteList.size(); ++i) {
      if (spriteList[i]->getBoundingBox().containsPoint(touch.getLocation())) {
        Id = static_cast<int>(i) + 1;
        // Once the row is solved a touch is no longer claimed, so the lamps stay lit.
        return brightNum < kLamps;
      }
    }
    return false;
  };
  listener->onEnded = [this](engine::Touch& touch) {
    setPlay(touch);
    true_or_false_perfectpass();
  };
  addTouchListener(listener);
}

// Lamps change only here after the start, which keeps brightNum equal to the number lit. From the
// starting row, a tap on lamp 2 turns 1 and 3 off and 2 on: 4 becomes 3.
void touchbulb::switchBulb(int n) {
  if (n < 1 || n > static_cast<int>(spriteList.size())) return;
  Bulb& lamp = *spriteList[static_cast<size_t>(n - 1)];
  lamp.spriteState = !lamp.spriteState;
  brightNum += lamp.spriteState ? 1 : -1;
  lamp.setTexture(bulbPicture(bulbLevel(), n, lamp.spriteState));
}

void touchbulb::nearbyBulb(int n, int offset) { switchBulb(n + offset); }

// The end lamps have one neighbour: a tap on 1 also switches 2, a tap on 7 also switches 6.
void touchbulb::changestatus(int n) {
  if (n > 1) nearbyBulb(n, -1);
  if (n < kLamps) nearbyBulb(n, 1);
}

void touchbulb::setPlay(const engine::Touch& touch) {
  const int n = Id;
  // Cleared before any return, so that a stored lamp is judged once; a second touch ending without
  // a new start finds 0.
  Id = 0;
  if (n == 0 || n > static_cast<int>(spriteList.size())) return;
  if (!spriteList[static_cast<size_t>(n - 1)]->getBoundingBox().containsPoint(touch.getLocation())) return;
  switchBulb(n);
  changestatus(n);
}

void touchbulb::true_or_false_perfectpass() {
  // Two touches claimed while the row was still unsolved both end here; only the first
  // pays out.
  if (brightNum != kLamps || paidOut) return;
  const BulbLevel where = bulbLevel();
  if (where == BulbLevel::None) return;
  paidOut = true;
  if (where == BulbLevel::Bulbs)
    block_and_sprite_fly();
  else
    bubble();
}

void touchbulb::block_and_sprite_fly() {
  const auto& store = engine::KeyValueStore::get();
  const int scene = store.getInt("curScene", 1);
  const int level = store.getInt("curLevel", 1);
  engine::WeakPtr<touchbulb> weak = std::static_pointer_cast<touchbulb>(shared_from_this());
  for (int n = 1; n <= static_cast<int>(spriteList.size()); ++n) {
    const TouchInfo* found = returnTouchRecord(scene, level, n);
    if (!found) {
      engine::Log::warn("lamp toggle: no touchable record " + touchRecordKey(scene, level, n) + "; lamp " +
                        std::to_string(n) + " gives nothing");
      continue;
    }
    const TouchInfo& record = *found;
    auto entry = std::make_shared<GameDataTable>(BlockDataTransferFromData(record));
    const std::string blockPic = entry->blockPicName;
    const std::string glowPic = getBlockOutlinePicture(blockPic);
    const bool flip = record.isFlip.value_or(false);
    const engine::Seconds delay = 0.2 + 0.3 * engine::Random::random();
    const engine::Ptr<Bulb>& lamp = spriteList[static_cast<size_t>(n - 1)];
    // The callback sits in an action of this lamp, so a strong pointer would make the lamp keep
    // itself alive until the action is dropped. If layer or lamp is gone after the delay, nothing
    // flies.
    engine::WeakPtr<Bulb> from = lamp;
    lamp->runAction(engine::Sequence::create(
        {engine::DelayTime::create(delay), engine::CallFunc::create([weak, from, blockPic, glowPic, flip, entry] {
           auto self = weak.lock();
           auto start = from.lock();
           if (!self || !start) return;
           sprite_fly(*self, *start);
           self->block_fly(blockPic, *start, glowPic, flip, entry);
         })}));
  }
}

void touchbulb::sprite_fly(engine::Node& layer, const engine::Node& from) {
  auto sparkle = engine::Sprite::create("shandong_1.png");
  sparkle->setScale(2);
  sparkle->setPosition(raisedStart(from));
  auto animation = engine::Animation::create();
  for (int i = 1; i <= 5; ++i) animation->addSpriteFrameWithFile("shandong_" + std::to_string(i) + ".png");
  animation->setDelayPerUnit(0.1);
  sparkle->runAction(engine::RepeatForever::create(engine::Animate::create(animation)));
  // Runs beside the animation, which never ends by itself; RemoveSelf takes it away with the
  // sprite. The target is worked out once, at launch.
  sparkle->runAction(engine::Sequence::create({engine::MoveTo::create(kSparkleFlight, bulbCounterPoint()),
                                               engine::CallFunc::create([] { playBagButton(); }),
                                               engine::RemoveSelf::create()}));
  layer.addChild(sparkle);
}

void touchbulb::playBagButton() {
  const auto& scene = registry().gameScene;
  if (!scene || !scene->buttonbag) return;
  // In 4-4 each paying lamp calls this twice, from its sparkle after 1.2 s and from its block
  // after 1.75 s. The old run is stopped first, or two would set the button's picture at once.
  if (scene->buttonbag->getNumberOfRunningActions() > 0) scene->buttonbag->stopAllActions();
  scene->buttonbag->runAction(
      engine::Sequence::create({frameSequence("bag_action", 1, 8, 0.1), frameSequence("bag_action", 8, 1, 0.1)}));
}

void touchbulb::block_fly(const std::string& blockPic, const engine::Node& from, const std::string& glowPic, bool flip,
                          std::shared_ptr<GameDataTable> entry) {
  auto block = engine::Sprite::create(blockPic);
  block->setPosition(raisedStart(from));
  block->setFlippedY(flip);
  auto glow = engine::Sprite::create(glowPic);
  const engine::Size size = block->getContentSize();
  glow->setPosition(size.width / 2, size.height / 2);
  glow->setFlippedY(flip);
  block->addChild(glow, -1);
  const engine::Size screen = engine::Director::get().getVisibleSize();
  // Grows for 0.75 s, shrinks for 0.25 s, then flies while making one and a half turns for 0.75 s.
  // The action keeps the shared entry alive until then; a block removed earlier never reaches the
  // bag.
  block->runAction(engine::Sequence::create(
      {engine::ScaleTo::create(0.75, 1.8f), engine::ScaleTo::create(0.25, 1.0f),
       engine::Spawn::create(
           {engine::MoveTo::create(0.75, {screen.width - 40, 40}), engine::RotateBy::create(0.75, 540)}),
       engine::CallFunc::create([entry] {
         if (const auto& bag = registry().blockbaglayer) bag->addBagList(entry);
         playBagButton();
       }),
       engine::RemoveSelf::create()}));
  addChild(block);
}

void touchbulb::bubble() {
  auto bubbles = Bubble::create();
  m_bl = bubbles;
  addChild(bubbles, 0);
  for (const auto& stele : spriteList) {
    // Each round of 0.15 s shakes a stele 10 to the right and back, then lowers it by 10, about 67
    // a second. It repeats without end, so checkSteles has to stop it.
    stele->runAction(engine::RepeatForever::create(engine::Sequence::create(
        {engine::MoveBy::create(0.05, {10, 0}), engine::MoveBy::create(0.05, {-10, 0}),
         engine::MoveBy::create(0.05, {0, -10})})));
  }
  engine::WeakPtr<touchbulb> weak = std::static_pointer_cast<touchbulb>(shared_from_this());
  steleCheck = engine::Director::get().scheduler().schedule(
      [weak](engine::Seconds) {
        if (auto self = weak.lock()) self->checkSteles();
      },
      1.0);
}

void touchbulb::checkSteles() {
  if (spriteList.size() < 2) return;
  const Bulb& tall = *spriteList[1];
  // Lamp 2 decides for the whole row, since all steles start at one height and sink at one pace.
  // With a stele 200 high, the row stops once the centre is found below -100.
  if (tall.getPosition().y >= -tall.getContentSize().height / 2) return;
  engine::Director::get().scheduler().unschedule(steleCheck);
  steleCheck = 0;
  for (const auto& stele : spriteList) stele->stopAllActions();
}

void touchbulb::onExit() {
  // The timer belongs to the scheduler, not to the layer, and would go on ticking after the exit.
  if (steleCheck != 0) {
    engine::Director::get().scheduler().unschedule(steleCheck);
    steleCheck = 0;
  }
  engine::Layer::onExit();
}
