// Scene 2, the water scene: levels 2-1 to 2-5. Hidden ground in rows 1 and 2, floor
// pictures of set 2 above; water cells (1-W) are hidden, the water surface shows them.
#include "GameData/LevelDataBuild.h"
#include "GameUtils/GameEnum.h"

using namespace LevelData;

namespace {

LevelRecord level2_1() {
  LevelRecord rec;
  rec.GameGridPoint = terrain("2_1", R"(
| 3 | . | . | 4b | 1b | 1b | . | . | . | . | . | . | . | . | . | . | . |
| 2 | 1n | 1n | 1n | 1n | 1n | 1-W | 1-W | 1-W | 1-W | 1-W | 1-W | 1n | 1n | 1n | 1n | 1n |
| 1 | 1n | 1n | 1n | 1n | 1n | 1-W | 1-W | 1-W | 1-W | 1-W | 1-W | 1n | 1n | 1n | 1n | 1n |
)");
  return rec;
}

LevelRecord level2_2() {
  LevelRecord rec;
  rec.GameGridPoint = terrainWithDesign("2_2", R"(
| 3 | . | . | 4b | 1b | 2b | ? | ? | ? | ? | ? | ? | ? | ? | ? | . | . |
| 2 | 1n | 1n | 1n | 1n | 1n | ? | ? | ? | ? | ? | ? | ? | ? | ? | 1n | 1n |
| 1 | 1n | 1n | 1n | 1n | 1n | ? | ? | ? | ? | ? | ? | ? | ? | ? | 1n | 1n |
)",
  // Columns 6 to 14 are designed here. The mound's falling slope lands on ground at
  // column 6; a pool one row deep lies under the water surface of columns 7 to 9, to be
  // covered by three floating blocks on row 2; a walkable mound stands on columns 11
  // to 13. Three bag blocks against an allowance of four.
                           6, 14, R"(
| 3 | .  | .   | .   | .   | .  | 4b | 1b | 2b | .  |
| 2 | 1n | .   | .   | .   | 1n | 1n | 1n | 1n | 1n |
| 1 | 1n | 1-W | 1-W | 1-W | 1n | 1n | 1n | 1n | 1n |
)");
  return rec;
}

LevelRecord level2_3() {
  LevelRecord rec;
  rec.GameGridPoint = terrainWithDesign("2_3", R"(
| 4 | . | . | . | 4b | ? | ? | ? | ? | ? | ? | ? | ? | ? | ? | . | . |
| 3 | . | . | 4b | 1b | ? | ? | ? | ? | ? | ? | ? | ? | ? | ? | . | . |
| 2 | 1n | 1n | 1n | 1n | ? | ? | ? | ? | ? | ? | ? | ? | ? | ? | 1n | 1n |
| 1 | 1n | 1n | 1n | 1n | ? | ? | ? | ? | ? | ? | ? | ? | ? | ? | 1n | 1n |
)",
  // Columns 5 to 14 are designed here. The tide's columns 5 to 12 hold water in rows 1
  // to 3, as the tide starts at row 3, and nothing else up to row 4, the highest water.
  // Over them a bridge hangs on row 5, reached by a rising slope from the top of the
  // bank at column 4, with gaps at columns 7 and 10: a floating block in each gap
  // closes the road when the tide stands at row 4 (a cloud placed there closes it at
  // once). Falling slopes on columns 12 to 14 lead down to the ground of column 15.
                           5, 14, R"(
| 5 | 4b  | 1b  | .   | 1b  | 1b  | .   | 1b  | 2b  | .  | .  |
| 4 | .   | .   | .   | .   | .   | .   | .   | .   | 2b | .  |
| 3 | 1-W | 1-W | 1-W | 1-W | 1-W | 1-W | 1-W | 1-W | 1b | 2b |
| 2 | 1-W | 1-W | 1-W | 1-W | 1-W | 1-W | 1-W | 1-W | 1n | 1n |
| 1 | 1-W | 1-W | 1-W | 1-W | 1-W | 1-W | 1-W | 1-W | 1n | 1n |
)");
  rec.otherGrid[1] = tide(false, 4, 1, 3, 3, {5, 6, 7, 8, 9, 10, 11, 12});
  return rec;
}

LevelRecord level2_4() {
  LevelRecord rec;
  rec.GameGridPoint = terrain("2_4", R"(
| 2 | 1n | 1n | 1n | 1n | 1n | . | . | . | . | . | . | . | 1n | 1n | 1n | 1n |
| 1 | 1n | 1n | 1n | 1n | 1n | 1-W | 1-W | 1-W | 1-W | 1-W | 1-W | 1-W | 1n | 1n | 1n | 1n |
)");
  return rec;
}

LevelRecord level2_5() {
  LevelRecord rec;
  rec.GameGridPoint = terrain("2_5", R"(
| 7 | . | . | . | . | . | . | . | 4b | 2b | . | . | . | . | . | . | . |
| 6 | . | . | . | . | . | . | 4b | 1b | 1b | 2b | . | . | . | . | . | . |
| 5 | . | . | . | . | . | . | . | . | . | . | . | . | . | . | . | . |
| 4 | . | . | . | . | . | . | . | . | . | . | . | . | . | . | . | . |
| 3 | . | . | 4b | . | . | . | . | . | . | . | . | . | . | . | . | . |
| 2 | 1n | 1n | 1n | . | . | . | . | . | . | . | . | . | . | 1n | 1n | 1n |
| 1 | 1n | 1n | 1n | 1-W | 1-W | 1-W | 1-W | 1-W | 1-W | 1-W | 1-W | 1-W | 1-W | 1n | 1n | 1n |
)");
  return rec;
}

}  // namespace

LevelList scene2Levels() {
  return {{"2_1", level2_1()}, {"2_2", level2_2()}, {"2_3", level2_3()},
          {"2_4", level2_4()}, {"2_5", level2_5()}};
}
