/*
 * One-shot actions that do their work in a single step. ActionInstant::step() calls execute() once
 * per start, and the subclasses supply the effect on the target.
 */
#include "engine/action/Instant.h"

#include "engine/scene/Node.h"

namespace engine {

void ActionInstant::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  // Cleared on each start so that the same object can fire again, as under Repeat.
  done_ = false;
}

void ActionInstant::step(Nanos) {
  if (done_ || !target_) return;
  // Set before execute(), which may stop this action or remove its node; nothing here is touched
  // afterwards.
  done_ = true;
  execute();
}

Ptr<CallFunc> CallFunc::create(std::function<void()> fn) {
  return std::make_shared<CallFunc>(std::move(fn));
}
Ptr<Action> CallFunc::clone() const { return tagged(std::make_shared<CallFunc>(fn_)); }
Ptr<Action> CallFunc::reverse() const { return clone(); }
void CallFunc::execute() {
  // Calling an empty std::function would throw, so an empty one does nothing.
  if (fn_) fn_();
}

Ptr<RemoveSelf> RemoveSelf::create() { return std::make_shared<RemoveSelf>(); }
Ptr<Action> RemoveSelf::clone() const { return tagged(std::make_shared<RemoveSelf>()); }
Ptr<Action> RemoveSelf::reverse() const { return clone(); }
void RemoveSelf::execute() {
  // The cleanup stops this action and whatever runs it; nothing touches the node after.
  target_->removeFromParent(Cleanup::Yes);
}

Ptr<Place> Place::create(Vec2 p) { return std::make_shared<Place>(p); }
Ptr<Action> Place::clone() const { return tagged(std::make_shared<Place>(position_)); }
// The earlier position is not recorded, so the reverse places the node at the same point.
Ptr<Action> Place::reverse() const { return clone(); }
void Place::execute() { target_->setPosition(position_); }

Ptr<Show> Show::create() { return std::make_shared<Show>(); }
Ptr<Action> Show::clone() const { return tagged(std::make_shared<Show>()); }
// Show and Hide reverse into each other, whatever the visibility was before.
Ptr<Action> Show::reverse() const { return tagged(std::make_shared<Hide>()); }
void Show::execute() { target_->setVisible(true); }

Ptr<Hide> Hide::create() { return std::make_shared<Hide>(); }
Ptr<Action> Hide::clone() const { return tagged(std::make_shared<Hide>()); }
Ptr<Action> Hide::reverse() const { return tagged(std::make_shared<Show>()); }
void Hide::execute() { target_->setVisible(false); }

}  // namespace engine
