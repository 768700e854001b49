// The device rules that a landing calls: the mirror twin's commit and the tide step.
#include "GameUtils/GamePulleyUtils.h"

#include <cmath>

#include "GameBlock/LBlockNode.h"
#include "GameUtils/GameConfig.h"
#include "GameUtils/GameGlobals.h"
#include "Layers/PlayerBlockLayer.h"

namespace GamePulleyUtils {

void moveMirrorBlockEnd(const engine::Ptr<LBlockNode>& block) {
  const auto& field = registry().playerBlock;
  if (!block || !field || !field->moveMirrorBlock) return;
  engine::Ptr<LBlockNode> twin = field->moveMirrorBlock;
  // The mirror line is the screen's middle; the pixel off x keeps a point on a column
  // line in the left-hand column, as every snap of a block's own position does.
  const engine::Vec2 p = block->getPosition();
  const engine::Vec2 mirrored{std::fabs(p.x - gameDesignSize().width) - 1, p.y};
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

// The field keeps no tide records, so a step has no water to move: every level's water
// stands still.
void disposalWaterGrid() {}

}  // namespace GamePulleyUtils
