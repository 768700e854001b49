// Scene 7, the vines: levels 7-1 to 7-5. The grids draw the vine cells (1rR) and the
// rescue vine cells (1nR) in place; they belong to the device entries, and the grid is
// checked against them. Every vine bursts under a load of two blocks, each cell alone.
#include "GameData/LevelDataBuild.h"
#include "GameUtils/GameEnum.h"

using namespace LevelData;

namespace {

LevelRecord level7_1() {
  LevelRecord rec;
  rec.otherGrid[1] = vines(2, {{5, 4}, {6, 4}, {7, 4}, {8, 4}, {9, 4}, {10, 4}, {11, 4}}, std::nullopt);
  rec.GameGridPoint = terrainAroundVines("7_1", R"(
| 5 | . | . | . | . | . | . | . | . | . | . | . | 2b | . | . | . | . |
| 4 | . | . | . | 4b | 1rR | 1rR | 1rR | 1rR | 1rR | 1rR | 1rR | 1b | 2b | . | . | . |
| 3 | . | . | 4b | 1b | . | . | . | . | . | . | . | 1b | 1b | 2b | . | . |
| 2 | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n |
| 1 | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n |
)", rec);
  // A board square resting on the vine: one block, below the vine's load limit.
  putStartBlocks(rec, {{5, 5}}, startSquare(BlockMassTypeEnum::Block_Board_Mass, "wod"));
  return rec;
}

LevelRecord level7_2() {
  LevelRecord rec;
  rec.otherGrid[1] = vines(2, {{5, 4}, {6, 4}, {6, 5}, {6, 6}, {10, 6}}, false);
  rec.GameGridPoint = terrainAroundVines("7_2", R"(
| 6 | . | . | . | . | . | 1rR | 4b | 3b | . | 1rR | . | . | . | . | . | . |
| 5 | . | . | . | . | . | 1rR | . | . | . | . | . | 2b | . | . | . | . |
| 4 | . | . | . | 4b | 1rR | 1rR | . | . | . | . | 2b | 1b | 2b | . | . | . |
| 3 | . | . | 4b | 1b | . | . | . | . | . | . | . | 1b | 1b | 2b | . | . |
| 2 | 1n | 1n | 1n | 1n | . | . | . | 1n | 1n | . | . | 1n | 1n | 1n | 1n | 1n |
| 1 | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n |
)", rec);
  return rec;
}

LevelRecord level7_3() {
  LevelRecord rec;
  rec.otherGrid[1] = vines(2, {{4, 3}, {5, 3}, {6, 3}, {7, 3}, {12, 3}, {13, 3}}, false);
  rec.GameGridPoint = terrainAroundVines("7_3", R"(
| 6 | . | . | . | . | . | . | . | . | 4b | . | . | . | . | . | . | . |
| 5 | . | . | . | . | . | . | 2b | . | 1b | . | . | . | . | . | . | . |
| 4 | . | . | . | . | . | . | . | . | 1b | . | . | . | . | . | . | . |
| 3 | . | . | 4b | 1rR | 1rR | 1rR | 1rR | 2b | . | . | 4b | 1rR | 1rR | 2b | . | . |
| 2 | 1n | 1n | 1n | . | . | . | . | . | . | . | . | . | . | 1n | 1n | 1n |
| 1 | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n |
)", rec);
  return rec;
}

LevelRecord level7_4() {
  LevelRecord rec;
  rec.otherGrid[1] = vines(
      2, {{4, 3}, {5, 1}, {5, 4}, {6, 5}, {7, 3}, {8, 2}, {9, 2}, {10, 2}, {12, 4}, {13, 3}}, false);
  rec.GameGridPoint = terrainAroundVines("7_4", R"(
| 5 | . | . | . | . | . | 1rR | . | . | . | . | . | . | . | . | . | . |
| 4 | . | . | . | . | 1rR | . | . | . | . | . | . | 1rR | . | . | . | . |
| 3 | . | . | . | 1rR | . | . | 1rR | . | . | . | . | . | 1rR | . | . | . |
| 2 | 1n | 1n | 2n | . | . | . | . | 1rR | 1rR | 1rR | . | . | . | 4n | 1n | 1n |
| 1 | 1n | 1n | 1n | 2n | 1rR | . | . | . | . | . | . | . | 4n | 1n | 1n | 1n |
)", rec);
  return rec;
}

LevelRecord level7_5() {
  LevelRecord rec;
  rec.otherGrid[1] = vines(
      2, {{5, 2}, {6, 2}, {7, 2}, {8, 2}, {9, 2}, {10, 2}, {11, 2}, {12, 2}, {13, 2}, {14, 2}}, true);
  // The rescue vine: three hidden cells on top of the cage; a load of two on one of them
  // clears the nine cells of the cage and frees the caged light ball.
  otherBlockInfo rescue;
  rescue.type = BlockMassTypeEnum::Block_Rescue_Mass;
  rescue.maxMass = 2;
  rescue.rescueType = RescueTypeEnum::Rescue_end;
  rescue.ChainRattanRC = {{{8, 5}, {8, 4}, {8, 3}, {9, 5}, {9, 4}, {9, 3}, {10, 5}, {10, 4}, {10, 3}}};
  for (GridRC rc : {GridRC{8, 5}, GridRC{9, 5}, GridRC{10, 5}}) rescue.gridInfo[rc.r][rc.c] = rescueVineCell();
  rec.otherGrid[2] = rescue;
  rec.GameGridPoint = terrainAroundVines("7_5", R"(
| 5 | . | . | . | . | . | . | . | 1nR | 1nR | 1nR | . | . | . | . | . | . |
| 4 | . | . | . | . | . | . | . | . | . | . | . | . | . | . | . | . |
| 3 | . | . | . | . | . | . | . | . | . | . | . | . | . | . | . | . |
| 2 | 1n | 1n | 1n | 1n | 1rR | 1rR | 1rR | 1rR | 1rR | 1rR | 1rR | 1rR | 1rR | 1rR | 1n | 1n |
| 1 | 1n | 1n | 1n | 1n | . | . | . | . | . | . | . | . | . | . | 1n | 1n |
)", rec);
  // Hidden blocks of vine mass fill the inside of the cage: nothing can be dropped into
  // it, they weigh on nothing below, and they vanish with the cage.
  putStartBlocks(rec, {{8, 3}, {8, 4}, {9, 3}, {9, 4}, {10, 3}, {10, 4}},
                 hiddenStartSquare(BlockMassTypeEnum::Block_rattan_Mass, "none"));
  return rec;
}

}  // namespace

LevelList scene7Levels() {
  return {{"7_1", level7_1()}, {"7_2", level7_2()}, {"7_3", level7_3()},
          {"7_4", level7_4()}, {"7_5", level7_5()}};
}
