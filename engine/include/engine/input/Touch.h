#pragma once
// One finger (or the mouse button) and the two kinds of listener a node can register.
// Locations are design coordinates, y up.
#include <functional>
#include <vector>

#include "engine/base/Types.h"

namespace engine {

struct Touch {
  int id = 0;
  Vec2 location, previous, start;
  Vec2 getLocation() const { return location; }
  Vec2 getPreviousLocation() const { return previous; }
  Vec2 getStartLocation() const { return start; }
  Vec2 getDelta() const { return location - previous; }
};

// Offered touches one at a time, front to back. Returning true from onBegan claims the
// touch: its moves and end then come here. A swallowing claimer stops the offer to the
// listeners behind it; a non-swallowing one lets it go on.
struct TouchListenerOneByOne {
  std::function<bool(Touch&)> onBegan;
  std::function<void(Touch&)> onMoved, onEnded, onCancelled;
  bool swallow = false;
  static std::shared_ptr<TouchListenerOneByOne> create() {
    return std::make_shared<TouchListenerOneByOne>();
  }
};

// Receives, in one call per event, every touch of that event it follows: at began the
// touches no swallowing listener took, later the moves and ends of those touches.
struct TouchListenerAllAtOnce {
  std::function<void(const std::vector<Touch*>&)> onBegan, onMoved, onEnded, onCancelled;
  static std::shared_ptr<TouchListenerAllAtOnce> create() {
    return std::make_shared<TouchListenerAllAtOnce>();
  }
};

}  // namespace engine
