/*
 * Plays the flight of a found block into the bag button, with touches locked meanwhile. create()
 * builds the picture with its outline and starts two timelines side by side: the picture's own
 * grow, shrink and fly sequence, and a waiter node that opens the bag button after one second. The
 * flight ends in arrive(), which lifts the lock, removes the node, closes the button and alerts
 * the balloons. Only arrive() lifts the lock, so the node has to stay in the running scene until
 * the flight is over.
 */
#include "Layers/BlockActionSprite.h"

#include <memory>

#include <engine/action/Animate.h>
#include <engine/action/Instant.h>
#include <engine/action/Interval.h>
#include <engine/director/Director.h>
#include <engine/input/Touch.h>
#include <engine/res/Animation.h>
#include <engine/scene/Layer.h>
#include <engine/scene/ParticleSystem.h>
#include <engine/store/KeyValueStore.h>

#include "GameUtils/GameGlobals.h"
#include "GameUtils/LayerManager.h"
#include "GameUtils/MusicManager.h"
#include "Layers/PlayerBlockLayer.h"
#include "scenes/GameScene.h"

namespace {
constexpr engine::ZOrder kTouchLockZOrder = 999999;
constexpr engine::Seconds kFrame = 0.1;
constexpr engine::Seconds kOpenAfter = 1.0;

// Frames "<stem>_<from>.png" to "<stem>_<to>.png" (counting down when to < from), 0.1 s
// each, played once, the last one staying.
engine::Ptr<engine::Animate> frames(const std::string& stem, int from, int to) {
  auto animation = engine::Animation::create();
  const int step = from <= to ? 1 : -1;
  // The exit test comes after the frame is added, so the end frame is included in both directions,
  // and equal ends give a single frame.
  for (int i = from;; i += step) {
    animation->addSpriteFrameWithFile(stem + "_" + std::to_string(i) + ".png");
    if (i == to) break;
  }
  animation->setDelayPerUnit(kFrame);
  animation->setRestoreOriginalFrame(false);
  return engine::Animate::create(animation);
}
}  // namespace

std::string getBlockOutlinePicture(const std::string& blockPicName) {
  // "square_stone.png" becomes "square_faguang.png". A name without "_" is kept whole in front of
  // the suffix, so pictures need the "<shape>_<material>" form.
  const size_t cut = blockPicName.find('_');
  return (cut == std::string::npos ? blockPicName : blockPicName.substr(0, cut + 1)) + "faguang.png";
}

engine::Ptr<BlockActionSprite> BlockActionSprite::create(const std::string& pic, engine::Vec2 location, bool isflip) {
  auto node = std::make_shared<BlockActionSprite>();
  node->initWithData(pic, location, isflip);
  return node;
}

void BlockActionSprite::initWithData(const std::string& picture, engine::Vec2 location, bool isflip) {
  pic = picture;
  _otherpic = getBlockOutlinePicture(picture);
  auto& store = engine::KeyValueStore::get();
  // The bell level plays its own show; the view keeps still there.
  if (!(store.getInt("curScene", 1) == 500 && store.getInt("curLevel", 1) == 2)) CameraMove(location.x, location.y);

  _sprite = engine::Sprite::create(pic);
  _sprite->setPosition(location);
  _sprite->setFlippedY(isflip);
  addChild(_sprite);
  MusicManager::playSound("dianjifangkuai.mp3");
  _miaobian = engine::Sprite::create(_otherpic);
  const engine::Size size = _sprite->getContentSize();
  // The outline is a child of the picture, so it is centred in the picture's own coordinates and
  // follows its scaling and spin; z -1 puts it behind.
  _miaobian->setPosition(size.width / 2, size.height / 2);
  _miaobian->setFlippedY(isflip);
  _sprite->addChild(_miaobian, -1);

  const auto& scene = registry().gameScene;
  if (scene && scene->xishou) scene->xishou->setVisible(true);

  // The wait equals the 0.75 s growing plus 0.25 s shrinking, so the button starts to open as the
  // picture starts to fly.
  auto waiter = engine::Node::create();
  addChild(waiter);
  waiter->runAction(engine::Sequence::create({engine::DelayTime::create(kOpenAfter), engine::CallFunc::create([] {
                                                const auto& s = registry().gameScene;
                                                if (!s || !s->buttonbag) return;
                                                // A button still closing after the previous find is
                                                // left alone; arrive() stops whatever it is playing
                                                // anyway.
                                                if (s->buttonbag->getNumberOfRunningActions() > 0) return;
                                                s->buttonbag->runAction(engine::Sequence::create(
                                                    {frames("dakai", 1, 8), frames("BlockFaguang", 1, 5)}));
                                              }),
                                              engine::RemoveSelf::create()}));

  if (scene) {
    auto lock = engine::Layer::create();
    lock->setName("foundBlockTouchLock");
    auto listener = engine::TouchListenerOneByOne::create();
    listener->swallow = true;
    // Claiming each touch at its beginning, together with swallow, keeps it from the layers below.
    listener->onBegan = [](engine::Touch&) { return true; };
    lock->addTouchListener(listener);
    scene->addChild(lock, kTouchLockZOrder);
    touchLock = lock;
  }

  const engine::Size screen = engine::Director::get().getVisibleSize();
  // The sprite owns this action and the node owns the sprite, so a strong pointer in the callback
  // would form an ownership cycle.
  engine::WeakPtr<BlockActionSprite> weak = std::static_pointer_cast<BlockActionSprite>(shared_from_this());
  _sprite->runAction(engine::Sequence::create(
      {engine::ScaleTo::create(0.75, 1.8f), engine::ScaleTo::create(0.25, 1.0f),
       engine::Spawn::create({engine::MoveTo::create(0.75, {screen.width - 40, 40}), engine::RotateBy::create(0.75, 540)}),
       engine::CallFunc::create([weak] {
         if (auto self = weak.lock()) self->arrive();
       })}));
}

void BlockActionSprite::arrive() {
  if (engine::Ptr<engine::Node> lock = touchLock.lock()) lock->removeFromParent();
  // Leaving the parent may drop the last owning reference, so this one keeps the object alive to
  // the end of the method.
  auto keep = std::static_pointer_cast<BlockActionSprite>(shared_from_this());
  removeFromParent();
  const GameRegistry& reg = registry();
  if (const auto& scene = reg.gameScene; scene && scene->buttonbag) {
    // The eight opening frames take 0.8 s from 1.0 s on, so at 1.75 s the opening is still running
    // and has to stop before the closing starts.
    scene->buttonbag->stopAllActions();
    scene->buttonbag->runAction(engine::Sequence::create({frames("zhiru", 0, 10), frames("dakai", 8, 1),
                                                          engine::CallFunc::create([] {
                                                            const auto& s = registry().gameScene;
                                                            if (s && s->xishou) s->xishou->setVisible(false);
                                                          })}));
  }
  // Each block that reaches the bag gives the falling balloons their chance to fall.
  if (reg.playerBlock) reg.playerBlock->triggerBalloonBlock();
}
