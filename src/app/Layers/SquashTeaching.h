#pragma once
// The crushing card: shown once, over the play scene, the first time a block is crushed.
#include <engine/scene/Layer.h>

class SquashTeaching : public engine::Layer {
 public:
  // The card with its picture "tishi_bg.png" in the middle of the screen.
  static engine::Ptr<SquashTeaching> create();
  // True while the card's demonstration plays; a touch closes the card only after it.
  bool isAction = false;

 protected:
  void initCard();
};

// The first crush ever: stores "isFirstSquash" false (flushed) and lays the crushing card
// over the play scene at z 1001, which a touch removes 0.1 s later once its
// demonstration is over. Nothing on every later crush, or without a play scene.
void isFirstSquash();
