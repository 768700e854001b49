#pragma once
// The device rules a landing block calls: the commit of a waiting mirror twin and the
// one step of the tide that a block's first landing makes.
#include <engine/base/Types.h>

class LBlockNode;

namespace GamePulleyUtils {

// When the field holds a waiting mirror twin, places it at the mirror image of the
// dropped block's present position and lets it land there, or removes it when its
// cells are taken. Nothing when no twin is waiting.
void moveMirrorBlockEnd(const engine::Ptr<LBlockNode>& block);

// One step of every tide of the level: its water rises or falls a row, carrying what
// stands on it. Nothing in a level without a tide.
void disposalWaterGrid();

}  // namespace GamePulleyUtils
