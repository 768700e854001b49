// The mirror twin of the block in hand (following it, turning with it, its commit at the
// landing, its removal) and the tide step of a landing.
#include "GameUtils/GamePulleyUtils.h"

#include <cmath>

#include "GameBlock/LBlockNode.h"
#include "GameUtils/GameConfig.h"
#include "GameUtils/GameGlobals.h"
#include "Layers/PlayerBlockLayer.h"

namespace GamePulleyUtils {

namespace {
// The mirror line is the screen's middle; the pixel off x keeps a point on a column
// line in the left-hand column, as every snap of a block's own position does.
engine::Vec2 mirrorPoint(engine::Vec2 p) { return {std::fabs(p.x - gameDesignSize().width) - 1, p.y}; }
}  // namespace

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
  int rotation = twin->blockRotation + 90;
  if (block->BlockType == BlockTypeEnum::Block_Small_Triangle) {
    switch (block->blockRotation) {
      case 0: rotation = 90; break;
      case 90: rotation = 0; break;
      case 180: rotation = 270; break;
      default: rotation = 180; break;
    }
  } else if (block->BlockType == BlockTypeEnum::Block_Big_Triangle) {
    rotation = block->blockRotation == 90 ? 270 : block->blockRotation == 270 ? 90 : block->blockRotation;
  }
  twin->setBlockRotation(rotation, true);
  twin->setMirrorBlockPosition(mirrorPoint(block->getPosition()), false);
}

void moveMirrorBlockCancel() {
  const auto& field = registry().playerBlock;
  if (!field || !field->moveMirrorBlock) return;
  field->moveMirrorBlock->removeFromParent();
  field->moveMirrorBlock = nullptr;
}

// The field keeps no tide records, so a step has no water to move: every level's water
// stands still.
void disposalWaterGrid() {}

}  // namespace GamePulleyUtils
