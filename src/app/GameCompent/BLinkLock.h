#pragma once
// The lamp lock of level 4-1.
#include <engine/base/Types.h>
#include <engine/scene/Node.h>

class BLinkLock : public engine::Node {
 public:
  static engine::Ptr<BLinkLock> create();
};
