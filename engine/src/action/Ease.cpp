/*
 * Wraps an interval action and bends its progress along a curve. The wrapper has the inner
 * action's duration and keeps the time; its update() passes ease(t) to the inner update(), so the
 * inner action is driven by progress and not by its own step(). Start and stop are handed on to
 * the inner action, and reversing swaps each In curve with its Out partner.
 */
#include "engine/action/Ease.h"

#include <cmath>

namespace engine {

namespace {
constexpr float kHalfPi = 1.57079632679489661923f;
}

// The base is initialised before inner_, so the duration is read before the pointer is moved away.
ActionEase::ActionEase(Ptr<ActionInterval> inner)
    : ActionInterval(inner ? inner->getDurationNs() : 0), inner_(std::move(inner)) {}

void ActionEase::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  if (inner_) inner_->startWithTarget(target);
}

void ActionEase::update(float t) {
  if (!inner_) return;
  inner_->update(t >= 1.0f ? 1.0f : ease(t));
}

// The inner action must hear of the stop too: Blink, for one, restores visibility there.
void ActionEase::stop() {
  ActionInterval::stop();
  if (inner_) inner_->stop();
}

Ptr<ActionInterval> ActionEase::clonedInner() const {
  return inner_ ? std::dynamic_pointer_cast<ActionInterval>(inner_->clone()) : nullptr;
}

// Null when the inner action has no reverse, as with MoveTo; callers must check before wrapping
// it.
Ptr<ActionInterval> ActionEase::reversedInner() const {
  return inner_ ? std::dynamic_pointer_cast<ActionInterval>(inner_->reverse()) : nullptr;
}

// ---- exponential ----
float EaseExponentialIn::ease(float t) const {
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  // At t = 0.5 this is 2^-5 = 0.03125. At t = 0 it would be 2^-10, not 0, hence the guard above.
  return std::exp2(10.0f * (t - 1.0f));
}
Ptr<EaseExponentialIn> EaseExponentialIn::create(Ptr<ActionInterval> inner) {
  return std::make_shared<EaseExponentialIn>(std::move(inner));
}
Ptr<Action> EaseExponentialIn::clone() const {
  return tagged(std::make_shared<EaseExponentialIn>(clonedInner()));
}
// Played backwards the curve is 1 - ease(1 - t) = 1 - 2^(-10t), which is the Out curve, so both
// the inner action and the curve change.
Ptr<Action> EaseExponentialIn::reverse() const {
  auto r = reversedInner();
  if (!r) return noReverse("EaseExponentialIn of an action that has no reverse");
  return tagged(std::make_shared<EaseExponentialOut>(std::move(r)));
}

float EaseExponentialOut::ease(float t) const {
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  // The formula reaches only 1 - 2^-10 at t = 1, so the guard above supplies the exact 1.
  return 1.0f - std::exp2(-10.0f * t);
}
Ptr<EaseExponentialOut> EaseExponentialOut::create(Ptr<ActionInterval> inner) {
  return std::make_shared<EaseExponentialOut>(std::move(inner));
}
Ptr<Action> EaseExponentialOut::clone() const {
  return tagged(std::make_shared<EaseExponentialOut>(clonedInner()));
}
Ptr<Action> EaseExponentialOut::reverse() const {
  auto r = reversedInner();
  if (!r) return noReverse("EaseExponentialOut of an action that has no reverse");
  return tagged(std::make_shared<EaseExponentialIn>(std::move(r)));
}

// ---- sine ----
float EaseSineOut::ease(float t) const {
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  // Fast start, slow end: t = 0.5 already gives about 0.707, where EaseSineIn gives about 0.293.
  return std::sin(t * kHalfPi);
}
Ptr<EaseSineOut> EaseSineOut::create(Ptr<ActionInterval> inner) {
  return std::make_shared<EaseSineOut>(std::move(inner));
}
Ptr<Action> EaseSineOut::clone() const {
  return tagged(std::make_shared<EaseSineOut>(clonedInner()));
}
Ptr<Action> EaseSineOut::reverse() const {
  auto r = reversedInner();
  if (!r) return noReverse("EaseSineOut of an action that has no reverse");
  return tagged(std::make_shared<EaseSineIn>(std::move(r)));
}

float EaseSineIn::ease(float t) const {
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  return 1.0f - std::cos(t * kHalfPi);
}
Ptr<EaseSineIn> EaseSineIn::create(Ptr<ActionInterval> inner) {
  return std::make_shared<EaseSineIn>(std::move(inner));
}
Ptr<Action> EaseSineIn::clone() const {
  return tagged(std::make_shared<EaseSineIn>(clonedInner()));
}
Ptr<Action> EaseSineIn::reverse() const {
  auto r = reversedInner();
  if (!r) return noReverse("EaseSineIn of an action that has no reverse");
  return tagged(std::make_shared<EaseSineOut>(std::move(r)));
}

}  // namespace engine
