// The touchables of scene 7, the jungle of vines. The records of levels 7-1 and 7-3 (the
// steles and the frog's bubbles) belong to their givers' files.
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

// Level 7-2 (designed): the stepping stone by the right bank hands out a wooden square,
// then sinks two steps while the totem beside it rises, and frees the totem's block; the
// bud on the left bank grows into a flower that a firefly lights. Clouds float over the
// vines, which no road may touch. Three clues.
TouchLevelTable level7_2() {
  TouchInfo stone = trigger(plain(7, 2, 1, Block_Square, "wod", Block_Board_Mass, 1, 1),
                            TouchAppearEnum::TOUCH_MOVE_DOWN_OR_UP_FROM_TWO);
  // One block at the first tap, so that the level gives one block per record.
  stone.istouchSprite = false;
  stone.movetype = "Down";
  stone.otherMoveType = "Up";
  stone.endpoint = engine::Vec2{0, 260};
  stone.OtherName = TouchNameOrList{std::string("totem7_2")};
  stone.OtherTouchNode = TouchNameOrList{std::string("Touch7_2_2")};
  TouchInfo bud = trigger(plain(7, 2, 3, Block_Small_Triangle, "flower", Block_Mogu_Mass, 2, 2),
                          TouchAppearEnum::NORMAL_MODE);
  bud.ScActionName = "Flowgrow";
  bud.ScNum = 10;
  return TouchBuild::table({
      stone,
      plain(7, 2, 2, Block_Big_Triangle, "stone", Block_Stone_Mass, 2, 2),
      bud,
      plain(7, 2, 4, Block_Small_Triangle, "cloud", Block_Cloud_Mass, 4, 3),
      plain(7, 2, 5, Block_Square, "cloud", Block_Cloud_Mass, 4, 3),
      plain(7, 2, 6, Block_Square, "cloud", Block_Cloud_Mass, 4, 3),
      plain(7, 2, 7, Block_Small_Triangle, "wod", Block_Board_Mass, 4, 3),
  });
}

// A coral plant of level 7-4 that grows by its frames, centred on its place.
TouchInfo framePlant(int n, int shape, const char* material, int mass, int sameIndex, int clue, const char* stem,
                     int frames, engine::Vec2 at) {
  TouchInfo r = plain(7, 4, n, shape, material, mass, sameIndex, clue);
  r.ScActionName = stem;
  r.ScNum = frames;
  r.endpoint = at;
  return r;
}

// A coral plant of level 7-4 that grows from a whole picture, standing on its place.
TouchInfo scaledPlant(int n, int shape, const char* material, int mass, int sameIndex, int clue,
                      const char* picture, engine::Vec2 base) {
  TouchInfo r = plain(7, 4, n, shape, material, mass, sameIndex, clue);
  r.ScActionName = picture;
  r.endpoint = base;
  return r;
}

// Level 7-4 (designed): a valley of vines. The magic stone shakes the ground, the coral
// beside it sinks, and nine coral plants grow: four by their frames in the air, five from
// whole pictures on the banks, on the vines of row 2 and in the air; each gives one
// block. Four clues.
TouchLevelTable level7_4() {
  return TouchBuild::table({
      framePlant(1, Block_Square, "cloud", Block_Cloud_Mass, 3, 1, "coralgrow", 4, {380, 600}),
      framePlant(2, Block_Square, "cloud", Block_Cloud_Mass, 3, 1, "coralgrow", 4, {667, 660}),
      framePlant(3, Block_Square, "cloud", Block_Cloud_Mass, 3, 1, "Flowgrow", 10, {950, 600}),
      framePlant(4, Block_Small_Triangle, "cloud", Block_Cloud_Mass, 2, 2, "coralgrow", 4, {1180, 640}),
      scaledPlant(5, Block_Small_Triangle, "cloud", Block_Cloud_Mass, 2, 2, "coralfan_1.png", {60, 175}),
      scaledPlant(6, Block_Small_Triangle, "coral", Block_Board_Mass, 2, 3, "coralfan_2.png", {160, 175}),
      scaledPlant(7, Block_Small_Triangle, "coral", Block_Board_Mass, 2, 3, "coralfan_3.png", {1180, 175}),
      scaledPlant(8, Block_Square, "coral", Block_Board_Mass, 2, 4, "coralfan_4.png", {667, 175}),
      scaledPlant(9, Block_Square, "coral", Block_Board_Mass, 2, 4, "coralfan_5.png", {250, 640}),
  });
}

// Level 7-5 (designed): the caged light ball's level. The fruit giver hands out the
// blocks of the road; the fruit basket, the fallen log and the cloud in the canopy give
// three more. One clue, which the fruit's blocks count towards as well, since they carry
// block number 1.
TouchLevelTable level7_5() {
  return TouchBuild::table({
      plain(7, 5, 1, Block_Square, "fruit", Block_Board_Mass, 3, 1),
      plain(7, 5, 2, Block_Big_Triangle, "wod", Block_Board_Mass, 3, 1),
      plain(7, 5, 3, Block_Square, "cloud", Block_Cloud_Mass, 3, 1),
  });
}

}  // namespace

TouchSceneTables touchTablesScene7() {
  return {{"7_2", level7_2()}, {"7_4", level7_4()}, {"7_5", level7_5()}};
}
