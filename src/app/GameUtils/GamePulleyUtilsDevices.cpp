// Device look-ups of GamePulleyUtils.
#include "GameUtils/GamePulleyUtils.h"

#include "GameData/RoadOtherBlockInfo.h"
#include "GameUtils/GameEnum.h"
#include "GameUtils/GameGlobals.h"

namespace GamePulleyUtils {

// Gathers the keys of the lever records in the table's own order. With no lever the result is
// nullopt, so a returned list holds at least one key.
std::optional<std::vector<int>> disposalLever() {
  std::vector<int> keys;
  for (const auto& [key, record] : registry().RoadOtherBlockTable)
    if (record && record->type == BlockMassTypeEnum::Block_Lever_Mass) keys.push_back(key);
  if (keys.empty()) return std::nullopt;
  return keys;
}

bool disposalBalloonBlock() {
  for (const auto& [key, record] : registry().RoadOtherBlockTable)
    if (record && record->type == BlockMassTypeEnum::Block_Balloon_Mass) return true;
  return false;
}

// Hands back the generateType of the first mirror record met, the field generateMirrorBlock gives
// its twin as BlockMassType.
std::optional<int> disposalMirror() {
  for (const auto& [key, record] : registry().RoadOtherBlockTable)
    if (record && record->type == BlockMassTypeEnum::Block_Mirror_Mass) return record->generateType;
  return std::nullopt;
}

}  // namespace GamePulleyUtils
