#pragma once
// Actions that take time: the interval base, the property tweens, and the composites.
//
// Deriving a new interval kind: construct ActionInterval with the duration in ns,
// read the start state in startWithTarget (call the base first), and implement
// update(t) for t in [0, 1]. step() calls update(min(1, elapsed / duration)); the last
// step always passes exactly 1.0f, and update(1) must land exactly on the end value.
#include <cstddef>
#include <vector>

#include "engine/action/Action.h"
#include "engine/base/Types.h"

namespace engine {

class ActionInterval : public Action {
 public:
  bool isDone() const override { return done_; }
  void startWithTarget(Node* target) override;
  void step(Nanos dt) override;
  // Applies the state at progress t (0 = start, 1 = end).
  virtual void update(float t) = 0;

  Nanos getElapsedNs() const { return elapsed_; }
  // min(1, elapsed / duration); 1 for a zero duration.
  float progress() const;

 protected:
  explicit ActionInterval(Nanos durationNs) : Action(durationNs) {}
  Nanos elapsed_ = 0;
  bool done_ = false;
};

// ---- move ----
class MoveTo : public ActionInterval {
 public:
  static Ptr<MoveTo> create(Seconds d, Vec2 position);
  MoveTo(Nanos d, Vec2 position) : ActionInterval(d), end_(position) {}
  Ptr<Action> clone() const override;
  Ptr<Action> reverse() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  Vec2 end_, start_;
};

class MoveBy : public ActionInterval {
 public:
  static Ptr<MoveBy> create(Seconds d, Vec2 delta);
  MoveBy(Nanos d, Vec2 delta) : ActionInterval(d), delta_(delta) {}
  Ptr<Action> clone() const override;
  Ptr<Action> reverse() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  Vec2 delta_, start_;
};

// ---- scale ----
class ScaleTo : public ActionInterval {
 public:
  static Ptr<ScaleTo> create(Seconds d, float s);
  static Ptr<ScaleTo> create(Seconds d, float sx, float sy);
  ScaleTo(Nanos d, float sx, float sy) : ActionInterval(d), endX_(sx), endY_(sy) {}
  Ptr<Action> clone() const override;
  Ptr<Action> reverse() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  float endX_, endY_, startX_ = 1, startY_ = 1;
};

// Multiplies the scale at its start by (sx, sy).
class ScaleBy : public ActionInterval {
 public:
  static Ptr<ScaleBy> create(Seconds d, float s);
  static Ptr<ScaleBy> create(Seconds d, float sx, float sy);
  ScaleBy(Nanos d, float sx, float sy) : ActionInterval(d), byX_(sx), byY_(sy) {}
  Ptr<Action> clone() const override;
  Ptr<Action> reverse() const override;  // by (1/sx, 1/sy)
  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  float byX_, byY_, startX_ = 1, startY_ = 1;
};

// ---- rotate (degrees, clockwise positive) ----
// Turns the short way: the difference is wrapped to (-180, 180]. It ends on exactly the
// angle asked for, even when the turn passed through 360.
class RotateTo : public ActionInterval {
 public:
  static Ptr<RotateTo> create(Seconds d, float degrees);
  RotateTo(Nanos d, float degrees) : ActionInterval(d), end_(degrees) {}
  Ptr<Action> clone() const override;
  Ptr<Action> reverse() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;
  // diff wrapped to (-180, 180].
  static float shortestTurn(float diff);

 private:
  float end_, start_ = 0, diff_ = 0;
};

class RotateBy : public ActionInterval {
 public:
  static Ptr<RotateBy> create(Seconds d, float degrees);
  RotateBy(Nanos d, float degrees) : ActionInterval(d), by_(degrees) {}
  Ptr<Action> clone() const override;
  Ptr<Action> reverse() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  float by_, start_ = 0;
};

// ---- fade (from the opacity at its start) ----
class FadeTo : public ActionInterval {
 public:
  static Ptr<FadeTo> create(Seconds d, uint8_t opacity);
  FadeTo(Nanos d, uint8_t opacity) : ActionInterval(d), end_(opacity) {}
  Ptr<Action> clone() const override;
  Ptr<Action> reverse() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  uint8_t end_, start_ = 255;
};

class FadeIn : public FadeTo {  // to 255
 public:
  static Ptr<FadeIn> create(Seconds d);
  explicit FadeIn(Nanos d) : FadeTo(d, 255) {}
  Ptr<Action> clone() const override;
  Ptr<Action> reverse() const override;  // FadeOut
};

class FadeOut : public FadeTo {  // to 0
 public:
  static Ptr<FadeOut> create(Seconds d);
  explicit FadeOut(Nanos d) : FadeTo(d, 0) {}
  Ptr<Action> clone() const override;
  Ptr<Action> reverse() const override;  // FadeIn
};

// ---- blink ----
// Toggles visibility `times` times over d: each of the `times` slices starts with the
// visibility flipped and ends with it back. At its end, or when stopped, the visibility
// the node had at the start returns.
class Blink : public ActionInterval {
 public:
  static Ptr<Blink> create(Seconds d, unsigned times);
  Blink(Nanos d, unsigned times) : ActionInterval(d), times_(times) {}
  Ptr<Action> clone() const override;
  Ptr<Action> reverse() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;
  void stop() override;

 private:
  unsigned times_;
  bool original_ = true;
  bool started_ = false;
};

// ---- cubic Bézier ----
struct BezierConfig {
  Vec2 control1, control2, endPosition;
};

// Control points and end relative to the position at its start.
class BezierBy : public ActionInterval {
 public:
  static Ptr<BezierBy> create(Seconds d, const BezierConfig& c);
  BezierBy(Nanos d, const BezierConfig& c) : ActionInterval(d), config_(c) {}
  Ptr<Action> clone() const override;
  Ptr<Action> reverse() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  BezierConfig config_;
  Vec2 start_;
  // Offsets from start_ used while running, and the exact position it ends on.
  Vec2 c1_, c2_, end_, final_;
};

// Control points and end in the parent's space.
class BezierTo : public BezierBy {
 public:
  static Ptr<BezierTo> create(Seconds d, const BezierConfig& c);
  BezierTo(Nanos d, const BezierConfig& c) : BezierBy(d, c) {}
  Ptr<Action> clone() const override;
  Ptr<Action> reverse() const override;
  void startWithTarget(Node* target) override;
};

// ---- delay ----
class DelayTime : public ActionInterval {
 public:
  static Ptr<DelayTime> create(Seconds d);
  explicit DelayTime(Nanos d) : ActionInterval(d) {}
  Ptr<Action> clone() const override;
  Ptr<Action> reverse() const override;
  void update(float) override {}
};

// ---- composites ----
// The members in turn. Time left over when a member ends goes to the next member in
// the same step, so a sequence lasts exactly the sum of its members. A member starts
// (reads its start state) when it is reached and given time; zero-length members
// run as soon as they are reached. Null members are skipped.
class Sequence : public ActionInterval {
 public:
  static Ptr<Sequence> create(std::vector<Ptr<Action>> actions);
  explicit Sequence(std::vector<Ptr<Action>> actions);
  Ptr<Action> clone() const override;
  Ptr<Action> reverse() const override;  // reversed members in reverse order
  void startWithTarget(Node* target) override;
  void step(Nanos dt) override;
  void update(float t) override;  // for easing: advances to t of the duration
  void stop() override;
  const std::vector<Ptr<Action>>& actions() const { return actions_; }

 private:
  std::vector<Ptr<Action>> actions_;
  size_t index_ = 0;
  Nanos given_ = 0;  // time given to the current member
  bool currentStarted_ = false;
};

// The members together; lasts as long as its longest member.
class Spawn : public ActionInterval {
 public:
  static Ptr<Spawn> create(std::vector<Ptr<Action>> actions);
  explicit Spawn(std::vector<Ptr<Action>> actions);
  Ptr<Action> clone() const override;
  Ptr<Action> reverse() const override;
  void startWithTarget(Node* target) override;
  void step(Nanos dt) override;
  void update(float t) override;
  void stop() override;
  const std::vector<Ptr<Action>>& actions() const { return actions_; }

 private:
  struct Member {
    Nanos given = 0;
    bool started = false;
    bool finished = false;
  };
  std::vector<Ptr<Action>> actions_;
  std::vector<Member> state_;
};

// The body `times` times in a row, leftover time carried into the next pass. A
// zero-length body runs all its passes in one step.
class Repeat : public ActionInterval {
 public:
  static Ptr<Repeat> create(Ptr<Action> action, unsigned times);
  Repeat(Ptr<Action> action, unsigned times);
  Ptr<Action> clone() const override;
  Ptr<Action> reverse() const override;
  void startWithTarget(Node* target) override;
  void step(Nanos dt) override;
  void update(float t) override;
  void stop() override;
  const Ptr<Action>& inner() const { return inner_; }

 private:
  Ptr<Action> inner_;
  unsigned times_;
  unsigned passes_ = 0;
  Nanos given_ = 0;
  bool innerStarted_ = false;
};

// The body forever; never done. A pass that takes no time (a zero-length body) runs
// at most once per step, so it runs once per frame.
class RepeatForever : public ActionInterval {
 public:
  static Ptr<RepeatForever> create(Ptr<Action> action);
  explicit RepeatForever(Ptr<Action> action);
  bool isDone() const override { return false; }
  Ptr<Action> clone() const override;
  Ptr<Action> reverse() const override;
  void startWithTarget(Node* target) override;
  void step(Nanos dt) override;
  void update(float) override {}
  void stop() override;
  const Ptr<Action>& inner() const { return inner_; }

 private:
  Ptr<Action> inner_;
  Nanos given_ = 0;
  bool innerStarted_ = false;
};

}  // namespace engine
