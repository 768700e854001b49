/*
 * Checks the scenery tables of each scene and the water table of scene 2 against fixed values and
 * against rules that tie their fields together. The lookups return pointers, null for an unknown
 * number, so the tests assert a result before reading it or rely on the first test having done so.
 * The rules on screen counts matter when a strip or level is added, since the counts must then
 * change together.
 */
#include <gtest/gtest.h>

#include <map>

#include "GameData/SceneLevelData.h"
#include "GameUtils/GameConfig.h"
#include "GameUtils/GameEnum.h"

namespace {

// The ordinary scenes run from 1 to 7, and 500 and 1000 stand apart from them; 0 and 8 must find
// nothing.
const int kScenes[] = {1, 2, 3, 4, 5, 6, 7, 500, 1000};

TEST(SceneLevelData, EveryScenesStripsKeepTheirOrderAndDepth) {
  const char* names[] = {"wildernessA", "skyA", "WalkinglayerA", "WalkinglayerB", "wildernessc"};
  const int z[] = {-1, -2, 9, 100, -2};
  const int speed[] = {2, 1, 3, 3, 2};
  for (int scene : kScenes) {
    const auto* strips = returnSceneLevel(scene);
    ASSERT_NE(strips, nullptr) << scene;
    // Scenes from 500 up lack the fifth strip, so the loop compares only the first four names.
    ASSERT_EQ(strips->size(), scene >= 500 ? 4u : 5u) << scene;
    for (size_t i = 0; i < strips->size(); ++i) {
      const auto& s = (*strips)[i];
      EXPECT_EQ(s.scene, names[i]) << scene;
      EXPECT_EQ(s.ZOrder, z[i]) << scene;
      EXPECT_EQ(s.speed, speed[i]) << scene;
      EXPECT_EQ(s.isAnimate, i != 1) << scene << " " << s.scene;  // only the sky is still
    }
  }
  EXPECT_EQ(returnSceneLevel(0), nullptr);
  EXPECT_EQ(returnSceneLevel(8), nullptr);
}

TEST(SceneLevelData, StripsOfEqualSpeedHaveEqualScreenCounts) {
  for (int scene : kScenes) {
    std::map<int, int> countBySpeed;
    for (const auto& s : *returnSceneLevel(scene)) {
      // emplace keeps the first count seen for a speed, so each later strip of that speed is
      // compared with the first.
      auto [it, added] = countBySpeed.emplace(s.speed, s.sceneCount);
      EXPECT_EQ(it->second, s.sceneCount) << "scene " << scene << " strip " << s.scene;
      (void)added;
    }
  }
}

TEST(SceneLevelData, WalkingStripsHoldTwoScreensPerLevelPlusTwo) {
  for (int scene : kScenes) {
    const int levels = getSceneLevelCount(scene);
    for (const auto& s : *returnSceneLevel(scene)) {
      if (s.scene == "WalkinglayerA" || s.scene == "WalkinglayerB") {
        // A scene of five levels, for example, needs 12 screens.
        EXPECT_EQ(s.sceneCount, 2 * levels + 2) << "scene " << scene << " strip " << s.scene;
      }
    }
  }
}

TEST(SceneLevelData, TimelineLengths) {
  EXPECT_EQ((*returnSceneLevel(1))[0].getFrame(), 55);
  EXPECT_EQ((*returnSceneLevel(1))[1].getFrame(), 25);  // absent: 25
  EXPECT_EQ((*returnSceneLevel(2))[1].getFrame(), 20);
  EXPECT_EQ((*returnSceneLevel(7))[2].getFrame(), 630);
  EXPECT_EQ((*returnSceneLevel(4))[3].getFrame(), 25);
}

TEST(SceneLevelData, WaterOfSceneTwo) {
  struct Case {
    int level;
    float centreX;
  };
  // Bottom centre x of the surface: (Blockbegin - 1) * 80 + 27 + scalex * 40.
  const Case cases[] = {{1, 667}, {2, 627}, {3, 667}, {4, 707}, {5, 667}};
  for (const auto& k : cases) {
    const WaterInfo* w = returnWaterData(k.level);
    ASSERT_NE(w, nullptr) << k.level;
    // Blockend is inclusive: a surface of 8 blocks beginning at 5 ends at 12, and its centre is 4
    // * 80 + 27 + 320 = 667.
    EXPECT_EQ(w->Blockend, w->Blockbegin + w->scalex - 1) << k.level;
    EXPECT_FLOAT_EQ((w->Blockbegin - 1) * GRIDWIDTH + 27 + w->scalex * 40, k.centreX) << k.level;
  }
  EXPECT_FLOAT_EQ(returnWaterData(1)->scaley, 3.2f);
  EXPECT_FLOAT_EQ(returnWaterData(3)->scaley, 5.2f);
  EXPECT_EQ(returnWaterData(0), nullptr);
  EXPECT_EQ(returnWaterData(6), nullptr);
}

}  // namespace
