/*
 * Connects the scenery lists to the layout loader and checks their screens. checkScenery takes a
 * library already read and gathers messages without stopping at the first, so an empty result
 * means that nothing was found. For a node with user data it goes from the text list to
 * parseTouchName, while pictureKnown asks the resource folders first and then the manifest's
 * rules.
 */
#include "GameData/SceneryLayouts.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include <engine/layout/LayoutLoader.h>
#include <engine/layout/Scenery.h>
#include <engine/res/FileUtils.h>
#include <engine/res/Placeholder.h>

namespace {


// Reads one to six digits at i and leaves i on the character after them. A seventh digit fails the
// read, which keeps the value at 999999 or less, so std::stoi cannot overflow and throw.
bool readNumber(const std::string& s, size_t& i, int& out) {
  size_t start = i;
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])) && i - start < 6) ++i;
  if (i == start || (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))) return false;
  out = std::stoi(s.substr(start, i - start));
  return true;
}

}  // namespace

void installSceneryLayouts() {
  engine::LayoutLoader::addProvider(engine::SceneryLibrary::provider(kSceneryIndex));
}

const std::vector<std::string>& layoutUserDataTexts() {
  static const std::vector<std::string> texts = {
      "istouch",   "yao",      "isbook",     "ismail",    "Control",  "TouchLight", "isdianxian",
      "MagicStone", "isSpecial", "isChirs", "isMinMail", "isXueBox", "islihe"};
  return texts;
}

bool parseTouchName(const std::string& name, const std::string& prefix, int& scene, int& level,
                    int& number) {
  if (name.compare(0, prefix.size(), prefix) != 0) return false;
  size_t i = prefix.size();
  int a = 0, b = 0, c = 0;
  // The i++ steps over the separator only after the bounds test. For "Touch1_2_3" the reads give
  // 1, 2 and 3, and the last must end the name, so "Touch1_2_3x" fails.
  if (!readNumber(name, i, a) || i >= name.size() || name[i++] != '_') return false;
  if (!readNumber(name, i, b) || i >= name.size() || name[i++] != '_') return false;
  if (!readNumber(name, i, c) || i != name.size()) return false;
  // The outputs are written only here, so a name that fails leaves the caller's variables as they
  // were.
  scene = a, level = b, number = c;
  return true;
}

std::vector<std::string> checkScenery(const engine::SceneryLibrary& library) {
  std::vector<std::string> out;
  for (const auto& p : library.problems()) out.push_back(p.text());
  const auto& texts = layoutUserDataTexts();
  for (const auto& [name, screen] : library.screens()) {
    std::string where = screen.file + ":" + std::to_string(screen.line) + ": screen " + name;
    if (screen.size.width != kStripScreenWidth)
      out.push_back(where + " is " + std::to_string(static_cast<int>(screen.size.width)) +
                    " wide, not " + std::to_string(static_cast<int>(kStripScreenWidth)));
    // The map is new for each screen, so the same name on two different screens is accepted.
    std::map<std::string, int> taken;  // touchable and lamp names → first line
    for (const auto& item : screen.items) {
      const auto& n = item.node;
      std::string node = n.name.empty() ? n.picture : n.name;
      std::string at = item.file + ":" + std::to_string(item.line) + ": screen " + name + ", node " + node;
      if (!pictureKnown(n.picture))
        out.push_back(at + ": picture \"" + n.picture +
                      "\" is neither a resource nor in the placeholder manifest");
      if (!n.userData) continue;
      const std::string& ud = *n.userData;
      if (std::find(texts.begin(), texts.end(), ud) == texts.end()) {
        out.push_back(at + ": user data \"" + ud + "\" is not one the strips' node scan knows");
        continue;
      }
      // Only these two texts demand a numbered name; nodes with the other known texts skip the
      // name checks.
      std::string prefix = ud == "istouch" ? "Touch" : ud == "TouchLight" ? "Light" : "";
      if (prefix.empty()) continue;
      int s = 0, l = 0, k = 0;
      if (!parseTouchName(n.name, prefix, s, l, k))
        out.push_back(at + ": a \"" + ud + "\" node must be named " + prefix + "<scene>_<level>_<number>");
      else if (!taken.emplace(n.name, item.line).second)
        out.push_back(at + ": the name is already used on line " + std::to_string(taken[n.name]));
    }
  }
  return out;
}

bool pictureKnown(const std::string& picture) {
  if (engine::FileUtils::get().fullPathFor(picture)) return true;
  const auto& doc = engine::PlaceholderManifest::get().document();
  auto rules = doc.find("rules");
  if (rules == doc.end() || !rules->is_array()) return false;
  size_t slash = picture.find_last_of('/');
  std::string base = slash == std::string::npos ? picture : picture.substr(slash + 1);
  for (const auto& r : *rules) {
    if (!r.is_object()) continue;
    std::string pattern = r.value("match", "");
    if (pattern.empty()) continue;
    // A pattern with a slash is tested against the whole path, one without against the file name
    // alone: for "a/b_1.png" the pattern "b_*" meets "b_1.png".
    const std::string& subject = pattern.find('/') != std::string::npos ? picture : base;
    if (engine::glob::match(pattern, subject)) return true;
  }
  return false;
}
