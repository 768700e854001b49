#include "Layers/SquashTeaching.h"

#include <memory>

#include <engine/action/Instant.h>
#include <engine/action/Interval.h>
#include <engine/director/Director.h>
#include <engine/input/Touch.h>
#include <engine/scene/Sprite.h>
#include <engine/store/KeyValueStore.h>

#include "GameUtils/GameGlobals.h"
#include "scenes/GameScene.h"

namespace {
constexpr engine::ZOrder kCardZOrder = 1001;
constexpr engine::Seconds kCloseDelay = 0.1;
}  // namespace

engine::Ptr<SquashTeaching> SquashTeaching::create() {
  auto card = std::make_shared<SquashTeaching>();
  card->initCard();
  return card;
}

void SquashTeaching::initCard() {
  const engine::Size size = engine::Director::get().getVisibleSize();
  auto picture = engine::Sprite::create("tishi_bg.png");
  picture->setPosition(size.width / 2, size.height / 2);
  addChild(picture);
}

void isFirstSquash() {
  auto& store = engine::KeyValueStore::get();
  if (!store.getBool("isFirstSquash", true)) return;
  const auto& scene = registry().gameScene;
  if (!scene) return;
  store.setBool("isFirstSquash", false);
  store.flush();

  engine::Ptr<SquashTeaching> card = SquashTeaching::create();
  scene->addChild(card, kCardZOrder);
  engine::WeakPtr<SquashTeaching> weakCard = card;
  auto listener = std::make_shared<engine::TouchListenerOneByOne>();
  listener->swallow = true;
  listener->onBegan = [weakCard](engine::Touch&) {
    auto shown = weakCard.lock();
    if (!shown || shown->isAction) return true;
    const auto& playScene = registry().gameScene;
    if (!playScene) return true;
    // The removal comes a moment later, from a timer node of the play scene, so the touch
    // that closes the card is still swallowed by it.
    auto timer = engine::Node::create();
    playScene->addChild(timer);
    timer->runAction(engine::Sequence::create(
        {engine::DelayTime::create(kCloseDelay), engine::CallFunc::create([weakCard] {
           if (auto c = weakCard.lock()) c->removeFromParent();
         }),
         engine::RemoveSelf::create()}));
    return true;
  };
  card->addTouchListener(listener);
}
