// The touchables of scene 1, the meadow.
#include "GameData/TouchRecordBuild.h"
#include "GameUtils/GameEnum.h"

using namespace BlockMassTypeEnum;
using namespace BlockTypeEnum;
using TouchRecords::plain;

namespace {

TouchLevelTable scene1Touch1_1() {
  return TouchRecords::levelTable({
      plain(1, 1, 1, Block_Square, "wod", Block_Board_Mass, 1, 1),
      plain(1, 1, 2, Block_Small_Triangle, "wod", Block_Board_Mass, 1, 2),
      plain(1, 1, 3, Block_Small_Triangle, "mogu", Block_Mogu_Mass, 1, 3),
  });
}

TouchLevelTable scene1Touch1_2() {
  return TouchRecords::levelTable({
      plain(1, 2, 1, Block_Small_Triangle, "wod", Block_Board_Mass, 2, 1),
      plain(1, 2, 2, Block_Small_Triangle, "wod", Block_Board_Mass, 2, 1),
      plain(1, 2, 3, Block_Small_Triangle, "wod", Block_Board_Mass, 1, 2),
      plain(1, 2, 4, Block_Small_Triangle, "cloud", Block_Cloud_Mass, 1, 3),
  });
}

TouchLevelTable scene1Touch1_3() {
  // The stone triangle names a picture but is not a trigger: it is given at the first tap.
  TouchInfo stone = plain(1, 3, 3, Block_Big_Triangle, "stone", Block_Stone_Mass, 1, 3);
  stone.ScActionName = "guandengwuzi";
  stone.ScNum = 1;
  // The leaf grows first (the default reaction) and weighs as a mushroom block.
  TouchInfo leaf = TouchRecords::trigger(plain(1, 3, 6, Block_Small_Triangle, "leav", Block_Mogu_Mass, 1, 5),
                                         std::nullopt);
  leaf.ScActionName = "Leavgrow";
  leaf.ScNum = 20;
  return TouchRecords::levelTable({
      plain(1, 3, 1, Block_Small_Triangle, "wod", Block_Board_Mass, 1, 1),
      plain(1, 3, 2, Block_Big_Triangle, "mogu", Block_Mogu_Mass, 1, 2),
      stone,
      plain(1, 3, 4, Block_Small_Triangle, "cloud", Block_Cloud_Mass, 2, 4),
      plain(1, 3, 5, Block_Small_Triangle, "cloud", Block_Cloud_Mass, 2, 4),
      leaf,
  });
}

// Designed for this game: level 1-4's star hint gives record 1; the crate behind the fence
// holds the second square, the wedge of rock the slope into the pit, and the flower by
// the bookshelf grows (with its firefly) before it gives its block.
TouchLevelTable scene1Touch1_4() {
  TouchInfo flower = TouchRecords::trigger(
      plain(1, 4, 5, Block_Small_Triangle, "flower", Block_Mogu_Mass, 1, 4), TouchAppearEnum::NORMAL_MODE);
  flower.ScActionName = "Flowgrow";
  flower.ScNum = 15;
  return TouchRecords::levelTable({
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
  TouchInfo stump = TouchRecords::trigger(plain(1, 5, 4, Block_Small_Triangle, "wod", Block_Board_Mass, 1, 4),
                                          TouchAppearEnum::ACTION_MOUNTAIN_TOUCH);
  stump.ScActionName = "stump_worn";
  stump.MaxNum = 3;
  TouchInfo cloudBank = plain(1, 5, 3, Block_Parallelogram, "cloud", Block_Cloud_Mass, 1, 3);
  cloudBank.isFlip = true;
  return TouchRecords::levelTable({
      plain(1, 5, 1, Block_Small_Triangle, "wod", Block_Board_Mass, 1, 1),
      plain(1, 5, 2, Block_Big_Triangle, "mogu", Block_Mogu_Mass, 1, 2),
      cloudBank,
      stump,
      plain(1, 5, 5, Block_Small_Triangle, "wod", Block_Board_Mass, 1, 5),
  });
}

}  // namespace

TouchSceneTables touchScene1Tables() {
  return {{"1_1", scene1Touch1_1()}, {"1_2", scene1Touch1_2()}, {"1_3", scene1Touch1_3()},
          {"1_4", scene1Touch1_4()}, {"1_5", scene1Touch1_5()}};
}
