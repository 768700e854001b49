// Scene 1: levels 1-1 to 1-5. Hidden ground in rows 1 and 2, floor pictures of set 1
// above.
#include "GameData/LevelDataBuild.h"
#include "GameUtils/GameEnum.h"

using namespace LevelData;

namespace {

LevelRecord level1_1() {
  LevelRecord rec;
  rec.GameGridPoint = terrain("1_1", R"(
| 3 | . | . | . | . | . | . | . | . | . | 1a | . | . | . | . | . | . |
| 2 | 1n | 1n | 1n | 1n | 1n | . | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n |
| 1 | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n |
)");
  return rec;
}

LevelRecord level1_2() {
  LevelRecord rec;
  rec.GameGridPoint = terrain("1_2", R"(
| 5 | . | . | . | . | . | . | . | . | 4a | 1a | 1a | . | . | . | . | . |
| 4 | . | . | . | . | . | . | . | 4a | 1a | 1a | 1a | . | . | . | . | . |
| 3 | . | . | . | . | . | . | 4a | 1a | 1a | 1a | 1a | . | . | . | . | . |
| 2 | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n |
| 1 | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n |
)");
  return rec;
}

LevelRecord level1_3() {
  LevelRecord rec;
  rec.GameGridPoint = terrain("1_3", R"(
| 6 | . | . | . | . | . | . | 1a | . | . | . | . | . | . | . | . | . |
| 5 | . | . | . | . | . | . | 1a | 1a | . | . | . | . | . | . | . | . |
| 4 | . | . | . | 4a | . | 1a | 1a | 1a | 1a | 1a | . | . | . | . | . | . |
| 3 | . | . | 4a | 1a | . | 1a | 1a | 1a | 1a | 1a | . | . | . | . | . | . |
| 2 | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n |
| 1 | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n |
)");
  return rec;
}

LevelRecord level1_4() {
  LevelRecord rec;
  rec.GameGridPoint = terrainWithDesign("1_4", R"(
| 3 | . | . | . | 4a | 1a | 1a | ? | ? | ? | ? | ? | ? | ? | ? | ? | . |
| 2 | 1n | 1n | 1n | 1n | 1n | 1n | ? | ? | ? | ? | ? | ? | ? | ? | ? | 1n |
| 1 | 1n | 1n | 1n | 1n | 1n | 1n | ? | ? | ? | ? | ? | ? | ? | ? | ? | 1n |
)",
  // Columns 7 to 15 are designed here. The step of columns 4 to 6 ends at the top of
  // row 3; a small triangle laid as a falling slope on (7, 2) leads down into the pit of
  // columns 8 and 9, which two squares fill; a walkable mound stands on columns 12 to 14.
  // Three bag blocks, the level's allowance.
                           7, 15, R"(
| 3 | .  | . | . | .  | .  | 4a | 1a | 2a | .  |
| 2 | 1n | . | . | 1n | 1n | 1n | 1n | 1n | 1n |
| 1 | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n |
)");
  return rec;
}

LevelRecord level1_5() {
  LevelRecord rec;
  rec.GameGridPoint = terrain("1_5", R"(
| 5 | . | . | . | . | . | . | 4a | 1a | 2a | . | . | . | . | . | . | . |
| 4 | . | . | . | . | . | . | 4a | 1a | 2a | . | . | . | . | . | . | . |
| 3 | . | . | . | . | . | . | 4a | 1a | 2a | . | . | . | . | . | . | . |
| 2 | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n |
| 1 | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n |
)");
  otherBlockInfo apple;
  apple.type = BlockMassTypeEnum::Block_Boom_Mass;
  apple.point = {13, 8};
  apple.boomRc = {{13, 0}, {14, 0}};
  rec.otherGrid[1] = apple;
  // The cloud at (13, 4) hangs over the empty (13, 3); the wood square lies on it.
  putStartBlocks(rec, {{12, 3}, {12, 4}, {12, 5}, {13, 4}},
                 startSquare(BlockMassTypeEnum::Block_Cloud_Mass, "cloud"));
  putStartBlocks(rec, {{13, 5}}, startSquare(BlockMassTypeEnum::Block_Stone_Mass, "wod"));
  return rec;
}

}  // namespace

LevelList scene1Levels() {
  return {{"1_1", level1_1()}, {"1_2", level1_2()}, {"1_3", level1_3()},
          {"1_4", level1_4()}, {"1_5", level1_5()}};
}
