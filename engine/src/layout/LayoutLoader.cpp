/*
 * Reads JSON layouts into descriptions and builds node trees and timelines from them. A lookup
 * reduces the name to its base form, then tries the cache, the resource file and the providers in
 * that order, and ends with an empty placeholder. Parsing is lenient: a missing or ill-typed field
 * keeps its default, and an unusable node, track or key is left out. Documents are const and
 * shared, so one cached document serves many builds, each of which makes new nodes.
 */
#include "engine/layout/LayoutLoader.h"

#include "engine/Context.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/base/Text.h"
#include "engine/layout/Timeline.h"
#include "engine/scene/Node.h"
#include "host/EngineHooks.h"
#include "layout/LayoutApply.h"

namespace engine {

using nlohmann::json;

namespace {

// Lives in the current Context rather than in a global, so each context has its own cache and
// providers.
struct LoaderState {
  std::map<std::string, std::shared_ptr<const LayoutDocument>, std::less<>> cache;
  std::vector<LayoutLoader::Provider> providers;
};

LoaderState& state() { return Context::current("LayoutLoader").moduleState<LoaderState>(); }

// "WalkinglayerB1-3", "WalkinglayerB1-3.csb" and "WalkinglayerB1-3.layout.json" all
// name the same layout.
std::string baseName(std::string_view name) {
  // ".layout.json" has to come before ".json"; otherwise "A.layout.json" would be cut to
  // "A.layout". At most one ending is removed.
  for (std::string_view ext : {".layout.json", ".csb", ".json", ".ExportJson"})
    if (endsWith(name, ext)) {
      name.remove_suffix(ext.size());
      break;
    }
  return std::string(name);
}

// A number written as a string does not count and gives the default.
float num(const json& o, const char* key, float def) {
  auto it = o.find(key);
  return it != o.end() && it->is_number() ? it->get<float>() : def;
}

bool flag(const json& o, const char* key, bool def) {
  auto it = o.find(key);
  if (it == o.end()) return def;
  if (it->is_boolean()) return it->get<bool>();
  if (it->is_number()) return it->get<double>() != 0;
  return def;
}

// Accepts [x, y] or {"x": x, "y": y}. Sizes are read with it too, so a size object also needs the
// keys x and y.
std::optional<Vec2> pair(const json& v) {
  if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number())
    return Vec2(v[0].get<float>(), v[1].get<float>());
  if (v.is_object() && v.contains("x") && v.contains("y") && v["x"].is_number() && v["y"].is_number())
    return Vec2(v["x"].get<float>(), v["y"].get<float>());
  return std::nullopt;
}

uint8_t toOpacity(double o) {
  // Rounding a NaN has no useful result, so it is caught first and means opaque. Otherwise 300
  // gives 255, -5 gives 0 and 127.5 gives 128.
  if (std::isnan(o)) return 255;
  return static_cast<uint8_t>(std::clamp(std::lround(o), 0L, 255L));
}

void parseNode(const json& j, LayoutNodeDesc& d, const std::string& layout) {
  if (auto it = j.find("name"); it != j.end() && it->is_string()) d.name = it->get<std::string>();
  if (auto it = j.find("tag"); it != j.end() && it->is_number()) d.tag = it->get<int>();
  if (auto it = j.find("type"); it != j.end() && it->is_string()) {
    d.type = it->get<std::string>();
    if (d.type != "node" && d.type != "sprite" && d.type != "layer") {
      Log::once("layout-type:" + layout + "/" + d.type,
                "layout " + layout + ": node type " + d.type + " is read as a plain node");
      // The type is rewritten, not just reported, so later steps meet only the three known names.
      d.type = "node";
    }
  }
  if (auto it = j.find("picture"); it != j.end() && it->is_string()) d.picture = it->get<std::string>();
  // The separate x and y come first; a readable "position" then replaces both.
  d.position = {num(j, "x", 0), num(j, "y", 0)};
  if (auto it = j.find("position"); it != j.end())
    if (auto p = pair(*it)) d.position = *p;
  if (auto it = j.find("z"); it != j.end() && it->is_number()) d.z = it->get<ZOrder>();
  // An unreadable anchor stays unset, and applyCommon then leaves the node's own anchor alone.
  if (auto it = j.find("anchor"); it != j.end()) d.anchor = pair(*it);
  if (auto it = j.find("size"); it != j.end())
    if (auto s = pair(*it)) d.size = Size(s->x, s->y);
  // "scale" is only the default for the two axes: scale 2 with scaleX 3 gives 3 across and 2 up.
  float scale = num(j, "scale", 1);
  d.scaleX = num(j, "scaleX", scale);
  d.scaleY = num(j, "scaleY", scale);
  d.rotation = num(j, "rotation", 0);
  d.visible = flag(j, "visible", true);
  d.opacity = toOpacity(num(j, "opacity", 255));
  d.flipX = flag(j, "flipX", false);
  d.flipY = flag(j, "flipY", false);
  if (auto it = j.find("userData"); it != j.end() && !it->is_null())
    d.userData = it->is_string() ? it->get<std::string>() : it->dump();
  if (auto it = j.find("children"); it != j.end() && it->is_array())
    for (const auto& c : *it) {
      if (!c.is_object()) continue;
      // The child is filled in place. The reference stays good because no sibling is added until
      // the recursive call returns.
      d.children.emplace_back();
      parseNode(c, d.children.back(), layout);
    }
}

std::optional<TimelineProperty> propertyNamed(const std::string& p) {
  if (p == "position") return TimelineProperty::Position;
  if (p == "scale") return TimelineProperty::Scale;
  if (p == "rotation") return TimelineProperty::Rotation;
  if (p == "opacity") return TimelineProperty::Opacity;
  if (p == "visible") return TimelineProperty::Visible;
  if (p == "picture") return TimelineProperty::Picture;
  return std::nullopt;
}

// Reads one key's value for the property; false when it does not fit.
bool parseKeyValue(TimelineProperty p, const json& v, TimelineKey& k) {
  switch (p) {
    case TimelineProperty::Position:
      if (auto xy = pair(v)) {
        k.x = xy->x;
        k.y = xy->y;
        return true;
      }
      return false;
    case TimelineProperty::Scale:
      // A single number scales both axes alike.
      if (v.is_number()) {
        k.x = k.y = v.get<float>();
        return true;
      }
      if (auto xy = pair(v)) {
        k.x = xy->x;
        k.y = xy->y;
        return true;
      }
      return false;
    case TimelineProperty::Rotation:
    case TimelineProperty::Opacity:
      if (!v.is_number()) return false;
      // Properties with one number keep it in x.
      k.x = v.get<float>();
      return true;
    case TimelineProperty::Visible:
      if (v.is_boolean()) k.flag = v.get<bool>();
      else if (v.is_number()) k.flag = v.get<double>() != 0;
      else return false;
      return true;
    case TimelineProperty::Picture:
      if (!v.is_string()) return false;
      k.text = v.get<std::string>();
      return true;
  }
  return false;
}

void parseTimeline(const json& j, TimelineDesc& t, const std::string& layout) {
  if (!j.is_object()) return;
  // A negative duration becomes 0, which is treated below like a missing one.
  if (auto it = j.find("duration"); it != j.end() && it->is_number())
    t.duration = std::max(0, it->get<int>());
  auto tracks = j.find("tracks");
  if (tracks == j.end() || !tracks->is_array()) return;
  int lastKey = 0;
  for (const auto& tj : *tracks) {
    if (!tj.is_object()) continue;
    TimelineTrack tr;
    if (auto it = tj.find("node"); it != tj.end() && it->is_string()) tr.node = it->get<std::string>();
    std::string prop;
    if (auto it = tj.find("property"); it != tj.end() && it->is_string()) prop = it->get<std::string>();
    auto p = propertyNamed(prop);
    if (!p) {
      Log::once("layout-track:" + layout + "/" + prop,
                "layout " + layout + ": timeline property \"" + prop + "\" is not supported");
      continue;
    }
    tr.property = *p;
    if (auto keys = tj.find("keys"); keys != tj.end() && keys->is_array())
      for (const auto& kj : *keys) {
        if (!kj.is_object() || !kj.contains("frame") || !kj["frame"].is_number()) continue;
        TimelineKey k;
        k.frame = kj["frame"].get<int>();
        auto v = kj.find("value");
        // A key whose value does not fit is dropped and does not stretch the duration either.
        if (v == kj.end() || !parseKeyValue(tr.property, *v, k)) continue;
        tr.keys.push_back(std::move(k));
        lastKey = std::max(lastKey, tr.keys.back().frame);
      }
    // Keys may be listed in any order. The stable sort keeps keys on the same frame in the order
    // of the file.
    std::stable_sort(tr.keys.begin(), tr.keys.end(),
                     [](const TimelineKey& a, const TimelineKey& b) { return a.frame < b.frame; });
    t.tracks.push_back(std::move(tr));
  }
  // Without a duration the timeline ends at the latest key of all its tracks: keys at 0, 25 and 40
  // give 40.
  if (t.duration == 0) t.duration = lastKey;
}

// Stands in for a layout nobody could supply; the placeholder flag lets callers tell it from a
// real empty layout.
std::shared_ptr<const LayoutDocument> emptyDocument(const std::string& name) {
  auto d = std::make_shared<LayoutDocument>();
  d->name = name;
  d->size = hooks::visibleSize();
  d->placeholder = true;
  return d;
}

// Declared early because applyCommon and makeNode call each other to go down the tree.
Ptr<Node> makeNode(const LayoutNodeDesc& d);

void applyCommon(Node& n, const LayoutNodeDesc& d) {
  n.setName(d.name);
  n.setTag(d.tag);
  n.setUserData(d.userData);
  if (d.anchor) n.setAnchorPoint(*d.anchor);
  // A size given for a sprite is ignored.
  if (d.size && d.type != "sprite") n.setContentSize(*d.size);
  n.setPosition(d.position);
  n.setScaleX(d.scaleX);
  n.setScaleY(d.scaleY);
  n.setRotation(d.rotation);
  n.setVisible(d.visible);
  n.setOpacity(d.opacity);
  for (const auto& c : d.children) n.addChild(makeNode(c), c.z);
}

Ptr<Node> makeNode(const LayoutNodeDesc& d) {
  Ptr<Node> n = layout_detail::makeTyped(d);
  applyCommon(*n, d);
  return n;
}

}  // namespace

// Fails only if the root is not an object or "nodes" is not an array. A document without nodes is
// valid and builds an empty root.
std::optional<LayoutDocument> LayoutLoader::parse(const json& j, std::string_view name) {
  if (!j.is_object()) return std::nullopt;
  LayoutDocument d;
  d.name = std::string(name);
  d.size = hooks::visibleSize();
  if (auto it = j.find("size"); it != j.end())
    if (auto s = pair(*it)) d.size = Size(s->x, s->y);
  if (auto it = j.find("nodes"); it != j.end()) {
    if (!it->is_array()) return std::nullopt;
    for (const auto& nj : *it) {
      if (!nj.is_object()) continue;
      d.nodes.emplace_back();
      parseNode(nj, d.nodes.back(), d.name);
    }
  }
  if (auto it = j.find("timeline"); it != j.end()) parseTimeline(*it, d.timeline, d.name);
  return d;
}

// Never returns null. Every spelling of a name shares one cache entry, and a cached document is
// not read again.
std::shared_ptr<const LayoutDocument> LayoutLoader::document(std::string_view layoutName) {
  std::string name = baseName(layoutName);
  auto& st = state();
  if (auto it = st.cache.find(name); it != st.cache.end()) return it->second;

  std::optional<LayoutDocument> doc;
  std::string file = name + ".layout.json";
  if (auto text = hooks::readResource(file)) {
    // With exceptions turned off, malformed text gives a discarded value, which leaves doc empty
    // and lets the providers try.
    json j = json::parse(*text, nullptr, false);
    if (!j.is_discarded()) doc = parse(j, name);
    if (!doc) Log::once("layout-bad:" + name, "layout " + file + " is not a layout document");
  }
  if (!doc) {
    // A copy: a provider may add providers.
    auto providers = st.providers;
    // Providers are asked in the order they were added, and the first usable answer wins.
    for (const auto& p : providers) {
      if (!p) continue;
      auto j = p(name);
      if (!j) continue;
      doc = parse(*j, name);
      if (doc) break;
      Log::once("layout-provided-bad:" + name, "a provider gave layout " + name + " in an unusable form");
    }
  }
  if (!doc) {
    // Not cached: a provider added later may still know it.
    Log::once("layout-missing:" + name, "missing layout " + name + "; an empty screen is used");
    return emptyDocument(name);
  }
  auto shared = std::make_shared<const LayoutDocument>(std::move(*doc));
  st.cache.emplace(name, shared);
  return shared;
}

// The root takes the document's name and size; the caller has to add it to a scene.
Ptr<Node> LayoutLoader::build(const LayoutDocument& doc) {
  auto root = Node::create();
  root->setName(doc.name);
  root->setContentSize(doc.size);
  for (const auto& c : doc.nodes) root->addChild(makeNode(c), c.z);
  return root;
}

// The temporary pointer keeps the document alive until build returns, and the nodes are made from
// it by then.
Ptr<Node> LayoutLoader::load(std::string_view layoutName) { return build(*document(layoutName)); }

Ptr<Timeline> LayoutLoader::loadTimeline(std::string_view layoutName) {
  // The pointer made below owns the whole document, so even an uncached placeholder lives as long
  // as its timeline.
  auto doc = document(layoutName);
  // Shares the cached document's timeline without copying it.
  return Timeline::create(std::shared_ptr<const TimelineDesc>(doc, &doc->timeline));
}

// A new provider cannot replace a layout that is already cached or has its own file.
void LayoutLoader::addProvider(Provider provider) {
  if (provider) state().providers.push_back(std::move(provider));
}

}  // namespace engine
