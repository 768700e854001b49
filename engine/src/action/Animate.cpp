/*
 * Plays a list of sprite frames on a Sprite by turning elapsed time into a frame index. The frames
 * are taken from the Animation at creation, and timing then comes from the fields held here.
 * startWithTarget() notes the frame the sprite had, update() swaps frames as time passes, and with
 * restore set the noted frame comes back at the end or on an early stop.
 */
#include "engine/action/Animate.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"

namespace engine {

namespace {
// Zero loops count as one; 4 frames of 100 ns with 2 loops last 800 ns.
Nanos totalNs(size_t frames, Nanos delay, unsigned loops) {
  return static_cast<Nanos>(frames) * delay * static_cast<Nanos>(std::max(1u, loops));
}
}  // namespace

Animate::Animate(Ptr<Animation> animation, std::vector<Ptr<SpriteFrame>> frames, Nanos delayNs, unsigned loops,
                 bool restore)
    : ActionInterval(totalNs(frames.size(), delayNs, loops)),
      animation_(std::move(animation)),
      frames_(std::move(frames)),
      delayNs_(delayNs),
      loops_(std::max(1u, loops)),
      restore_(restore) {}

Ptr<Animate> Animate::create(Ptr<Animation> animation) {
  if (!animation) animation = Animation::create();
  Nanos delay = std::max<Nanos>(0, toNanos(animation->getDelayPerUnit()));
  return Ptr<Animate>(new Animate(animation, animation->getFrames(), delay, animation->getLoops(),
                                  animation->getRestoreOriginalFrame()));
}

// Copies frames_ rather than reading animation_ again, so a clone of a reversed action stays
// reversed.
Ptr<Action> Animate::clone() const {
  Ptr<Animate> a(new Animate(animation_, frames_, delayNs_, loops_, restore_));
  a->setTag(getTag());
  return a;
}

Ptr<Action> Animate::reverse() const {
  std::vector<Ptr<SpriteFrame>> rev(frames_.rbegin(), frames_.rend());
  Ptr<Animate> a(new Animate(animation_, std::move(rev), delayNs_, loops_, restore_));
  a->setTag(getTag());
  return a;
}

void Animate::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  sprite_ = dynamic_cast<Sprite*>(target);
  if (!sprite_) Log::once("animate-not-sprite", "Animate runs on a node that is not a sprite: no frames shown");
  original_ = sprite_ ? sprite_->getSpriteFrame() : nullptr;
  restored_ = false;
  // No frame index equals -1, so the first frame is set without comparing.
  current_ = -1;
}

size_t Animate::frameIndexAt(Nanos elapsed) const {
  if (frames_.empty()) return 0;
  size_t n = frames_.size();
  // At the end the modulo would wrap to the first frame: 3 frames of 100 ns, 2 loops, elapsed 600
  // gives 6 % 3 = 0. Before that it is right: 450 gives 4 % 3 = 1.
  if (delayNs_ <= 0 || elapsed >= durationNs_) return n - 1;
  return static_cast<size_t>(elapsed / delayNs_) % n;
}

void Animate::update(float t) {
  if (!sprite_ || frames_.empty()) return;
  bool atEnd = t >= 1.0f || elapsed_ >= durationNs_;
  if (atEnd && restore_) {
    if (!restored_) {
      sprite_->setSpriteFrame(original_);
      restored_ = true;
    }
    current_ = static_cast<int>(frames_.size()) - 1;
    return;
  }
  size_t i = atEnd ? frames_.size() - 1 : frameIndexAt(elapsed_);
  if (static_cast<int>(i) != current_ || sprite_->getSpriteFrame() != frames_[i]) {
    sprite_->setSpriteFrame(frames_[i]);
    current_ = static_cast<int>(i);
  }
}

void Animate::stop() {
  // restored_ keeps a stop after a normal end from writing original_ a second time.
  if (sprite_ && restore_ && !restored_) {
    sprite_->setSpriteFrame(original_);
    restored_ = true;
  }
  sprite_ = nullptr;
  ActionInterval::stop();
}

}  // namespace engine
