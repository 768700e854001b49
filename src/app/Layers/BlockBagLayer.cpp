#include "Layers/BlockBagLayer.h"

#include <memory>

#include <engine/action/Instant.h>
#include <engine/action/Interval.h>
#include <engine/director/Director.h>
#include <engine/store/KeyValueStore.h>

#include "GameUtils/GameGlobals.h"
#include "GameUtils/GameMaster.h"
#include "scenes/GameScene.h"

namespace {
constexpr engine::Seconds kSlideSeconds = 0.3;
// The dimming mask lies under the field (z 20) and over the scenery behind it.
constexpr int kMaskZOrder = 15;

int storedScene() { return engine::KeyValueStore::get().getInt("curScene", registry().gameMainControlScene); }
}  // namespace

engine::Ptr<BlockBagLayer> BlockBagLayer::create() {
  auto bag = std::make_shared<BlockBagLayer>();
  bag->initBag();
  return bag;
}

void BlockBagLayer::initBag() {
  const engine::Size size = engine::Director::get().getVisibleSize();
  _spritebg = engine::Sprite::create("newbag_clipp.png");
  const float height = _spritebg->getContentSize().height;
  _spritebg->setPosition(size.width / 2, height / 2);
  _spritebg->setVisible(false);
  addChild(_spritebg);

  auto undo = engine::MenuItemImage::create("bag_back.png", "bag_back.png", [](engine::MenuItem&) {
    const GameRegistry& reg = registry();
    if (reg.gameMaster && reg.gameMaster->AllGameRoadPass) return;
    if (reg.blockbaglayer) reg.blockbaglayer->returnLastBlock();
    if (!reg.gameMaster) return;
    reg.gameMaster->gameGoBack();
    // Level 500-3's field is resolved by the rules again after an undo.
    auto& store = engine::KeyValueStore::get();
    if (store.getInt("curScene", reg.gameMainControlScene) == 500 &&
        store.getInt("curLevel", reg.gameMainControlLevel) == 3) {
      reg.gameMaster->m_isTouchEnable = false;
      reg.gameMaster->m_isAnimationing = true;
    }
  });
  undo->setName("undoButton");
  undo->setPosition(size.width / 2 + 420, height + 40);
  menu = engine::Menu::create({undo});
  menu->setName("bagMenu");
  menu->setVisible(false);
  addChild(menu);

  tipsprite = engine::Sprite::create("block_tip.png");
  tipsprite->setPosition(size.width / 2, height + 40);
  tipsprite->setVisible(false);
  addChild(tipsprite);
}

void BlockBagLayer::openTheBag() {
  if (!_spritebg) return;
  _isOpen = true;
  _spritebg->stopAllActions();
  const float height = _spritebg->getContentSize().height;
  _spritebg->setVisible(true);
  _spritebg->setPosition(_spritebg->getPosition().x, height / 2 - height);
  engine::WeakPtr<BlockBagLayer> weak = std::static_pointer_cast<BlockBagLayer>(shared_from_this());
  _spritebg->runAction(engine::Sequence::create(
      {engine::MoveBy::create(kSlideSeconds, {0, height}), engine::CallFunc::create([weak] {
         auto bag = weak.lock();
         if (!bag) return;
         if (bag->menu) bag->menu->setVisible(true);
         if (bag->tipsprite && storedScene() != 500) bag->tipsprite->setVisible(true);
       })}));
}

void BlockBagLayer::closeTheBag() {
  if (!_spritebg) return;
  _spritebg->stopAllActions();
  auto& store = engine::KeyValueStore::get();
  if (store.getInt("curScene", 1) == 1 && store.getInt("curLevel", 1) == 1) return;
  _isOpen = false;
  const float height = _spritebg->getContentSize().height;
  engine::WeakPtr<BlockBagLayer> weak = std::static_pointer_cast<BlockBagLayer>(shared_from_this());
  _spritebg->runAction(engine::Sequence::create(
      {engine::MoveBy::create(kSlideSeconds, {0, -height}), engine::Hide::create(), engine::CallFunc::create([weak] {
         auto bag = weak.lock();
         if (!bag) return;
         if (bag->menu) bag->menu->setVisible(false);
         if (storedScene() == 500) return;
         if (bag->tipsprite) bag->tipsprite->setVisible(false);
         if (bag->_tishiSprite) bag->_tishiSprite->setVisible(false);
       })}));
}

void BlockBagLayer::returnTheBlock() { _indexBlock.reset(); }

void BlockBagLayer::returnLastBlock() {
  if (_lastControlTable.empty()) return;
  _lastControlTable.remove(_lastControlTable.last());
}

void BlockBagLayer::MohuLayerManager() {
  if (engine::Ptr<engine::Sprite> mask = mohu_.lock()) {
    mask->setVisible(!mask->isVisible());
    return;
  }
  const auto& scene = registry().gameScene;
  if (!scene) return;
  const engine::Size size = engine::Director::get().getVisibleSize();
  engine::Ptr<engine::Sprite> mask = engine::Sprite::create("SceneMask.png");
  mask->setName("sceneMask");
  mask->setPosition(size.width / 2, size.height / 2);
  scene->addChild(mask, kMaskZOrder);
  mohu_ = mask;
}
