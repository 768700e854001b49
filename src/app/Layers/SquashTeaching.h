#pragma once
// The crushing card: shown once, over the play scene, the first time a block is crushed.
// Three square blocks, fire, grass and stone, show how crushing works: in the left column
// each block that lands crushes the one below it, in the right column the same three,
// stacked the other way round, stay whole. When the show has played (11.5 s), a touch
// closes the card.
#include <functional>

#include <engine/scene/Layer.h>
#include <engine/scene/Sprite.h>

class SquashTeaching : public engine::Layer {
 public:
  // The card "tishi_bg.png" in the middle of the screen, its show started.
  static engine::Ptr<SquashTeaching> create();
  // True while the show plays; a touch closes the card only after it.
  bool isAction = true;
  // True from the closing touch until the card goes.
  bool closing = false;

  engine::Ptr<engine::Sprite> bj;
  engine::Size bjsize;
  engine::Size sqaresize;
  engine::Ptr<engine::Sprite> fire, grass, stone;
  engine::Ptr<engine::Sprite> fire_right, grass_right, stone_right;

 protected:
  void initCard();

 private:
  // The left column: each landing block crushes the one below.
  void can_explosion();
  // The right column: lightest at the bottom, nothing is crushed.
  void cannot_explosion();
  // One block of the right column: it blinks in, moves over the column and drops onto
  // `below` (onto the floor without one), then `then` runs.
  void animationaaaaaaa(const engine::Ptr<engine::Sprite>& block, const engine::Ptr<engine::Sprite>& below,
                        std::function<void(SquashTeaching&)> then);
  // Block `step` of the right column from the bottom (stone, grass, fire), then a pause
  // and the next; the show ends with the third.
  void rightColumnStep(int step);
  // Runs the crush frames on a block of the left column and removes it after `seconds`.
  void crush(const engine::Ptr<engine::Sprite>& block, double seconds);
  // A call-back action that runs `fn` on this card while it still exists.
  engine::Ptr<engine::Action> onCard(std::function<void(SquashTeaching&)> fn);

  float entryY() const;
  float floorY() const;
  float leftX() const;
  float rightX() const;
};

// The first crush ever: stores "isFirstSquash" false (flushed) and lays the crushing card
// over the play scene at z 1001. Nothing on every later crush, or without a play scene.
void isFirstSquash();
