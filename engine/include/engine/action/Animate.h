#pragma once
// Plays an Animation's frames on a Sprite. Timing (frames, delay, loops, restore flag)
// is taken from the animation when the action is created, so later changes to a shared
// cached animation do not alter a running one.
//
// At time t it shows frame floor(t / delay) (cycling through the loops), and the last
// frame at the end. With the restore flag the frame the sprite showed before the
// action began comes back at the end and on stop. A delay of 0 finishes in its first
// step on the last frame.
#include <vector>

#include "engine/action/Interval.h"
#include "engine/res/Animation.h"

namespace engine {

class Sprite;

class Animate : public ActionInterval {
 public:
  static Ptr<Animate> create(Ptr<Animation> animation);

  Ptr<Action> clone() const override;
  // The frames in reverse order, same timing.
  Ptr<Action> reverse() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;
  void stop() override;

  const Ptr<Animation>& getAnimation() const { return animation_; }
  // Index of the frame shown at elapsed time e (nanoseconds).
  size_t frameIndexAt(Nanos elapsed) const;
  // The frame last shown by this action (-1 before the first step).
  int currentFrameIndex() const { return current_; }

 private:
  Animate(Ptr<Animation> animation, std::vector<Ptr<SpriteFrame>> frames, Nanos delayNs, unsigned loops,
          bool restore);

  Ptr<Animation> animation_;
  std::vector<Ptr<SpriteFrame>> frames_;
  Nanos delayNs_;
  unsigned loops_;
  bool restore_;

  Sprite* sprite_ = nullptr;
  Ptr<SpriteFrame> original_;
  bool restored_ = false;
  int current_ = -1;
};

}  // namespace engine
