#pragma once
// The picture of one spring column: it stands with its top edge on the top edge of its
// top cell and is squashed when the spring bursts.
#include <engine/scene/Sprite.h>

class GameSpring : public engine::Sprite {
 public:
  // The spring of column r whose top cell is row c ("twoColSpring.png" for a top on row
  // 2, "oneColSpring.png" on row 1, no picture for any other row).
  static engine::Ptr<GameSpring> create(int r, int c);
  int R = 0;
  int C = 0;
  // Squashes the picture: to 0.7 of its height in 0.15 s, then down by the cell's
  // centre height in 0.35 s.
  void burstPressure();
};
