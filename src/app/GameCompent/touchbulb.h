#pragma once
// The seven-lamp toggle of levels 4-4 and 7-1.
#include <engine/base/Types.h>
#include <engine/scene/Node.h>

class touchbulb : public engine::Node {
 public:
  static engine::Ptr<touchbulb> create();
};
