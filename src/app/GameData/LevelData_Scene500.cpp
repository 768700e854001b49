// Scene 500, Christmas: levels 500-1 to 500-3. Hidden ground and the floor pictures of
// set 500; level 500-3 holds the four gift switches.
#include "GameData/LevelDataBuild.h"
#include "GameUtils/GameEnum.h"

using namespace LevelData;

namespace {

LevelRecord level500_1() {
  LevelRecord rec;
  rec.GameGridPoint = terrain("500_1", R"(
| 4 | . | . | . | . | 1c | 1c | . | . | . | . | 1c | 1c | . | . | . | . |
| 3 | . | . | . | . | 1c | 1c | . | . | . | . | 1c | 1c | . | . | . | . |
| 2 | 1n | 1n | . | . | 1n | 1n | . | . | . | . | 1n | 1n | . | . | 1n | 1n |
| 1 | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n |
)");
  return rec;
}

LevelRecord level500_2() {
  LevelRecord rec;
  rec.GameGridPoint = terrainWithDesign("500_2", R"(
| 4 | . | . | . | . | . | . | 4n | ? | ? | ? | ? | ? | ? | ? | . | . |
| 3 | . | . | 4c | . | 1c | . | 1n | ? | ? | ? | ? | ? | ? | ? | . | . |
| 2 | 1n | 1n | 1n | 1n | 1n | 1n | 1n | ? | ? | ? | ? | ? | ? | ? | 1n | 1n |
| 1 | 1n | 1n | 1n | 1n | 1n | 1n | 1n | ? | ? | ? | ? | ? | ? | ? | 1n | 1n |
)",
  // Columns 8 to 14 are designed here. From the top of row 4 at column 7 the road runs
  // over a pit two rows deep at column 9 (two blocks), falls to row 3 at column 11, over
  // a gap at (12, 3) (one block) and down to the ground at column 14. With the two gaps
  // (4, 3) and (6, 3) of the given columns the road takes five of the seven blocks.
                           8, 14, R"(
| 4 | 1c | .  | 1c | 2c | .  | .  | .  |
| 3 | 1c | .  | 1c | 1c | .  | 2c | .  |
| 2 | 1n | 1n | 1n | 1n | 1n | 1n | 1n |
| 1 | 1n | 1n | 1n | 1n | 1n | 1n | 1n |
)");
  return rec;
}

ChirsDropInfo drop(int r, int c, int shape, bool isFlip, int rotation) {
  return ChirsDropInfo{r, c, shape, isFlip, rotation};
}

ChirsJiguanInfo giftSwitch(GridRC control, std::vector<ChirsDropInfo> drops) {
  ChirsJiguanInfo entry;
  entry.controlGird = {control};
  entry.isTrigger = false;
  entry.dropTable = std::move(drops);
  return entry;
}

LevelRecord level500_3() {
  LevelRecord rec;
  rec.GameGridPoint = terrain("500_3", R"(
| 2 | 1n | 1n | . | 1n | . | 1n | . | 1n | . | 1n | 1n | 1n | 1n | 1n | 1n | 1n |
| 1 | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n |
)");
  // Each gap of row 2 is the control cell of one gift switch, which drops four gift
  // blocks from row 8.
  constexpr int small = BlockTypeEnum::Block_Small_Triangle;
  constexpr int para = BlockTypeEnum::Block_Parallelogram;
  constexpr int big = BlockTypeEnum::Block_Big_Triangle;
  rec.ChirsTable[1] = giftSwitch(
      {3, 2}, {drop(9, 8, small, false, 180), drop(10, 8, big, false, 270), drop(11, 8, para, true, 90),
               drop(12, 8, para, true, 0)});
  rec.ChirsTable[2] = giftSwitch(
      {5, 2}, {drop(10, 8, small, false, 180), drop(11, 8, para, true, 90), drop(12, 8, small, false, 90),
               drop(13, 8, para, false, 90)});
  rec.ChirsTable[3] = giftSwitch(
      {7, 2}, {drop(8, 8, para, true, 90), drop(9, 8, para, true, 0), drop(12, 8, small, false, 90),
               drop(14, 8, small, false, 90)});
  rec.ChirsTable[4] = giftSwitch(
      {9, 2}, {drop(8, 8, big, false, 0), drop(9, 8, big, false, 180), drop(11, 8, para, false, 0),
               drop(13, 8, small, false, 270)});
  return rec;
}

}  // namespace

LevelList scene500Levels() {
  return {{"500_1", level500_1()}, {"500_2", level500_2()}, {"500_3", level500_3()}};
}
