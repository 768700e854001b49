#include "engine/anim/Armature.h"

#include "engine/Context.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/director/Director.h"
#include "engine/res/Placeholder.h"
#include "engine/res/Texture.h"
#include "host/EngineHooks.h"
#include "ui/MediaDrawing.h"

namespace engine {

namespace {
// Held weakly: the registry never keeps an armature alive.
struct ArmatureRegistry {
  std::vector<WeakPtr<Armature>> armatures;
};
std::vector<WeakPtr<Armature>>& registry() {
  return Context::current("Armature").moduleState<ArmatureRegistry>().armatures;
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

void Armature::onCleanup() {
  animation_.stop();
  animation_.setMovementEventCallback(nullptr);
}

Ptr<Armature> Armature::create(std::string_view armatureName) {
  // Playback needs its frame phase; wiring is idempotent per director, so an armature
  // plays whichever driver (or none) set the director up.
  Director::get().wireEngineModules();
  auto a = std::make_shared<Armature>(ArmatureDataManager::get().armatureData(armatureName));
  a->setName(std::string(armatureName));
  a->setAnchorPoint({0.5f, 0.5f});
  a->setContentSize(a->data_->size);
  registry().push_back(a);
  return a;
}

// The stand-in figure: a capsule body and a round head in a colour of the data set,
// an arm that swings with the movement's progress, and the data set's and movement's
// names, so a costume change and each movement can be seen.
void Armature::draw(DrawContext& ctx, const Affine& world, uint8_t opacity) const {
  Size s = getContentSize();
  if (s.width <= 0 || s.height <= 0) return;
  float w = s.width, h = s.height;
  Color4B body = PlaceholderPainter::hashedColor(data_->dataSet);
  Color4B head{static_cast<uint8_t>((body.r + 255) / 2), static_cast<uint8_t>((body.g + 255) / 2),
               static_cast<uint8_t>((body.b + 255) / 2), 255};
  float r = std::min(0.25f * w, 0.2f * h);
  float y0 = 0.03f * h + r, y1 = std::max(y0, 0.64f * h - r);
  ctx.fillPolygon(media::toWorld(world, media::capsule(0.5f * w, y0, y1, r)), media::withOpacity(body, opacity));
  float headR = std::min(0.2f * w, 0.14f * h);
  Vec2 headC(0.5f * w, 0.66f * h + headR);
  ctx.fillPolygon(media::toWorld(world, media::circle(headC, headR)), media::withOpacity(head, opacity));

  double d = animation_.movementDuration();
  double phase = d > 0 ? animation_.elapsed() / d : 0;
  float angle = static_cast<float>(std::sin(phase * 2 * 3.14159265358979323846) * 0.9);
  Vec2 shoulder(0.5f * w, 0.55f * h);
  Vec2 hand = shoulder + Vec2(std::sin(angle), -std::cos(angle)) * (0.35f * h);
  ctx.drawLine(world.apply(shoulder), world.apply(hand), std::max(1.0f, 0.06f * w * std::hypot(world.a, world.b)),
               media::withOpacity({40, 40, 50, 255}, opacity));

  std::string text = data_->dataSet;
  if (!animation_.currentMovement().empty()) text += "\n" + animation_.currentMovement();
  media::drawLabel(ctx, world, text, {0.5f * w, 0.35f * h}, 0.12f * h, opacity, labelText_, labelTexture_);
}

}  // namespace engine
