#include "engine/anim/ArmatureDataManager.h"

#include "engine/Context.h"

#include <map>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/base/Log.h"
#include "engine/base/Text.h"
#include "engine/res/Placeholder.h"
#include "host/EngineHooks.h"

namespace engine {

using nlohmann::json;

namespace {

constexpr std::string_view kAliasSuffix = ".armature.json";

// A negative length counts as zero, so -2 gives a movement of no length.
Nanos secondsToNanos(double s) { return toNanos(s < 0 ? 0 : s); }

// One movement entry: a number of seconds, or {"duration": s, "loop": b}.
std::optional<MovementData> parseMovement(const std::string& name, const json& v,
                                          Nanos fallback) {
  MovementData m;
  m.name = name;
  // Set first, so an object without a numeric duration keeps it: {"loop": 0} gives the fallback
  // length and no looping.
  m.duration = fallback;
  if (v.is_number()) {
    m.duration = secondsToNanos(v.get<double>());
  } else if (v.is_object()) {
    if (auto d = v.find("duration"); d != v.end() && d->is_number())
      m.duration = secondsToNanos(d->get<double>());
    if (auto l = v.find("loop"); l != v.end()) {
      if (l->is_boolean()) m.loop = l->get<bool>();
      else if (l->is_number()) m.loop = l->get<double>() != 0;
    }
  } else {
    // A string, null, boolean or array describes no movement, and the caller drops the entry.
    return std::nullopt;
  }
  return m;
}

// Fills size and movements of d from one armature entry; unusable parts are skipped.
void parseArmature(const json& a, ArmatureData& d) {
  if (!a.is_object()) return;
  if (auto s = a.find("size"); s != a.end() && s->is_array() && s->size() == 2 &&
                               (*s)[0].is_number() && (*s)[1].is_number())
    d.size = {(*s)[0].get<float>(), (*s)[1].get<float>()};
  auto mv = a.find("movements");
  if (mv == a.end()) return;
  // Both shapes give the same result: {"walk": 1.5} and [{"name": "walk", "duration": 1.5}] each
  // add a 1.5 second movement named walk. d.fallbackDuration must be set before this runs, because
  // it is passed on here.
  if (mv->is_object()) {
    for (auto it = mv->begin(); it != mv->end(); ++it)
      if (auto m = parseMovement(it.key(), it.value(), d.fallbackDuration)) d.movements.push_back(*m);
  } else if (mv->is_array()) {
    for (const auto& e : *mv) {
      if (!e.is_object()) continue;
      auto n = e.find("name");
      if (n == e.end() || !n->is_string()) continue;
      if (auto m = parseMovement(n->get<std::string>(), e, d.fallbackDuration)) d.movements.push_back(*m);
    }
  }
}

}  // namespace

// The first of two equal names wins. The result points into movements, so it is good only while
// this data lives and the list is unchanged.
const MovementData* ArmatureData::find(std::string_view movement) const {
  for (const auto& m : movements)
    if (m.name == movement) return &m;
  return nullptr;
}

// Returns a copy, so ArmatureAnimation::play can override the loop flag without touching data
// shared by other armatures.
MovementData ArmatureData::movementOrFallback(std::string_view movement) const {
  if (auto m = find(movement)) return *m;
  if (!placeholder)
    Log::once("armature-movement:" + dataSet + "/" + name + "/" + std::string(movement),
              "armature " + name + " of " + dataSet + " has no movement " + std::string(movement) +
                  "; a stand-in plays");
  MovementData m;
  m.name = std::string(movement);
  m.duration = fallbackDuration;
  m.loop = true;
  return m;
}

struct ArmatureDataManager::Impl {
  struct DataSet {
    std::string name;
    bool placeholder = false;
    // std::less<> allows lookup by string_view without building a string.
    std::map<std::string, std::shared_ptr<const ArmatureData>, std::less<>> armatures;
  };
  std::vector<DataSet> sets;  // load order, most recent last
  Nanos placeholderNs = kNanosPerSecond;
  std::shared_ptr<const ArmatureData> placeholder(std::string_view armature, const std::string& set) {
    auto d = std::make_shared<ArmatureData>();
    d->name = std::string(armature);
    d->dataSet = set;
    d->placeholder = true;
    d->fallbackDuration = placeholderNs;
    // The placeholder manifest may give a size and movement lengths per armature name.
    auto& manifest = PlaceholderManifest::get();
    manifest.ensureLoaded();
    if (const json* e = manifest.armature(armature)) parseArmature(*e, *d);
    return d;
  }
};

ArmatureDataManager& ArmatureDataManager::get() { return Context::current("ArmatureDataManager").armatures(); }

ArmatureDataManager::ArmatureDataManager() : impl_(std::make_unique<Impl>()) {}
// Defined here because destroying the unique_ptr needs the complete Impl.
ArmatureDataManager::~ArmatureDataManager() = default;

// Drops the directory, then the known suffix or else the last extension: "ui/Hero.armature.json"
// gives "Hero" and "Hero.v2.json" gives "Hero.v2". A leading dot is not taken for an extension.
// The result is empty for "ui/" or for the bare suffix.
std::string ArmatureDataManager::dataSetName(std::string_view description) {
  auto slash = description.find_last_of("/\\");
  if (slash != std::string_view::npos) description.remove_prefix(slash + 1);
  if (endsWith(description, kAliasSuffix)) {
    description.remove_suffix(kAliasSuffix.size());
  } else if (auto dot = description.find_last_of('.'); dot != std::string_view::npos && dot > 0) {
    description = description.substr(0, dot);
  }
  return std::string(description);
}

void ArmatureDataManager::addArmatureFileInfo(std::string_view, std::string_view,
                                              std::string_view description) {
  std::string name = dataSetName(description);
  if (name.empty()) {
    Log::warn("armature data with an empty name ignored");
    return;
  }
  auto& sets = impl_->sets;
  // Loading a name again replaces the old set and moves it to the most recent place. Armatures
  // already made keep their data through their own shared_ptr.
  for (auto it = sets.begin(); it != sets.end(); ++it)
    if (it->name == name) {
      sets.erase(it);
      break;
    }
  Impl::DataSet set;
  set.name = name;
  std::string file = name + std::string(kAliasSuffix);
  auto text = hooks::readResource(file);
  json doc;
  if (text) {
    // With exceptions off, bad JSON comes back as a discarded value, which the next test turns
    // into the placeholder path by resetting text.
    doc = json::parse(*text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("armatures") ||
        !doc["armatures"].is_object()) {
      Log::once("armature-bad:" + name, "armature data " + file + " is not usable; a stand-in is used");
      text.reset();
    }
  } else {
    Log::once("armature-missing:" + name, "missing armature data " + name + "; a stand-in is used");
  }
  if (!text) {
    set.placeholder = true;
  } else {
    for (auto it = doc["armatures"].begin(); it != doc["armatures"].end(); ++it) {
      auto d = std::make_shared<ArmatureData>();
      d->name = it.key();
      d->dataSet = name;
      d->fallbackDuration = impl_->placeholderNs;
      parseArmature(it.value(), *d);
      set.armatures.emplace(it.key(), std::move(d));
    }
  }
  sets.push_back(std::move(set));
}

void ArmatureDataManager::removeArmatureFileInfo(std::string_view description) {
  std::string name = dataSetName(description);
  auto& sets = impl_->sets;
  for (auto it = sets.begin(); it != sets.end(); ++it)
    if (it->name == name) {
      sets.erase(it);
      return;
    }
}

bool ArmatureDataManager::isLoaded(std::string_view description) const {
  std::string name = dataSetName(description);
  for (const auto& s : impl_->sets)
    if (s.name == name) return true;
  return false;
}

std::vector<std::string> ArmatureDataManager::loadedDataSets() const {
  std::vector<std::string> out;
  for (const auto& s : impl_->sets) out.push_back(s.name);
  return out;
}

// The most recent set wins when several define the same name.
std::shared_ptr<const ArmatureData> ArmatureDataManager::armatureData(std::string_view armatureName) {
  auto& sets = impl_->sets;
  for (auto it = sets.rbegin(); it != sets.rend(); ++it) {
    if (it->placeholder) return impl_->placeholder(armatureName, it->name);
    if (auto a = it->armatures.find(armatureName); a != it->armatures.end()) return a->second;
  }
  Log::once("armature-undefined:" + std::string(armatureName),
            "no loaded armature data defines " + std::string(armatureName) + "; a stand-in is used");
  return impl_->placeholder(armatureName, std::string(armatureName));
}

void ArmatureDataManager::setPlaceholderMovementSeconds(Seconds s) {
  impl_->placeholderNs = secondsToNanos(s);
}

Seconds ArmatureDataManager::placeholderMovementSeconds() const {
  return toSeconds(impl_->placeholderNs);
}

}  // namespace engine
