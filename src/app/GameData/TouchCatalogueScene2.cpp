// The touchables of scene 2, the lakeside. Only light blocks (mushroom, brushwood, cloud)
// float; wood and stone sink in the lake and are lost.
#include "GameData/TouchCatalogueScenes.h"
#include "GameData/TouchRecordBuild.h"
#include "GameUtils/GameEnum.h"

using namespace BlockMassTypeEnum;
using namespace BlockTypeEnum;
using TouchBuild::plain;

namespace {

TouchInfo lakeFlipped(TouchInfo r) {
  r.isFlip = true;
  return r;
}

// Designed for this game: level 2-1's road floats across the lake on row 3, four squares
// and a mirrored raft; the lighthouse's tap sends off the boat that carries the fourth
// square. Wood and stone sink.
TouchLevelTable scene2Touch2_1() {
  TouchInfo lighthouse = TouchBuild::trigger(plain(2, 1, 4, Block_Square, "brushwood", Block_Brushwood_Mass, 2, 2),
                                               TouchAppearEnum::ACTION_AND_MOVE_TOUCH_AGAIN);
  lighthouse.MubiaoName = "lighthouse_glow.png";
  lighthouse.ScActionName = "boat";
  lighthouse.ScNum = 4;
  lighthouse.mubiaoend = engine::Vec2{520, 0};
  return TouchBuild::table({
      plain(2, 1, 1, Block_Square, "mogu", Block_Mogu_Mass, 2, 1),
      plain(2, 1, 2, Block_Square, "mogu", Block_Mogu_Mass, 2, 1),
      plain(2, 1, 3, Block_Square, "brushwood", Block_Brushwood_Mass, 2, 2),
      lighthouse,
      lakeFlipped(plain(2, 1, 5, Block_Parallelogram, "brushwood", Block_Brushwood_Mass, 1, 3)),
      plain(2, 1, 6, Block_Small_Triangle, "wod", Block_Board_Mass, 1, 4),
      plain(2, 1, 7, Block_Small_Triangle, "cloud", Block_Cloud_Mass, 1, 5),
      plain(2, 1, 8, Block_Square, "stone", Block_Stone_Mass, 1, 6),
  });
}

// Designed for this game: level 2-2's pool takes three floating squares on row 2; the
// dark cloud over it rains two of the three mushrooms out of the meadow.
TouchLevelTable scene2Touch2_2() {
  TouchInfo rainCloud = TouchBuild::trigger(plain(2, 2, 2, Block_Square, "mogu", Block_Mogu_Mass, 2, 2),
                                              TouchAppearEnum::ACTION_CLOUD_TOUCH);
  rainCloud.mubiaoName = "mushroom_grown.png";
  rainCloud.mubiaopoint = engine::Vec2{75, 215};
  rainCloud.NodeTag = 3;
  rainCloud.otherTouchNode = std::string("Touch2_2_3");
  TouchInfo secondGrowth = plain(2, 2, 3, Block_Square, "mogu", Block_Mogu_Mass, 2, 2);
  secondGrowth.mubiaoName = "mushroom_grown.png";
  secondGrowth.mubiaopoint = engine::Vec2{1267, 215};
  secondGrowth.NodeTag = 3;
  return TouchBuild::table({
      plain(2, 2, 1, Block_Square, "mogu", Block_Mogu_Mass, 1, 1),
      rainCloud,
      secondGrowth,
      plain(2, 2, 4, Block_Small_Triangle, "wod", Block_Board_Mass, 1, 3),
      plain(2, 2, 5, Block_Parallelogram, "cloud", Block_Cloud_Mass, 1, 4),
      plain(2, 2, 6, Block_Big_Triangle, "stone", Block_Stone_Mass, 1, 5),
  });
}

// Designed for this game: level 2-3's bridge has two gaps over the tide; a floating
// block in each closes them when the tide stands at row 4, so the finds and drops have
// to be counted against the tide's steps.
TouchLevelTable scene2Touch2_3() {
  return TouchBuild::table({
      plain(2, 3, 1, Block_Square, "mogu", Block_Mogu_Mass, 2, 1),
      plain(2, 3, 2, Block_Square, "brushwood", Block_Brushwood_Mass, 2, 1),
      plain(2, 3, 3, Block_Small_Triangle, "cloud", Block_Cloud_Mass, 1, 2),
      plain(2, 3, 4, Block_Big_Triangle, "stone", Block_Stone_Mass, 1, 3),
      plain(2, 3, 5, Block_Parallelogram, "wod", Block_Board_Mass, 1, 4),
      plain(2, 3, 6, Block_Small_Triangle, "mogu", Block_Mogu_Mass, 1, 5),
  });
}

// Designed for this game: level 2-4's road crosses seven columns of lake on row 2: a
// floating square at each end and at column 11, and between them two cloud rafts that
// hang on row 3 where they are dropped, rising and then falling back. The well's bucket
// gives a square at its first tap; two more taps lower it and raise the cloud crate on the
// other end of its rope, and the next tap frees the crate with the mirrored cloud raft.
TouchLevelTable scene2Touch2_4() {
  TouchInfo bucket = TouchBuild::trigger(plain(2, 4, 3, Block_Square, "mogu", Block_Mogu_Mass, 3, 1),
                                           TouchAppearEnum::TOUCH_MOVE_DOWN_OR_UP_FROM_TWO);
  bucket.istouchSprite = false;
  bucket.TouchBlockNum = 1;
  bucket.OtherName = std::string("wellcrate");
  bucket.movetype = "Down";
  bucket.otherMoveType = "Up";
  bucket.endpoint = engine::Vec2{0, 400};
  bucket.OtherTouchNode = std::string("Touch2_4_5");
  return TouchBuild::table({
      plain(2, 4, 1, Block_Square, "mogu", Block_Mogu_Mass, 3, 1),
      plain(2, 4, 2, Block_Square, "brushwood", Block_Brushwood_Mass, 3, 1),
      bucket,
      plain(2, 4, 4, Block_Parallelogram, "cloud", Block_Cloud_Mass, 2, 2),
      lakeFlipped(plain(2, 4, 5, Block_Parallelogram, "cloud", Block_Cloud_Mass, 2, 2)),
      plain(2, 4, 6, Block_Small_Triangle, "wod", Block_Board_Mass, 1, 3),
      plain(2, 4, 7, Block_Small_Triangle, "stone", Block_Stone_Mass, 1, 4),
      plain(2, 4, 8, Block_Square, "wod", Block_Board_Mass, 1, 5),
  });
}

// Designed for this game: level 2-5's road passes under the floating island: an upright
// mushroom triangle floats at column 4 and comes down from the bank, four cloud humps
// hang over the lake on row 3 and a floating square ends the crossing at column 13; the
// square grows out of the reeds.
TouchLevelTable scene2Touch2_5() {
  // A trigger without a kind: the default growth.
  TouchInfo reeds = plain(2, 5, 6, Block_Square, "brushwood", Block_Brushwood_Mass, 1, 3);
  reeds.isAction = true;
  reeds.ScActionName = "Reedgrow";
  reeds.ScNum = 12;
  return TouchBuild::table({
      plain(2, 5, 1, Block_Big_Triangle, "mogu", Block_Mogu_Mass, 1, 1),
      plain(2, 5, 2, Block_Big_Triangle, "cloud", Block_Cloud_Mass, 4, 2),
      plain(2, 5, 3, Block_Big_Triangle, "cloud", Block_Cloud_Mass, 4, 2),
      plain(2, 5, 4, Block_Big_Triangle, "cloud", Block_Cloud_Mass, 4, 2),
      plain(2, 5, 5, Block_Big_Triangle, "cloud", Block_Cloud_Mass, 4, 2),
      reeds,
      plain(2, 5, 7, Block_Small_Triangle, "stone", Block_Stone_Mass, 1, 4),
      plain(2, 5, 8, Block_Square, "wod", Block_Board_Mass, 1, 5),
  });
}

}  // namespace

TouchSceneTables touchTablesScene2() {
  return {{"2_1", scene2Touch2_1()}, {"2_2", scene2Touch2_2()}, {"2_3", scene2Touch2_3()},
          {"2_4", scene2Touch2_4()}, {"2_5", scene2Touch2_5()}};
}
