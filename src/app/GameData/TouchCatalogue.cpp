/*
 * Gathers the touchable records of the levels into one catalogue and answers lookups by level key,
 * record numbers or node name. The first lookup builds the catalogue from the tables that have
 * their own functions and from the per-scene sets; later lookups only read it. Callers get
 * pointers into those tables, which stay in place until the program ends. The key writers and
 * parseTouchRecordKey must keep to one spelling, since lookups compare keys as text and the sort
 * of the level keys relies on parsing them.
 */
#include "GameData/TouchCatalogue.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "GameData/TouchCatalogueScenes.h"
#include "GameUtils/GameEnum.h"

namespace {

using namespace BlockMassTypeEnum;
using namespace BlockTypeEnum;

// A record that gives its block at the first tap, with no reaction fields.
TouchInfo plainRecord(int scene, int level, int n, int shape, const char* material, int mass,
                      std::optional<int> sameIndex, int cluesIndex) {
  // Fields not set here keep the defaults of TouchInfo. BlockData takes the record number, so n
  // must match the last number of the key under which the record is stored.
  TouchInfo r;
  r.TouchBlockType = shape;
  r.Touchcaizhi = material;
  r.BlockMassType = mass;
  r.BlockData = n;
  r.CluesIndex = cluesIndex;
  r.SameIndex = sameIndex;
  r.curScene = scene;
  r.curLevel = level;
  return r;
}

// The elements of an initializer list are const, so the records are copied into the map. If a key
// is given twice, the first record stays and the second is dropped without notice.
TouchLevelTable table(std::initializer_list<std::pair<const char*, TouchInfo>> records) {
  TouchLevelTable t;
  for (const auto& [key, record] : records) t.emplace(key, record);
  return t;
}

TouchLevelTable buildTouch1_1() {
  return table({
      {"Touch1_1_1", plainRecord(1, 1, 1, Block_Square, "wod", Block_Board_Mass, 1, 1)},
      {"Touch1_1_2", plainRecord(1, 1, 2, Block_Small_Triangle, "wod", Block_Board_Mass, 1, 2)},
      {"Touch1_1_3", plainRecord(1, 1, 3, Block_Small_Triangle, "mogu", Block_Mogu_Mass, 1, 3)},
  });
}

// Records 1 and 2 share CluesIndex 1 and both carry SameIndex 2. In the three tables built here
// SameIndex equals the number of records with the same CluesIndex, so adding or removing a record
// means adjusting its companions.
TouchLevelTable buildTouch1_2() {
  return table({
      {"Touch1_2_1", plainRecord(1, 2, 1, Block_Small_Triangle, "wod", Block_Board_Mass, 2, 1)},
      {"Touch1_2_2", plainRecord(1, 2, 2, Block_Small_Triangle, "wod", Block_Board_Mass, 2, 1)},
      {"Touch1_2_3", plainRecord(1, 2, 3, Block_Small_Triangle, "wod", Block_Board_Mass, 1, 2)},
      {"Touch1_2_4", plainRecord(1, 2, 4, Block_Small_Triangle, "cloud", Block_Cloud_Mass, 1, 3)},
  });
}

TouchLevelTable buildTouch1_3() {
  // The stone triangle names a picture but is not a trigger: it is given at the first tap.
  TouchInfo stone = plainRecord(1, 3, 3, Block_Big_Triangle, "stone", Block_Stone_Mass, 1, 3);
  stone.ScActionName = "guandengwuzi";
  stone.ScNum = 1;
  // The leaf grows first (the default reaction) and weighs as a mushroom block.
  TouchInfo leaf = plainRecord(1, 3, 6, Block_Small_Triangle, "leav", Block_Mogu_Mass, 1, 5);
  leaf.isAction = true;
  leaf.ScActionName = "Leavgrow";
  leaf.ScNum = 20;
  return table({
      {"Touch1_3_1", plainRecord(1, 3, 1, Block_Small_Triangle, "wod", Block_Board_Mass, 1, 1)},
      {"Touch1_3_2", plainRecord(1, 3, 2, Block_Big_Triangle, "mogu", Block_Mogu_Mass, 1, 2)},
      {"Touch1_3_3", stone},
      {"Touch1_3_4", plainRecord(1, 3, 4, Block_Small_Triangle, "cloud", Block_Cloud_Mass, 2, 4)},
      {"Touch1_3_5", plainRecord(1, 3, 5, Block_Small_Triangle, "cloud", Block_Cloud_Mass, 2, 4)},
      {"Touch1_3_6", leaf},
  });
}

// byLevel only points at tables: some are the static ones behind the named functions, the others
// lie in sceneTables. Map nodes do not move when more entries are added, so these pointers hold
// while the catalogue grows. A copy of this struct would still point into the original's
// sceneTables.
struct Catalogue {
  std::map<std::string, const TouchLevelTable*, std::less<>> byLevel;
  std::vector<std::string> keys;
  std::map<std::string, TouchLevelTable, std::less<>> sceneTables;  // owned here
};

const Catalogue& catalogue() {
  static const Catalogue instance = [] {
    Catalogue c;
    // The named tables go in first. Because emplace never replaces an entry, a scene set that
    // brings the same level key later does not displace them.
    for (auto [key, levelTable] : {std::pair{"1_1", &Touch1_1()}, std::pair{"1_2", &Touch1_2()},
                                   std::pair{"1_3", &Touch1_3()}, std::pair{"4_3", &Touch4_3()},
                                   std::pair{"4_4", &Touch4_4()}, std::pair{"4_5", &Touch4_5()},
                                   std::pair{"7_1", &Touch7_1()}, std::pair{"7_3", &Touch7_3()}})
      c.byLevel.emplace(key, levelTable);
    // The loop variable is a copy, since the list's own elements are const; this lets the level
    // tables be moved out of it below.
    for (auto tables : {touchTablesScene1(), touchTablesScene2(), touchTablesScene3(), touchTablesScene4(),
                        touchTablesScene5(), touchTablesScene6(), touchTablesScene7(),
                        touchTablesScene500()}) {
      for (auto& [key, levelTable] : tables) {
        auto [it, added] = c.sceneTables.emplace(key, std::move(levelTable));
        // The pointer is taken to the table inside the map, not to the loop's copy, which is gone
        // after this round.
        if (added) c.byLevel.emplace(it->first, &it->second);
      }
    }
    // Keys in scene and level order (the map's text order puts "500_1" before "7_1").
    for (const auto& entry : c.byLevel) c.keys.push_back(entry.first);
    std::sort(c.keys.begin(), c.keys.end(), [](const std::string& a, const std::string& b) {
      // Adding "_1" turns a level key into a full record key, "1_3" into "Touch1_3_1", so the same
      // parser serves. The results are used without a test, so each key in the catalogue must be
      // two plain numbers joined by an underscore.
      auto na = parseTouchRecordKey("Touch" + a + "_1"), nb = parseTouchRecordKey("Touch" + b + "_1");
      return std::pair{na->scene, na->level} < std::pair{nb->scene, nb->level};
    });
    return c;
  }();
  return instance;
}

// A run of decimal digits without a leading zero (a lone "0" is allowed), read whole.
std::optional<int> readNumber(std::string_view text) {
  // Refusing "01" gives each number a single spelling, so a parsed name can be written back by
  // touchRecordKey unchanged.
  if (text.empty() || (text.size() > 1 && text.front() == '0')) return std::nullopt;
  // std::from_chars would accept a leading minus sign, so digits are checked first.
  for (char ch : text) {
    if (ch < '0' || ch > '9') return std::nullopt;
  }
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A digit run too large for int ends here with an error code and counts as no number.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

const TouchLevelTable& Touch1_1() {
  static const TouchLevelTable t = buildTouch1_1();
  return t;
}
const TouchLevelTable& Touch1_2() {
  static const TouchLevelTable t = buildTouch1_2();
  return t;
}
const TouchLevelTable& Touch1_3() {
  static const TouchLevelTable t = buildTouch1_3();
  return t;
}

const TouchLevelTable* returnTouchTable(std::string_view levelKey) {
  const auto& byLevel = catalogue().byLevel;
  auto it = byLevel.find(levelKey);
  return it == byLevel.end() ? nullptr : it->second;
}

const std::vector<std::string>& touchCatalogueKeys() { return catalogue().keys; }

std::string touchLevelKey(int scene, int level) {
  return std::to_string(scene) + "_" + std::to_string(level);
}

std::string touchRecordKey(int scene, int level, int n) {
  return "Touch" + touchLevelKey(scene, level) + "_" + std::to_string(n);
}

// For 1, 3, 6 the level key "1_3" picks the table and "Touch1_3_6" the record in it.
const TouchInfo* returnTouchRecord(int scene, int level, int n) {
  const TouchLevelTable* levelTable = returnTouchTable(touchLevelKey(scene, level));
  if (!levelTable) return nullptr;
  auto it = levelTable->find(touchRecordKey(scene, level, n));
  return it == levelTable->end() ? nullptr : &it->second;
}

int getTouchBlockCount(std::string_view levelKey) {
  const TouchLevelTable* levelTable = returnTouchTable(levelKey);
  return levelTable ? static_cast<int>(levelTable->size()) : 0;
}

std::optional<TouchKeyNumbers> parseTouchRecordKey(std::string_view name) {
  constexpr std::string_view prefix = "Touch";
  if (name.substr(0, prefix.size()) != prefix) return std::nullopt;
  name.remove_prefix(prefix.size());
  const size_t first = name.find('_');
  if (first == std::string_view::npos) return std::nullopt;
  // Only the first two underscores split the name. "Touch500_1_4" gives "500", "1" and "4";
  // "Touch1_2_3_4" leaves "3_4" as the last part, which readNumber refuses.
  const size_t second = name.find('_', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  auto scene = readNumber(name.substr(0, first));
  auto level = readNumber(name.substr(first + 1, second - first - 1));
  auto n = readNumber(name.substr(second + 1));
  if (!scene || !level || !n) return std::nullopt;
  return TouchKeyNumbers{*scene, *level, *n};
}

std::optional<std::string> getTouchLevelKeyOfName(std::string_view name) {
  // The record number is dropped from the result but must still be valid, so "Touch1_2" yields
  // nothing.
  auto numbers = parseTouchRecordKey(name);
  if (!numbers) return std::nullopt;
  return touchLevelKey(numbers->scene, numbers->level);
}

// The form of the name is not checked: text without "Light" comes back unchanged, and an
// unsuitable result simply finds no record when looked up.
std::string getTouchNameOfLightName(std::string_view lightName) {
  constexpr std::string_view from = "Light";
  std::string out;
  out.reserve(lightName.size());
  size_t pos = 0;
  while (true) {
    const size_t hit = lightName.find(from, pos);
    if (hit == std::string_view::npos) break;
    out.append(lightName.substr(pos, hit - pos));
    out.append("Touch");
    // The search resumes after the replaced word. For "Light1_2_3" pos becomes 5, no further hit
    // follows, and the tail "1_2_3" is added after the loop.
    pos = hit + from.size();
  }
  out.append(lightName.substr(pos));
  return out;
}
