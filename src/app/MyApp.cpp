/*
 * Brings the game from launch to its start screen. Construction only seeds the random generator;
 * run does the rest in order: saved defaults and costume, then sheets and animations, then the
 * screen that may use them.
 */
#include "MyApp.h"

#include <memory>

#include <engine/base/Clock.h>
#include <engine/base/Random.h>
#include <engine/director/Director.h>
#include <engine/res/Animation.h>
#include <engine/res/AnimationCache.h>
#include <engine/res/SpriteFrameCache.h>
#include <engine/scene/Scene.h>
#include <engine/store/KeyValueStore.h>

#include "GameUtils/DirectorUtils.h"
#include "GameUtils/GameEnum.h"
#include "GameUtils/LayerManager.h"

namespace {
void seedFromClock() { engine::Random::seed(static_cast<uint64_t>(engine::Clock::wallSeconds())); }
}  // namespace

engine::Ptr<MyApp> MyApp::create() { return std::make_shared<MyApp>(); }

MyApp::MyApp() { onCreate(); }

void MyApp::onCreate() { seedFromClock(); }

int storedPlayerType() {
  const int stored = engine::KeyValueStore::get().getInt("gamePlayerType", 0);
  // The stored value is not corrected, only its reading: 0 or 9 gives costume 1, 8 stays 8.
  if (stored >= GamePlayerTypeEnum::Game_Player_Type_1 && stored <= GamePlayerTypeEnum::Game_Player_Type_8)
    return stored;
  return GamePlayerTypeEnum::Game_Player_Type_1;
}

void MyApp::MyAppInitialization() {
  auto& store = engine::KeyValueStore::get();
  // The flag reads the other way round from its name: true means the first run is already over.
  if (!store.getBool("isFirstJoin", false)) {
    store.setInt("maxScene", 1);
    store.setInt("maxLevel", 1);
    store.setInt("gamePlayerType", GamePlayerTypeEnum::Game_Player_Type_1);
    store.setBool("isFirstJoin", true);
  }
  store.flush();
  DirectorUtils::addPlayerCache(storedPlayerType());
}

void MyApp::run() {
  seedFromClock();
  MyAppInitialization();
  gameCacheInit(pimGameCachePng, &pimGameCacheAnimate);

  openStartScreen();
}

void gameCacheInit(const std::vector<std::string>& ceche, const std::vector<GameCacheAnimateInfo>* pimAnimate) {
  auto& frames = engine::SpriteFrameCache::get();
  // The sheets go in first because the animations below look their frames up in this cache.
  for (const std::string& name : ceche) frames.addSpriteFramesWithFile(name + ".plist", name + ".png");
  if (!pimAnimate) return;
  for (const GameCacheAnimateInfo& entry : *pimAnimate) {
    auto animation = engine::Animation::create();
    for (int i = 1; i <= entry.frames; ++i) {
      const std::string frameName = entry.name + "_" + std::to_string(i) + ".png";
      // A frame that is not found is skipped, so the animation gets shorter but is still cached
      // under its name.
      if (auto frame = frames.getSpriteFrame(frameName)) animation->addSpriteFrame(frame);
    }
    engine::AnimationCache::get().addAnimation(animation, entry.name + "_animate");
  }
}
