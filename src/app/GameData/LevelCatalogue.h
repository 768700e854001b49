#pragma once
// The level catalogue: one record for each of the 35 levels, keyed by the level key
// "<scene>_<level>". Built once, at the first lookup, and never changed afterwards;
// whoever changes part of a record in play works on a copy of it.
#include <string>
#include <string_view>
#include <vector>

#include "GameData/LevelRecord.h"

// The catalogue's own record under `key`, or nullptr when the key has none.
// Throws LevelDataError (from the first call) when the level data cannot be read.
const LevelRecord* returnLevelTable(std::string_view key);

// Level 1-1's record, reachable without a lookup: its terrain is the provisional road
// grid of every level build and its route the walker's route in every level.
const LevelRecord& Level1_1();

// The 35 level keys in catalogue order: the ordinary scenes 1 to 7, then the cemetery
// scene 1000, then the Christmas scene 500.
const std::vector<std::string>& levelCatalogueKeys();
