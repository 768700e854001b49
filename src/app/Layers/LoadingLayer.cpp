#include "Layers/LoadingLayer.h"

#include <memory>
#include <string>
#include <vector>

#include <engine/director/Director.h>
#include <engine/input/Touch.h>
#include <engine/res/Texture.h>
#include <engine/res/TextureCache.h>
#include <engine/scene/ProgressBar.h>
#include <engine/scene/Sprite.h>

#include "GameUtils/GameGlobals.h"
#include <engine/store/KeyValueStore.h>

#include "GameData/TextureCacheData.h"
#include "GameUtils/LayerManager.h"

engine::Ptr<LoadingLayer> LoadingLayer::create() {
  auto layer = std::make_shared<LoadingLayer>();
  layer->initLayer();
  return layer;
}

void LoadingLayer::initLayer() {
  setName("loading");
  const engine::Size size = engine::Director::get().getVisibleSize();
  auto background = engine::Sprite::create("loading_bg.png");
  background->setPosition(size.width / 2, size.height / 2);
  addChild(background);
  _loadingBar = engine::ProgressBar::create(engine::Sprite::create("loading_bar.png"));
  _loadingBar->setPosition(size.width / 2, size.height / 4);
  _loadingBar->setPercentage(0);
  addChild(_loadingBar, 1);
  // The touches of the screen below wait while play is being loaded.
  auto catcher = engine::TouchListenerOneByOne::create();
  catcher->swallow = true;
  catcher->onBegan = [](engine::Touch&) { return true; };
  addTouchListener(catcher);
}

void LoadingLayer::onEnter() {
  engine::Layer::onEnter();
  if (_isStarted) return;
  // The loading begins on the next frame, once the layer stands on the screen.
  std::weak_ptr<LoadingLayer> weak = std::static_pointer_cast<LoadingLayer>(shared_from_this());
  scheduleOnce("startLoading", [weak](engine::Seconds) {
    if (auto self = weak.lock()) self->startLoading();
  }, 0);
}

void LoadingLayer::startLoading() {
  if (_isStarted) return;
  _isStarted = true;
  const int scene = playableLevel(engine::KeyValueStore::get().getInt("curScene", 1), 1).scene;
  const std::vector<std::string> pictures = getTextureCachePaths(scene);
  _allCount = static_cast<int>(pictures.size());
  _loadedCount = 0;
  if (_allCount == 0) {
    // A scene without preload lists has nothing to wait for.
    _loadingBar->setPercentage(100);
    openGameScene();
    return;
  }
  std::weak_ptr<LoadingLayer> weak = std::static_pointer_cast<LoadingLayer>(shared_from_this());
  for (const std::string& picture : pictures) {
    engine::TextureCache::get().addImageAsync(picture, [weak](engine::Ptr<engine::Texture>) {
      if (auto self = weak.lock()) self->loadingCallBack();
    });
  }
}

void LoadingLayer::loadingCallBack() {
  ++_loadedCount;
  _loadingBar->setPercentage(100.0f * static_cast<float>(_loadedCount) / static_cast<float>(_allCount));
  if (_loadedCount == _allCount) openGameScene();
}
