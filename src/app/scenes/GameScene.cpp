#include "scenes/GameScene.h"

#include <memory>

#include <engine/scene/Layer.h>
#include <engine/scene/Sprite.h>

#include "GameUtils/GameGlobals.h"
#include "GameUtils/GameMaster.h"

namespace {
constexpr engine::ZOrder kFindLayerZOrder = 119;
constexpr engine::ZOrder kFindSpriteZOrder = 10;
}  // namespace

engine::Ptr<GameScene> GameScene::create() {
  auto scene = std::make_shared<GameScene>();
  registry().gameScene = scene;
  scene->initScene();
  return scene;
}

void GameScene::initScene() {
  FindLayer = engine::Layer::create();
  addChild(FindLayer, kFindLayerZOrder);
  _FindSprite = engine::Sprite::create("findSprite.png");
  _FindSprite->setVisible(false);
  _FindSpriteVisible = false;
  FindLayer->addChild(_FindSprite, kFindSpriteZOrder);
}

void GameScene::onExit() {
  if (const auto& gm = registry().gameMaster) gm->pauseAll();
  engine::Scene::onExit();
}
