#pragma once
// The frog of level 7-3, which gives its blocks to taps.
#include <engine/base/Types.h>
#include <engine/scene/Node.h>

class MagicFrog : public engine::Node {
 public:
  static engine::Ptr<MagicFrog> create();
};
