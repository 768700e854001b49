// The touchables of the two lamp-toggle levels: the seven blocks the lit row of 4-4
// sends into the bag, and the seven the reward bubbles of 7-1 carry. Designed here. No
// scenery node shows them; the puzzles look them up by number, and the level's one clue
// counts once all seven are found.
#include "GameData/TouchCatalogue.h"

#include "GameUtils/GameEnum.h"

namespace {

using namespace BlockMassTypeEnum;
using namespace BlockTypeEnum;

TouchInfo lampRecord(int scene, int level, int n, int shape, const char* material, int mass, bool flip = false) {
  TouchInfo r;
  r.TouchBlockType = shape;
  r.Touchcaizhi = material;
  r.BlockMassType = mass;
  r.BlockData = n;
  r.CluesIndex = 1;
  r.SameIndex = 7;
  r.curScene = scene;
  r.curLevel = level;
  if (shape == Block_Parallelogram) r.isFlip = flip;
  return r;
}

TouchLevelTable lampTable(int scene, int level, std::initializer_list<TouchInfo> records) {
  TouchLevelTable t;
  for (const TouchInfo& r : records) t.emplace(touchRecordKey(scene, level, r.BlockData), r);
  return t;
}

}  // namespace

// The mirror level: the block in hand keeps to the left half and its wooden twin fills
// the right; squares and triangles close the gap of columns 9 to 12 and its slopes.
const TouchLevelTable& Touch4_4() {
  static const TouchLevelTable t = lampTable(
      4, 4,
      {lampRecord(4, 4, 1, Block_Square, "wod", Block_Board_Mass),
       lampRecord(4, 4, 2, Block_Square, "stone", Block_Stone_Mass),
       lampRecord(4, 4, 3, Block_Small_Triangle, "wod", Block_Board_Mass),
       lampRecord(4, 4, 4, Block_Big_Triangle, "stone", Block_Stone_Mass),
       lampRecord(4, 4, 5, Block_Parallelogram, "wod", Block_Board_Mass, false),
       lampRecord(4, 4, 6, Block_Small_Triangle, "cloud", Block_Cloud_Mass),
       lampRecord(4, 4, 7, Block_Square, "mogu", Block_Mogu_Mass)});
  return t;
}

// The vine level: light blocks that the vines of row 4 carry and heavier ones for the
// ground, with a mirrored parallelogram for the climb of columns 12 to 14.
const TouchLevelTable& Touch7_1() {
  static const TouchLevelTable t = lampTable(
      7, 1,
      {lampRecord(7, 1, 1, Block_Square, "wod", Block_Board_Mass),
       lampRecord(7, 1, 2, Block_Square, "stone", Block_Stone_Mass),
       lampRecord(7, 1, 3, Block_Small_Triangle, "wod", Block_Board_Mass),
       lampRecord(7, 1, 4, Block_Big_Triangle, "wod", Block_Board_Mass),
       lampRecord(7, 1, 5, Block_Parallelogram, "stone", Block_Stone_Mass, true),
       lampRecord(7, 1, 6, Block_Square, "cloud", Block_Cloud_Mass),
       lampRecord(7, 1, 7, Block_Small_Triangle, "mogu", Block_Mogu_Mass)});
  return t;
}
