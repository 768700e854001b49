#pragma once
// The fruit giver of level 7-5; its fruits grow while beginChange is true, which
// the level start sets.
#include <engine/base/Types.h>
#include <engine/scene/Layer.h>

class GenerationTrouble : public engine::Layer {
 public:
  static engine::Ptr<GenerationTrouble> create();

  bool beginChange = false;
};
