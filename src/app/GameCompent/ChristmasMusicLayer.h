#pragma once
// The bell melody of level 500-2.
#include <engine/base/Types.h>
#include <engine/scene/Layer.h>

class ChristmasMusicLayer : public engine::Layer {
 public:
  static engine::Ptr<ChristmasMusicLayer> create();
};
