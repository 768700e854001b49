#pragma once
// The octopus: a square that grips its neighbours to either side and stretches. Until its acts
// exist it is a plain square of its material.
#include "GameBlock/LSquare.h"

class LOctopusBlock : public LSquare {
 public:
  static engine::Ptr<LOctopusBlock> create(const GameDataTable& data);
};
