#pragma once
// The host's screen shake: a timed action that puts its target at the start position
// plus a random offset in [-strength, strength] on both axes every step, and puts the
// start position back when it ends or is stopped. Its offsets come from a stream of
// its own, so a shake never shifts the game's random draws.
#include "engine/action/Action.h"
#include "engine/base/Random.h"

namespace engine::host {

class PIMShake : public Action {
 public:
  static Ptr<Action> create(Seconds duration, float strength);

  PIMShake(Nanos duration, float strength, uint64_t seed);
  bool isDone() const override { return done_; }
  Ptr<Action> clone() const override;
  Ptr<Action> reverse() const override { return clone(); }
  void startWithTarget(Node* target) override;
  void step(Nanos dt) override;
  void stop() override;
  float strength() const { return strength_; }

 private:
  float strength_;
  RandomStream rng_;
  Vec2 start_;
  Nanos elapsed_ = 0;
  bool done_ = false;
};

}  // namespace engine::host
