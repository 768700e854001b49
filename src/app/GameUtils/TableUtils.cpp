/*
 * Binds the generic row search to the registry's current road grid.
 */
#include "GameUtils/TableUtils.h"

#include "GameUtils/GameGlobals.h"

std::optional<int> LessRecentlyCol(int r, int c) {
  return LessRecentlyColIn(registry().RoadGridTable, r, c);
}
