#pragma once
// The apple tree of level 3-2, which gives its blocks to taps.
#include <engine/base/Types.h>
#include <engine/scene/Node.h>

class TouchApple : public engine::Node {
 public:
  static engine::Ptr<TouchApple> create();
};
