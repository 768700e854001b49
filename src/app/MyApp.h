#pragma once
// The app object: seeds the game's random generator, writes the first-run defaults,
// loads the saved costume, the shared sprite sheets and the cached frame animations,
// and puts the start screen on.
#include <string>
#include <vector>

#include <engine/base/Types.h>

#include "GameUtils/GameConfig.h"

class MyApp {
 public:
  // Makes the app object; its construction runs onCreate.
  static engine::Ptr<MyApp> create();
  MyApp();

  // Seeds the random generator with the wall clock in whole seconds.
  void onCreate();
  // The app's start: seeds again, the first-run defaults and the costume, the caches,
  // then a new scene holding only the start screen, run at once (replacing, without a
  // transition, any scene that runs).
  void run();
  // First run ("isFirstJoin" false or absent): "maxScene" 1, "maxLevel" 1,
  // "gamePlayerType" 1, "isFirstJoin" true. The store is flushed in either case, then
  // the saved costume's skeletal data is loaded; a "gamePlayerType" that is absent or
  // names no costume counts as costume 1, as the walker cannot be made without one.
  void MyAppInitialization();
};

// Loads the sprite sheets "<name>.plist" / "<name>.png" of `ceche` in order, then makes
// one frame animation for each entry of `pimAnimate` from the frames "<name>_1.png" ..
// "<name>_<n>.png" (no delay of its own) and caches it as "<name>_animate".
void gameCacheInit(const std::vector<std::string>& ceche,
                   const std::vector<GameCacheAnimateInfo>* pimAnimate = nullptr);

// The costume whose data a stored "gamePlayerType" stands for: the stored one when it
// names an ordinary costume (1 to 8), costume 1 otherwise.
int storedPlayerType();
