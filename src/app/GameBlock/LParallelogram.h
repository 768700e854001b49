#pragma once
// The parallelogram: two half cells side by side or one above the other; its picture may be
// mirrored top to bottom, which gives it the other footprint.
#include "GameBlock/LBlockNode.h"

class LParallelogram : public LBlockNode {
 public:
  LParallelogram();
  static engine::Ptr<LParallelogram> create(const GameDataTable& data);

  void setBlockPosition(engine::Vec2 locationPoint, bool isMove) override;
  bool setMirrorBlockPosition(engine::Vec2 locationPoint, bool isMove) override;
  void RotationBlock(bool isMirror = false) override;
  void setBlockRotation(int rotation, bool isMirror = false) override;

  // Gives a freshly made block at 0 degrees, whose picture was just mirrored top to
  // bottom, the footprint of the mirrored shape. Later turns read the mirroring from
  // the picture.
  void changeFlip();
};
