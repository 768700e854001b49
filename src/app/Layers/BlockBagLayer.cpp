#include "Layers/BlockBagLayer.h"

#include <memory>

#include <engine/action/Instant.h>
#include <engine/action/Interval.h>
#include <engine/director/Director.h>
#include <engine/scene/Sprite.h>
#include <engine/store/KeyValueStore.h>

namespace {
constexpr engine::Seconds kSlideSeconds = 0.3;
}  // namespace

engine::Ptr<BlockBagLayer> BlockBagLayer::create() {
  auto bag = std::make_shared<BlockBagLayer>();
  bag->initBag();
  return bag;
}

void BlockBagLayer::initBag() {
  const engine::Size size = engine::Director::get().getVisibleSize();
  _spritebg = engine::Sprite::create("newbag_clipp.png");
  _spritebg->setPosition(size.width / 2, _spritebg->getContentSize().height / 2);
  _spritebg->setVisible(false);
  addChild(_spritebg);
}

void BlockBagLayer::closeTheBag() {
  if (!_spritebg) return;
  _spritebg->stopAllActions();
  auto& store = engine::KeyValueStore::get();
  if (store.getInt("curScene", 1) == 1 && store.getInt("curLevel", 1) == 1) return;
  _isOpen = false;
  const float height = _spritebg->getContentSize().height;
  _spritebg->runAction(engine::Sequence::create(
      {engine::MoveBy::create(kSlideSeconds, {0, -height}), engine::Hide::create()}));
}
