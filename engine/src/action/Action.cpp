/*
 * Gives actions a default reverse(): null, plus a Log::once message under a key built from the
 * kind.
 */
#include "engine/action/Action.h"

#include <string>

#include "engine/base/Log.h"

namespace engine {

Ptr<Action> Action::reverse() const { return noReverse("this action"); }

Ptr<Action> Action::noReverse(const char* kind) {
  std::string k = kind;
  Log::once("action.noreverse:" + k, k + " has no reverse; reverse() gives null");
  return nullptr;
}

}  // namespace engine
