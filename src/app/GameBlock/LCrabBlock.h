#pragma once
// The crab: a square that, once at rest, lifts the pile standing on it by one row. It lifts
// once; afterwards it is hidden behind its lift animation, and an invisible stone cell
// fills the cell above it, so that it stands two rows high.
#include "GameBlock/LSquare.h"

class LCrabBlock : public LSquare {
 public:
  static engine::Ptr<LCrabBlock> create(const GameDataTable& data);

  // One try of its act: true when it lifted now. A refused lift leaves it as it was; it
  // tries again at the next chance.
  bool crabBlockLift();
  // The lift has moved the pile off the cell above: fills that cell.
  void crabLiftMove();
  // After an undo rebuilt it: a crab that had lifted is hidden again and its lift plays
  // again from the first frame.
  void backCrabBlockLift();
};
