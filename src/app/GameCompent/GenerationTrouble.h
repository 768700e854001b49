#pragma once
// The fruit giver of level 7-5: four stems above the field each grow a fruit, which
// ripens in 5 s once the level has started (beginChange). A ripe fruit picked by a tap
// becomes a fruit block of a random shape that flies into the bag, and the stem grows a
// new one; from the twelfth pick on a picked stem stays bare, so the giver hands out
// fifteen blocks in all.
#include <vector>

#include <engine/base/Types.h>
#include <engine/scene/Layer.h>
#include <engine/scene/Sprite.h>

namespace engine {
struct Touch;
}

class GenerationTrouble : public engine::Layer {
 public:
  class Fruit : public engine::Sprite {
   public:
    bool isBag = false;     // ripe: full grown, waiting to be picked
    bool touchEnd = false;  // the stem grows no more fruit
    double changeScale = 0; // the fruit's scale, 0 to just over 1
  };

  static engine::Ptr<GenerationTrouble> create();

  // The fruits 1 to 4 from left to right (index 0 is fruit 1).
  std::vector<engine::Ptr<Fruit>> troubleTabel;
  // Growth per second, as a share of the full scale.
  double changeRate = 0.2;
  // Fruits grow only while true; the level start sets it.
  bool beginChange = false;
  // Fruits picked so far.
  int curChange = 0;

  // The stems and fruits on the centres of cells (6, 8), (8, 8), (10, 8) and (12, 8).
  void addTrouble();
  // One listener that claims every touch without swallowing it; a pick is judged where
  // the touch ends.
  void addTouch();
  // The growth, every frame.
  void initSchedule();
  // Gives a fruit block from the fruit's place.
  void changeBlock(const Fruit& fruit);

 private:
  void pick(engine::Vec2 at);
  void grow(engine::Seconds dt);
};
