// The mirror twin of the block in hand: its making, following the block's steps and
// turns, its commit at the landing and its removal.
#include "GameUtils/GamePulleyUtils.h"

#include <cmath>

#include "GameBlock/LBlockNode.h"
#include "GameData/RoadOtherBlockInfo.h"
#include "GameUtils/DirectorUtils.h"
#include "GameUtils/GameConfig.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/TableUtils.h"
#include "Layers/PlayerBlockLayer.h"

namespace GamePulleyUtils {

namespace {
// The mirror line is the screen's middle; the pixel off x keeps a point on a column
// line in the left-hand column, as every snap of a block's own position does.
engine::Vec2 mirrorPoint(engine::Vec2 p) { return {std::fabs(p.x - gameDesignSize().width) - 1, p.y}; }

// The rotation that shows the mirror image of a triangle at `rotation`: a small
// triangle's right angle goes to the other side (0 and 90, 180 and 270 trade places), a
// big triangle's long side turns over (90 and 270 trade places). Any other shape keeps
// the rotation.
int mirroredRotation(int shape, int rotation) {
  if (shape == BlockTypeEnum::Block_Small_Triangle) {
    switch (rotation) {
      case 0: return 90;
      case 90: return 0;
      case 180: return 270;
      default: return 180;
    }
  }
  if (shape == BlockTypeEnum::Block_Big_Triangle) return rotation == 90 ? 270 : rotation == 270 ? 90 : rotation;
  return rotation;
}

const roadOtherBlockInfo* mirrorRecord() {
  const auto& table = registry().RoadOtherBlockTable;
  for (int key : pairsByKeys(table)) {
    auto it = table.find(key);
    if (it != table.end() && it->second && it->second->type == BlockMassTypeEnum::Block_Mirror_Mass)
      return it->second.get();
  }
  return nullptr;
}
}  // namespace

void generateMirrorBlock(const engine::Ptr<LBlockNode>& block) {
  const auto& field = registry().playerBlock;
  const roadOtherBlockInfo* mirror = mirrorRecord();
  if (!block || !field || !mirror) return;
  // A twin still waiting belongs to no block in hand any more.
  moveMirrorBlockCancel();

  GameDataTable record;
  record.BlockType = block->BlockType;
  record.BlockMassType = mirror->generateType;
  record.material = mirror->Touchcaizhi;
  record.blockPicName = getBlockShapeWord(block->BlockType) + "_" + mirror->Touchcaizhi + ".png";
  // A parallelogram's mirror image is the other of its two pictures.
  if (block->BlockType == BlockTypeEnum::Block_Parallelogram) record.isFlip = !block->isFlippedY();
  engine::Ptr<LBlockNode> twin = DirectorUtils::makeGameBlock(record);
  if (!twin) return;
  if (block->BlockType != BlockTypeEnum::Block_Square)
    twin->setBlockRotation(mirroredRotation(block->BlockType, block->blockRotation), true);
  twin->isFirstDown = false;
  field->addChild(twin, LayerZOrderEnum::PlayerBlockZOrder);
  field->moveMirrorBlock = twin;
  twin->setMirrorBlockPosition(mirrorPoint(block->getPosition()), false);
}

void moveMirrorBlockEnd(const engine::Ptr<LBlockNode>& block) {
  const auto& field = registry().playerBlock;
  if (!block || !field || !field->moveMirrorBlock) return;
  engine::Ptr<LBlockNode> twin = field->moveMirrorBlock;
  const engine::Vec2 mirrored = mirrorPoint(block->getPosition());
  if (twin->setMirrorBlockPosition(mirrored, false)) {
    registry().RoadBlockTable.pushlast(twin);
    twin->setBlockPosition(mirrored, false);
    field->moveMirrorBlock = nullptr;
    if (!twin->checkTouchEndPosition()) {
      registry().RoadBlockTable.removeObj(twin);
      twin->removeFromParent();
    }
  } else {
    twin->removeFromParent();
    field->moveMirrorBlock = nullptr;
  }
}

void moveMirrorBlock(const engine::Ptr<LBlockNode>& block) {
  const auto& field = registry().playerBlock;
  if (!block || !field || !field->moveMirrorBlock) return;
  field->moveMirrorBlock->setMirrorBlockPosition(mirrorPoint(block->getPosition()), false);
}

void rotationMirrorBlock(const engine::Ptr<LBlockNode>& block) {
  const auto& field = registry().playerBlock;
  if (!block || !field || !field->moveMirrorBlock) return;
  const engine::Ptr<LBlockNode>& twin = field->moveMirrorBlock;
  // A square has no turn; a parallelogram's twin, the other picture, turns on with it.
  if (block->BlockType == BlockTypeEnum::Block_Square) return;
  const int rotation = block->BlockType == BlockTypeEnum::Block_Parallelogram
                           ? twin->blockRotation + 90
                           : mirroredRotation(block->BlockType, block->blockRotation);
  twin->setBlockRotation(rotation, true);
  twin->setMirrorBlockPosition(mirrorPoint(block->getPosition()), false);
}

void moveMirrorBlockCancel() {
  const auto& field = registry().playerBlock;
  if (!field || !field->moveMirrorBlock) return;
  field->moveMirrorBlock->removeFromParent();
  field->moveMirrorBlock = nullptr;
}

}  // namespace GamePulleyUtils
