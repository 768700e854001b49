#include "Layers/GameChoose.h"

#include <memory>

#include <engine/director/Director.h>
#include <engine/input/Touch.h>
#include <engine/scene/Sprite.h>
#include <engine/store/KeyValueStore.h>

#include "GameUtils/LayerManager.h"
#include "GameUtils/MusicManager.h"

namespace {
constexpr float kButtonScale = 0.75f;
constexpr float kBottomMargin = 20;
}  // namespace

engine::Ptr<GameChoose> GameChoose::create() {
  auto layer = std::make_shared<GameChoose>();
  layer->initLayer();
  return layer;
}

void GameChoose::initLayer() {
  setName("start");
  MusicManager::playBGMusic("xisai_sound.mp3", true);

  const engine::Size size = engine::Director::get().getVisibleSize();
  auto background = engine::Sprite::create("chosebg.jpg");
  const float width = background->getContentSize().width;
  if (width > 0) background->setScale(size.width / width);
  background->setPosition(size.width / 2, size.height / 2);
  addChild(background);

  button_start = engine::Sprite::create("start_normal.png");
  button_start->setName("button_start");
  button_start->setScale(kButtonScale);
  const engine::Size button = button_start->getContentSize();
  button_start->setPosition(size.width - kButtonScale * button.width / 2, kBottomMargin + kButtonScale * button.height / 2);
  addChild(button_start, 1);

  // The catcher claims every touch, so nothing below the start screen sees one; the
  // start button is handled here too, as nothing else lies on the screen.
  auto listener = engine::TouchListenerOneByOne::create();
  listener->swallow = true;
  std::weak_ptr<GameChoose> weak = std::static_pointer_cast<GameChoose>(shared_from_this());
  auto inButton = [weak](const engine::Touch& t) {
    auto self = weak.lock();
    return self && self->button_start && self->button_start->getBoundingBox().containsPoint(t.getLocation());
  };
  listener->onBegan = [weak, inButton](engine::Touch& t) {
    if (auto self = weak.lock(); self && inButton(t)) self->button_start->setTexture(engine::Sprite::create("start_select.png")->getTexture());
    return true;
  };
  listener->onEnded = [weak, inButton](engine::Touch& t) {
    auto self = weak.lock();
    if (!self) return;
    self->button_start->setTexture(engine::Sprite::create("start_normal.png")->getTexture());
    if (inButton(t)) self->Confirm();
  };
  addTouchListener(listener);
}

void GameChoose::Confirm() {
  if (istouch) return;
  istouch = true;
  auto& store = engine::KeyValueStore::get();
  const int scene = store.getInt("maxScene", 1);
  store.setInt("curScene", scene);
  store.setInt("curLevel", store.getInt("maxLevel", 1));
  store.flush();
  loadCostumeForScene(scene);
  openTheLogoEndLayer();
}
