#pragma once
// The root of a running tree: the size of the visible area, its position is its
// bottom-left corner, and it scales and turns about its centre.
#include "engine/scene/Node.h"

namespace engine {

class Scene : public Node {
 public:
  static Ptr<Scene> create();
  Scene();
};

}  // namespace engine
