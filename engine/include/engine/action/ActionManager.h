#pragma once
// Runs the actions of every node. One per engine context (Director::get().actions()).
// An action added during frame N (or between N and N+1) first steps in frame N+1.
// Actions step only while their node is running; attached earlier, they wait.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/action/Action.h"

namespace engine {

class ActionManager {
 public:
  ActionManager();
  ~ActionManager();
  // Attaches action to target; addedFrame is the current frame index. Running one
  // action object that is already attached elsewhere attaches a clone instead.
  Ptr<Action> add(Node* target, Ptr<Action> action, uint64_t addedFrame);
  void remove(Node* target, const Action* action);
  void removeByTag(Node* target, int tag);
  void removeAll(Node* target);
  Ptr<Action> getByTag(const Node* target, int tag) const;
  // Attached and not yet finished, waiting or paused ones included.
  size_t count(const Node* target) const;
  // The action phase of frame frameIndex: every eligible action of every running node
  // steps by dt in order of attachment; finished actions are detached here.
  void update(Nanos dt, uint64_t frameIndex);
  size_t totalCount() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
