#include "GameData/TouchCatalogue.h"

#include <charconv>
#include <utility>

#include "GameData/TouchRecordBuild.h"

namespace {

struct Catalogue {
  std::map<std::string, TouchLevelTable, std::less<>> tables;
  std::vector<std::string> keys;  // in scene and level order
};

const Catalogue& catalogue() {
  static const Catalogue instance = [] {
    Catalogue c;
    for (auto* scene : {&touchScene1Tables, &touchScene2Tables, &touchScene3Tables, &touchScene500Tables}) {
      for (auto& [key, levelTable] : scene()) {
        c.keys.push_back(key);
        c.tables.emplace(key, std::move(levelTable));
      }
    }
    return c;
  }();
  return instance;
}

const TouchLevelTable& namedTable(std::string_view key) {
  static const TouchLevelTable empty;
  const TouchLevelTable* t = returnTouchTable(key);
  return t ? *t : empty;
}

// A run of decimal digits without a leading zero (a lone "0" is allowed), read whole.
std::optional<int> readNumber(std::string_view text) {
  if (text.empty() || (text.size() > 1 && text.front() == '0')) return std::nullopt;
  for (char ch : text) {
    if (ch < '0' || ch > '9') return std::nullopt;
  }
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

const TouchLevelTable& Touch1_1() { return namedTable("1_1"); }
const TouchLevelTable& Touch1_2() { return namedTable("1_2"); }
const TouchLevelTable& Touch1_3() { return namedTable("1_3"); }
const TouchLevelTable& Touch1_4() { return namedTable("1_4"); }
const TouchLevelTable& Touch1_5() { return namedTable("1_5"); }
const TouchLevelTable& Touch2_1() { return namedTable("2_1"); }
const TouchLevelTable& Touch2_2() { return namedTable("2_2"); }
const TouchLevelTable& Touch2_3() { return namedTable("2_3"); }
const TouchLevelTable& Touch2_4() { return namedTable("2_4"); }
const TouchLevelTable& Touch2_5() { return namedTable("2_5"); }
const TouchLevelTable& Touch3_1() { return namedTable("3_1"); }
const TouchLevelTable& Touch3_2() { return namedTable("3_2"); }
const TouchLevelTable& Touch500_1() { return namedTable("500_1"); }

const TouchLevelTable* returnTouchTable(std::string_view levelKey) {
  const auto& tables = catalogue().tables;
  auto it = tables.find(levelKey);
  return it == tables.end() ? nullptr : &it->second;
}

const std::vector<std::string>& touchCatalogueKeys() { return catalogue().keys; }

std::string touchLevelKey(int scene, int level) {
  return std::to_string(scene) + "_" + std::to_string(level);
}

std::string touchRecordKey(int scene, int level, int n) {
  return "Touch" + touchLevelKey(scene, level) + "_" + std::to_string(n);
}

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
  const size_t second = name.find('_', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  auto scene = readNumber(name.substr(0, first));
  auto level = readNumber(name.substr(first + 1, second - first - 1));
  auto n = readNumber(name.substr(second + 1));
  if (!scene || !level || !n) return std::nullopt;
  return TouchKeyNumbers{*scene, *level, *n};
}

std::optional<std::string> getTouchLevelKeyOfName(std::string_view name) {
  auto numbers = parseTouchRecordKey(name);
  if (!numbers) return std::nullopt;
  return touchLevelKey(numbers->scene, numbers->level);
}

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
    pos = hit + from.size();
  }
  out.append(lightName.substr(pos));
  return out;
}
