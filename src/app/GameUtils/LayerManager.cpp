/*
 * Moves the player between screens by replacing the director's scene or laying layers over the
 * running one. The road into a level starts in startLevelVideo, which stores the level and lays
 * the video; the host then calls the global set up by registerEntryGlobals, so that registration
 * has to come before the video ends. That call lays the loading screen, and openGameScene finally
 * swaps in the play scene. The steps hand the chosen level on through the key-value store, not
 * through arguments.
 */
#include "GameUtils/LayerManager.h"

#include <engine/Context.h>
#include <engine/action/Interval.h>
#include <engine/director/Director.h>
#include <engine/director/Transition.h>
#include <engine/host/HostLog.h>
#include <engine/host/PimVideo.h>
#include <engine/scene/Layer.h>
#include <engine/scene/Scene.h>
#include <engine/store/KeyValueStore.h>

#include "GameUtils/DirectorUtils.h"
#include "GameUtils/GameEnum.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/GameMaster.h"
#include "Layers/GameChoose.h"
#include "Layers/LoadingLayer.h"
#include "Layers/ScrollMapLayer.h"
#include "MyApp.h"
#include "scenes/GameScene.h"

namespace {
constexpr engine::Seconds kFadeSeconds = 1.5;
constexpr float kZoomScale = 1.8f;
constexpr engine::Seconds kZoomInSeconds = 0.75;
constexpr engine::Seconds kZoomOutSeconds = 0.25;
}  // namespace

void openTheLogoEndLayer() {
  engine::Scene* running = engine::Director::get().getRunningScene();
  if (!running) return;
  running->addChild(LoadingLayer::create(), 0);
}

// The old master and scene are paused while the registry still points to them, since the reset
// drops those pointers. The new scene is entered in the registry only after create() returns, so
// code run during its creation finds no gameScene there.
void openGameScene() {
  // A play scene still running keeps no timer past its registry: their ids go with it.
  GameRegistry& old = registry();
  if (old.gameMaster) old.gameMaster->pauseAll();
  if (old.gameScene) old.gameScene->pauseAll();
  old.gameScene.reset();
  resetGameRegistry();
  engine::Ptr<GameScene> scene = GameScene::create();
  registry().gameScene = scene;
  engine::Director::get().replaceScene(scene, engine::Transition::fade(kFadeSeconds));
}

void CameraMove(float pointx, float pointy) {
  const auto& scene = registry().gameScene;
  if (!scene || !scene->AllLayerControl) return;
  const engine::Size size = engine::Director::get().getVisibleSize();
  // On a 960 x 640 view, the point (300, 200) gives the offset (180, 120).
  const engine::Vec2 offset(size.width / 2 - pointx, size.height / 2 - pointy);
  // Zoom and move run side by side with the same two durations, so both turn back at 0.75 s and
  // end at 1 s. The second move negates the first.
  scene->AllLayerControl->runAction(engine::Spawn::create({
      engine::Sequence::create(
          {engine::ScaleTo::create(kZoomInSeconds, kZoomScale), engine::ScaleTo::create(kZoomOutSeconds, 1.0f)}),
      engine::Sequence::create(
          {engine::MoveBy::create(kZoomInSeconds, offset), engine::MoveBy::create(kZoomOutSeconds, -offset)}),
  }));
}

void openStartScreen(double fadeSeconds) {
  auto scene = engine::Scene::create();
  scene->setName("start");
  scene->addChild(GameChoose::create());
  engine::Director& director = engine::Director::get();
  // A fade of zero or less switches at once.
  if (fadeSeconds > 0)
    director.replaceScene(scene, engine::Transition::fade(fadeSeconds));
  else if (director.getRunningScene())
    director.replaceScene(scene);
  else
    director.runWithScene(scene);
}

void openLevelMap() {
  auto scene = engine::Scene::create();
  scene->setName("map");
  scene->addChild(ScrollMapLayer::create());
  engine::Director& director = engine::Director::get();
  if (director.getRunningScene())
    director.replaceScene(scene);
  else
    director.runWithScene(scene);
}

void startLevelVideo(int scene, int level) {
  engine::KeyValueStore& store = engine::KeyValueStore::get();
  store.setInt("curScene", scene);
  store.setInt("curLevel", level);
  store.flush();
  loadCostumeForScene(scene);
  engine::Scene* running = engine::Director::get().getRunningScene();
  if (!running) return;
  auto cover = engine::Layer::create();
  cover->setName("videoLayer");
  running->addChild(cover);
  auto video = engine::host::PimVideo::getInstance();
  cover->addChild(video);
  video->showTheMainLayer();
}

void registerEntryGlobals() {
  const std::string& name = engine::Context::current().settings().videoEndGlobal;
  engine::host::registerGlobal(name.empty() ? "openTheLogoEndLayer" : name, [] { openTheLogoEndLayer(); });
}

// Unloading comes first, so if the stored type is itself the special one, it is still loaded at
// the end.
void loadCostumeForScene(int scene) {
  const int stored = storedPlayerType();
  if (scene == 500) {
    DirectorUtils::removePlayerCache(stored);
    DirectorUtils::addPlayerCache(GamePlayerTypeEnum::Game_Player_Type_Spec);
  } else {
    DirectorUtils::removePlayerCache(GamePlayerTypeEnum::Game_Player_Type_Spec);
    DirectorUtils::addPlayerCache(stored);
  }
}
