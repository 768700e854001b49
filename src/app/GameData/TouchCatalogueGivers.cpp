// The touchables of the levels whose blocks come from givers rather than from the
// scenery: the two balloons of 4-3, the six birds of 4-5 and the nine bubbles of the
// magic frog of 7-3. Their shapes, materials and clues are designed here: the balloons
// give the two squares that close the gap of 4-3, the birds and bubbles a mix of the
// shapes their levels' roads take.
#include "GameData/TouchCatalogue.h"
#include "GameUtils/GameEnum.h"

namespace {

using namespace BlockMassTypeEnum;
using namespace BlockTypeEnum;

TouchInfo giverRecord(int scene, int level, int n, int shape, const char* material, int mass, int sameIndex,
                      int cluesIndex, bool flipped = false) {
  TouchInfo r;
  r.TouchBlockType = shape;
  r.Touchcaizhi = material;
  r.BlockMassType = mass;
  r.BlockData = n;
  r.CluesIndex = cluesIndex;
  r.SameIndex = sameIndex;
  r.curScene = scene;
  r.curLevel = level;
  if (flipped) r.isFlip = true;
  return r;
}

TouchLevelTable giverTable(std::initializer_list<TouchInfo> records) {
  TouchLevelTable t;
  for (const TouchInfo& r : records) t.emplace(touchRecordKey(r.curScene, r.curLevel, r.BlockData), r);
  return t;
}

}  // namespace

const TouchLevelTable& Touch4_3() {
  static const TouchLevelTable t = giverTable({
      giverRecord(4, 3, 1, Block_Square, "stone", Block_Stone_Mass, 1, 1),
      giverRecord(4, 3, 2, Block_Square, "stone", Block_Stone_Mass, 1, 2),
  });
  return t;
}

const TouchLevelTable& Touch4_5() {
  static const TouchLevelTable t = giverTable({
      giverRecord(4, 5, 1, Block_Square, "stone", Block_Stone_Mass, 2, 1),
      giverRecord(4, 5, 2, Block_Square, "stone", Block_Stone_Mass, 2, 1),
      giverRecord(4, 5, 3, Block_Square, "wod", Block_Board_Mass, 2, 2),
      giverRecord(4, 5, 4, Block_Square, "wod", Block_Board_Mass, 2, 2),
      giverRecord(4, 5, 5, Block_Small_Triangle, "wod", Block_Board_Mass, 1, 3),
      giverRecord(4, 5, 6, Block_Big_Triangle, "stone", Block_Stone_Mass, 1, 4),
  });
  return t;
}

const TouchLevelTable& Touch7_3() {
  static const TouchLevelTable t = giverTable({
      giverRecord(7, 3, 1, Block_Square, "stone", Block_Stone_Mass, 1, 1),
      giverRecord(7, 3, 2, Block_Small_Triangle, "wod", Block_Board_Mass, 1, 2),
      giverRecord(7, 3, 3, Block_Small_Triangle, "wod", Block_Board_Mass, 1, 3),
      giverRecord(7, 3, 4, Block_Parallelogram, "stone", Block_Stone_Mass, 1, 4, true),
      giverRecord(7, 3, 5, Block_Square, "wod", Block_Board_Mass, 1, 5),
      giverRecord(7, 3, 6, Block_Big_Triangle, "stone", Block_Stone_Mass, 1, 6),
      giverRecord(7, 3, 7, Block_Square, "stone", Block_Stone_Mass, 1, 7),
      giverRecord(7, 3, 8, Block_Small_Triangle, "cloud", Block_Cloud_Mass, 1, 8),
      giverRecord(7, 3, 9, Block_Parallelogram, "wod", Block_Board_Mass, 1, 9),
  });
  return t;
}
