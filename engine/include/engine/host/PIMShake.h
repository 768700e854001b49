#pragma once
// The host's screen shake: an interval action that puts its target at the start
// position plus a random offset in [-strength, strength] on both axes every step, and
// puts the start position back when it ends or is stopped. Its offsets come from a
// stream of its own, so a shake never shifts the game's random draws.
#include "engine/action/Interval.h"
#include "engine/base/Random.h"

namespace engine::host {

class PIMShake : public ActionInterval {
 public:
  static Ptr<Action> create(Seconds duration, float strength);

  PIMShake(Nanos duration, float strength, uint64_t seed);
  Ptr<Action> clone() const override;
  Ptr<Action> reverse() const override { return clone(); }
  void startWithTarget(Node* target) override;
  void update(float t) override;
  void stop() override;
  float strength() const { return strength_; }

 private:
  float strength_;
  RandomStream rng_;
  Vec2 start_;
  Node* shaken_ = nullptr;
};

}  // namespace engine::host
