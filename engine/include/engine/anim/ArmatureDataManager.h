#pragma once
// Skeletal animation data, loaded and unloaded per data set ("No1", "Triangle").
// A data set is read from "<base>.armature.json" found through the search folders:
//
//   {"armatures": {"NewAnimation": {"size": [400, 1000],
//                                   "movements": {"XZ": {"duration": 1.0, "loop": true},
//                                                 "paobu": 0.6}}}}
//
// A set whose file is missing loads as placeholder data, which defines every armature
// name; its movements last placeholderMovementSeconds() (or what the placeholder
// manifest's "armatures" section says) and loop by default, so they still end and
// report it.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Time.h"
#include "engine/base/Types.h"

namespace engine {

struct MovementData {
  std::string name;
  Nanos duration = kNanosPerSecond;
  bool loop = true;
};

struct ArmatureData {
  std::string name;     // armature name
  std::string dataSet;  // the data set it came from ("No1")
  Size size{400, 1000};
  bool placeholder = false;
  std::vector<MovementData> movements;
  // Movements the data does not define last this long and loop.
  Nanos fallbackDuration = kNanosPerSecond;

  const MovementData* find(std::string_view movement) const;
  // The movement, or a stand-in of fallbackDuration (logged once per name).
  MovementData movementOrFallback(std::string_view movement) const;
};

class ArmatureDataManager {
 public:
  // The current context's one (see engine/Context.h).
  static ArmatureDataManager& get();

  ArmatureDataManager();
  ~ArmatureDataManager();

  // The texture and frame list name the set's pictures; the description names the set.
  // Loading a set again makes it the most recently loaded.
  void addArmatureFileInfo(std::string_view texture, std::string_view frames,
                           std::string_view description);
  void addArmatureFileInfo(std::string_view description) { addArmatureFileInfo({}, {}, description); }
  // Unknown or not loaded: nothing. Armatures made from the set keep working.
  void removeArmatureFileInfo(std::string_view description);
  bool isLoaded(std::string_view description) const;
  // Names of the loaded sets, oldest first.
  std::vector<std::string> loadedDataSets() const;

  // The data defining armatureName: from the most recently loaded set that defines it
  // (placeholder sets define every name). Never null: with no set defining it, a
  // placeholder labelled with the armature name (logged once).
  std::shared_ptr<const ArmatureData> armatureData(std::string_view armatureName);

  void setPlaceholderMovementSeconds(Seconds s);
  Seconds placeholderMovementSeconds() const;

  // "res/No1.ExportJson" -> "No1"; "No1.armature.json" -> "No1".
  static std::string dataSetName(std::string_view description);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
