// The touchables of scene 1, the meadow, from level 1-4 on.
#include "GameData/TouchCatalogueScenes.h"
#include "GameData/TouchRecordBuild.h"
#include "GameUtils/GameEnum.h"

using namespace BlockMassTypeEnum;
using namespace BlockTypeEnum;
using TouchBuild::plain;

namespace {

// Designed for this game: level 1-4's star hint gives record 1; the crate behind the fence
// holds the second square, the wedge of rock the slope into the pit, and the flower by
// the bookshelf grows (with its firefly) before it gives its block.
TouchLevelTable scene1Touch1_4() {
  TouchInfo flower = TouchBuild::trigger(
      plain(1, 4, 5, Block_Small_Triangle, "flower", Block_Mogu_Mass, 1, 4), TouchAppearEnum::NORMAL_MODE);
  flower.ScActionName = "Flowgrow";
  flower.ScNum = 15;
  return TouchBuild::table({
      plain(1, 4, 1, Block_Square, "wod", Block_Board_Mass, 2, 1),
      plain(1, 4, 2, Block_Square, "wod", Block_Board_Mass, 2, 1),
      plain(1, 4, 3, Block_Small_Triangle, "stone", Block_Stone_Mass, 1, 2),
      plain(1, 4, 4, Block_Parallelogram, "mogu", Block_Mogu_Mass, 1, 3),
      flower,
  });
}

// Designed for this game: level 1-5's road climbs the mound, comes down beyond it on a
// cloud bank that hangs where it is dropped, and passes the cloud tower of column 12 only
// once a heavy block has crushed it to the ground; the rotten stump wears away under three
// taps before it gives that block, and the apple has to blast the start block off column
// 13 before the road can come down there.
TouchLevelTable scene1Touch1_5() {
  TouchInfo stump = TouchBuild::trigger(plain(1, 5, 4, Block_Small_Triangle, "wod", Block_Board_Mass, 1, 4),
                                          TouchAppearEnum::ACTION_MOUNTAIN_TOUCH);
  stump.ScActionName = "stump_worn";
  stump.MaxNum = 3;
  TouchInfo cloudBank = plain(1, 5, 3, Block_Parallelogram, "cloud", Block_Cloud_Mass, 1, 3);
  cloudBank.isFlip = true;
  return TouchBuild::table({
      plain(1, 5, 1, Block_Small_Triangle, "wod", Block_Board_Mass, 1, 1),
      plain(1, 5, 2, Block_Big_Triangle, "mogu", Block_Mogu_Mass, 1, 2),
      cloudBank,
      stump,
      plain(1, 5, 5, Block_Small_Triangle, "wod", Block_Board_Mass, 1, 5),
  });
}

}  // namespace

// Levels 1-1 to 1-3 are the catalogue's own (TouchCatalogue.cpp).
TouchSceneTables touchTablesScene1() { return {{"1_4", scene1Touch1_4()}, {"1_5", scene1Touch1_5()}}; }
