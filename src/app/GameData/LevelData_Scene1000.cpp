// Scene 1000, the cemetery: levels 1000-1 to 1000-3. Switches filled with bought blocks
// lift, lower and remove ground; the platforms they move are special cells kept apart
// from the terrain.
#include "GameData/LevelDataBuild.h"
#include "GameUtils/GameEnum.h"

using namespace LevelData;

namespace {

JiguanInfo armedSwitch(int type, std::vector<GridRC> controlGird, std::vector<GridRC> effectGird) {
  JiguanInfo entry;
  entry.type = type;
  entry.controlGird = std::move(controlGird);
  entry.effectGird = std::move(effectGird);
  entry.istrigger = false;
  return entry;
}

LevelRecord level1000_1() {
  LevelRecord rec;
  rec.GameGridPoint = terrain("1000_1", R"(
| 2 | 1n | 1n | . | 1n | 1n | . | . | 1n | 1n | . | 1n | 1n | . | . | 1n | 1n |
| 1 | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n |
)");
  // Filling (3, 2) closes the gap of columns 6 and 7; filling (10, 2) sinks columns 13
  // and 14 by one row.
  rec.SpecialotherGrid[1] = armedSwitch(SpecialJiGuanType::ControlOther_Move_Up, {{3, 2}}, {{6, 2}, {7, 2}});
  rec.SpecialotherGrid[2] =
      armedSwitch(SpecialJiGuanType::ControlOther_Move_Down, {{10, 2}}, {{13, 2}, {14, 2}});
  return rec;
}

LevelRecord level1000_2() {
  LevelRecord rec;
  rec.GameGridPoint = terrain("1000_2", R"(
| 3 | . | . | . | . | . | . | . | . | . | 4d | . | . | . | . | . | . |
| 2 | 1n | 1n | . | . | . | . | . | . | 1n | 1n | . | . | . | . | 1n | 1n |
| 1 | 1n | 1n | . | . | . | . | . | . | 1n | 1n | . | . | . | . | 1n | 1n |
)");
  rec.SpecialGird = specialCellsWithDesign("1000_2", R"(
| 4 | . | . | 4dSx | 1dSx | ? | ? | ? | ? | ? | ? | ? | ? | ? | ? | ? | ? |
| 3 | . | . | 1dSx | 1dSx | ? | ? | ? | ? | ? | ? | ? | ? | ? | ? | ? | ? |
| 2 | . | . | 1dSx | 1dSx | ? | ? | ? | ? | ? | ? | ? | ? | ? | ? | ? | ? |
| 1 | . | . | 1dSx | 1dSx | ? | ? | ? | ? | ? | ? | ? | ? | ? | ? | ? | ? |
)",
  // Columns 5 to 16 are designed here. The sinking stone platform spans columns 3 to 8:
  // columns 5 and 6 stand three rows high under the control cells (5, 4) and (6, 4),
  // columns 7 and 8 four rows high, (8, 4) a falling slope. Lowered by one row it carries
  // the road at the top of row 3 from the slope (3, 3) down to the ground of column 9.
  // The rising platform holds common cells in columns 11 and 14 beside the control
  // square of columns 12 and 13; lifted by one row, with the bought blocks of the control
  // square, it carries the road from the slope (10, 3) at the top of row 3 and down the
  // falling slope (14, 3) to column 15.
                                            5, 16, R"(
| 4 | .    | .    | 1dSx | 2dSx | . | . | .   | . | . | .   | . | . |
| 3 | 1dSx | 1dSx | 1dSx | 1dSx | . | . | .   | . | . | .   | . | . |
| 2 | 1dSx | 1dSx | 1dSx | 1dSx | . | . | 1dx | . | . | 2dx | . | . |
| 1 | 1dSx | 1dSx | 1dSx | 1dSx | . | . | 1dx | . | . | 1dx | . | . |
)");
  rec.SpecialotherGrid[1] = armedSwitch(SpecialJiGuanType::ControlSelf_Move_Down_Rect, {{5, 4}, {6, 4}},
                                        {{3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}});
  rec.SpecialotherGrid[2] = armedSwitch(SpecialJiGuanType::ControlSelf_Move_Up_Rect,
                                        {{12, 1}, {13, 1}, {12, 2}, {13, 2}},
                                        {{11, 1}, {12, 1}, {13, 1}, {14, 1}});
  return rec;
}

LevelRecord level1000_3() {
  LevelRecord rec;
  rec.GameGridPoint = terrain("1000_3", R"(
| 2 | 1n | 1n | 1n | 1n | 1n | . | 1n | 1n | . | . | . | . | . | 1n | 1n | 1n |
| 1 | 1n | 1n | 1n | 1n | 1n | . | 1n | 1n | . | . | . | . | . | 1n | 1n | 1n |
)");
  // The stone wall of column 6 with its control block on top, and the common mound of
  // columns 9 to 13 that rises as the wall sinks.
  rec.SpecialGird = specialCells("1000_3", R"(
| 5 | . | . | . | . | . | 1dSxk | . | . | . | . | . | . | . | . | . | . |
| 4 | . | . | . | . | . | 1dSx | . | . | . | . | . | . | . | . | . | . |
| 3 | . | . | . | . | . | 1dSx | . | . | . | . | 1dx | . | . | . | . | . |
| 2 | . | . | . | . | . | 1nSx | . | . | . | 1dx | 1dx | 1dx | . | . | . | . |
| 1 | . | . | . | . | . | 1nSx | . | . | 4dx | 1dx | 1dx | 1dx | 2dx | . | . | . |
)");
  // The see-saw keeps no fired flag.
  JiguanInfo seeSaw;
  seeSaw.type = SpecialJiGuanType::ControlSelfDown_AndOther_Move_Up;
  seeSaw.controlGird = {{6, 1}};
  seeSaw.effectGird = {{9, 1}, {10, 1}, {11, 1}, {12, 1}, {13, 1}};
  seeSaw.curHight = 3;
  seeSaw.curHeight = 0;
  rec.SpecialotherGrid[1] = seeSaw;
  return rec;
}

}  // namespace

LevelList scene1000Levels() {
  return {{"1000_1", level1000_1()}, {"1000_2", level1000_2()}, {"1000_3", level1000_3()}};
}
