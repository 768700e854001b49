#pragma once
// The small triangle: one half cell, turning through the four halves.
#include "GameBlock/LBlockNode.h"

class LSmallTriangle : public LBlockNode {
 public:
  LSmallTriangle();
  static engine::Ptr<LSmallTriangle> create(const GameDataTable& data);

  void setBlockPosition(engine::Vec2 locationPoint, bool isMove) override;
  bool setMirrorBlockPosition(engine::Vec2 locationPoint, bool isMove) override;
  void RotationBlock(bool isMirror = false) override;
  void setBlockRotation(int rotation, bool isMirror = false) override;
};
