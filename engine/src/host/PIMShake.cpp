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
    : Action(duration), strength_(std::fabs(strength)), rng_(seed) {}

Ptr<Action> PIMShake::clone() const {
  return std::make_shared<PIMShake>(durationNs_, strength_, detail::state().shakeSeeds.next());
}

void PIMShake::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  start_ = target ? target->getPosition() : Vec2{};
  elapsed_ = 0;
  done_ = false;
}

void PIMShake::step(Nanos dt) {
  if (done_ || !target_) return;
  elapsed_ += dt < 0 ? 0 : dt;
  if (elapsed_ >= durationNs_) {
    target_->setPosition(start_);
    done_ = true;
    return;
  }
  float rx = static_cast<float>(rng_.real(-strength_, strength_));
  float ry = static_cast<float>(rng_.real(-strength_, strength_));
  target_->setPosition(start_ + Vec2(rx, ry));
}

void PIMShake::stop() {
  if (target_ && !done_) target_->setPosition(start_);
  done_ = true;
  Action::stop();
}

}  // namespace engine::host
