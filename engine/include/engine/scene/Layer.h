#pragma once
// A screen-sized grouping node: content = the visible size, anchor (0.5, 0.5), and its
// position is its bottom-left corner (anchor ignored for position), so it scales and
// turns about its centre. It has no touch of its own.
#include "engine/scene/Node.h"

namespace engine {

class Layer : public Node {
 public:
  static Ptr<Layer> create();
  Layer();
};

}  // namespace engine
