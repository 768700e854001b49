#pragma once
// Routes injected touches to node listeners (Director::get().touches()).
//
// Order: at every began, the listeners of running nodes are ordered front to back, from
// a fresh traversal of the running scene in drawing order that includes hidden nodes
// and honours global z. Several listeners of one node keep registration order.
// A listener registered during a dispatch is not offered that event; a listener of a
// removed (cleaned-up) node receives nothing more. While input is blocked (a scene
// transition) new touches are ignored.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/base/Types.h"
#include "engine/input/Touch.h"

namespace engine {

class Node;

class TouchDispatcher {
 public:
  TouchDispatcher();
  ~TouchDispatcher();
  TouchDispatcher(const TouchDispatcher&) = delete;
  TouchDispatcher& operator=(const TouchDispatcher&) = delete;

  // ---- listeners (Node::addTouchListener calls these) ----
  void addListener(Node* node, Ptr<TouchListenerOneByOne> l);
  void addListener(Node* node, Ptr<TouchListenerAllAtOnce> l);
  void removeListener(const TouchListenerOneByOne* l);
  void removeListener(const TouchListenerAllAtOnce* l);
  void removeListenersFor(const Node* node);
  bool hasListeners(const Node* node) const;
  size_t listenerCount() const;

  // ---- injection: design coordinates, y up ----
  void began(int id, Vec2 p);
  void moved(int id, Vec2 p);
  void ended(int id, Vec2 p);
  void cancelled(int id);
  // One event carrying several touches.
  void beganMany(const std::vector<std::pair<int, Vec2>>& touches);
  void movedMany(const std::vector<std::pair<int, Vec2>>& touches);
  void endedMany(const std::vector<std::pair<int, Vec2>>& touches);
  void cancelledMany(const std::vector<int>& ids);

  // Cancels every touch in progress (onCancelled to its receivers).
  void cancelAll();
  // Forgets every touch in progress without telling anyone (engine shut-down).
  void dropAll() { active_.clear(); }
  // While blocked, new touches are ignored (and so are the later events of those).
  void setBlocked(bool b) { blocked_ = b; }
  bool isBlocked() const { return blocked_; }
  // Touches in progress that some listener follows.
  size_t activeTouchCount() const { return active_.size(); }

 private:
  struct Rec;
  struct Active;
  enum class Phase { Moved, Ended, Cancelled };
  void deliver(Phase phase, const std::vector<std::pair<int, Vec2>>& touches);
  std::vector<std::shared_ptr<Rec>> orderedListeners() const;

  bool blocked_ = false;
  uint64_t serial_ = 0;  // dispatch counter; a listener takes part in dispatches after its own
  uint64_t seq_ = 0;
  std::unordered_map<const Node*, std::vector<std::shared_ptr<Rec>>> byNode_;
  std::unordered_map<int, std::shared_ptr<Active>> active_;
};

}  // namespace engine
