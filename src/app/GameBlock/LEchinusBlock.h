#pragma once
// The sea urchin: a square that, once at rest, eats the player's blocks in the cell above
// it and then grows into one of six end shapes, filling up to three more cells with
// invisible stone cells. It acts once.
#include <vector>

#include "GameBlock/LSquare.h"

class LEchinusBlock : public LSquare {
 public:
  static engine::Ptr<LEchinusBlock> create(const GameDataTable& data);

  // One try of its act: true when it grew now. It eats the cell above when every block
  // there is a player's (or a creature's) and stops waiting when the cell above is terrain;
  // a cell above that is empty or mixed keeps it waiting.
  bool searchEatBlock();
  // Fills the cells of its end shape and shows the growth in place of the urchin.
  void GenerationBlock(const std::vector<GridRC>& cells);
  // True when every cell is free: no record at all, and on the grid.
  bool searchEatEndNullGrid(const std::vector<GridRC>& cells) const;
  // After an undo rebuilt it: an urchin that had grown is hidden again and its growth
  // plays again from the first frame.
  void backGenerationBlock();
};
