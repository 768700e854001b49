#include "engine/action/ActionManager.h"

#include <algorithm>
#include <cassert>
#include <unordered_map>

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {

// Entries live in a pool and are reused, so the steady state of the action phase
// allocates nothing. `order` is the global attachment order the phase walks;
// `byNode` lists each node's live entries (in attachment order) for the per-node
// queries. A removed entry is only marked dead while the phase runs (the action may
// be the one executing) and leaves `order` when the phase compacts it at its end.
struct ActionManager::Impl {
  struct Entry {
    Node* target = nullptr;
    Ptr<Action> action;
    uint64_t addedFrame = 0;
    bool started = false;
    bool alive = false;
  };

  std::vector<std::unique_ptr<Entry>> pool;
  std::vector<Entry*> freeList;
  std::vector<Entry*> order;
  // Keys stay when a node's list runs empty (its capacity is reused by the node's next
  // action); removeAll, which node cleanup and destruction call, drops the key.
  std::unordered_map<const Node*, std::vector<Entry*>> byNode;
  std::vector<Ptr<Action>> graveyard;  // actions released after a phase's compaction
  size_t live = 0;
  size_t dead = 0;  // dead entries still in `order`
  bool updating = false;

  Entry* acquire() {
    if (freeList.empty()) {
      pool.push_back(std::make_unique<Entry>());
      return pool.back().get();
    }
    Entry* e = freeList.back();
    freeList.pop_back();
    return e;
  }

  const std::vector<Entry*>* listOf(const Node* n) const {
    auto it = byNode.find(n);
    return it == byNode.end() ? nullptr : &it->second;
  }

  // Marks e dead and takes it off its node's list; the caller stops it and releases it.
  void kill(Entry* e, bool unlist) {
    e->alive = false;
    e->action->attached_ = false;
    --live;
    ++dead;
    if (unlist) {
      auto it = byNode.find(e->target);
      if (it != byNode.end()) {
        auto& v = it->second;
        v.erase(std::find(v.begin(), v.end(), e));
      }
    }
  }

  // The one way actions leave a node between steps: the target's actions that match
  // (only the first one when firstOnly) come off the tables, then the started ones
  // stop; stopping may run code (a visibility restored) that reaches back into the
  // manager, which must find the tables consistent. Taking every action of a node
  // also drops its key.
  template <class Matches>
  void removeWhere(Node* target, Matches matches, bool firstOnly) {
    if (!target) return;
    auto it = byNode.find(target);
    if (it == byNode.end()) return;
    auto& v = it->second;
    std::vector<Entry*> taken;
    size_t w = 0;
    for (size_t r = 0; r < v.size(); ++r) {
      Entry* e = v[r];
      if ((firstOnly && !taken.empty()) || !matches(*e->action))
        v[w++] = e;
      else
        taken.push_back(e);
    }
    if (taken.empty()) return;
    v.resize(w);
    if (v.empty() && !firstOnly) byNode.erase(it);
    for (Entry* e : taken) kill(e, false);
    std::vector<Ptr<Action>> dying;
    for (Entry* e : taken) {
      if (e->started && e->action) e->action->stop();
      if (Ptr<Action> a = release(e)) dying.push_back(std::move(a));
    }
    compactIfMostlyDead();
  }

  // Takes the action out of a dead entry once nothing of the phase can be inside it.
  Ptr<Action> release(Entry* e) {
    if (updating) return nullptr;  // compaction releases it
    return std::move(e->action);
  }

  // Between frames, stopped actions leave dead entries behind until the next phase;
  // a caller that stops many without running frames should not grow the list forever.
  void compactIfMostlyDead() {
    if (!updating && dead > 64 && dead > live) compact();
  }

  void compact() {
    if (dead == 0) return;
    size_t w = 0;
    for (size_t r = 0; r < order.size(); ++r) {
      Entry* e = order[r];
      if (e->alive) {
        order[w++] = e;
      } else {
        if (e->action) graveyard.push_back(std::move(e->action));
        e->target = nullptr;
        freeList.push_back(e);
      }
    }
    order.resize(w);
    dead = 0;
  }
};

ActionManager::ActionManager() : impl_(std::make_unique<Impl>()) {}

ActionManager::~ActionManager() {
  // Releasing actions can destroy nodes their call-backs hold, and a dying node calls
  // removeAll: empty the tables first, then let the actions go.
  std::vector<std::unique_ptr<Impl::Entry>> pool = std::move(impl_->pool);
  impl_->order.clear();
  impl_->byNode.clear();
  impl_->freeList.clear();
  impl_->live = impl_->dead = 0;
  for (auto& e : pool)
    if (e->action) e->action->attached_ = false;
  pool.clear();
  impl_->graveyard.clear();
}

Ptr<Action> ActionManager::add(Node* target, Ptr<Action> action, uint64_t addedFrame) {
  if (!target || !action) return nullptr;
  if (action->attached_) {
#ifndef NDEBUG
    Log::info("an action already running was run again; running a copy of it");
#endif
    action = action->clone();
    if (!action) return nullptr;
  }
  Impl& m = *impl_;
  Impl::Entry* e = m.acquire();
  e->target = target;
  e->action = action;
  e->addedFrame = addedFrame;
  e->started = false;
  e->alive = true;
  action->attached_ = true;
  m.order.push_back(e);
  m.byNode[target].push_back(e);
  ++m.live;
  return action;
}

void ActionManager::remove(Node* target, const Action* action) {
  if (!action) return;
  impl_->removeWhere(target, [action](const Action& a) { return &a == action; }, true);
}

void ActionManager::removeByTag(Node* target, int tag) {
  impl_->removeWhere(target, [tag](const Action& a) { return a.getTag() == tag; }, true);
}

void ActionManager::removeAll(Node* target) {
  impl_->removeWhere(target, [](const Action&) { return true; }, false);
}

Ptr<Action> ActionManager::getByTag(const Node* target, int tag) const {
  if (const auto* v = impl_->listOf(target))
    for (const Impl::Entry* e : *v)
      if (e->action->getTag() == tag) return e->action;
  return nullptr;
}

size_t ActionManager::count(const Node* target) const {
  const auto* v = impl_->listOf(target);
  return v ? v->size() : 0;
}

size_t ActionManager::totalCount() const { return impl_->live; }

void ActionManager::update(Nanos dt, uint64_t frameIndex) {
  Impl& m = *impl_;
  assert(!m.updating && "ActionManager::update is not re-entrant");
  if (m.updating) return;
  m.updating = true;
  // Actions attached during this phase are appended past n and wait for a later frame.
  const size_t n = m.order.size();
  for (size_t i = 0; i < n; ++i) {
    Impl::Entry* e = m.order[i];
    if (!e->alive || e->addedFrame >= frameIndex || !e->target->isRunning()) continue;
    Action* a = e->action.get();
    if (!e->started) {
      e->started = true;
      a->startWithTarget(e->target);
      if (!e->alive) continue;
    }
    a->step(dt);
    // The step may have stopped it (a call-back, RemoveSelf) or removed its node.
    if (e->alive && a->isDone()) {
      m.kill(e, true);
      a->stop();
    }
  }
  m.compact();
  m.updating = false;
  // Last, so that a destructor that reaches back into the manager finds it consistent.
  for (auto& a : m.graveyard) a.reset();
  m.graveyard.clear();
}

}  // namespace engine
