#pragma once
// The big triangle: two half cells side by side or one above the other.
#include "GameBlock/LBlockNode.h"

class LBigTriangle : public LBlockNode {
 public:
  LBigTriangle();
  static engine::Ptr<LBigTriangle> create(const GameDataTable& data);

  void setBlockPosition(engine::Vec2 locationPoint, bool isMove) override;
  bool setMirrorBlockPosition(engine::Vec2 locationPoint, bool isMove) override;
  void RotationBlock(bool isMirror = false) override;
  void setBlockRotation(int rotation, bool isMirror = false) override;
};
