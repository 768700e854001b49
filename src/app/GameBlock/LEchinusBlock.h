#pragma once
// The sea urchin: a square that eats the player's blocks above it and grows. Until its acts
// exist it is a plain square of its material.
#include "GameBlock/LSquare.h"

class LEchinusBlock : public LSquare {
 public:
  static engine::Ptr<LEchinusBlock> create(const GameDataTable& data);
};
