/*
 * Reads a line-based text format describing screens of sprites and offers them as layouts. The
 * index lists the scenery files, and each file is read line by line: a screen line chooses one or
 * more current screens, and every item line after it is added to all of them. A bad line is noted
 * with its file and line number and skipped, so the rest still loads. The provider fills its
 * library on the first request and converts a screen to the JSON that LayoutLoader::parse
 * understands.
 */
#include "engine/layout/Scenery.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/base/Log.h"
#include "host/EngineHooks.h"

namespace engine {

using nlohmann::json;

std::string SceneryProblem::text() const {
  return file + ":" + std::to_string(line) + ": " + message;
}

namespace {

// The result is a view into the caller's text. The casts matter because isspace is undefined for
// negative char values.
std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// A # starts a comment wherever it stands, so no name or value can contain one.
std::string_view stripComment(std::string_view s) {
  size_t hash = s.find('#');
  return hash == std::string_view::npos ? s : s.substr(0, hash);
}

std::vector<std::string_view> fields(std::string_view s) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    size_t j = i;
    while (j < s.size() && !std::isspace(static_cast<unsigned char>(s[j]))) ++j;
    // Nothing is added when only trailing blanks were left.
    if (j > i) out.push_back(s.substr(i, j - i));
    i = j;
  }
  return out;
}

std::optional<float> number(std::string_view s) {
  if (s.empty()) return std::nullopt;
  // from_chars for floats is not everywhere yet; strtof on a copy is exact enough.
  std::string copy(s);
  char* end = nullptr;
  float v = std::strtof(copy.c_str(), &end);
  // The whole text must be used up, so "12px" fails, as do infinity and NaN.
  if (end != copy.c_str() + copy.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

// Refuses "1.5", "4x", a leading plus and values too large for an int.
std::optional<int> integer(std::string_view s) {
  int v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
  return v;
}

// "a,b" or "a,b,c": numbers separated by commas.
std::optional<std::vector<float>> numbers(std::string_view s, size_t minCount, size_t maxCount) {
  std::vector<float> out;
  while (true) {
    size_t comma = s.find(',');
    // An empty part is not a number, so "1,,2" and a trailing comma fail. On the last part comma
    // is npos and substr takes the rest.
    auto v = number(s.substr(0, comma));
    if (!v) return std::nullopt;
    out.push_back(*v);
    if (comma == std::string_view::npos) break;
    s.remove_prefix(comma + 1);
  }
  if (out.size() < minCount || out.size() > maxCount) return std::nullopt;
  return out;
}

// "Meadow-{1..4}" names Meadow-1 to Meadow-4; a name without braces names itself.
std::optional<std::vector<std::string>> expandRange(std::string_view name) {
  size_t open = name.find('{');
  if (open == std::string_view::npos) {
    if (name.find('}') != std::string_view::npos) return std::nullopt;
    return std::vector<std::string>{std::string(name)};
  }
  size_t close = name.find('}', open);
  size_t dots = name.find("..", open);
  if (close == std::string_view::npos || dots == std::string_view::npos || dots > close)
    return std::nullopt;
  auto from = integer(name.substr(open + 1, dots - open - 1));
  auto to = integer(name.substr(dots + 2, close - dots - 2));
  // A range that runs backwards, such as {4..1}, is refused.
  if (!from || !to || *from > *to || *to - *from > 10000) return std::nullopt;
  std::string_view head = name.substr(0, open), tail = name.substr(close + 1);
  // Only one range is allowed in a name.
  if (tail.find('{') != std::string_view::npos) return std::nullopt;
  std::vector<std::string> out;
  // Numbers are written without leading zeros: {01..03} gives 1, 2 and 3.
  for (int n = *from; n <= *to; ++n)
    out.push_back(std::string(head) + std::to_string(n) + std::string(tail));
  return out;
}

// Copies of one item, each moved by dx and dy from the one before; the defaults mean a single
// item.
struct Repeat {
  int count = 1;
  float dx = 0, dy = 0;
};

// One item line; false with a message when it cannot be read.
bool parseItem(std::string_view line, LayoutNodeDesc& d, Repeat& rep, std::string& error) {
  auto f = fields(line);
  size_t i = 0;
  // A first field such as "tree:" names the node and moves the picture, x and y one field on. A
  // lone colon is not taken as a name.
  if (!f.empty() && f[0].size() > 1 && f[0].back() == ':') {
    d.name = std::string(f[0].substr(0, f[0].size() - 1));
    i = 1;
  }
  if (f.size() < i + 3) {
    error = "an item needs a picture, x and y";
    return false;
  }
  d.type = "sprite";
  d.picture = std::string(f[i]);
  auto x = number(f[i + 1]), y = number(f[i + 2]);
  if (!x || !y) {
    error = "x and y of " + d.picture + " must be numbers";
    return false;
  }
  d.position = {*x, *y};
  // Options are applied from left to right and later ones win: "scale=2 sx=3" ends with 3 and 2,
  // but "sx=3 scale=2" with 2 and 2.
  for (size_t k = i + 3; k < f.size(); ++k) {
    std::string_view opt = f[k];
    size_t eq = opt.find('=');
    std::string_view key = opt.substr(0, eq);
    std::string_view val = eq == std::string_view::npos ? std::string_view() : opt.substr(eq + 1);
    auto bad = [&] {
      error = "bad value in " + std::string(opt);
      return false;
    };
    // Words without "=" are switches; "flip=1" would be reported as an unknown option.
    if (eq == std::string_view::npos) {
      if (key == "flip") d.flipX = true;
      else if (key == "flipy") d.flipY = true;
      else if (key == "hidden") d.visible = false;
      else {
        error = "unknown option " + std::string(opt);
        return false;
      }
      continue;
    }
    if (key == "z") {
      auto v = integer(val);
      if (!v) return bad();
      d.z = *v;
    } else if (key == "tag") {
      auto v = integer(val);
      if (!v) return bad();
      d.tag = *v;
    } else if (key == "scale" || key == "sx" || key == "sy" || key == "rot") {
      auto v = number(val);
      if (!v) return bad();
      if (key == "scale") d.scaleX = d.scaleY = *v;
      else if (key == "sx") d.scaleX = *v;
      else if (key == "sy") d.scaleY = *v;
      else d.rotation = *v;
    } else if (key == "alpha") {
      auto v = integer(val);
      // The range is checked before narrowing, since 256 would otherwise wrap to 0.
      if (!v || *v < 0 || *v > 255) return bad();
      d.opacity = static_cast<uint8_t>(*v);
    } else if (key == "anchor") {
      auto v = numbers(val, 2, 2);
      if (!v) return bad();
      d.anchor = Vec2((*v)[0], (*v)[1]);
    } else if (key == "user") {
      if (val.empty()) return bad();
      d.userData = std::string(val);
    } else if (key == "repeat") {
      auto v = numbers(val, 2, 3);
      // The count arrives as a float, so fractions such as 2.5 must be refused before the cast.
      if (!v || (*v)[0] < 1 || (*v)[0] > 1000 || (*v)[0] != std::floor((*v)[0])) return bad();
      rep.count = static_cast<int>((*v)[0]);
      rep.dx = (*v)[1];
      rep.dy = v->size() > 2 ? (*v)[2] : 0;
    } else {
      error = "unknown option " + std::string(key);
      return false;
    }
  }
  return true;
}

// The full text is the log key, so the same problem is reported once.
void logProblems(const SceneryLibrary& lib) {
  for (const auto& p : lib.problems()) Log::once("scenery:" + p.text(), "scenery " + p.text());
}

}  // namespace

void SceneryLibrary::addText(std::string_view text, std::string_view fileName) {
  std::string file(fileName);
  // A size line affects screens first named after it, and each file starts again from the visible
  // size.
  Size size = hooks::visibleSize();
  // Points into screens_, which must therefore keep its elements in place while more screens are
  // added.
  std::vector<SceneryScreen*> current;
  int lineNo = 0;
  auto problem = [&](std::string message) { problems_.push_back({file, lineNo, std::move(message)}); };
  std::istringstream in{std::string(text)};
  std::string raw;
  while (std::getline(in, raw)) {
    ++lineNo;
    std::string_view line = trim(stripComment(raw));
    if (line.empty()) continue;
    auto f = fields(line);
    if (f[0] == "size") {
      std::optional<float> w, h;
      if (f.size() == 3) w = number(f[1]), h = number(f[2]);
      if (!w || !h || *w <= 0 || *h <= 0) {
        problem("size needs a positive width and height");
        continue;
      }
      size = Size(*w, *h);
      continue;
    }
    if (f[0] == "screen") {
      // Cleared before the name is checked, so items after a bad screen line are reported instead
      // of landing on the previous screen.
      current.clear();
      std::optional<std::vector<std::string>> names;
      if (f.size() == 2) names = expandRange(f[1]);
      if (!names) {
        problem("screen needs one name, optionally with a range {a..b}");
        continue;
      }
      for (const auto& n : *names) {
        // A screen named again only gains items; its size, file and line stay those of its first
        // mention.
        auto [it, fresh] = screens_.try_emplace(n);
        if (fresh) {
          it->second.name = n;
          it->second.file = file;
          it->second.line = lineNo;
          it->second.size = size;
        }
        current.push_back(&it->second);
      }
      continue;
    }
    if (current.empty()) {
      problem("an item before the first screen line");
      continue;
    }
    LayoutNodeDesc d;
    Repeat rep;
    std::string error;
    if (!parseItem(line, d, rep, error)) {
      problem(error);
      continue;
    }
    for (SceneryScreen* s : current) {
      for (int n = 0; n < rep.count; ++n) {
        SceneryItem item{file, lineNo, d};
        // With "repeat=3,40" an item at x 100 appears at 100, 140 and 180, and y stays the same.
        // Each screen gets its own copies.
        item.node.position = d.position + Vec2(rep.dx * n, rep.dy * n);
        s->items.push_back(std::move(item));
      }
    }
  }
}

void SceneryLibrary::addIndex(std::string_view indexFile) {
  std::string index(indexFile);
  auto text = hooks::readResource(index);
  if (!text) {
    problems_.push_back({index, 0, "scenery index not found"});
    return;
  }
  std::istringstream in(*text);
  std::string raw;
  int lineNo = 0;
  while (std::getline(in, raw)) {
    ++lineNo;
    // A view into raw, valid only until the next line is read.
    std::string_view name = trim(stripComment(raw));
    if (name.empty()) continue;
    auto body = hooks::readResource(name);
    if (!body) {
      problems_.push_back({index, lineNo, "scenery file " + std::string(name) + " not found"});
      continue;
    }
    addText(*body, name);
  }
}

// The pointer belongs to the library and must not outlive it.
const SceneryScreen* SceneryLibrary::find(std::string_view screenName) const {
  auto it = screens_.find(screenName);
  return it == screens_.end() ? nullptr : &it->second;
}

json SceneryLibrary::toLayout(const SceneryScreen& screen) {
  json nodes = json::array();
  for (const auto& item : screen.items) {
    const LayoutNodeDesc& d = item.node;
    json n = {{"type", "sprite"}, {"picture", d.picture}, {"x", d.position.x},
              {"y", d.position.y}, {"z", d.z}, {"scaleX", d.scaleX}, {"scaleY", d.scaleY},
              {"rotation", d.rotation}, {"visible", d.visible}, {"opacity", d.opacity},
              {"flipX", d.flipX}, {"flipY", d.flipY}};
    // Unset fields are left out, so the parser keeps its own defaults for them.
    if (!d.name.empty()) n["name"] = d.name;
    if (d.tag != kNoTag) n["tag"] = d.tag;
    if (d.anchor) n["anchor"] = {d.anchor->x, d.anchor->y};
    if (d.userData) n["userData"] = *d.userData;
    nodes.push_back(std::move(n));
  }
  return {{"size", {screen.size.width, screen.size.height}}, {"nodes", std::move(nodes)}};
}

LayoutLoader::Provider SceneryLibrary::provider(std::string indexFile) {
  // The loader copies its providers before calling them; the shared pointer makes all the copies
  // use one library, so the index is read once.
  auto lib = std::make_shared<std::optional<SceneryLibrary>>();
  return [lib, indexFile = std::move(indexFile)](std::string_view name) -> std::optional<json> {
    if (!*lib) {
      lib->emplace();
      (*lib)->addIndex(indexFile);
      logProblems(**lib);
    }
    const SceneryScreen* s = (*lib)->find(name);
    // No value means this library does not know the screen, and the loader goes on to the next
    // provider.
    if (!s) return std::nullopt;
    return toLayout(*s);
  };
}

}  // namespace engine
