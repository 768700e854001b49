/*
 * Sets up a block of one full cell and places it through the one-cell snap.
 */
#include "GameBlock/LSquare.h"

#include <memory>

LSquare::LSquare() {
  GridType = {GridTypeEnum::Full_Lattice};
  BlockType = BlockTypeEnum::Block_Square;
  rc = {{1, 1}};
  BlockMassType = BlockMassTypeEnum::Block_Stone_Mass;
  moveType = BlockMoveTypeEnum::Block_fall;
}

engine::Ptr<LSquare> LSquare::create(const GameDataTable& data) {
  auto block = std::make_shared<LSquare>();
  block->initWithRecord(data);
  return block;
}

// Only this path publishes the placement; setMirrorBlockPosition just returns the snap's answer,
// with false for none.
void LSquare::setBlockPosition(engine::Vec2 locationPoint, bool isMove) {
  if (auto answer = snapOneCell(locationPoint, isMove)) publishPlacement(*answer);
}

bool LSquare::setMirrorBlockPosition(engine::Vec2 locationPoint, bool isMove) {
  return snapOneCell(locationPoint, isMove).value_or(false);
}
