#include "GameBlock/LBlockGrid.h"

#include <memory>

#include "GameUtils/DirectorUtils.h"

LBlockGrid::LBlockGrid() {
  GridType = {GridTypeEnum::Full_Lattice};
  BlockType = BlockTypeEnum::Block_Square;
  rc = {{1, 1}};
  BlockMassType = BlockMassTypeEnum::Block_Common_Mass;
  moveType = BlockMoveTypeEnum::Block_Static;
}

engine::Ptr<LBlockGrid> LBlockGrid::create(const gridInfoTable& data) {
  auto block = std::make_shared<LBlockGrid>();
  block->initWithData(data);
  return block;
}

void LBlockGrid::initWithData(const gridInfoTable& data) {
  const gridInfo& info = data.info;
  if (info.material) material = *info.material;
  GridType = {info.GridType};
  BlockType = info.BlockType;
  BlockMassType = info.BlockMassType;
  // Terrain of common mass holds itself up; water and device cells do not.
  if (BlockMassType != BlockMassTypeEnum::Block_Common_Mass) supportType = BlockMassType;
  if (info.moveType) moveType = *info.moveType;
  setBlockImage(info.blockPicName);
  blockPicName = info.blockPicName;
  if (BlockType == BlockTypeEnum::Block_Small_Triangle) {
    // The picture is the player's small triangle turned to the cell's half; the block
    // itself keeps rotation 0, as it never turns.
    float turn = 0;
    switch (info.GridType) {
      case GridTypeEnum::Semi_Lattice_Left_Up: turn = 90; break;
      case GridTypeEnum::Semi_Lattice_Left_Down: turn = 180; break;
      case GridTypeEnum::Semi_Lattice_Right_Down: turn = 270; break;
      default: break;
    }
    setRotation(turn);
  }
  rc = {{data.r, data.c}};
  DirectorUtils::setGameBlockGridTable(GridSpriteList{std::static_pointer_cast<LBlockNode>(shared_from_this())},
                                       data.r, data.c);
  setPosition(DirectorUtils::getGameGridPoint(data.r, data.c));
  isSpeical = info.isSpeical;
  isControl = info.isControl;
}
