#pragma once
// The note pillars of the cemetery levels, laid behind the field.
#include <engine/base/Types.h>
#include <engine/scene/Layer.h>

class GetBlockByNote : public engine::Layer {
 public:
  static engine::Ptr<GetBlockByNote> create();
};
