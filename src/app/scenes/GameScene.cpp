#include "scenes/GameScene.h"

#include <memory>

#include <engine/scene/Sprite.h>

#include "GameUtils/GameGlobals.h"
#include "GameUtils/GameMaster.h"

namespace {
// Above the field and the walker, below the HUD.
constexpr engine::ZOrder kFindSpriteZOrder = 100;
}  // namespace

engine::Ptr<GameScene> GameScene::create() {
  auto scene = std::make_shared<GameScene>();
  registry().gameScene = scene;
  scene->initScene();
  return scene;
}

void GameScene::initScene() {
  _FindSprite = engine::Sprite::create("FindSprite.png");
  _FindSprite->setVisible(false);
  _FindSpriteVisible = false;
  addChild(_FindSprite, kFindSpriteZOrder);
}

void GameScene::onExit() {
  if (const auto& gm = registry().gameMaster) gm->pauseAll();
  engine::Scene::onExit();
}
