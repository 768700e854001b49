/*
 * Sets up a block of two half cells and routes its placing and turning through the shared helpers
 * of LBlockNode.
 */
#include "GameBlock/LParallelogram.h"

#include <memory>

LParallelogram::LParallelogram() {
  GridType = {GridTypeEnum::Semi_Lattice_Right_Up, GridTypeEnum::Semi_Lattice_Left_Down};
  BlockType = BlockTypeEnum::Block_Parallelogram;
  rc = {{1, 1}, {2, 1}};
  BlockMassType = BlockMassTypeEnum::Block_Stone_Mass;
  moveType = BlockMoveTypeEnum::Block_fall;
}

engine::Ptr<LParallelogram> LParallelogram::create(const GameDataTable& data) {
  auto block = std::make_shared<LParallelogram>();
  block->initWithRecord(data);
  return block;
}

// An empty answer from the snap publishes nothing, so the last placement stands.
void LParallelogram::setBlockPosition(engine::Vec2 locationPoint, bool isMove) {
  if (auto answer = snapTwoCell(locationPoint, isMove)) publishPlacement(*answer);
}

// Reports the snap's answer without publishing it; no answer counts as false.
bool LParallelogram::setMirrorBlockPosition(engine::Vec2 locationPoint, bool isMove) {
  return snapTwoCell(locationPoint, isMove).value_or(false);
}

void LParallelogram::RotationBlock(bool isMirror) { turnTo(blockRotation + 90, isMirror); }

void LParallelogram::setBlockRotation(int rotation, bool isMirror) { turnTo(rotation, isMirror); }

// Swaps only the two half shapes and leaves rc and the rotation alone, so it fits only an unturned
// block.
void LParallelogram::changeFlip() {
  GridType = {GridTypeEnum::Semi_Lattice_Right_Down, GridTypeEnum::Semi_Lattice_Left_Up};
}
