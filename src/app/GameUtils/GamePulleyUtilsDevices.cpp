// Device look-ups of GamePulleyUtils.
#include "GameUtils/GamePulleyUtils.h"

namespace GamePulleyUtils {

// The device records are not built yet, so no level has a lever or a mirror device.
std::optional<std::vector<int>> disposalLever() { return std::nullopt; }

std::optional<int> disposalMirror() { return std::nullopt; }

}  // namespace GamePulleyUtils
