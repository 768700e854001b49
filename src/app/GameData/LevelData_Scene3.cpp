// Scene 3: levels 3-1 and 3-2, terrain only. The plain ground columns of this scene's
// module have the empty picture name (1-), the cells written out "square_none.png" (1n);
// both are hidden alike.
#include "GameData/LevelDataBuild.h"

using namespace LevelData;

namespace {

LevelRecord level3_1() {
  LevelRecord rec;
  rec.GameGridPoint = terrain("3_1", R"(
| 5 | . | . | . | . | . | . | . | . | . | . | 5a | 2a | . | . | . | . |
| 4 | . | . | . | . | . | . | . | . | . | . | . | 5a | 2a | . | . | . |
| 3 | . | . | . | . | . | . | . | . | . | . | . | . | 5a | 2a | . | . |
| 2 | 1- | 1- | 1- | . | . | . | . | . | . | . | . | . | . | 5n | 1- | 1- |
| 1 | 1- | 1- | 1- | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1n | 1- | 1- |
)");
  return rec;
}

LevelRecord level3_2() {
  LevelRecord rec;
  rec.GameGridPoint = terrain("3_2", R"(
| 4 | . | . | . | 4a | 3a | . | . | . | . | 5a | 1a | 2a | . | . | . | . |
| 3 | . | . | 4a | 1a | . | . | . | . | . | . | 5a | 1a | 2a | . | . | . |
| 2 | 1- | 1- | 1n | 1n | . | . | . | . | . | . | . | 5n | 1n | 1- | 1- | 1- |
| 1 | 1- | 1- | 1n | 1n | . | . | . | . | . | . | . | . | 5n | 1- | 1- | 1- |
)");
  return rec;
}

}  // namespace

LevelList scene3Levels() { return {{"3_1", level3_1()}, {"3_2", level3_2()}}; }
