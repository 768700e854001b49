// Scene 6, the sea: levels 6-1 to 6-5. Hidden ground in rows 1 and 2, floor pictures of
// set 2 above. Level 6-1 holds the sea creatures and the balloons.
#include "GameData/LevelDataBuild.h"
#include "GameUtils/GameEnum.h"

using namespace LevelData;

namespace {

LevelRecord level6_1() {
  LevelRecord rec;
  rec.GameGridPoint = terrain("6_1", R"(
| 4 | . | . | . | . | 4b | . | . | . | 1b | 2b | . | . | . | . | . | . |
| 3 | . | . | . | 4b | 1b | . | . | . | 1b | 1b | 2b | . | . | . | . | . |
| 2 | 1n | 1n | . | 1n | 1n | . | 1n | 1n | 1n | 1n | 1n | . | . | . | 1n | 1n |
| 1 | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n |
)");
  otherBlockInfo balloons;
  balloons.type = BlockMassTypeEnum::Block_Balloon_Mass;
  balloons.boomRc = {{6, 7}, {7, 7}, {14, 7}};
  balloons.blockRC = {{6, 7}, {7, 7}, {14, 7}};
  rec.otherGrid[1] = balloons;
  // The crab fills the dip of column 6, the sea urchin sits on the ground of column 7 and
  // the octopus lies at the left end of the dip of columns 12 to 14.
  putStartBlocks(rec, {{6, 2}}, startSquare(BlockMassTypeEnum::Block_Stone_Mass, "crab"));
  putStartBlocks(rec, {{7, 3}}, startSquare(BlockMassTypeEnum::Block_Stone_Mass, "echinus"));
  putStartBlocks(rec, {{12, 2}}, startSquare(BlockMassTypeEnum::Block_Stone_Mass, "octopus"));
  return rec;
}

LevelRecord level6_2() {
  LevelRecord rec;
  rec.GameGridPoint = terrain("6_2", R"(
| 4 | . | . | . | . | 1b | 1b | . | . | . | 2b | . | . | . | . | . | . |
| 3 | . | . | . | . | 1b | 1b | . | . | . | 1b | 2b | . | . | . | . | . |
| 2 | 1n | 1n | 2- | . | 1n | 1n | . | . | . | 1n | 1n | . | . | 1n | 1n | 1n |
| 1 | 1n | 1n | 1n | 2- | 1n | 1n | . | . | . | 1n | 1n | . | . | 1n | 1n | 1n |
)");
  return rec;
}

LevelRecord level6_3() {
  LevelRecord rec;
  rec.GameGridPoint = terrain("6_3", R"(
| 5 | . | . | . | . | . | . | . | . | . | . | . | 2b | . | . | . | . |
| 4 | . | . | . | . | . | . | . | . | 4b | . | . | 1b | 2b | . | . | . |
| 3 | . | . | 4b | . | . | . | . | . | 1b | . | . | 1b | 1b | 2b | . | . |
| 2 | 1n | 1n | 1n | 1n | 1n | . | 1n | 1n | 1n | 2n | . | 1n | 1n | 1n | 1n | 1n |
| 1 | 1n | 1n | 1n | 1n | 1n | . | 1n | 1n | 1n | 1n | 2n | 1n | 1n | 1n | 1n | 1n |
)");
  return rec;
}

LevelRecord level6_4() {
  LevelRecord rec;
  rec.GameGridPoint = terrainWithDesign("6_4", R"(
| 4 | . | . | . | . | 4b | ? | ? | ? | ? | ? | ? | ? | ? | ? | . | . |
| 3 | . | . | . | 4b | 1b | ? | ? | ? | ? | ? | ? | ? | ? | ? | . | . |
| 2 | 1n | 1n | 1n | 1n | 1n | ? | ? | ? | ? | ? | ? | ? | ? | ? | 1n | 1n |
| 1 | 1n | 1n | 1n | 1n | 1n | ? | ? | ? | ? | ? | ? | ? | ? | ? | 1n | 1n |
)",
  // Columns 6 to 14 are designed here. The hill of columns 4 and 5 runs on flat at the
  // top of row 4 and falls to row 3 at column 7; columns 8 and 9 are a pit two rows deep
  // (four squares), column 10 a post and column 11 a slope down to row 2; columns 12 and
  // 13 are a pit one row deep (two squares). Six bag blocks against an allowance of
  // eight.
                           6, 14, R"(
| 4 | 1b | 2b | .  | .  | .  | .  | .  | .  | .  |
| 3 | 1b | 1b | .  | .  | 1b | 2b | .  | .  | .  |
| 2 | 1n | 1n | .  | .  | 1n | 1n | .  | .  | 1n |
| 1 | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n |
)");
  return rec;
}

LevelRecord level6_5() {
  LevelRecord rec;
  rec.GameGridPoint = terrain("6_5", R"(
| 5 | . | . | . | . | 4b | . | . | . | . | . | . | . | . | . | . | . |
| 4 | . | . | . | 4b | 1b | . | . | . | . | . | 2b | . | . | . | . | . |
| 3 | . | . | 4b | 1b | 1b | . | . | . | . | . | 1b | . | . | . | . | . |
| 2 | 1n | 1n | 1n | 1n | 1n | . | . | . | . | . | 1n | . | . | . | 1n | 1n |
| 1 | 1n | 1n | 1n | 1n | 1n | . | . | . | . | . | 1n | . | . | . | 1n | 1n |
)");
  return rec;
}

}  // namespace

LevelList scene6Levels() {
  return {{"6_1", level6_1()}, {"6_2", level6_2()}, {"6_3", level6_3()},
          {"6_4", level6_4()}, {"6_5", level6_5()}};
}
