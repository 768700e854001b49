#include "Layers/GameOptionLayer.h"

#include <memory>
#include <string>

#include <engine/scene/Sprite.h>
#include <engine/store/KeyValueStore.h>

engine::Ptr<GameOptionLayer> GameOptionLayer::create() {
  auto layer = std::make_shared<GameOptionLayer>();
  layer->initLayer();
  return layer;
}

void GameOptionLayer::initLayer() { setName("hud"); }

void GameOptionLayer::returnThePower() {
  if (_PowerTable.empty()) return;
  const int amount = _PowerTable.back();
  _PowerTable.pop_back();
  auto& store = engine::KeyValueStore::get();
  store.setInt("energyNum", store.getInt("energyNum", 0) + amount);
  store.flush();
  refreshTheSpecialUI();
}

void GameOptionLayer::refreshTheSpecialUI() {
  if (!_powerTens || !_powerUnits) return;
  const int energy = engine::KeyValueStore::get().getInt("energyNum", 0);
  auto digit = [](int d) { return engine::Sprite::create("qianShine_" + std::to_string(d) + ".png")->getTexture(); };
  _powerTens->setTexture(digit((energy / 10) % 10));
  _powerUnits->setTexture(digit(energy % 10));
}
