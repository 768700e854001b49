#pragma once
// The block bag: the panel of found blocks at the bottom of the play screen, with its
// open state and its closing, which the road check uses when a level is complete.
#include <engine/scene/Layer.h>

class BlockBagLayer : public engine::Layer {
 public:
  static engine::Ptr<BlockBagLayer> create();

  // True while the bag panel is open or opening.
  bool _isOpen = false;
  // The panel that slides up and down.
  engine::Ptr<engine::Node> _spritebg;

  // Stops the panel's moves; outside level 1-1 (where the bag stays open) the bag is
  // no longer open and its panel slides down by its height in 0.3 s, then hides.
  void closeTheBag();

 protected:
  void initBag();
};
