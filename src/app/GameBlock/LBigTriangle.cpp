/*
 * Supplies the two-cell snap and turn of LBlockNode to one shape, laid flat at rotation 0 by
 * default until the record's fields replace those defaults. Player placements publish the test's
 * answer, mirror placements return it, and both turns go through turnTo.
 */
#include "GameBlock/LBigTriangle.h"

#include <memory>

LBigTriangle::LBigTriangle() {
  GridType = {GridTypeEnum::Semi_Lattice_Right_Up, GridTypeEnum::Semi_Lattice_Left_Up};
  BlockType = BlockTypeEnum::Block_Big_Triangle;
  rc = {{1, 1}, {2, 1}};
  BlockMassType = BlockMassTypeEnum::Block_Stone_Mass;
  moveType = BlockMoveTypeEnum::Block_fall;
}

engine::Ptr<LBigTriangle> LBigTriangle::create(const GameDataTable& data) {
  auto block = std::make_shared<LBigTriangle>();
  block->initWithRecord(data);
  return block;
}

void LBigTriangle::setBlockPosition(engine::Vec2 locationPoint, bool isMove) {
  // An empty answer publishes nothing, so the earlier confirmation state stands.
  if (auto answer = snapTwoCell(locationPoint, isMove)) publishPlacement(*answer);
}

bool LBigTriangle::setMirrorBlockPosition(engine::Vec2 locationPoint, bool isMove) {
  return snapTwoCell(locationPoint, isMove).value_or(false);
}

void LBigTriangle::RotationBlock(bool isMirror) { turnTo(blockRotation + 90, isMirror); }

void LBigTriangle::setBlockRotation(int rotation, bool isMirror) { turnTo(rotation, isMirror); }
