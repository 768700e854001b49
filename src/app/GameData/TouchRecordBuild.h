#pragma once
// Builders for the touchable records of the level tables: a record that gives its block
// at the first tap, trigger records made from it, and a level table from its records.
#include <initializer_list>
#include <string>
#include <utility>

#include "GameData/TouchCatalogue.h"

namespace TouchBuild {

// A record that gives its block at the first tap, with no reaction fields. `sameIndex`
// is the number of records of the level that share `cluesIndex`.
TouchInfo plain(int scene, int level, int n, int shape, const char* material, int mass, int sameIndex,
                int cluesIndex);

// The same record as a trigger of the given reaction kind; its other fields are the caller's.
TouchInfo trigger(TouchInfo record, int kind);

// A level table from its records, each under its own key.
TouchLevelTable table(std::initializer_list<TouchInfo> records);

}  // namespace TouchBuild
