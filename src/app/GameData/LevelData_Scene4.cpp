// Scene 4: the spring levels 4-1 and 4-2, the pulley level 4-3, the mirror level 4-4 and
// the lever level 4-5. Floor pictures of set 2; every device cell is hidden, the device
// pictures show them. The wood start blocks weigh as stone.
#include "GameData/LevelDataBuild.h"
#include "GameUtils/GameEnum.h"

using namespace LevelData;

namespace {

StartBlockInfo woodStone() { return startSquare(BlockMassTypeEnum::Block_Stone_Mass, "wod"); }

LevelRecord level4_1() {
  LevelRecord rec;
  rec.GameGridPoint = terrainWithDesign("4_1", R"(
| 4 | . | . | . | 4b | ? | ? | ? | ? | ? | ? | ? | ? | ? | . | . | . |
| 3 | . | . | 4b | 1b | ? | ? | ? | ? | ? | ? | ? | ? | ? | . | . | . |
| 2 | 1- | 1- | 1n | 1n | ? | ? | ? | ? | ? | ? | ? | ? | ? | 1- | 1- | 1- |
| 1 | 1- | 1- | 1n | 1n | ? | ? | ? | ? | ? | ? | ? | ? | ? | 1- | 1- | 1- |
)",
  // Columns 5 to 13 are designed here. The road runs on at the top of row 4 from the
  // climb, over the start blocks on the springs of columns 7 to 9, and down a slope on
  // columns 10 and 11. Two squares fill the pit of column 6 and a small triangle laid as
  // a falling slope on (10, 3) meets the slope (11, 3): three bag blocks, the level's
  // allowance. A block stacked on the start blocks overloads a spring.
                           5, 13, R"(
| 4 | 1b | .  | . | . | . | .  | .  | .  | .  |
| 3 | 1b | .  | . | . | . | 1b | 2b | .  | .  |
| 2 | 1n | 1n | . | . | . | 1n | 1n | 1n | 1n |
| 1 | 1n | 1n | . | . | . | 1n | 1n | 1n | 1n |
)");
  rec.otherGrid[1] = springs(4, {7, 8, 9});
  putStartBlocks(rec, {{7, 3}, {7, 4}, {8, 3}, {8, 4}, {9, 3}, {9, 4}}, woodStone());
  return rec;
}

LevelRecord level4_2() {
  LevelRecord rec;
  rec.GameGridPoint = terrain("4_2", R"(
| 2 | 1- | 1- | 1- | . | . | 1- | 1- | . | . | 1- | 1- | . | . | 1- | 1- | 1- |
| 1 | 1- | 1- | 1- | . | . | 1- | 1- | . | . | 1- | 1- | . | . | 1- | 1- | 1- |
)");
  rec.otherGrid[1] = springs(4, {4, 5, 8, 9, 12, 13});
  putStartBlocks(rec,
                 {{4, 3}, {4, 4}, {5, 3}, {5, 4}, {8, 3}, {8, 4}, {9, 3}, {9, 4}, {12, 3}, {12, 4}, {13, 3}, {13, 4}},
                 woodStone());
  return rec;
}

LevelRecord level4_3() {
  LevelRecord rec;
  rec.GameGridPoint = terrainWithDesign("4_3", R"(
| 3 | . | . | 4b | 1b | 1b | ? | ? | ? | ? | ? | ? | ? | . | . | . | . |
| 2 | 1- | 1- | 1n | 1n | 1n | ? | ? | ? | ? | ? | ? | ? | 1- | 1- | 1- | 1- |
| 1 | 1- | 1- | 1n | 1n | 1n | ? | ? | ? | ? | ? | ? | ? | 1- | 1- | 1- | 1- |
)",
  // Columns 6 to 12 are designed here. Under the right platform only row 1 holds
  // ground, so the two start blocks pull it down one row at the start (the left platform
  // rises to its top) and come to rest on row 3, level with the flat of columns 4 to 7;
  // two squares close the gap of columns 8 and 9 and a falling slope on column 12 leads
  // down to the ground: two bag blocks against an allowance of three.
                           6, 12, R"(
| 3 | 1b | 1b | .  | .  | .  | .  | 2b |
| 2 | 1n | 1n | 1n | 1n | .  | .  | 1n |
| 1 | 1n | 1n | 1n | 1n | 1n | 1n | 1n |
)");
  otherBlockInfo pulley;
  pulley.type = BlockMassTypeEnum::Block_Pulley_Mass;
  pulley.leftPulleyVertex = {5, 8};
  pulley.rightPulleyVertex = {10, 8};
  pulley.gridInfo.leftPulley = {pulleyCell({4, 6}), pulleyCell({5, 6})};
  pulley.gridInfo.rightPulley = {pulleyCell({10, 3}), pulleyCell({11, 3})};
  pulley.leftPulleyTable = {{4, 6}, {5, 6}};
  pulley.rightPulleyTable = {{10, 3}, {11, 3}};
  rec.otherGrid[1] = pulley;
  putStartBlocks(rec, {{10, 4}, {11, 4}}, woodStone());
  return rec;
}

LevelRecord level4_4() {
  LevelRecord rec;
  rec.GameGridPoint = terrain("4_4", R"(
| 3 | . | . | . | 4b | 1b | 1b | 1b | 1b | . | . | . | . | . | . | . | . |
| 2 | 1- | 1- | 1- | 1n | 1n | 1n | 1n | 1n | . | . | . | . | 1- | 1- | 1- | 1- |
| 1 | 1- | 1- | 1- | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1- | 1- | 1- | 1- |
)");
  otherBlockInfo mirror;
  mirror.type = BlockMassTypeEnum::Block_Mirror_Mass;
  mirror.generateType = BlockMassTypeEnum::Block_Stone_Mass;
  mirror.Touchcaizhi = "wod";
  rec.otherGrid[1] = mirror;
  return rec;
}

LevelRecord level4_5() {
  LevelRecord rec;
  // The frames of the two levers are filled with hidden ground; the tray columns 4, 7, 9
  // and 12 hold no terrain.
  rec.GameGridPoint = terrain("4_5", R"(
| 4 | . | . | . | . | . | . | . | . | . | 1n | 1n | . | . | . | . | . |
| 3 | . | . | . | . | . | . | . | . | . | 1n | 1n | . | . | . | . | . |
| 2 | 1n | 1n | . | . | 1n | 1n | . | . | . | 1n | 1n | . | . | . | 1n | 1n |
| 1 | 1n | 1n | . | . | 1n | 1n | . | . | . | 1n | 1n | . | . | . | 1n | 1n |
)");
  rec.otherGrid[1] = lever(2, 1, 2, {{4, 2}, 1}, {{7, 1}, 1}, {{5, 2}, {6, 2}, {6, 1}, {5, 1}}, {{4, 2}}, {{7, 1}});
  rec.otherGrid[2] =
      lever(4, 1, 4, {{9, 4}, 1}, {{12, 1}, 1}, {{10, 4}, {11, 4}, {11, 1}, {10, 1}}, {{9, 4}}, {{12, 1}});
  return rec;
}

}  // namespace

LevelList scene4Levels() {
  return {{"4_1", level4_1()}, {"4_2", level4_2()}, {"4_3", level4_3()},
          {"4_4", level4_4()}, {"4_5", level4_5()}};
}
