#pragma once
// The state of a running game as a script sees it: one JSON document (what `dump`
// writes and what `expect` paths read), built from the engine's logs, the save store
// and the registry at the moment it is asked for.
#include <map>
#include <string>

#include <engine/base/Types.h>
#include <nlohmann/json.hpp>

#include "GameScript/ScriptParser.h"

class LBlockNode;

// Numbers for the blocks of the field, stable for as long as a block lives: a block
// keeps its number when it moves or when blocks before it leave RoadBlockTable.
// Numbers are handed out in RoadBlockTable order, then grid order, every frame, so they
// do not depend on when a script looks.
class ScriptBlockIds {
 public:
  void observe();
  // 0 for a block not seen yet (observe() first).
  int idOf(const LBlockNode* block) const;

 private:
  int assign(const engine::Ptr<LBlockNode>& block);
  struct Entry {
    engine::WeakPtr<LBlockNode> block;
    int id = 0;
  };
  std::map<const LBlockNode*, Entry> ids_;
  int next_ = 1;
};

// The whole state now. `booted`: whether the game was started (before, only the store,
// the clock and the logs mean anything).
nlohmann::ordered_json buildScriptState(const ScriptBlockIds& ids, bool booted);

// Where a path leads in a state.
struct ScriptPathResult {
  enum class Outcome { Found, NamesNothing };
  Outcome outcome = Outcome::Found;
  nlohmann::ordered_json value;  // null for an absent list entry or grid cell
  std::string why;               // for NamesNothing
};
ScriptPathResult resolveScriptPath(const nlohmann::ordered_json& state, const ScriptPath& path);

// The comparison of an expect: numbers compare by value, two whole numbers exactly and
// otherwise to a millionth (an integer equals the same floating number), everything else
// as JSON; `has` asks a list for an element, a text for a part, an object for a key.
bool compareScriptValues(const nlohmann::ordered_json& actual, const std::string& op,
                         const nlohmann::json& expected);
