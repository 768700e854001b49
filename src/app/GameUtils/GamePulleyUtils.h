#pragma once
// The weight solver and the device rules of the field.
#include <optional>
#include <vector>

namespace GamePulleyUtils {

// The keys of RoadOtherBlockTable whose record is a lever, ascending; none when the
// level has no lever.
std::optional<std::vector<int>> disposalLever();
// The mass class the level's mirror device gives its twins; none when the level has no
// mirror device.
std::optional<int> disposalMirror();

}  // namespace GamePulleyUtils
