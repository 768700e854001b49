#pragma once
// The weight solver and the device rules of the field.
#include <optional>
#include <vector>

#include <engine/base/Types.h>

class LBlockNode;

namespace GamePulleyUtils {

// The keys of RoadOtherBlockTable whose record is a lever, ascending; none when the
// level has no lever.
std::optional<std::vector<int>> disposalLever();
// The mass class the level's mirror device gives its twins; none when the level has no
// mirror device.
std::optional<int> disposalMirror();

// When the field holds a waiting mirror twin, places it at the mirror image of the
// dropped block's present position and lets it land there, or removes it when its
// cells are taken. Nothing when no twin is waiting.
void moveMirrorBlockEnd(const engine::Ptr<LBlockNode>& block);

// One step of every tide of the level: its water rises or falls a row, carrying what
// stands on it. Nothing in a level without a tide.
void disposalWaterGrid();

}  // namespace GamePulleyUtils
