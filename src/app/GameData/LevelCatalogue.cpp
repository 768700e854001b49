/*
 * Merges the nine scene lists into one sorted map, gives each record the same walker route, and
 * notes the keys in the order the lists supply them. The three public functions all go through
 * catalogue(), whose local static builds everything on first use and then hands out references
 * into it.
 */
#include "GameData/LevelCatalogue.h"

#include <map>

#include <engine/base/Log.h>

#include "GameData/LevelDataBuild.h"
#include "GameUtils/DirectorUtils.h"

namespace {

// The walker's route, the same in every record: it starts on top of row 2 at the left
// edge of column 2 and the road is complete at the right edge of column 15.
GameShowGirlInfo walkerRoute() {
  GameShowGirlInfo route;
  route.GameShowGirlPoint.startPoint = DirectorUtils::getGameShowGirlGridPoint(1, 2);
  route.GameShowGirlPoint.endPoint = DirectorUtils::getGameShowGirlGridPoint(15, 2);
  route.GameShowGirlRC.startRC = {2, 2};
  route.GameShowGirlRC.endRC = {15, 2};
  return route;
}

struct Catalogue {
  // std::less<> lets find() take a string_view directly. The map sorts keys as text, so "1000_1"
  // comes before "1_1"; the catalogue order therefore lives in keys.
  std::map<std::string, LevelRecord, std::less<>> levelTable;
  std::vector<std::string> keys;
};

Catalogue buildCatalogue() {
  Catalogue catalogue;
  const GameShowGirlInfo route = walkerRoute();
  for (LevelList (*scene)() : {scene1Levels, scene2Levels, scene3Levels, scene4Levels, scene5Levels,
                               scene6Levels, scene7Levels, scene1000Levels, scene500Levels}) {
    for (auto& [key, record] : scene()) {
      record.GameShowGirlData = route;
      // Only the record is moved; the key is copied, because the error text and push_back still
      // need it.
      if (!catalogue.levelTable.emplace(key, std::move(record)).second) {
        throw LevelDataError("level " + key + ": defined twice");
      }
      catalogue.keys.push_back(key);
    }
  }
  return catalogue;
}

const Catalogue& catalogue() {
  static const Catalogue instance = [] {
    try {
      return buildCatalogue();
    } catch (const LevelDataError& e) {
      engine::Log::error(e.what());
      // Rethrowing leaves the static uninitialised, so the next call builds, and logs, again.
      throw;
    }
  }();
  return instance;
}

}  // namespace

const LevelRecord* returnLevelTable(std::string_view key) {
  const auto& table = catalogue().levelTable;
  auto it = table.find(key);
  return it == table.end() ? nullptr : &it->second;
}

const LevelRecord& Level1_1() { return *returnLevelTable("1_1"); }

const std::vector<std::string>& levelCatalogueKeys() { return catalogue().keys; }
