#pragma once
// Actions that take no time: they run in the step in which they are reached.
#include <functional>

#include "engine/action/Action.h"
#include "engine/base/Types.h"

namespace engine {

class ActionInstant : public Action {
 public:
  bool isDone() const override { return done_; }
  void startWithTarget(Node* target) override;
  // The first step runs execute() and finishes; later steps do nothing.
  void step(Nanos dt) override;
  virtual void execute() = 0;

 protected:
  ActionInstant() : Action(0) {}
  bool done_ = false;
};

class CallFunc : public ActionInstant {
 public:
  static Ptr<CallFunc> create(std::function<void()> fn);
  explicit CallFunc(std::function<void()> fn) : fn_(std::move(fn)) {}
  Ptr<Action> clone() const override;
  Ptr<Action> reverse() const override;  // a copy
  void execute() override;

 private:
  std::function<void()> fn_;
};

// removeFromParent() of the target, with cleanup: its actions (this one included)
// stop, and none of them steps again.
class RemoveSelf : public ActionInstant {
 public:
  static Ptr<RemoveSelf> create();
  Ptr<Action> clone() const override;
  Ptr<Action> reverse() const override;  // a copy
  void execute() override;
};

class Place : public ActionInstant {
 public:
  static Ptr<Place> create(Vec2 position);
  explicit Place(Vec2 position) : position_(position) {}
  Ptr<Action> clone() const override;
  Ptr<Action> reverse() const override;  // a copy
  void execute() override;

 private:
  Vec2 position_;
};

class Show : public ActionInstant {
 public:
  static Ptr<Show> create();
  Ptr<Action> clone() const override;
  Ptr<Action> reverse() const override;  // Hide
  void execute() override;
};

class Hide : public ActionInstant {
 public:
  static Ptr<Hide> create();
  Ptr<Action> clone() const override;
  Ptr<Action> reverse() const override;  // Show
  void execute() override;
};

}  // namespace engine
