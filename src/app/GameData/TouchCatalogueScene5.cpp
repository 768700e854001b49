// The touchables of scene 5, the dry canyon.
#include <string>
#include <vector>

#include "GameData/TouchCatalogueScenes.h"
#include "GameData/TouchRecordBuild.h"
#include "GameUtils/GameEnum.h"

namespace {

using namespace BlockMassTypeEnum;
using namespace BlockTypeEnum;
using TouchBuild::plain;
using TouchBuild::trigger;

// Level 5-1 (designed): the rain cloud gives nothing at its tap; it rains and two cacti
// grow at the ends of the field, which give the two big triangles: laid upright on the
// lever's right tray they bring it down and lift the left tray level with the road, and
// with the wooden slope from the boulder they lead over the sunk tray and down to the
// shore. The stone square and the cloud are not needed; a block on a spring column is
// one too many. Four clues.
TouchLevelTable level5_1() {
  TouchInfo cloud = trigger(plain(5, 1, 1, Block_Big_Triangle, "stone", Block_Stone_Mass, 2, 1),
                            TouchAppearEnum::ACTION_CLOUD_TOUCH);
  cloud.mubiaoName = "cactus_rain1.png";
  cloud.mubiaopoint = TouchPointOrList{engine::Vec2{110, 275}};
  cloud.NodeTag = TouchTagOrList{2};
  cloud.otherTouchNode = TouchNameOrList{std::string("Touch5_1_2")};
  TouchInfo cactus = plain(5, 1, 2, Block_Big_Triangle, "wod", Block_Board_Mass, 2, 1);
  cactus.mubiaoName = "cactus_rain2.png";
  cactus.mubiaopoint = TouchPointOrList{engine::Vec2{1250, 275}};
  cactus.NodeTag = TouchTagOrList{2};
  return TouchBuild::table({
      cloud,
      cactus,
      plain(5, 1, 3, Block_Small_Triangle, "wod", Block_Board_Mass, 1, 2),
      plain(5, 1, 4, Block_Square, "stone", Block_Stone_Mass, 1, 3),
      plain(5, 1, 5, Block_Square, "cloud", Block_Cloud_Mass, 1, 4),
  });
}

// Level 5-2 (designed): the rain cloud gives a block and makes four trees grow, two on
// the ground at the ends of the field and two on the hills behind. The road climbs over
// the floating floor cells on four upright big triangles and two squares, with a slope at
// each end: every one of the eight blocks is needed.
TouchLevelTable level5_2() {
  TouchInfo cloud = trigger(plain(5, 2, 1, Block_Big_Triangle, "mud", Block_Stone_Mass, 5, 1),
                            TouchAppearEnum::TOUCH_CLOUD_AND_FOUR_TREE);
  cloud.mubiaoName = "tree_small_rain.png";
  cloud.otherTouchNode =
      TouchNameOrList{std::vector<std::string>{"Touch5_2_2", "Touch5_2_3", "Touch5_2_4", "Touch5_2_5"}};
  cloud.mubiaopoint = TouchPointOrList{std::vector<engine::Vec2>{{110, 270}, {1230, 270}, {420, 480}, {900, 480}}};
  // The walking strip behind the walker for the two on the ground, the hills for the others.
  cloud.NodeTag = TouchTagOrList{std::vector<int>{2, 2, 0, 0}};
  return TouchBuild::table({
      cloud,
      plain(5, 2, 2, Block_Big_Triangle, "wod", Block_Board_Mass, 5, 1),
      plain(5, 2, 3, Block_Big_Triangle, "wod", Block_Board_Mass, 5, 1),
      plain(5, 2, 4, Block_Big_Triangle, "brushwood", Block_Brushwood_Mass, 5, 1),
      plain(5, 2, 5, Block_Square, "wod", Block_Board_Mass, 5, 1),
      plain(5, 2, 6, Block_Small_Triangle, "stone", Block_Stone_Mass, 2, 2),
      plain(5, 2, 7, Block_Small_Triangle, "stone", Block_Stone_Mass, 2, 2),
      plain(5, 2, 8, Block_Square, "stone", Block_Stone_Mass, 1, 3),
  });
}

}  // namespace

TouchSceneTables touchTablesScene5() { return {{"5_1", level5_1()}, {"5_2", level5_2()}}; }
