/*
 * Derives the grid's size and left margin from the design size and answers lookups in the level
 * tables. Scenes, levels and running numbers count from 1 while the arrays count from 0, so each
 * lookup checks its range before subtracting 1.
 */
#include "GameUtils/GameConfig.h"

#include <cmath>

int GRIDWIDTHCOUNT = 16;
int GRIDHEIGHTCOUNT = 9;
int GRIDPOINT_X = 27;

namespace {
engine::Size g_designSize{1334, 750};
}

void initGameConfig(engine::Size designSize) {
  g_designSize = designSize;
  GRIDWIDTHCOUNT = static_cast<int>(std::floor(designSize.width / GRIDWIDTH));
  GRIDHEIGHTCOUNT = static_cast<int>(std::floor(designSize.height / GRIDWIDTH));
  // Needs the new column count set above: 1334 - 16 * 80 leaves 54, so the margin is 27.
  GRIDPOINT_X = static_cast<int>(std::floor((designSize.width - GRIDWIDTHCOUNT * GRIDWIDTH) / 2));
}

engine::Size gameDesignSize() { return g_designSize; }

int getSceneLevelCount(int scene) {
  if (scene >= 1 && scene <= static_cast<int>(leveltable.size())) return leveltable[scene - 1];
  if (scene == 500 || scene == 1000) return 3;
  return 0;
}

int getLevelNum(int scene, int level) {
  if (scene < 1 || scene > static_cast<int>(leveltable.size())) return 0;
  if (level < 1 || level > leveltable[scene - 1]) return 0;
  int num = level;
  // Adds the levels of all earlier scenes: scene 3, level 2 gives 2 + 5 + 5 = 12.
  for (int s = 1; s < scene; ++s) num += leveltable[s - 1];
  return num;
}

std::optional<int> getPerfectNum(int levelnum) {
  if (levelnum < 1 || levelnum > static_cast<int>(perfectNum.size())) return std::nullopt;
  return perfectNum[levelnum - 1];
}

const std::vector<std::string> pimGameCachePng = {"guangqiu1", "girl_change_type"};

const std::vector<GameCacheAnimateInfo> pimGameCacheAnimate = {
    {"guangqiu1", 10},
    {"girl_change_type", 24},
};

std::map<std::string, int> CreateEnumTable(const std::vector<std::string>& tbl, int index) {
  std::map<std::string, int> out;
  // A name listed twice keeps the number of its last position.
  for (size_t i = 0; i < tbl.size(); ++i) out[tbl[i]] = index + static_cast<int>(i) + 1;
  return out;
}
