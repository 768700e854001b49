/*
 * Holds lists of sprite frames with a delay and a loop count, and a cache that finds them by name.
 * Asking the cache for an unknown name builds a one-frame placeholder animation from that name, so
 * getAnimation does not come back empty for a missing entry.
 */
#include "engine/res/Animation.h"

#include "engine/Context.h"

#include "engine/res/AnimationCache.h"
#include "engine/base/Log.h"

namespace engine {

Ptr<Animation> Animation::create() { return std::make_shared<Animation>(); }

Ptr<Animation> Animation::create(std::vector<Ptr<SpriteFrame>> frames, Seconds delayPerUnit, unsigned loops) {
  auto a = create();
  for (auto& f : frames)
    if (f) a->frames_.push_back(std::move(f));
  a->setDelayPerUnit(delayPerUnit);
  a->setLoops(loops);
  return a;
}

void Animation::addSpriteFrame(Ptr<SpriteFrame> frame) {
  if (frame) frames_.push_back(std::move(frame));
}

void Animation::addSpriteFrameWithFile(std::string_view picture) { frames_.push_back(SpriteFrame::fromPicture(picture)); }

// Four frames of 0.1 s looped twice last 0.8 s; no frames or zero loops give zero.
Seconds Animation::getDuration() const { return static_cast<Seconds>(frames_.size()) * delay_ * loops_; }

// Copies the list of pointers, so both animations share the same sprite frames.
Ptr<Animation> Animation::clone() const { return std::make_shared<Animation>(*this); }

// ---------------------------------------------------------------- cache

namespace {
}  // namespace

AnimationCache& AnimationCache::get() { return Context::current("AnimationCache").animations(); }

void AnimationCache::addAnimation(Ptr<Animation> animation, std::string name) {
  if (!animation) return;
  // An animation already stored under this name is replaced.
  animations_[std::move(name)] = std::move(animation);
}

Ptr<Animation> AnimationCache::getAnimation(std::string_view name) {
  auto it = animations_.find(name);
  if (it != animations_.end()) return it->second;
  Log::once("animation-missing:" + std::string(name),
            "missing animation \"" + std::string(name) + "\": one placeholder frame shown");
  auto a = Animation::create({SpriteFrame::fromPicture(name)});
  // Stored like a real one: later calls return this same object, and hasAnimation then says true
  // for the name.
  animations_.emplace(std::string(name), a);
  return a;
}

bool AnimationCache::hasAnimation(std::string_view name) const { return animations_.find(name) != animations_.end(); }

void AnimationCache::removeAnimation(std::string_view name) {
  auto it = animations_.find(name);
  if (it != animations_.end()) animations_.erase(it);
}

}  // namespace engine
