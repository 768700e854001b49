#pragma once
// Grid constants, level counts, perfect-pass allowances and the start-up caches.
// The grid constants that depend on the screen are made once, from the design size,
// by initGameConfig(); it runs after the design resolution is fixed and before any
// other game module reads them. They start with the values of a 1334 x 750 screen.
#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <engine/base/Types.h>

// Edge of one grid cell, in design pixels.
constexpr int GRIDWIDTH = 80;
// Bottom margin of the grid; fixed, the grid is not centred vertically.
constexpr int GRIDPOINT_Y = 15;

// Columns: design width / 80, rounded down. Always 16, as the width is fixed at 1334.
extern int GRIDWIDTHCOUNT;
// Rows: design height / 80, rounded down (9 at 750, 12 at about 1000).
extern int GRIDHEIGHTCOUNT;
// Left margin that centres the columns: (width - GRIDWIDTHCOUNT * 80) / 2.
extern int GRIDPOINT_X;

void initGameConfig(engine::Size designSize);
// The design size the constants were made from (the clamps of the grid use it).
engine::Size gameDesignSize();

// Levels of the ordinary scenes 1 to 7 (29 in all); leveltable[0] is scene 1.
constexpr std::array<int, 7> leveltable = {5, 5, 2, 5, 2, 5, 5};

// Levels of a scene: leveltable for 1..7, 3 for the special scenes 500 and 1000,
// 0 for any other number.
int getSceneLevelCount(int scene);

// Running level number 1..29 of level `level` of ordinary scene `scene`; 0 for the
// special scenes and for anything outside the ordinary levels.
int getLevelNum(int scene, int level);

// Largest number of bag blocks a perfect pass may use, by running level number;
// perfectNum[0] belongs to levelnum 1.
constexpr std::array<int, 29> perfectNum = {3, 4, 6, 3, 5, 5, 4, 4, 5, 7, 5, 20, 3, 6, 3,
                                            3, 7, 4, 8, 5, 7, 7, 8, 8, 7, 6, 9, 7, 20};
// The allowance of a running level number, nothing outside 1..29.
std::optional<int> getPerfectNum(int levelnum);

// Sprite sheets loaded at start: "<name>.plist" with its picture "<name>.png".
extern const std::vector<std::string> pimGameCachePng;

// Frame animations cached at start, by sheet name and frame count.
struct GameCacheAnimateInfo {
  std::string name;
  int frames = 0;
};
extern const std::vector<GameCacheAnimateInfo> pimGameCacheAnimate;

// Maps the name at position i (from 1) of `tbl` to index + i, so by default the first
// name maps to 0.
std::map<std::string, int> CreateEnumTable(const std::vector<std::string>& tbl, int index = -1);
