#include "engine/anim/Armature.h"

#include <vector>

#include "host/EngineHooks.h"

namespace engine {

namespace {
// Held weakly: the registry never keeps an armature alive.
std::vector<WeakPtr<Armature>>& registry() {
  static std::vector<WeakPtr<Armature>> r;
  return r;
}
}  // namespace

void ArmatureAnimation::play(std::string_view movement, int /*blendFrames*/, int loop) {
  movement_ = owner_.data().movementOrFallback(movement);
  if (loop == 0) movement_.loop = false;
  else if (loop > 0) movement_.loop = true;
  playing_ = true;
  paused_ = false;
  startPending_ = true;
  elapsed_ = 0;
  playFrame_ = hooks::currentFrame();
  ++generation_;
}

void ArmatureAnimation::stop() {
  playing_ = false;
  paused_ = false;
  startPending_ = false;
  ++generation_;
}

void ArmatureAnimation::pause() {
  if (!playing_ || paused_) return;
  paused_ = true;
  ++generation_;
}

void ArmatureAnimation::resume() {
  if (!playing_ || !paused_) return;
  paused_ = false;
  ++generation_;
}

bool ArmatureAnimation::raise(MovementEvent e) {
  uint64_t gen = generation_;
  if (callback_) {
    // Copies: the call-back may replace itself or play another movement.
    auto cb = callback_;
    std::string name = movement_.name;
    cb(owner_, e, name);
  }
  return gen == generation_;
}

void ArmatureAnimation::advance(Nanos dt, uint64_t frame) {
  if (!playing_ || paused_ || frame <= playFrame_) return;
  if (startPending_) {
    startPending_ = false;
    if (!raise(MovementEvent::Start)) return;
  }
  elapsed_ += dt < 0 ? 0 : dt;
  if (elapsed_ < movement_.duration) return;
  if (movement_.loop) {
    // At most one loop end per frame, carrying the remainder into the next loop.
    elapsed_ = movement_.duration > 0 ? (elapsed_ - movement_.duration) % movement_.duration : 0;
    raise(MovementEvent::LoopComplete);
  } else {
    elapsed_ = movement_.duration;
    playing_ = false;
    raise(MovementEvent::Complete);
  }
}

void ArmatureAnimation::advanceAll(Nanos dt, uint64_t frame) {
  auto& reg = registry();
  // Snapshot first: call-backs may make or drop armatures.
  std::vector<Ptr<Armature>> live;
  live.reserve(reg.size());
  size_t keep = 0;
  for (auto& w : reg)
    if (auto a = w.lock()) {
      live.push_back(std::move(a));
      reg[keep++] = w;
    }
  reg.resize(keep);
  for (auto& a : live)
    if (a->isRunning()) a->getAnimation().advance(dt, frame);
}

size_t ArmatureAnimation::liveCount() {
  size_t n = 0;
  for (auto& w : registry()) n += !w.expired();
  return n;
}

Armature::Armature(std::shared_ptr<const ArmatureData> data)
    : data_(std::move(data)), animation_(*this) {}

Ptr<Armature> Armature::create(std::string_view armatureName) {
  auto a = std::make_shared<Armature>(ArmatureDataManager::get().armatureData(armatureName));
  a->setName(std::string(armatureName));
  a->setAnchorPoint({0.5f, 0.5f});
  a->setContentSize(a->data_->size);
  registry().push_back(a);
  return a;
}

void Armature::draw(DrawContext&, const Affine&, uint8_t) const {}

}  // namespace engine
