/*
 * Supplies the fixed default row of each shape and turns a shape number into its word for picture
 * names.
 */
#include "GameData/GameDataTable.h"

#include "GameUtils/GameEnum.h"

namespace {
// Fields not set here stay empty, so a row tells its reader only picture, mass and shape.
GameDataTable sampleRow(const char* picture, int type) {
  GameDataTable row;
  row.blockPicName = picture;
  row.BlockMassType = BlockMassTypeEnum::Block_Stone_Mass;
  row.BlockType = type;
  return row;
}
}  // namespace

// Built during static initialization, so the initializer of a global in another file must not
// count on these rows.
const std::map<int, GameDataTable> GameSample = {
    {1, sampleRow("square_stone.png", BlockTypeEnum::Block_Square)},
    {2, sampleRow("smallTriangle_board.png", BlockTypeEnum::Block_Small_Triangle)},
    {3, sampleRow("parallelogram_mud.png", BlockTypeEnum::Block_Parallelogram)},
    {4, sampleRow("bigTriangle_stone.png", BlockTypeEnum::Block_Big_Triangle)},
};

std::string getBlockShapeWord(int blockType) {
  switch (blockType) {
    case BlockTypeEnum::Block_Square: return "square";
    case BlockTypeEnum::Block_Small_Triangle: return "smallTriangle";
    case BlockTypeEnum::Block_Parallelogram: return "parallelogram";
    case BlockTypeEnum::Block_Big_Triangle: return "bigTriangle";
    default: return "";
  }
}
