#pragma once
// The octopus: a square that catches hold of the side of a neighbouring cell while it
// falls, and once it holds one side stretches across a one-cell gap to hold the other
// side too. A stretched octopus is hidden behind its stretch animation and an invisible
// stone cell fills the gap, so that the road can pass over it.
#include "GameBlock/LSquare.h"

class LOctopusBlock : public LSquare {
 public:
  static engine::Ptr<LOctopusBlock> create(const GameDataTable& data);

  // Its landing: the one-cell search, except that it stops beside the highest cell it can
  // hold in a neighbouring column, at or below where it started, when that cell is at or
  // above where it would otherwise land. An octopus over water stays where it is.
  void checkTouchEndSquarePosition() override;
  // Where the octopus stops, given its landing cell and its cell before the search; sets
  // the side it holds.
  GridRC bothPartiesGetCaught(GridRC landing, GridRC start);
  // The highest row at or below `row` whose cell in column `neighbour` can be held from
  // column `col`, or 0.
  int LessRecentlyColFullBlock(int col, int neighbour, int row) const;
  // One try of its act: true when it stretched now.
  bool checkBothPartiesGetCaught();
  // An octopus cell filling the gap at (r, c).
  void ChainBlock(int r, int c);
  // True when it holds either side.
  bool getIsGetCaught() const { return isLeftGetCaught || isRightGetCaught; }
  // After an undo rebuilt it: an octopus that had stretched is hidden again and its
  // stretch plays again from the first frame.
  void backCheckBothPartiesGetCaught();
};
