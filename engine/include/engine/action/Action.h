#pragma once
// Base of every timed action. An action is attached to one target node by the
// ActionManager, stepped by the frame's dt in integer nanoseconds, and detached when
// done or stopped. A stopped action runs no later step and no completion.
#include <memory>

#include "engine/base/Time.h"
#include "engine/base/Types.h"

namespace engine {

class Node;

class Action : public std::enable_shared_from_this<Action> {
 public:
  virtual ~Action() = default;

  void setTag(int t) { tag_ = t; }
  int getTag() const { return tag_; }
  Seconds getDuration() const { return toSeconds(durationNs_); }
  Nanos getDurationNs() const { return durationNs_; }
  virtual bool isDone() const = 0;

  virtual Ptr<Action> clone() const = 0;
  // Defined for the "by" actions, fades, delays, blink, frame animations and the
  // composites; the "to" actions have none: null, and a log line.
  virtual Ptr<Action> reverse() const;

  // Called once, just before the first step: in the first frame in which the action
  // is eligible and its target is running (MoveBy reads its start position here).
  virtual void startWithTarget(Node* target) { target_ = target; }
  // Advances by dt (>= 0). Completions run inside step.
  virtual void step(Nanos dt) = 0;
  // Called when removed before finishing (Blink restores visibility, Animate the frame).
  virtual void stop() { target_ = nullptr; }
  Node* getTarget() const { return target_; }

 protected:
  explicit Action(Nanos durationNs = 0) : durationNs_(durationNs) {}
  Nanos durationNs_ = 0;
  Node* target_ = nullptr;

 private:
  int tag_ = kNoTag;
};

}  // namespace engine
