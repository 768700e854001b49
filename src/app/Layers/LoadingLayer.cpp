#include "Layers/LoadingLayer.h"

#include <memory>
#include <string>
#include <vector>

#include <engine/action/Instant.h>
#include <engine/director/Director.h>
#include <engine/input/Touch.h>
#include <engine/res/Texture.h>
#include <engine/res/TextureCache.h>
#include <engine/scene/LayerColor.h>
#include <engine/scene/ProgressBar.h>
#include <engine/scene/Sprite.h>
#include <engine/store/KeyValueStore.h>

#include "GameData/TextureCacheData.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/LayerManager.h"

namespace {
constexpr engine::ZOrder kBarZOrder = 2;
constexpr float kLogoBelowCentre = 50;
constexpr float kBarBelowCentre = 120;
}  // namespace

engine::Ptr<LoadingLayer> LoadingLayer::create() {
  auto layer = std::make_shared<LoadingLayer>();
  layer->initlayer();
  layer->initSliderBar();
  return layer;
}

void LoadingLayer::initlayer() {
  setName("loading");
  auto plain = engine::Layer::create();
  addChild(plain);
  auto white = engine::LayerColor::create({255, 255, 255, 255});
  white->setName("loadingWhite");
  plain->addChild(white);

  // A step that runs on the first frame after the screen has joined the running scene,
  // and so after the bar exists: no completion can come before it.
  std::weak_ptr<LoadingLayer> weak = std::static_pointer_cast<LoadingLayer>(shared_from_this());
  white->runAction(engine::CallFunc::create([weak] {
    auto self = weak.lock();
    if (!self) return;
    // Scenes 3 and 5 share one set of pictures, in the folders of scene 3. A stored
    // scene past the last one (the progress after the game's end) enters the level
    // that play enters for it.
    const int stored = playableLevel(engine::KeyValueStore::get().getInt("curScene", 1), 1).scene;
    self->loadDataFromScene(stored == 5 ? 3 : stored);
  }));

  // The loading screen covers the whole screen: the screen below it takes no touch
  // while play is being loaded.
  auto catcher = engine::TouchListenerOneByOne::create();
  catcher->swallow = true;
  catcher->onBegan = [](engine::Touch&) { return true; };
  addTouchListener(catcher);
}

void LoadingLayer::initSliderBar() {
  const engine::Size size = engine::Director::get().getVisibleSize();
  auto logo = engine::Sprite::create("logo_bg.png");
  logo->setPosition(size.width / 2, size.height / 2 - kLogoBelowCentre);
  addChild(logo);
  auto backdrop = engine::Sprite::create("jindutiao_bg.png");
  backdrop->setPosition(size.width / 2, size.height / 2 - kBarBelowCentre);
  addChild(backdrop);
  SliderBar = engine::ProgressBar::create(engine::Sprite::create("jindutiao.png"));
  SliderBar->setName("SliderBar");
  SliderBar->setPosition(size.width / 2, size.height / 2 - kBarBelowCentre);
  SliderBar->setPercentage(0);
  addChild(SliderBar, kBarZOrder);
}

void LoadingLayer::loadDataFromScene(int scene) {
  if (_requested) return;
  _requested = true;
  const cacheData* list = returnTextureCacheTable(scene);
  if (!list || getTextureCachePictureCount(*list) == 0) {
    // No completion would ever come to hand over on.
    SliderBar->setPercentage(100);
    openGameScene();
    return;
  }
  // The whole count stands before the first request, so only the last completion can
  // meet it, even when completions come during the requests.
  _mainpic = getTextureCachePictureCount(*list);
  std::weak_ptr<LoadingLayer> weak = std::static_pointer_cast<LoadingLayer>(shared_from_this());
  for (const std::string& picture : getTextureCachePaths(scene)) {
    engine::TextureCache::get().addImageAsync(picture, [weak](engine::Ptr<engine::Texture>) {
      // A completion that comes after the screen has gone with its scene changes nothing.
      if (auto self = weak.lock()) self->onPictureLoaded();
    });
  }
}

void LoadingLayer::onPictureLoaded() {
  if (_picnum >= _mainpic) return;
  ++_picnum;
  SliderBar->setPercentage(static_cast<float>(_picnum) / static_cast<float>(_mainpic) * 100.0f);
  if (_picnum == _mainpic) openGameScene();
}
