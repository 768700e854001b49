#pragma once
// Helpers for writing the touchable tables of the scene files: a record from its block
// fields, and a level table keyed by each record's own scene, level and number, so a
// table cannot break the key rule.
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "GameData/TouchCatalogue.h"

// One scene's level tables, by level key, in level order.
using TouchSceneTables = std::vector<std::pair<std::string, TouchLevelTable>>;

namespace TouchRecords {

// A record that gives its block at the first tap, with no reaction fields.
TouchInfo plain(int scene, int level, int n, int shape, const char* material, int mass,
                std::optional<int> sameIndex, int cluesIndex);

// `record` made a trigger of reaction kind `kind` (none: the default growth).
TouchInfo trigger(TouchInfo record, std::optional<int> kind);

// The level table of the records, each under touchRecordKey of its own numbers.
TouchLevelTable levelTable(std::initializer_list<TouchInfo> records);

}  // namespace TouchRecords

// The tables of each scene's file.
TouchSceneTables touchScene1Tables();
TouchSceneTables touchScene2Tables();
TouchSceneTables touchScene3Tables();
TouchSceneTables touchScene500Tables();
