#pragma once
// The game as a player starts it, on the headless engine: the real boot (search folders,
// first-run defaults, start screen), with a memory store or a save folder, and the way
// into play that the loading screen takes.
#include <filesystem>
#include <memory>

#include <engine/headless/HeadlessApp.h>

#ifndef TR_SOURCE_ROOT
#define TR_SOURCE_ROOT "."
#endif

namespace engine {
class Scene;
}

struct BootedGame {
  explicit BootedGame(const std::filesystem::path& saveDir = {},
                      const std::filesystem::path& root = TR_SOURCE_ROOT);
  ~BootedGame();

  // bootGame, then one frame (the start screen comes on in it).
  bool boot();
  // Stores the level, enters play as the loading screen does (openGameScene) and runs
  // until the fade into the play scene has ended; false when it does not come.
  bool enterPlay(int scene, int level);
  engine::Scene* running() const;

  std::unique_ptr<engine::headless::HeadlessApp> app;
};
