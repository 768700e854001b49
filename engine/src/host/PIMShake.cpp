/*
 * Shakes a node by placing it at a random offset from its starting position on each update, and
 * puts it back at the end or when stopped early. Each action takes its seed from the context's
 * shakeSeeds stream, so a run repeats if that stream is reseeded and shakes are made in the same
 * order.
 */
#include "engine/host/PIMShake.h"

#include <cmath>
#include <cstdio>

#include "engine/host/HostLog.h"
#include "engine/scene/Node.h"
#include "host/HostState.h"

namespace engine::host {

Ptr<Action> PIMShake::create(Seconds duration, float strength) {
  char d[32], s[32];
  std::snprintf(d, sizeof d, "%g", duration);
  std::snprintf(s, sizeof s, "%g", strength);
  HostLog::get().record("PIMShake", "create", {d, s});
  return std::make_shared<PIMShake>(toNanos(duration < 0 ? 0 : duration), strength,
                                    detail::state().shakeSeeds.next());
}

PIMShake::PIMShake(Nanos duration, float strength, uint64_t seed)
    : ActionInterval(duration), strength_(std::fabs(strength)), rng_(seed) {}

Ptr<Action> PIMShake::clone() const {
  // A clone draws a fresh seed, so it shakes differently and also shifts the seeds of later
  // shakes.
  return std::make_shared<PIMShake>(durationNs_, strength_, detail::state().shakeSeeds.next());
}

void PIMShake::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  shaken_ = target;
  start_ = target ? target->getPosition() : Vec2{};
}

void PIMShake::update(float t) {
  if (!shaken_) return;
  if (t >= 1.0f) {
    shaken_->setPosition(start_);
    return;
  }
  // Offsets are added to start_, not to the last position, so they do not build up. Strength 5
  // moves each axis by at most 5.
  float rx = static_cast<float>(rng_.real(-strength_, strength_));
  float ry = static_cast<float>(rng_.real(-strength_, strength_));
  shaken_->setPosition(start_ + Vec2(rx, ry));
}

void PIMShake::stop() {
  // Stopped before its end: the offset of the last step must not stay.
  if (shaken_ && !isDone()) shaken_->setPosition(start_);
  shaken_ = nullptr;
  ActionInterval::stop();
}

}  // namespace engine::host
