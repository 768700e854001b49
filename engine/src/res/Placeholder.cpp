#include "engine/res/Placeholder.h"

#include "engine/Context.h"

#include <cctype>
#include <fstream>

#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/base/Text.h"
#include "engine/res/FileUtils.h"

namespace engine {

// ---------------------------------------------------------------- helpers

Color4B parseColor(std::string_view hex, Color4B fallback) {
  if (!hex.empty() && hex[0] == '#') hex.remove_prefix(1);
  if (hex.size() != 6 && hex.size() != 8) return fallback;
  auto nib = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  // Alpha starts at 255, so six digits give an opaque colour: "#ff8000" becomes 255, 128, 0, 255.
  // With eight digits the last pair overwrites it.
  uint8_t v[4] = {0, 0, 0, 255};
  for (size_t i = 0; i < hex.size() / 2; ++i) {
    int hi = nib(hex[2 * i]), lo = nib(hex[2 * i + 1]);
    if (hi < 0 || lo < 0) return fallback;
    v[i] = static_cast<uint8_t>(hi * 16 + lo);
  }
  return {v[0], v[1], v[2], v[3]};
}

// ---------------------------------------------------------------- glob

namespace glob {
namespace {
bool matchAt(std::string_view p, std::string_view t, std::vector<std::string>& caps) {
  while (!p.empty()) {
    char c = p[0];
    if (c == '*') {
      // Shortest run first, so "a_*_*.png" splits "a_b_c_d.png" as "b", "c_d".
      for (size_t n = 0; n <= t.size(); ++n) {
        // Pushed before the recursion so that captures stay in pattern order, and popped when the
        // rest does not fit, so a failed try leaves caps as it was.
        caps.emplace_back(t.substr(0, n));
        if (matchAt(p.substr(1), t.substr(n), caps)) return true;
        caps.pop_back();
      }
      return false;
    }
    if (t.empty()) return false;
    // A '?' takes exactly one character and, unlike '*', captures nothing.
    if (c != '?' && c != t[0]) return false;
    p.remove_prefix(1);
    t.remove_prefix(1);
  }
  // The pattern has to cover the whole text: "a_*" matches "a_b", but "a_" does not.
  return t.empty();
}
}  // namespace

bool match(std::string_view pattern, std::string_view text, std::vector<std::string>* captures) {
  std::vector<std::string> caps;
  if (!matchAt(pattern, text, caps)) return false;
  // Appended after whatever the caller's list already holds, and only on success.
  if (captures) captures->insert(captures->end(), caps.begin(), caps.end());
  return true;
}

// Replaces {1} with the first capture, {2} with the second and so on: "btn_{1}" with the capture
// "play" gives "btn_play". A number outside the list, {0} included, is replaced by nothing, while
// a brace without digits and a closing brace is copied as it stands.
std::string substitute(std::string_view s, const std::vector<std::string>& captures) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '{') {
      size_t j = i + 1;
      while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
      if (j > i + 1 && j < s.size() && s[j] == '}') {
        size_t n = std::stoul(std::string(s.substr(i + 1, j - i - 1)));
        if (n >= 1 && n <= captures.size()) out += captures[n - 1];
        i = j;
        continue;
      }
    }
    out += s[i];
  }
  return out;
}
}  // namespace glob

// ---------------------------------------------------------------- manifest

namespace {
// In force from construction until a manifest parses, and again after one that does not: an 80 by
// 80 icon for names that no naming habit covers.
const char* kBuiltInManifest = R"({"default": {"size": [80, 80], "style": "icon"}, "materials": {}, "rules": []})";

std::string_view baseName(std::string_view name) {
  size_t slash = name.find_last_of("/\\");
  return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

std::string_view stripExtension(std::string_view base) {
  size_t dot = base.find_last_of('.');
  // A dot in first place belongs to the name, so ".png" stays whole, and "a.b.png" loses only its
  // last part.
  return dot == std::string_view::npos || dot == 0 ? base : base.substr(0, dot);
}

// A missing key, a value that is not text and an empty text all come back empty, which most
// callers read as "leave the spec as it is".
std::string str(const nlohmann::json& j, const char* key, const std::vector<std::string>& caps) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_string()) return {};
  return glob::substitute(it->get<std::string>(), caps);
}

// One size figure: a number, or a text of a number once the captures are put in.
std::optional<float> sizeFigure(const nlohmann::json& v, const std::vector<std::string>& caps) {
  if (v.is_number()) return v.get<float>();
  if (!v.is_string()) return std::nullopt;
  std::string t = glob::substitute(v.get<std::string>(), caps);
  // Six digits at most keep std::stoi within int. Signs and decimal points are refused in text
  // form, though a JSON number may have them.
  if (t.empty() || t.size() > 6) return std::nullopt;
  for (char c : t)
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
  return static_cast<float>(std::stoi(t));
}

std::optional<Size> sizeOf(const nlohmann::json& j, const std::vector<std::string>& caps = {}) {
  auto it = j.find("size");
  if (it == j.end() || !it->is_array() || it->size() != 2) return std::nullopt;
  auto w = sizeFigure((*it)[0], caps), h = sizeFigure((*it)[1], caps);
  // One bad or negative figure rejects the pair, so the size set earlier stays whole.
  if (!w || !h || *w < 0 || *h < 0) return std::nullopt;
  return Size(*w, *h);
}

// "stem_N.ext": the frame pictures of an animation.
bool parseFrameName(std::string_view base, PlaceholderSpec& spec) {
  std::string_view stem = stripExtension(base);
  // The last underscore splits the name: "hero_walk_012.png" gives the stem "hero_walk" and frame
  // 12. The spec is written only after all checks have passed, so a refused name leaves it
  // unchanged.
  size_t us = stem.find_last_of('_');
  if (us == std::string_view::npos || us == 0 || us + 1 >= stem.size()) return false;
  std::string_view digits = stem.substr(us + 1);
  if (digits.size() > 6) return false;
  for (char c : digits)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  spec.stem = std::string(stem.substr(0, us));
  spec.frameNumber = std::stoi(std::string(digits));
  return true;
}

std::vector<Vec2> polygonOf(const nlohmann::json& j) {
  std::vector<Vec2> pts;
  auto it = j.find("polygon");
  if (it == j.end() || !it->is_array()) return pts;
  for (const auto& p : *it) {
    // A malformed point is skipped and the others are kept.
    if (p.is_array() && p.size() == 2 && p[0].is_number() && p[1].is_number())
      pts.emplace_back(p[0].get<float>(), p[1].get<float>());
  }
  return pts;
}
}  // namespace

PlaceholderManifest& PlaceholderManifest::get() { return Context::current("PlaceholderManifest").placeholders(); }

PlaceholderManifest::PlaceholderManifest()
    : doc_(std::make_unique<nlohmann::json>(nlohmann::json::parse(kBuiltInManifest))) {}

PlaceholderManifest::~PlaceholderManifest() = default;

bool PlaceholderManifest::loadFromText(std::string_view text) {
  // Set before parsing, so that text which fails to parse also stops ensureLoaded from searching
  // for another manifest.
  loaded_ = true;
  // The last argument turns exceptions off: bad JSON comes back as a discarded value, which the
  // next check catches.
  nlohmann::json j = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    Log::warn("placeholders: manifest is not a JSON object; using built-in defaults");
    *doc_ = nlohmann::json::parse(kBuiltInManifest);
    return false;
  }
  *doc_ = std::move(j);
  return true;
}

bool PlaceholderManifest::loadFromFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    // A missing file counts as a finished load too, and later queries do not go on to the search
    // folders.
    loaded_ = true;
    Log::once("placeholders-missing:" + file.string(),
              "placeholders: no manifest at " + file.string() + "; using built-in defaults");
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return loadFromText(ss.str());
}

void PlaceholderManifest::ensureLoaded() const {
  if (loaded_) return;
  auto* self = const_cast<PlaceholderManifest*>(this);
  // The manifest lives in res/; look for it through the search folders, then under res/.
  for (const char* name : {"placeholders.json", "res/placeholders.json"}) {
    // The first file that can be read ends the search, even if its text then turns out not to
    // parse.
    if (auto text = FileUtils::get().readText(name)) {
      self->loadFromText(*text);
      return;
    }
  }
  // Failure is remembered as well, otherwise every query would search the folders again.
  loaded_ = true;
  Log::once("placeholders-missing", "placeholders: no placeholders.json found; using built-in defaults");
}

const nlohmann::json& PlaceholderManifest::document() const {
  ensureLoaded();
  return *doc_;
}

// The pointer leads into the loaded document, so it must not be kept across a later load, which
// replaces that document. It is null when the name or the whole section is absent.
const nlohmann::json* PlaceholderManifest::armature(std::string_view name) const {
  ensureLoaded();
  auto it = doc_->find("armatures");
  if (it == doc_->end() || !it->is_object()) return nullptr;
  auto a = it->find(std::string(name));
  return a == it->end() ? nullptr : &*a;
}

void PlaceholderManifest::applyMaterial(const std::string& word, PlaceholderSpec& spec) const {
  if (word.empty()) return;
  const nlohmann::json* mat = nullptr;
  auto mats = doc_->find("materials");
  if (mats != doc_->end() && mats->is_object()) {
    auto m = mats->find(word);
    if (m != mats->end() && m->is_object()) mat = &*m;
  }
  if (!mat) {
    // An unknown material word still reads: a colour of its own and the word itself.
    spec.fill = PlaceholderPainter::hashedColor(word);
    spec.label = word;
    return;
  }
  static const std::vector<std::string> none;
  if (auto f = str(*mat, "fill", none); !f.empty()) spec.fill = parseColor(f);
  if (auto p = str(*mat, "pattern", none); !p.empty()) spec.pattern = p;
  // A missing label shows the material word, while a label that is present but empty leaves the
  // picture without one.
  spec.label = mat->contains("label") ? str(*mat, "label", none) : word;
  if (auto a = mat->find("alpha"); a != mat->end() && a->is_number())
    spec.alpha = std::clamp(a->get<float>(), 0.0f, 1.0f);
  if (auto s = str(*mat, "style", none); !s.empty()) spec.style = s;
}

// The order decides who wins. The material comes after the rule's own style, pattern and fill and
// so overrides them, but label and alpha are read after the material and override it in turn.
void PlaceholderManifest::applyRule(const nlohmann::json& rule, const std::vector<std::string>& caps,
                                    PlaceholderSpec& spec) const {
  if (auto s = sizeOf(rule, caps)) spec.size = *s;
  if (auto s = str(rule, "style", caps); !s.empty()) spec.style = s;
  if (auto c = str(rule, "caption", caps); !c.empty()) spec.caption = c;
  spec.polygon = polygonOf(rule);
  if (auto g = rule.find("grid"); g != rule.end() && g->is_number()) spec.grid = g->get<int>();
  if (auto p = str(rule, "pattern", caps); !p.empty()) spec.pattern = p;
  if (auto f = str(rule, "fill", caps); !f.empty()) spec.fill = parseColor(f);
  if (auto cs = rule.find("colors"); cs != rule.end() && cs->is_array())
    for (const auto& c : *cs)
      if (c.is_string()) spec.colors.push_back(parseColor(glob::substitute(c.get<std::string>(), caps)));
  applyMaterial(str(rule, "material", caps), spec);
  if (auto l = str(rule, "label", caps); !l.empty()) spec.label = l;
  if (auto a = rule.find("alpha"); a != rule.end() && a->is_number())
    spec.alpha = std::clamp(a->get<float>(), 0.0f, 1.0f);

  // An outline without a shape borrows one. With "of" set to "rock" it takes the polygon of the
  // first rule that has one and whose match text begins with "rock", such as "rock_*.png".
  if (spec.style == "outline" && spec.polygon.empty()) {
    std::string of = str(rule, "of", caps);
    auto rules = doc_->find("rules");
    if (!of.empty() && rules != doc_->end() && rules->is_array()) {
      for (const auto& r : *rules) {
        if (!r.is_object() || !r.contains("polygon")) continue;
        std::string m = r.value("match", "");
        if (m.compare(0, of.size(), of) != 0) continue;
        spec.polygon = polygonOf(r);
        // The glow has the size of the shape it outlines unless the rule says otherwise.
        if (!sizeOf(rule))
          if (auto s = sizeOf(r)) spec.size = *s;
        break;
      }
    }
  }
}

void PlaceholderManifest::applyDefaultsByName(std::string_view base, PlaceholderSpec& spec) const {
  std::string_view stem = stripExtension(base);
  auto tail = [&](std::string_view suffix) {
    // Something must remain before the suffix: a file called just "_normal.png" is no button.
    return endsWith(stem, suffix) && stem.size() > suffix.size();
  };
  if (tail("_normal")) {
    spec.style = "button";
    // 7 is the length of "_normal": "play_normal.png" becomes a button captioned "play".
    spec.caption = std::string(stem.substr(0, stem.size() - 7));
    return;
  }
  for (std::string_view s : {std::string_view("_select"), std::string_view("_pressed")}) {
    if (tail(s)) {
      spec.style = "button-pressed";
      spec.caption = std::string(stem.substr(0, stem.size() - s.size()));
      return;
    }
  }
  // Tried last; if this fails too, the style from the manifest's default stays.
  if (parseFrameName(base, spec)) spec.style = "frame";
}

PlaceholderSpec PlaceholderManifest::resolve(std::string_view pictureName) const {
  ensureLoaded();
  PlaceholderSpec spec;
  spec.name = std::string(pictureName);
  static const std::vector<std::string> none;
  if (auto d = doc_->find("default"); d != doc_->end() && d->is_object()) {
    if (auto s = sizeOf(*d)) spec.size = *s;
    if (auto st = str(*d, "style", none); !st.empty()) spec.style = st;
  }
  std::string_view base = baseName(pictureName);
  auto rules = doc_->find("rules");
  if (rules != doc_->end() && rules->is_array()) {
    for (const auto& rule : *rules) {
      if (!rule.is_object()) continue;
      std::string pattern = rule.value("match", "");
      if (pattern.empty()) continue;
      // A pattern with a slash is held against the full name and others against the last part
      // only, so "*.png" also matches "ui/play.png".
      std::string_view subject =
          pattern.find('/') != std::string::npos ? pictureName : base;
      std::vector<std::string> caps;
      if (!glob::match(pattern, subject, &caps)) continue;
      // The first match settles the spec, so narrow rules have to stand before broad ones in the
      // manifest.
      applyRule(rule, caps, spec);
      // A negative number means none is set yet. parseFrameName fills the spec as part of this
      // test; when it cannot, the whole stem becomes frame 0.
      if (spec.style == "frame" && spec.frameNumber < 0 && !parseFrameName(base, spec)) {
        spec.stem = std::string(stripExtension(base));
        spec.frameNumber = 0;
      }
      return spec;
    }
  }
  applyDefaultsByName(base, spec);
  return spec;
}

}  // namespace engine
