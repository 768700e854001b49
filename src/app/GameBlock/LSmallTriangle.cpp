/*
 * Sets up a block of one half cell and routes its placing and turning through the shared helpers
 * of LBlockNode.
 */
#include "GameBlock/LSmallTriangle.h"

#include <memory>

LSmallTriangle::LSmallTriangle() {
  GridType = {GridTypeEnum::Semi_Lattice_Right_Up};
  BlockType = BlockTypeEnum::Block_Small_Triangle;
  rc = {{1, 1}};
  BlockMassType = BlockMassTypeEnum::Block_Stone_Mass;
  moveType = BlockMoveTypeEnum::Block_fall;
}

engine::Ptr<LSmallTriangle> LSmallTriangle::create(const GameDataTable& data) {
  auto block = std::make_shared<LSmallTriangle>();
  block->initWithRecord(data);
  return block;
}

// Publishes only when the snap gives an answer, even a false one.
void LSmallTriangle::setBlockPosition(engine::Vec2 locationPoint, bool isMove) {
  if (auto answer = snapOneCell(locationPoint, isMove)) publishPlacement(*answer);
}

bool LSmallTriangle::setMirrorBlockPosition(engine::Vec2 locationPoint, bool isMove) {
  return snapOneCell(locationPoint, isMove).value_or(false);
}

// Turns a quarter further from the current angle, while setBlockRotation takes the angle itself.
void LSmallTriangle::RotationBlock(bool isMirror) { turnTo(blockRotation + 90, isMirror); }

void LSmallTriangle::setBlockRotation(int rotation, bool isMirror) { turnTo(rotation, isMirror); }
