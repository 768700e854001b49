// Scene 5: level 5-1 with its lever and three springs, and level 5-2, terrain only.
#include "GameData/LevelDataBuild.h"
#include "GameUtils/GameEnum.h"

using namespace LevelData;

namespace {

LevelRecord level5_1() {
  LevelRecord rec;
  // The lever's frame in columns 7 and 8 is filled with hidden ground; its trays write
  // into columns 5, 6, 9 and 10 and the springs into columns 11 to 13.
  rec.GameGridPoint = terrain("5_1", R"(
| 3 | . | . | 4b | 1b | . | . | 1n | 1n | . | . | . | . | . | . | . | . |
| 2 | 1n | 1n | 1n | 1n | . | . | 1n | 1n | . | . | . | . | . | 1n | 1n | 1n |
| 1 | 1n | 1n | 1n | 1n | . | . | 1n | 1n | . | . | . | . | . | 1n | 1n | 1n |
)");
  rec.otherGrid[1] = lever(2, 2, 3, {{6, 2}, 2}, {{9, 2}, 2}, {{7, 3}, {8, 3}, {8, 1}, {7, 1}},
                           {{5, 2}, {6, 2}}, {{9, 2}, {10, 2}});
  // There is no entry 2: the springs are entry 3, built after the lever.
  rec.otherGrid[3] = springs(3, {11, 12, 13});
  putStartBlocks(rec, {{11, 3}, {12, 3}, {13, 3}}, startSquare(BlockMassTypeEnum::Block_Stone_Mass, "wod"));
  return rec;
}

LevelRecord level5_2() {
  LevelRecord rec;
  // (11, 1) is a hidden upper-right half under the full cell (11, 2).
  rec.GameGridPoint = terrain("5_2", R"(
| 5 | . | . | . | . | . | . | . | . | 1a | . | . | . | . | . | . | . |
| 4 | . | . | . | . | . | . | 1a | . | . | . | 1a | . | . | . | . | . |
| 3 | . | . | . | . | 1a | . | . | . | 1a | . | . | . | 1a | . | . | . |
| 2 | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n |
| 1 | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 5n | 1n | 1n | 1n | 1n | 1n |
)");
  return rec;
}

}  // namespace

LevelList scene5Levels() { return {{"5_1", level5_1()}, {"5_2", level5_2()}}; }
