#pragma once
// The crab: a square that lifts the pile standing on it once it has come to rest. Until its acts
// exist it is a plain square of its material.
#include "GameBlock/LSquare.h"

class LCrabBlock : public LSquare {
 public:
  static engine::Ptr<LCrabBlock> create(const GameDataTable& data);
};
