#pragma once
// The apple tree of level 3-2. An apple grows at a fixed place through four stages in a
// 4.4-s cycle; a tap picks it, it falls and bursts and becomes a wooden block of the
// shape of the stage it was picked at, and a new apple starts growing. The tree gives
// ten blocks, numbered 1 to 10 as the level's touchables are.
#include <engine/base/Types.h>
#include <engine/scene/Node.h>
#include <engine/scene/Sprite.h>

namespace engine {
struct Touch;
}

class TouchApple : public engine::Node {
 public:
  static engine::Ptr<TouchApple> create();

  // The apple.
  engine::Ptr<engine::Sprite> _sprite;
  // The growth stage 1 to 4: the shape of the block a pick gives (BlockTypeEnum).
  int _Size = 1;
  // The number of the next block the tree gives.
  int _Blocknum = 1;
  // An apple is falling and bursting.
  bool _isTouch = false;

  // The apple's place: the centre of cell (13, 8).
  static engine::Vec2 applePlace();

  void onEnter() override;

 private:
  void init();
  // A new apple at stage 1 in its place, cycling through the stages.
  void startGrowth();
  bool onTouchBegan(engine::Touch& touch);
  void fallAndBurst();
  void giveBlock();
};
