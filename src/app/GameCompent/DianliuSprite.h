#pragma once
// The power-line emitter, standing at the upper-left corner of the scenery node that
// carries it; the balloons and birds test its bolt.
#include <engine/base/Types.h>
#include <engine/scene/Node.h>

class DianliuSprite : public engine::Node {
 public:
  // Made on the scenery node `at`, whose upper-left corner (in its parent) it stands on.
  static engine::Ptr<DianliuSprite> create(const engine::Node& at);
};
