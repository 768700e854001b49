#pragma once
// Base of every timed action. An action is attached to one target node by the
// ActionManager, stepped by the frame's dt in integer nanoseconds, and detached when
// done or stopped. A stopped action runs no later step and no completion.
//
// Life of an action, as the manager drives it:
//   startWithTarget(node)  once, just before the first step that is given time
//   step(dt) ...           every eligible frame; completions run inside step
//   stop()                 once, when it is detached: after finishing, or when stopped
// Subclasses that override stop() must call Action::stop(): composites read a null
// target as "I was stopped while one of my members ran" and return at once.
#include <cstdint>
#include <limits>
#include <memory>

#include "engine/base/Time.h"
#include "engine/base/Types.h"

namespace engine {

class Node;
class ActionManager;

// Duration of actions that never end (RepeatForever).
constexpr Nanos kInfiniteNs = std::numeric_limits<Nanos>::max();

// Nanosecond arithmetic that saturates at kInfiniteNs instead of overflowing.
inline Nanos addNs(Nanos a, Nanos b) { return a > kInfiniteNs - b ? kInfiniteNs : a + b; }
inline Nanos mulNs(Nanos a, uint64_t n) {
  if (a == 0 || n == 0) return 0;
  return static_cast<uint64_t>(a) > static_cast<uint64_t>(kInfiniteNs) / n
             ? kInfiniteNs
             : static_cast<Nanos>(static_cast<uint64_t>(a) * n);
}
// Seconds to a non-negative duration in nanoseconds.
inline Nanos durationNs(Seconds s) { return s > 0 ? toNanos(s) : 0; }

class Action : public std::enable_shared_from_this<Action> {
 public:
  virtual ~Action() = default;
  Action(const Action&) = delete;
  Action& operator=(const Action&) = delete;

  void setTag(int t) { tag_ = t; }
  int getTag() const { return tag_; }
  Seconds getDuration() const { return toSeconds(durationNs_); }
  Nanos getDurationNs() const { return durationNs_; }
  virtual bool isDone() const = 0;

  // A fresh, unstarted copy with the same parameters and tag.
  virtual Ptr<Action> clone() const = 0;
  // Defined for the "by" actions, fades, delays, blink, frame animations and the
  // composites; the "to" actions have none: null, and a log line.
  virtual Ptr<Action> reverse() const;

  // Called once, just before the first step: in the first frame in which the action
  // is eligible and its target is running (MoveBy reads its start position here).
  // Starting again resets the action, so a finished action can be run again.
  virtual void startWithTarget(Node* target) { target_ = target; }
  // Advances by dt (>= 0). Completions run inside step.
  virtual void step(Nanos dt) = 0;
  // Called when detached, finished or not (Blink restores visibility, Animate the frame).
  virtual void stop() { target_ = nullptr; }
  Node* getTarget() const { return target_; }

  // True while an ActionManager holds this object attached to a node.
  bool isAttached() const { return attached_; }

 protected:
  explicit Action(Nanos durationNs = 0) : durationNs_(durationNs) {}
  // For reverse() of the kinds that have none: logs once per kind and returns null.
  static Ptr<Action> noReverse(const char* kind);
  // Copies the tag onto a clone.
  template <class T> Ptr<T> tagged(Ptr<T> copy) const {
    copy->setTag(tag_);
    return copy;
  }

  Nanos durationNs_ = 0;
  Node* target_ = nullptr;

 private:
  friend class ActionManager;
  int tag_ = kNoTag;
  bool attached_ = false;
};

}  // namespace engine
