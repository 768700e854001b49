#pragma once
// The magic frog of level 7-3. Bubbles, each holding the picture of a block, drift about
// the left half of the screen; a tap on the frog, while the level is in play, shoots its
// tongue across the screen at a fixed height, and the first bubble (oldest first) whose
// centre lies within half a bubble of that height pops and gives its block. The bubbles
// come in four waves of 1, 2, 3 and 3, carrying the level's touchable records 1 to 9;
// each wave comes when the last bubble of the one before has popped.
//
// Node names, for whoever drives the frog by touch: the frog "magicFrog", its bubbles
// "qipao<n>" after the record they carry.
#include <array>

#include <engine/base/Types.h>
#include <engine/scene/Layer.h>

#include "GameUtils/List.h"

namespace engine {
class Sprite;
}

class MagicFrog : public engine::Layer {
 public:
  static constexpr std::array<int, 4> kWaveSizes = {1, 2, 3, 3};
  // The tag of a bubble's drift, so that it can be told from its spin and pop.
  static constexpr int kDriftTag = 7301;
  // Pixels per second of a bubble's drift.
  static constexpr float kDriftSpeed = 200;

  // The frog, its first wave and its touch.
  static engine::Ptr<MagicFrog> create();

  engine::Ptr<engine::Sprite> _frog;
  // Number of the next wave, from 1; none is made past the last.
  int _index = 1;
  // The bubbles on screen, oldest first.
  List<engine::Ptr<engine::Sprite>> _qipaoTable;
  // A tongue is out, or the bubble it hit is popping.
  bool _TouchAction = false;

  // The height of the tongue, in the layer's space.
  float tongueY() const;

 protected:
  void initLayer();

 private:
  // The next wave, while there is one.
  void createQiPao();
  // One straight leg of a bubble's drift, then the next.
  void qipaoMove(const engine::Ptr<engine::Sprite>& bubble);
  bool onTouchBegan(engine::Vec2 location);
  void shootTongue();
  void hitTest();
  void popEnded(const engine::Ptr<engine::Sprite>& bubble);
  void createBlock(const engine::Sprite& bubble);
};
