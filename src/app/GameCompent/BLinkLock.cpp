/*
 * Shows a wall with three blinking lamps that falls once every lamp has been tapped as often as it
 * blinks. Touches light the lamps through setPlay, and a one-second timer, started by the first
 * tap on a lamp, clears the progress after idle time. Once all are lit, walldown goes from 1 to 0,
 * and the same timer then watches the falling wall and removes the layer when it is out of sight.
 */
#include "GameCompent/BLinkLock.h"

#include <memory>
#include <string>

#include <engine/action/Interval.h>
#include <engine/director/Director.h>
#include <engine/input/Touch.h>
#include <engine/sched/Scheduler.h>

#include <engine/action/Animate.h>
#include "GameUtils/GameEnum.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/GameMaster.h"
#include "GameUtils/MusicManager.h"

namespace {
constexpr const char* kLampLit = "bright1.png";
constexpr const char* kLampDark = "bright2.png";
constexpr engine::Seconds kBlinkFrame = 0.2;
constexpr engine::Seconds kBasePause = 1.5;
// Added to the base pause, these give rests of 2.5, 2.9 and 3.2 seconds, so the lamps drift out of
// step.
constexpr engine::Seconds kPauseAdded[3] = {1, 1.4, 1.7};
constexpr float kLampSunk = 90;
constexpr int kIdleTicks = 10;
constexpr engine::Seconds kClockSeconds = 1.0;

bool playIsOn() {
  const auto& master = registry().gameMaster;
  return master && master->gameType == EnumGameRunType::Game_THROUGHBLOCK;
}
}  // namespace

engine::Ptr<BLinkLock> BLinkLock::create() {
  auto lock = std::make_shared<BLinkLock>();
  lock->init();
  return lock;
}

void BLinkLock::init() {
  auto listener = engine::TouchListenerOneByOne::create();
  listener->swallow = true;
  // While play is on, every touch is claimed, even one beside the lamps, so it does not reach
  // listeners behind the wall. id is the lamp's index plus one; 0 means none.
  listener->onBegan = [this](engine::Touch& touch) {
    if (!playIsOn()) return false;
    for (size_t i = 0; i < spriteList.size(); ++i) {
      if (spriteList[i]->getBoundingBox().containsPoint(touch.getLocation())) {
        id = static_cast<int>(i) + 1;
        break;
      }
    }
    return true;
  };
  listener->onEnded = [this](engine::Touch& touch) {
    setPlay(touch);
    // Tested after setPlay, since this very tap may light the last lamp. walldown lets the fall
    // start only once.
    if (or_not_allBright() && walldown == 1) {
      MusicManager::playSound(EnumMusicType::earthquake_sound);
      wallRockingAndDowning();
      walldown = 0;
    }
  };
  addTouchListener(listener);

  const engine::Size screen = engine::Director::get().getVisibleSize();
  bj = engine::Sprite::create("wall.png");
  bj->setPosition(screen.width / 2, screen.height / 2);
  addChild(bj);
  for (int n = 1; n <= 3; ++n) {
    auto lamp = std::make_shared<Lamp>();
    lamp->setName("lockLamp" + std::to_string(n));
    lamp->setTexture(kLampLit);
    // Taps needed equal blinks shown: three for the first lamp, two for the second, one for the
    // third.
    lamp->maxTouch = 4 - n;
    lamp->BLinkLockNum = 4 - n;
    lamp->time = kPauseAdded[n - 1];
    lamp->setPosition(n * screen.width / 7, lamp->getContentSize().height / 2 - kLampSunk);
    addChild(lamp);
    spriteList.push_back(lamp);
    runsprite(*lamp);
  }
}

void BLinkLock::runsprite(Lamp& lamp) {
  lamp.stopAllActions();
  auto animation = engine::Animation::create();
  animation->addSpriteFrameWithFile(kLampLit);
  animation->addSpriteFrameWithFile(kLampDark);
  animation->setDelayPerUnit(kBlinkFrame);
  // The dark frame stays on through the pause, so only the blinks show light.
  animation->setRestoreOriginalFrame(false);
  auto blinks = engine::Repeat::create(engine::Animate::create(animation), static_cast<unsigned>(lamp.BLinkLockNum));
  lamp.runAction(engine::RepeatForever::create(
      engine::Sequence::create({blinks, engine::DelayTime::create(kBasePause + lamp.time)})));
}

// Lit lamps go back to blinking too, so the whole lock starts over.
void BLinkLock::reset() {
  for (const auto& lamp : spriteList) {
    runsprite(*lamp);
    lamp->status = false;
    lamp->touNum = 0;
  }
}

bool BLinkLock::or_not_allBright() const {
  for (const auto& lamp : spriteList)
    if (!lamp->status) return false;
  // An empty list counts as not lit.
  return !spriteList.empty();
}

void BLinkLock::startBulbSchedule() {
  if (myupdate == 0) {
    engine::WeakPtr<BLinkLock> weak = std::static_pointer_cast<BLinkLock>(shared_from_this());
    myupdate = engine::Director::get().scheduler().schedule(
        [weak](engine::Seconds) {
          if (auto self = weak.lock()) self->tick();
        },
        kClockSeconds);
  }
  // Each tap on a lamp restarts the idle count, even on a lamp already lit.
  timer = 0;
}

void BLinkLock::setPlay(const engine::Touch& touch) {
  if (id == 0) return;
  Lamp& lamp = *spriteList[static_cast<size_t>(id - 1)];
  id = 0;
  // Press and release must be on the same lamp; id is already cleared, so a slip elsewhere costs
  // nothing.
  if (!lamp.getBoundingBox().containsPoint(touch.getLocation())) return;
  startBulbSchedule();
  if (lamp.status) return;
  MusicManager::playSound(EnumMusicType::stree_light_sound);
  ++lamp.touNum;
  if (lamp.touNum == lamp.maxTouch) {
    lamp.stopAllActions();
    // The blinking may have been stopped on its dark frame.
    lamp.setTexture(kLampLit);
    lamp.status = true;
  }
}

void BLinkLock::wallRockingAndDowning() {
  // A shake of +10, -10, -10, +10 px in 0.05 s each, together with a drop of 10 px over
  // the first 0.1 s of the step: both in one path, since two moves at once would each
  // set the position from where they began.
  runAction(engine::RepeatForever::create(engine::Sequence::create(
      {engine::MoveBy::create(0.05, {10, -5}), engine::MoveBy::create(0.05, {-10, -5}),
       engine::MoveBy::create(0.05, {-10, 0}), engine::MoveBy::create(0.05, {10, 0})})));
}

void BLinkLock::tick() {
  ++timer;
  if (walldown == 1) {
    // While the wall stands, ten ticks without a tap clear the progress.
    if (timer % kIdleTicks == 0) reset();
    return;
  }
  // Each shake step lowers the layer 10 px in 0.2 s, so a wall 750 px high needs about 15 seconds
  // to pass.
  if (getPosition().y < -bj->getContentSize().height) {
    stopAllActions();
    engine::Director::get().scheduler().unschedule(myupdate);
    // Cleared before the removal, so that onExit does not unschedule the timer a second time.
    myupdate = 0;
    auto keep = shared_from_this();
    removeFromParent();
  }
}

// The timer belongs to the director's scheduler, so leaving the scene early has to end it here.
void BLinkLock::onExit() {
  if (myupdate != 0) {
    engine::Director::get().scheduler().unschedule(myupdate);
    myupdate = 0;
  }
  engine::Layer::onExit();
}
