#include "GameUtils/GameGlobals.h"

#include <utility>

#include <engine/store/KeyValueStore.h>

engine::WeakPtr<GuideMissionLayer> guidelayer;
engine::WeakPtr<BLinkLock> m_bk;
engine::WeakPtr<touchbulb> m_tb;
engine::WeakPtr<Bubble> m_bl;
engine::WeakPtr<engine::Node> m_news;

namespace {
// The registry as it is made: every object empty, every table new, and the scene,
// level and spirit count as stored now (read in this order).
GameRegistry makeRegistry() {
  GameRegistry fresh;
  auto& store = engine::KeyValueStore::get();
  const PlayableLevel entered = playableLevel(store.getInt("curScene", 1), store.getInt("curLevel", 1));
  fresh.gameMainControlScene = entered.scene;
  fresh.gameMainControlLevel = entered.level;
  fresh.jinglingNum = store.getInt("jinglingNum", 0);
  return fresh;
}

std::vector<std::function<void()>>& resetHooks() {
  static std::vector<std::function<void()>> hooks;
  return hooks;
}
}  // namespace

GameRegistry& registry() {
  static GameRegistry r = makeRegistry();
  return r;
}

void resetGameRegistry() {
  GameRegistry fresh = makeRegistry();
  // The old objects die with `fresh` at the end of this function, after the swap.
  std::swap(registry(), fresh);
  for (auto& hook : resetHooks()) hook();
}

void addGameRegistryResetHook(std::function<void()> hook) {
  resetHooks().push_back(std::move(hook));
}

PlayableLevel playableLevel(int scene, int level) {
  constexpr int kLastScene = 7;
  constexpr int kLastLevel = 5;
  // A damaged save may hold a scene below the first: it is the first, as the level map
  // counts it.
  if (scene < 1) return {1, level};
  if (scene > kLastScene && scene != 500 && scene != 1000) return {kLastScene, kLastLevel};
  return {scene, level};
}
