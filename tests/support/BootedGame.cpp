/*
 * Runs the game on a headless app: the constructor builds the app, boot starts the game and steps
 * one frame, and enterPlay writes the level into the key-value store before opening the play
 * scene. The app must outlive these calls, since both boot and enterPlay advance frames through
 * it.
 */
#include "BootedGame.h"

#include <engine/director/Director.h>
#include <engine/scene/Scene.h>
#include <engine/store/KeyValueStore.h>

#include "GameBoot.h"
#include "GameUtils/GameConfig.h"
#include "GameUtils/GameEngineSettings.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/LayerManager.h"
#include "scenes/GameScene.h"

BootedGame::BootedGame(const std::filesystem::path& saveDir, const std::filesystem::path& root) {
  engine::headless::HeadlessConfig config;
  config.resourceRoot = root;
  config.settings = gameEngineSettings();
  if (!saveDir.empty()) {
    config.store = engine::headless::StoreKind::File;
    config.saveDir = saveDir;
  }
  app = std::make_unique<engine::headless::HeadlessApp>(config);
}

// Resets the registry while the app still exists, then sets the game config again for 1334 x 750
// once the app is gone.
BootedGame::~BootedGame() {
  resetGameRegistry();
  app.reset();
  initGameConfig({1334, 750});
}

bool BootedGame::boot() {
  const bool ok = bootGame();
  app->step(1);
  return ok;
}

bool BootedGame::enterPlay(int scene, int level) {
  auto& store = engine::KeyValueStore::get();
  store.setInt("curScene", scene);
  store.setInt("curLevel", level);
  openGameScene();
  // Waits on both the end of the transition and the scene's identity. The null check on now
  // matters: without it, a null running scene would equal a null gameScene and count as arrival.
  return app->runUntil(
      [this] {
        engine::Scene* now = running();
        return !engine::Director::get().isInTransition() && now &&
               now == static_cast<engine::Scene*>(registry().gameScene.get());
      },
      5);
}

engine::Scene* BootedGame::running() const { return engine::Director::get().getRunningScene(); }
