/*
 * Checks the fixed numbers and tables the game is built on: grid size, running level numbers,
 * perfect allowances, enum values and the cells of end shapes. Most tests compare a function's
 * results with a short list of expected values. Level numbers link two of them, since getLevelNum
 * turns scene and level into the number that getPerfectNum takes.
 */
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "GameUtils/GameConfig.h"
#include "GameUtils/GameEnum.h"

namespace {

class GameConfigTest : public ::testing::Test {
 protected:
  // initGameConfig writes the global grid values, so the default screen is put back for whatever
  // test runs next.
  void TearDown() override { initGameConfig({1334, 750}); }
};

TEST_F(GameConfigTest, GridFollowsOnlyTheHeightOfTheScreen) {
  struct Case {
    float w, h;
    int cols, rows, marginX;
  };
  // 16 columns of 80 and a margin of 27 on both sides make 1334; 9 rows of 80 and 15 twice make
  // 750. At 1000 high 12 rows take 960, and half a point more adds no row.
  const Case cases[] = {{1334, 750, 16, 9, 27}, {1334, 1000, 16, 12, 27}, {1334, 1000.5f, 16, 12, 27}};
  for (const auto& k : cases) {
    initGameConfig({k.w, k.h});
    EXPECT_EQ(GRIDWIDTHCOUNT, k.cols) << k.h;
    EXPECT_EQ(GRIDHEIGHTCOUNT, k.rows) << k.h;
    EXPECT_EQ(GRIDPOINT_X, k.marginX) << k.h;
    EXPECT_EQ(GRIDPOINT_Y, 15);
    EXPECT_EQ(GRIDWIDTH, 80);
  }
}

TEST_F(GameConfigTest, RunningLevelNumbers) {
  EXPECT_EQ(getLevelNum(1, 1), 1);
  // Scenes 1 and 2 take the first ten numbers, so 3-2 is 12.
  EXPECT_EQ(getLevelNum(3, 2), 12);
  EXPECT_EQ(getLevelNum(7, 5), 29);
  // Every ordinary level has its own number, 1 to 29.
  std::set<int> seen;
  for (int s = 1; s <= 7; ++s)
    for (int l = 1; l <= getSceneLevelCount(s); ++l) seen.insert(getLevelNum(s, l));
  // 29 different whole numbers with 1 as the lowest and 29 as the highest leave no gap.
  EXPECT_EQ(seen.size(), 29u);
  EXPECT_EQ(*seen.begin(), 1);
  EXPECT_EQ(*seen.rbegin(), 29);
  // Special scenes and levels beyond a scene's count have none.
  EXPECT_EQ(getLevelNum(500, 1), 0);
  EXPECT_EQ(getLevelNum(1000, 3), 0);
  // Scene 3 has two levels, so 3-3 gives 0 instead of running on into the numbers of scene 4.
  EXPECT_EQ(getLevelNum(3, 3), 0);
  EXPECT_EQ(getLevelNum(8, 1), 0);
  EXPECT_EQ(getSceneLevelCount(500), 3);
  EXPECT_EQ(getSceneLevelCount(1000), 3);
  EXPECT_EQ(getSceneLevelCount(8), 0);
}

TEST_F(GameConfigTest, PerfectAllowanceByLevel) {
  struct Case {
    int scene, level, allowance;
  };
  const Case cases[] = {{1, 1, 3}, {1, 5, 5}, {2, 5, 7}, {3, 2, 20}, {4, 5, 7},
                        {5, 2, 8}, {6, 5, 8}, {7, 3, 9}, {7, 5, 20}};
  for (const auto& k : cases)
    EXPECT_EQ(getPerfectNum(getLevelNum(k.scene, k.level)), k.allowance) << k.scene << "-" << k.level;
  // 0 is what getLevelNum returns for special scenes, so these have no allowance.
  EXPECT_FALSE(getPerfectNum(0).has_value());
  EXPECT_FALSE(getPerfectNum(30).has_value());
}

TEST_F(GameConfigTest, EnumTableCountsFromTheGivenIndex) {
  auto run = CreateEnumTable({"Game_RUNING", "Game_PAUSE", "Game_ISCHANGELEVEL",
                              "Game_CHANGELEVELEND", "Game_THROUGHBLOCK"});
  EXPECT_EQ(run.at("Game_RUNING"), EnumGameRunType::Game_RUNING);
  EXPECT_EQ(run.at("Game_THROUGHBLOCK"), EnumGameRunType::Game_THROUGHBLOCK);
  EXPECT_EQ(EnumGameRunType::Game_RUNING, 0);
  // The first name gets the start index plus one. Without an index counting starts at 0, so the
  // names must be listed in the order of the enum.
  auto other = CreateEnumTable({"a", "b"}, 5);
  EXPECT_EQ(other.at("a"), 6);
  EXPECT_EQ(other.at("b"), 7);
}

TEST_F(GameConfigTest, SpringTagsNeverMeetTheWater) {
  // Springs are tagged from the base plus 2 on.
  for (int n = 2; n < 40; ++n) EXPECT_NE(LayerTagEnum::SpringTag + n, LayerTagEnum::WaterTag);
  // The base is 100, so the loop above covers the tags 102 to 139.
  EXPECT_EQ(LayerTagEnum::SpringTag + 2, 102);
  EXPECT_EQ(LayerTagEnum::SpringTag + 3, 103);
}

TEST_F(GameConfigTest, UrchinEndShapesAddTheirCells) {
  using namespace eatEndShapeTypeEnum;
  struct Case {
    int shape;
    std::vector<std::pair<int, int>> cells;
  };
  // Offsets are columns to the right, then rows up, and their order counts. The urchin's own cell
  // is not listed: Shape_Right_three adds two cells to make three. Unknown shapes such as 7 add
  // none.
  const Case cases[] = {{Shape_Right_all, {{0, 1}, {1, 0}, {1, 1}}},
                        {Shape_Left_all, {{0, 1}, {-1, 0}, {-1, 1}}},
                        {Shape_Right_three, {{1, 0}, {1, 1}}},
                        {Shape_Left_three, {{-1, 0}, {-1, 1}}},
                        {Shape_vertical_three, {{0, 1}, {0, 2}}},
                        {Shape_vertical_two, {{0, 1}}},
                        {0, {}},
                        {7, {}}};
  for (const auto& k : cases) {
    std::vector<std::pair<int, int>> got;
    for (const auto& a : addedCells(k.shape)) got.emplace_back(a.dr, a.dc);
    EXPECT_EQ(got, k.cells) << k.shape;
  }
}

}  // namespace
