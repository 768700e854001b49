/*
 * Plays a chained animation on a card and keeps that card in front until the show has ended and a
 * touch follows. isFirstSquash lays the card over the play scene with a touch listener; initCard
 * places the six blocks and starts the left column, whose last step starts the right one. There is
 * no master timer: an action sequence ends in a call-back that starts the next sequence. A lost
 * call-back therefore stops the show with isAction still true, and no touch can then close the
 * card.
 */
#include "Layers/SquashTeaching.h"

#include <memory>
#include <utility>

#include <engine/action/Instant.h>
#include <engine/action/Interval.h>
#include <engine/director/Director.h>
#include <engine/input/Touch.h>
#include <engine/store/KeyValueStore.h>

#include "GameUtils/GameAU.h"
#include "GameUtils/GameGlobals.h"
#include "scenes/GameScene.h"

namespace {
constexpr engine::ZOrder kCardZOrder = 1001;
constexpr engine::Seconds kCloseDelay = 0.1;
constexpr const char* kCrushFrames = "blockPic/yabao/yabao_%d.png";
constexpr int kCrushFrameCount = 15;
constexpr engine::Seconds kCrushFrameSeconds = 0.1;

// Fades in and out twice, `half` seconds each way, and ends opaque.
engine::Ptr<engine::Action> blinkTwiceIn(engine::Seconds half) {
  // Takes four times `half`: 1.2 s for 0.3, 0.8 s for 0.2. The last fade-out leaves the sprite
  // transparent, so the zero-length FadeTo is what makes it opaque at the end.
  return engine::Sequence::create({engine::FadeIn::create(half), engine::FadeOut::create(half),
                                   engine::FadeIn::create(half), engine::FadeOut::create(half),
                                   engine::FadeTo::create(0, 255)});
}

engine::Ptr<engine::Sprite> squareBlock(const char* material) {
  return engine::Sprite::create(std::string("blockPic/squarePic/square_") + material + ".png");
}

}  // namespace

// The card must be held by a shared pointer before initCard runs, because onCard calls
// shared_from_this.
engine::Ptr<SquashTeaching> SquashTeaching::create() {
  auto card = std::make_shared<SquashTeaching>();
  card->initCard();
  return card;
}

// These points are fractions of the card's size, so bjsize must be set first. floorY is the centre
// of a block resting on the floor and needs sqaresize too: on a card 511 high with blocks 80 high,
// the entry is at 418 and the floor at 152 + 40 = 192.
float SquashTeaching::entryY() const { return bjsize.height - 93 * bjsize.height / 511; }
float SquashTeaching::floorY() const { return 152 * bjsize.height / 511 + sqaresize.height / 2; }
float SquashTeaching::leftX() const { return 41 * bjsize.width / 108; }
float SquashTeaching::rightX() const { return 67 * bjsize.width / 108; }

void SquashTeaching::initCard() {
  const engine::Size size = engine::Director::get().getVisibleSize();
  bj = engine::Sprite::create("tishi_bg.png");
  bj->setPosition(size.width / 2, size.height / 2);
  addChild(bj);
  bjsize = bj->getContentSize();
  const engine::Vec2 entry{bjsize.width / 2, entryY()};
  auto place = [&](engine::Ptr<engine::Sprite>& slot, const char* material, bool visible) {
    slot = squareBlock(material);
    slot->setPosition(entry);
    // A block waiting for its turn is transparent rather than hidden, because blinkTwiceIn brings
    // it in by opacity.
    slot->setOpacity(visible ? 255 : 0);
    bj->addChild(slot);
  };
  place(fire, "fire", true);
  place(grass, "grass", false);
  place(stone, "stone", false);
  place(fire_right, "fire", false);
  place(grass_right, "grass", false);
  place(stone_right, "stone", false);
  // can_explosion works out its heights from sqaresize at once, so the size is taken before it is
  // called.
  sqaresize = fire->getContentSize();
  can_explosion();
}

engine::Ptr<engine::Action> SquashTeaching::onCard(std::function<void(SquashTeaching&)> fn) {
  // The card owns the blocks and the blocks run these actions, so a shared pointer here would let
  // the card keep itself alive.
  engine::WeakPtr<SquashTeaching> weak = std::static_pointer_cast<SquashTeaching>(shared_from_this());
  return engine::CallFunc::create([weak, fn = std::move(fn)] {
    if (auto self = weak.lock()) fn(*self);
  });
}

void SquashTeaching::crush(const engine::Ptr<engine::Sprite>& block, double seconds) {
  // The two actions run side by side, so `seconds` may cut the frames short: all 15 take 1.5 s,
  // but the fire block goes after 0.5 s.
  block->runAction(GameAU::GameBlockAnimate(kCrushFrames, kCrushFrameCount, kCrushFrameSeconds, false, false));
  block->runAction(engine::Sequence::create({engine::DelayTime::create(seconds), engine::RemoveSelf::create()}));
}

void SquashTeaching::can_explosion() {
  const float s = sqaresize.height;
  // 0.00: the fire block lands on the floor.
  fire->runAction(engine::Sequence::create(
      {engine::MoveTo::create(0.15, {leftX(), entryY()}), engine::MoveTo::create(0.2, {leftX(), floorY()}),
       engine::DelayTime::create(0.25), onCard([s](SquashTeaching& card) {
         // 0.60: the grass block blinks in and lands on the fire block.
         const float onFire = card.fire->getPositionY() + s;
         // onFire is read after the fire block has landed, so it is floorY plus one block height.
         // Sinking by that same height later puts the grass exactly on the floor.
         card.grass->runAction(engine::Sequence::create(
             {blinkTwiceIn(0.3), engine::MoveTo::create(0.15, {card.leftX(), card.entryY()}),
              engine::MoveTo::create(0.2, {card.leftX(), onFire}), card.onCard([s](SquashTeaching& c) {
                // 2.15: the fire block is crushed (gone 0.5 s into its frames) and the
                // grass sinks into its place.
                c.crush(c.fire, 0.5);
                // Sinking and waiting together last 0.5 s, as long as the fire block stays, so the
                // stone's target is then read from a grass block at rest.
                c.grass->runAction(engine::Sequence::create(
                    {engine::MoveBy::create(0.25, {0, -s}), engine::DelayTime::create(0.25),
                     c.onCard([s](SquashTeaching& c2) {
                       // 2.65: the stone block blinks in and lands on the grass.
                       const float onGrass = c2.grass->getPositionY() + s;
                       c2.stone->runAction(engine::Sequence::create(
                           {blinkTwiceIn(0.3), engine::MoveTo::create(0.3, {c2.leftX(), c2.entryY()}),
                            engine::MoveTo::create(0.4, {c2.leftX(), onGrass}), engine::DelayTime::create(0.2),
                            c2.onCard([s](SquashTeaching& c3) {
                              // 4.75: the grass is crushed (all its frames) and the stone sinks.
                              c3.crush(c3.grass, kCrushFrameCount * kCrushFrameSeconds);
                              // The stone sinks for 0.5 s and waits 0.6 s, so the right column
                              // starts at 5.85 s, while the grass is still showing its crush
                              // frames until 6.25 s.
                              c3.stone->runAction(engine::Sequence::create(
                                  {engine::MoveBy::create(0.5, {0, -s}), engine::DelayTime::create(0.6),
                                   c3.onCard([](SquashTeaching& c4) { c4.cannot_explosion(); })}));
                            })}));
                     })}));
              })}));
       })}));
}

void SquashTeaching::animationaaaaaaa(const engine::Ptr<engine::Sprite>& block,
                                      const engine::Ptr<engine::Sprite>& below,
                                      std::function<void(SquashTeaching&)> then) {
  // The resting height is read now, with the block below at rest.
  const float rest = below ? below->getPositionY() + sqaresize.height : floorY();
  // One block takes 0.8 + 0.2 + 0.25 + 0.3 = 1.55 s before `then` runs.
  block->runAction(engine::Sequence::create({blinkTwiceIn(0.2), engine::MoveTo::create(0.2, {rightX(), entryY()}),
                                             engine::MoveTo::create(0.25, {rightX(), rest}),
                                             engine::DelayTime::create(0.3), onCard(std::move(then))}));
}

void SquashTeaching::cannot_explosion() { rightColumnStep(0); }

void SquashTeaching::rightColumnStep(int step) {
  // The array runs from the bottom of the column upwards, and `step` must stay within 0 to 2.
  const engine::Ptr<engine::Sprite> blocks[3] = {stone_right, grass_right, fire_right};
  const engine::Ptr<engine::Sprite> below = step == 0 ? nullptr : blocks[step - 1];
  animationaaaaaaa(blocks[step], below, [step](SquashTeaching& card) {
    if (step == 2) {
      card.isAction = false;
      return;
    }
    // Three blocks of 1.55 s and two pauses of 0.5 s make 5.65 s, which takes the show from 5.85 s
    // to 11.5 s.
    card.runAction(engine::Sequence::create(
        {engine::DelayTime::create(0.5), card.onCard([step](SquashTeaching& c) { c.rightColumnStep(step + 1); })}));
  });
}

void isFirstSquash() {
  auto& store = engine::KeyValueStore::get();
  if (!store.getBool("isFirstSquash", true)) return;
  // The scene is checked before the flag is stored, so a crush without a play scene leaves the
  // card due for a later one.
  const auto& scene = registry().gameScene;
  if (!scene) return;
  store.setBool("isFirstSquash", false);
  store.flush();

  engine::Ptr<SquashTeaching> card = SquashTeaching::create();
  scene->addChild(card, kCardZOrder);
  // The card holds the listener, so the listener refers back to it weakly.
  engine::WeakPtr<SquashTeaching> weakCard = card;
  auto listener = std::make_shared<engine::TouchListenerOneByOne>();
  listener->swallow = true;
  listener->onBegan = [weakCard](engine::Touch&) {
    auto shown = weakCard.lock();
    // Returning true here as well makes the card swallow touches during the show, and `closing`
    // stops a second touch from queueing another removal.
    if (!shown || shown->isAction || shown->closing) return true;
    shown->closing = true;
    // The card goes a moment later, so the touch that closes it is still swallowed.
    shown->runAction(engine::Sequence::create({engine::DelayTime::create(kCloseDelay), engine::RemoveSelf::create()}));
    return true;
  };
  card->addTouchListener(listener);
}
