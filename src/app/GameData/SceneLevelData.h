#pragma once
// The background strips of every scene and the still water of the levels of scene 2.
#include <optional>
#include <string>
#include <vector>

// One background strip of a scene's landscape.
struct SceneLevelInfo {
  // Strip name; screen n of scene s is the layout named scene + s + "-" + n.
  std::string scene;
  // Screens of the strip in this scene; after the last the strip goes on in the next scene.
  int sceneCount = 0;
  // Every screen's timeline loops.
  bool isAnimate = false;
  // Depth inside the landscape container.
  int ZOrder = 0;
  // Scroll step in pixels per frame (1 to 3).
  int speed = 1;
  // Last frame of the looped timeline; 25 when absent.
  std::optional<int> frame;

  int getFrame() const { return frame.value_or(25); }
};

// The strips of each scene, in drawing order of adding.
extern const std::vector<SceneLevelInfo> SceneLevel_1;
extern const std::vector<SceneLevelInfo> SceneLevel_2;
extern const std::vector<SceneLevelInfo> SceneLevel_3;
extern const std::vector<SceneLevelInfo> SceneLevel_4;
extern const std::vector<SceneLevelInfo> SceneLevel_5;
extern const std::vector<SceneLevelInfo> SceneLevel_6;
extern const std::vector<SceneLevelInfo> SceneLevel_7;
extern const std::vector<SceneLevelInfo> SceneLevel_500;
extern const std::vector<SceneLevelInfo> SceneLevel_1000;

// The strips of a scene (1 to 7, 500, 1000), or null for any other number.
const std::vector<SceneLevelInfo>* returnSceneLevel(int scene);

// The still water of one level of scene 2.
struct WaterInfo {
  int Blockbegin = 0;  // first column covered (from 1)
  int Blockend = 0;    // last column covered: Blockbegin + scalex - 1
  int scalex = 0;      // width in cells, the horizontal scale of the surface
  float scaley = 0;    // vertical scale of the surface when the level starts
};

extern const WaterInfo Water2_1;
extern const WaterInfo Water2_2;
extern const WaterInfo Water2_3;
extern const WaterInfo Water2_4;
extern const WaterInfo Water2_5;

// The water of level 1..5 of scene 2, or null for any other level.
const WaterInfo* returnWaterData(int level);
