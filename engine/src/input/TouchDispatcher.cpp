/*
 * Routes touches to the listeners registered for nodes. A new touch is offered front to back to
 * the one-by-one listeners until one swallows it, and unswallowed touches then go to the
 * all-at-once listeners. Whoever took a touch is recorded in an Active, and deliver sends later
 * events only to those. Call-backs may add or remove listeners during an event: shared records
 * flagged dead cover removal, and serial_ holds new listeners back.
 */
#include "engine/input/TouchDispatcher.h"

#include <algorithm>

#include "engine/director/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace engine {

// One registration, with either one or all set. Lists taken earlier may still hold the record
// after removal, so live() tests dead first and does not touch the raw node pointer of a removed
// listener.
struct TouchDispatcher::Rec {
  Node* node = nullptr;
  Ptr<TouchListenerOneByOne> one;
  Ptr<TouchListenerAllAtOnce> all;
  uint64_t addedSerial = 0;
  uint64_t seq = 0;
  bool dead = false;
  bool live() const { return !dead && node->isRunning(); }
};

// A touch in progress. It is shared so that the Touch stays valid for call-backs after deliver has
// taken it out of active_.
struct TouchDispatcher::Active {
  Touch touch;
  std::vector<std::shared_ptr<Rec>> claimers;  // front to back, as offered at began
  std::vector<std::shared_ptr<Rec>> all;       // all-at-once listeners that got its began
};

TouchDispatcher::TouchDispatcher() = default;
TouchDispatcher::~TouchDispatcher() = default;

void TouchDispatcher::addListener(Node* node, Ptr<TouchListenerOneByOne> l) {
  if (!node || !l) return;
  auto r = std::make_shared<Rec>();
  r->node = node;
  r->one = std::move(l);
  // Remembers the event during which the listener came. Added while serial_ is 5, it is passed
  // over until beganMany works with 6 or more.
  r->addedSerial = serial_;
  r->seq = ++seq_;
  byNode_[node].push_back(std::move(r));
}

void TouchDispatcher::addListener(Node* node, Ptr<TouchListenerAllAtOnce> l) {
  if (!node || !l) return;
  auto r = std::make_shared<Rec>();
  r->node = node;
  r->all = std::move(l);
  r->addedSerial = serial_;
  r->seq = ++seq_;
  byNode_[node].push_back(std::move(r));
}

void TouchDispatcher::removeListener(const TouchListenerOneByOne* l) {
  for (auto it = byNode_.begin(); it != byNode_.end(); ++it) {
    auto& v = it->second;
    for (size_t i = 0; i < v.size(); ++i) {
      if (v[i]->one.get() == l) {
        // The flag reaches copies of this record in a running event or an Active; erasing it here
        // alone would not stop calls to it.
        v[i]->dead = true;
        v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
        // No empty vector stays behind, which hasListeners relies on. The erase invalidates it and
        // v, so the search must end here.
        if (v.empty()) byNode_.erase(it);
        return;
      }
    }
  }
}

void TouchDispatcher::removeListener(const TouchListenerAllAtOnce* l) {
  for (auto it = byNode_.begin(); it != byNode_.end(); ++it) {
    auto& v = it->second;
    for (size_t i = 0; i < v.size(); ++i) {
      if (v[i]->all.get() == l) {
        v[i]->dead = true;
        v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
        if (v.empty()) byNode_.erase(it);
        return;
      }
    }
  }
}

void TouchDispatcher::removeListenersFor(const Node* node) {
  auto it = byNode_.find(node);
  if (it == byNode_.end()) return;
  for (auto& r : it->second) r->dead = true;
  byNode_.erase(it);
}

bool TouchDispatcher::hasListeners(const Node* node) const { return byNode_.count(node) != 0; }

size_t TouchDispatcher::listenerCount() const {
  size_t n = 0;
  for (auto& kv : byNode_) n += kv.second.size();
  return n;
}

// Reverses the draw order, so listeners of the node drawn last come first; those of one node keep
// the order they were added in. Nodes outside the running scene get no new touches.
std::vector<std::shared_ptr<TouchDispatcher::Rec>> TouchDispatcher::orderedListeners() const {
  std::vector<std::shared_ptr<Rec>> out;
  if (byNode_.empty()) return out;
  Director* d = Director::instanceIfAny();
  Scene* scene = d ? d->getRunningScene() : nullptr;
  if (!scene) return out;
  std::vector<Node*> order = Node::collectInDrawOrder(*scene, true);
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    auto f = byNode_.find(*it);
    if (f == byNode_.end()) continue;
    for (auto& r : f->second) {
      if (!r->dead && r->addedSerial < serial_ && r->node->isRunning()) out.push_back(r);
    }
  }
  return out;
}

void TouchDispatcher::began(int id, Vec2 p) { beganMany({{id, p}}); }
void TouchDispatcher::moved(int id, Vec2 p) { deliver(Phase::Moved, {{id, p}}); }
void TouchDispatcher::ended(int id, Vec2 p) { deliver(Phase::Ended, {{id, p}}); }
void TouchDispatcher::cancelled(int id) { cancelledMany({id}); }
void TouchDispatcher::movedMany(const std::vector<std::pair<int, Vec2>>& t) { deliver(Phase::Moved, t); }
void TouchDispatcher::endedMany(const std::vector<std::pair<int, Vec2>>& t) { deliver(Phase::Ended, t); }

void TouchDispatcher::cancelledMany(const std::vector<int>& ids) {
  std::vector<std::pair<int, Vec2>> t;
  for (int id : ids) {
    auto it = active_.find(id);
    // A cancel brings no position, so the last known one goes along. Ids not in progress are
    // dropped.
    if (it != active_.end()) t.push_back({id, it->second->touch.location});
  }
  deliver(Phase::Cancelled, t);
}

// The ids are copied first because delivering the cancels erases from active_; sorting makes the
// order predictable.
void TouchDispatcher::cancelAll() {
  std::vector<int> ids;
  for (auto& kv : active_) ids.push_back(kv.first);
  std::sort(ids.begin(), ids.end());
  cancelledMany(ids);
}

void TouchDispatcher::beganMany(const std::vector<std::pair<int, Vec2>>& touches) {
  // Blocking stops new touches only; those in progress still get their later events.
  if (blocked_ || touches.empty()) return;
  // A new touch under an id still in progress ends the old one first.
  std::vector<int> stale;
  for (auto& t : touches)
    if (active_.count(t.first)) stale.push_back(t.first);
  if (!stale.empty()) cancelledMany(stale);

  // Raised before collecting, so listeners added up to now qualify while those added by the
  // call-backs below wait for a later touch.
  ++serial_;
  std::vector<std::shared_ptr<Rec>> order = orderedListeners();
  std::vector<std::shared_ptr<Active>> made;
  std::vector<std::shared_ptr<Active>> unswallowed;
  for (auto& t : touches) {
    auto a = std::make_shared<Active>();
    a->touch.id = t.first;
    a->touch.location = a->touch.previous = a->touch.start = t.second;
    made.push_back(a);
    bool swallowed = false;
    for (auto& r : order) {
      // Checked again for each touch, since an earlier call-back may have removed the listener or
      // its node.
      if (!r->one || !r->live()) continue;
      // Returning true claims the touch. Without swallow it is still offered to the listeners
      // further back.
      if (r->one->onBegan && r->one->onBegan(a->touch)) {
        a->claimers.push_back(r);
        if (r->one->swallow) {
          swallowed = true;
          break;
        }
      }
    }
    if (!swallowed) unswallowed.push_back(a);
  }
  if (!unswallowed.empty()) {
    for (auto& r : order) {
      if (!r->all || !r->live()) continue;
      std::vector<Touch*> list;
      for (auto& a : unswallowed) {
        // Recorded even if the listener has no onBegan, so it still gets the later events.
        a->all.push_back(r);
        list.push_back(&a->touch);
      }
      if (r->all->onBegan) r->all->onBegan(list);
    }
  }
  for (auto& a : made) {
    // A touch nobody took is not stored, and deliver then ignores its later events.
    if (!a->claimers.empty() || !a->all.empty()) active_[a->touch.id] = a;
  }
}

void TouchDispatcher::deliver(Phase phase, const std::vector<std::pair<int, Vec2>>& touches) {
  if (touches.empty()) return;
  ++serial_;
  std::vector<std::shared_ptr<Active>> acts;
  for (auto& t : touches) {
    auto it = active_.find(t.first);
    if (it == active_.end()) continue;  // unknown, ignored or followed by nobody
    auto a = it->second;
    if (phase != Phase::Cancelled) {
      // The old location must be saved before it is overwritten: moving from (10, 10) to (14, 10)
      // leaves previous at (10, 10).
      a->touch.previous = a->touch.location;
      a->touch.location = t.second;
    }
    // Ended and cancelled are delivered once: the touch is gone before the call-backs.
    if (phase != Phase::Moved) active_.erase(it);
    acts.push_back(a);
  }
  if (acts.empty()) return;
  for (auto& a : acts) {
    for (auto& r : a->claimers) {
      // A claimer whose node stopped running since the touch began is skipped, even for the end of
      // the touch.
      if (!r->live()) continue;
      auto& l = *r->one;
      switch (phase) {
        case Phase::Moved:
          if (l.onMoved) l.onMoved(a->touch);
          break;
        case Phase::Ended:
          if (l.onEnded) l.onEnded(a->touch);
          break;
        case Phase::Cancelled:
          if (l.onCancelled) l.onCancelled(a->touch);
          break;
      }
    }
  }
  // One call per all-at-once listener, with every touch of this event it follows.
  std::vector<std::shared_ptr<Rec>> recs;
  for (auto& a : acts)
    for (auto& r : a->all)
      if (std::find(recs.begin(), recs.end(), r) == recs.end()) recs.push_back(r);
  for (auto& r : recs) {
    if (!r->live()) continue;
    // If touches 1 and 2 move together, a listener following both gets one call with two pointers.
    std::vector<Touch*> list;
    for (auto& a : acts)
      if (std::find(a->all.begin(), a->all.end(), r) != a->all.end()) list.push_back(&a->touch);
    auto& l = *r->all;
    switch (phase) {
      case Phase::Moved:
        if (l.onMoved) l.onMoved(list);
        break;
      case Phase::Ended:
        if (l.onEnded) l.onEnded(list);
        break;
      case Phase::Cancelled:
        if (l.onCancelled) l.onCancelled(list);
        break;
    }
  }
}


}  // namespace engine
