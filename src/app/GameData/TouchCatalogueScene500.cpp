// The touchables of scene 500, Christmas: level 500-1's gift boxes. The later Christmas
// levels have no table (the bells and the gift switches give their blocks).
#include "GameData/TouchCatalogueScenes.h"
#include "GameData/TouchRecordBuild.h"
#include "GameUtils/GameEnum.h"

using namespace BlockMassTypeEnum;
using namespace BlockTypeEnum;
using TouchBuild::plain;

namespace {

// A gift box: it plays its "hezi_<colour>_%d.png" frames before it gives its block.
TouchInfo christmasGiftBox(int n, int shape, const char* material, int mass, const char* colour) {
  // Christmas blocks count towards no clue.
  TouchInfo r = plain(500, 1, n, shape, material, mass, 1, 1);
  r.SameIndex.reset();
  r.ScActionName = colour;
  r.ScNum = 6;
  return r;
}

// Designed for this game: level 500-1's road crosses the two snow towers on cloud slopes
// that hang where they are dropped (up to the first tower, down and up again between
// them) and comes down beyond the second on a stack of gift blocks; the ten gift boxes
// of the field's screen hold the blocks, and none of them counts towards a clue.
TouchLevelTable scene500Touch500_1() {
  return TouchBuild::table({
      christmasGiftBox(1, Block_Small_Triangle, "cloud", Block_Cloud_Mass, "red"),
      christmasGiftBox(2, Block_Small_Triangle, "cloud", Block_Cloud_Mass, "green"),
      christmasGiftBox(3, Block_Small_Triangle, "cloud", Block_Cloud_Mass, "blue"),
      christmasGiftBox(4, Block_Small_Triangle, "cloud", Block_Cloud_Mass, "red"),
      christmasGiftBox(5, Block_Small_Triangle, "cloud", Block_Cloud_Mass, "green"),
      christmasGiftBox(6, Block_Small_Triangle, "cloud", Block_Cloud_Mass, "blue"),
      christmasGiftBox(7, Block_Square, "gift", Block_Board_Mass, "red"),
      christmasGiftBox(8, Block_Big_Triangle, "gift", Block_Board_Mass, "green"),
      christmasGiftBox(9, Block_Big_Triangle, "gift", Block_Board_Mass, "blue"),
      christmasGiftBox(10, Block_Square, "star", Block_Firefly_Mass, "red"),
  });
}

}  // namespace

TouchSceneTables touchTablesScene500() { return {{"500_1", scene500Touch500_1()}}; }
