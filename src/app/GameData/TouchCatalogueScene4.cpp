// The touchables of scene 4, the town on a rainy night. The records of levels 4-3 to 4-5
// (the balloons, the birds, the bulbs) belong to their givers' files.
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

// Level 4-1 (designed): behind the lamp lock's wall, a crate and a wedge of wood and a
// street lamp that gives its block once its switch has lit it: the two squares fill the
// pit of column 6, the wedge is the slope from the ledge of column 10. Three clues.
TouchLevelTable level4_1() {
  return TouchBuild::table({
      plain(4, 1, 1, Block_Square, "wod", Block_Board_Mass, 1, 1),
      plain(4, 1, 2, Block_Square, "stone", Block_Stone_Mass, 1, 2),
      plain(4, 1, 3, Block_Small_Triangle, "wod", Block_Board_Mass, 1, 3),
  });
}

// Level 4-2 (designed): six cloud big triangles, two laid across each tower, burst its
// springs and stay where they are, so that the road runs on the ground. Two street lamps,
// the rain cloud, the chimney that gives way at the third tap and the street tree that
// grows two more (one of them bare) hold them; the stone crate is a trap, for a stone on
// a tower falls with it. Five clues.
TouchLevelTable level4_2() {
  TouchInfo chimney = trigger(plain(4, 2, 4, Block_Big_Triangle, "cloud", Block_Cloud_Mass, 1, 3),
                              TouchAppearEnum::ACTION_MOUNTAIN_TOUCH);
  chimney.ScActionName = "chimney";
  chimney.MaxNum = 3;
  TouchInfo tree = trigger(plain(4, 2, 5, Block_Big_Triangle, "cloud", Block_Cloud_Mass, 2, 4),
                           TouchAppearEnum::ACTION_GROW_TREE_TOUCH);
  tree.treenum = 2;
  tree.otherTouchNode = TouchNameOrList{std::vector<std::string>{"Touch4_2_6", "NoTouch"}};
  tree.mubiaopoint = TouchPointOrList{std::vector<engine::Vec2>{{110, 318}, {1230, 318}}};
  return TouchBuild::table({
      plain(4, 2, 1, Block_Big_Triangle, "cloud", Block_Cloud_Mass, 1, 1),
      plain(4, 2, 2, Block_Big_Triangle, "cloud", Block_Cloud_Mass, 2, 2),
      plain(4, 2, 3, Block_Big_Triangle, "cloud", Block_Cloud_Mass, 2, 2),
      chimney,
      tree,
      plain(4, 2, 6, Block_Big_Triangle, "cloud", Block_Cloud_Mass, 2, 4),
      plain(4, 2, 7, Block_Square, "stone", Block_Stone_Mass, 1, 5),
  });
}

}  // namespace

TouchSceneTables touchTablesScene4() { return {{"4_1", level4_1()}, {"4_2", level4_2()}}; }
