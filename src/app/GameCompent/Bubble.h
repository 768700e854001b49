#pragma once
// The reward bubbles of level 7-1, the payout of its rune steles: seven bubbles rise from
// below the screen, each carrying one of the level's seven touchables, and sway in the
// air. A tap bursts one and its block flies, with a sparkle, into the bag; one bubble is
// delivered at a time.
#include <map>
#include <memory>
#include <vector>

#include <engine/base/Types.h>
#include <engine/scene/Layer.h>
#include <engine/scene/Sprite.h>

#include "GameData/GameDataTable.h"

namespace engine {
struct Touch;
}

class Bubble : public engine::Layer {
 public:
  class BubbleSprite : public engine::Sprite {
   public:
    bool istouch = true;  // not yet taken
  };

  static engine::Ptr<Bubble> create();

  // The bubbles still to be taken, by number 1 to 7.
  std::map<int, engine::Ptr<BubbleSprite>> bubbleList;
  // The block pictures, by number 1 to 7 (index 0 is block 1).
  std::vector<engine::Ptr<engine::Sprite>> blockList;
  // The bubble being delivered; 0 for none. While set no other bubble can be taken.
  int Id = 0;

  // Bursts bubble Id.
  void setPlay(const engine::Touch& touch);
  // The block's flight into the bag; it joins the bag on arrival.
  void block_fly(const engine::Ptr<engine::Sprite>& block, const std::string& glowPic, bool flip,
                 std::shared_ptr<GameDataTable> entry);

 private:
  void init();
  void deliver();
  int scene_ = 7;
  int level_ = 1;
};
