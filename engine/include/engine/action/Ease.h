#pragma once
// Easing: wraps one interval action and bends its progress through a curve f with
// f(0) = 0 and f(1) = 1 exactly, so the wrapped action still ends on its end value.
#include "engine/action/Interval.h"

namespace engine {

class ActionEase : public ActionInterval {
 public:
  void startWithTarget(Node* target) override;
  void update(float t) override;
  void stop() override;
  // The curve, for t in [0, 1].
  virtual float ease(float t) const = 0;
  const Ptr<ActionInterval>& inner() const { return inner_; }

 protected:
  explicit ActionEase(Ptr<ActionInterval> inner);
  // Reverse of the wrapped action as an interval, or null.
  Ptr<ActionInterval> reversedInner() const;
  Ptr<ActionInterval> clonedInner() const;
  Ptr<ActionInterval> inner_;
};

// f(t) = 0 at t = 0, else 2^(10 (t - 1)).
class EaseExponentialIn : public ActionEase {
 public:
  static Ptr<EaseExponentialIn> create(Ptr<ActionInterval> inner);
  explicit EaseExponentialIn(Ptr<ActionInterval> inner) : ActionEase(std::move(inner)) {}
  float ease(float t) const override;
  Ptr<Action> clone() const override;
  Ptr<Action> reverse() const override;  // EaseExponentialOut of the reversed action
};

// f(t) = 1 at t = 1, else 1 - 2^(-10 t): the time-mirror of EaseExponentialIn.
class EaseExponentialOut : public ActionEase {
 public:
  static Ptr<EaseExponentialOut> create(Ptr<ActionInterval> inner);
  explicit EaseExponentialOut(Ptr<ActionInterval> inner) : ActionEase(std::move(inner)) {}
  float ease(float t) const override;
  Ptr<Action> clone() const override;
  Ptr<Action> reverse() const override;  // EaseExponentialIn of the reversed action
};

// f(t) = sin(t π / 2).
class EaseSineOut : public ActionEase {
 public:
  static Ptr<EaseSineOut> create(Ptr<ActionInterval> inner);
  explicit EaseSineOut(Ptr<ActionInterval> inner) : ActionEase(std::move(inner)) {}
  float ease(float t) const override;
  Ptr<Action> clone() const override;
  Ptr<Action> reverse() const override;  // EaseSineIn of the reversed action
};

// f(t) = 1 - cos(t π / 2): the time-mirror of EaseSineOut.
class EaseSineIn : public ActionEase {
 public:
  static Ptr<EaseSineIn> create(Ptr<ActionInterval> inner);
  explicit EaseSineIn(Ptr<ActionInterval> inner) : ActionEase(std::move(inner)) {}
  float ease(float t) const override;
  Ptr<Action> clone() const override;
  Ptr<Action> reverse() const override;  // EaseSineOut of the reversed action
};

}  // namespace engine
