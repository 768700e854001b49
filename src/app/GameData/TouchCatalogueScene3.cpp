// The touchables of scene 3, the misty mountains.
#include "GameData/TouchCatalogueScenes.h"
#include "GameData/TouchRecordBuild.h"
#include "GameUtils/GameEnum.h"

using namespace BlockMassTypeEnum;
using namespace BlockTypeEnum;
using TouchBuild::plain;

namespace {

// Designed for this game: level 3-1's road climbs over the chasm on three cloud banks,
// each a row higher than the last, and a cloud square level with the overhang's top;
// only clouds hang where they are dropped. The misty pine gives a bank at its tap and
// grows three pines, two of them holding the third bank and the square.
TouchLevelTable scene3Touch3_1() {
  TouchInfo grove = TouchBuild::trigger(plain(3, 1, 2, Block_Parallelogram, "cloud", Block_Cloud_Mass, 3, 1),
                                          TouchAppearEnum::ACTION_GROW_TREE_TOUCH);
  grove.treenum = 3;
  grove.otherTouchNode = std::vector<std::string>{"Touch3_1_3", "NoTouch", "Touch3_1_4"};
  grove.mubiaopoint = std::vector<engine::Vec2>{{1250, 330}, {1000, 620}, {380, 620}};
  return TouchBuild::table({
      plain(3, 1, 1, Block_Parallelogram, "cloud", Block_Cloud_Mass, 3, 1),
      grove,
      plain(3, 1, 3, Block_Parallelogram, "cloud", Block_Cloud_Mass, 3, 1),
      plain(3, 1, 4, Block_Square, "cloud", Block_Cloud_Mass, 2, 2),
      plain(3, 1, 5, Block_Small_Triangle, "stone", Block_Stone_Mass, 2, 2),
  });
}

// Designed for this game: level 3-2's blocks all come from the apple tree over the
// valley, ten at most, all of one clue; the tree's block n counts as record n.
TouchLevelTable scene3Touch3_2() {
  TouchLevelTable t;
  for (int n = 1; n <= 10; ++n)
    t.emplace(touchRecordKey(3, 2, n), plain(3, 2, n, Block_Square, "wod", Block_Board_Mass, 10, 1));
  return t;
}

}  // namespace

TouchSceneTables touchTablesScene3() { return {{"3_1", scene3Touch3_1()}, {"3_2", scene3Touch3_2()}}; }
