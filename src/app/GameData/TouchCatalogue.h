#pragma once
// The touchable catalogue: for each level that hides blocks in its scenery, the table of
// its touchable records, keyed "Touch<scene>_<level>_<n>" with n running from 1 to the
// number of records. Built at the first lookup and never changed afterwards; callers
// copy single records out of it.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "GameData/TouchInfo.h"

// One level's records by record key.
using TouchLevelTable = std::map<std::string, TouchInfo, std::less<>>;

// The table of the level key "<scene>_<level>" itself, or nullptr when the catalogue has
// none (the cemetery scene, the later Christmas levels, any unknown key).
const TouchLevelTable* returnTouchTable(std::string_view levelKey);

// The level tables by their own names.
const TouchLevelTable& Touch1_1();
const TouchLevelTable& Touch1_2();
const TouchLevelTable& Touch1_3();
// The levels whose blocks come from givers (TouchCatalogueGivers.cpp).
const TouchLevelTable& Touch4_3();
const TouchLevelTable& Touch4_5();
const TouchLevelTable& Touch7_3();
// The touchables the lamp toggles of 4-4 and 7-1 pay out (TouchCatalogueLamps.cpp).
const TouchLevelTable& Touch4_4();
const TouchLevelTable& Touch7_1();

// The level keys the catalogue holds, in scene and level order.
const std::vector<std::string>& touchCatalogueKeys();

// "<scene>_<level>", the key of a level in this and the level catalogue.
std::string touchLevelKey(int scene, int level);
// "Touch<scene>_<level>_<n>", the key of record n of a level.
std::string touchRecordKey(int scene, int level, int n);

// Record n of a level, or nullptr when the level has no table or no such record.
const TouchInfo* returnTouchRecord(int scene, int level, int n);

// The level's block count: the number of records in its table, 0 when it has none.
int getTouchBlockCount(std::string_view levelKey);

// The three numbers of a record key.
struct TouchKeyNumbers {
  int scene = 0;
  int level = 0;
  int n = 0;
  bool operator==(const TouchKeyNumbers& o) const {
    return scene == o.scene && level == o.level && n == o.n;
  }
};

// The numbers of a name written exactly as touchRecordKey writes it (any number of
// digits, no sign, no leading zero); nothing for any other name.
std::optional<TouchKeyNumbers> parseTouchRecordKey(std::string_view name);

// The level key of a touchable node's editor name ("Touch1_2_3" gives "1_2",
// "Touch500_1_4" gives "500_1"); nothing when the name is not a record key.
std::optional<std::string> getTouchLevelKeyOfName(std::string_view name);

// The record key a lamp that holds a block is named after: every "Light" of its editor
// name becomes "Touch" ("Light1_2_3" gives "Touch1_2_3").
std::string getTouchNameOfLightName(std::string_view lightName);
