/*
 * Gives the octopus and the urchin their one-cell placing; unlike the triangle, it overrides no
 * turning.
 */
#pragma once
// The square: one full cell.
#include "GameBlock/LBlockNode.h"

class LSquare : public LBlockNode {
 public:
  LSquare();
  static engine::Ptr<LSquare> create(const GameDataTable& data);

  void setBlockPosition(engine::Vec2 locationPoint, bool isMove) override;
  bool setMirrorBlockPosition(engine::Vec2 locationPoint, bool isMove) override;
};
