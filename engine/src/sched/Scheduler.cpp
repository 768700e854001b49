/*
 * Runs timed call-backs and per-frame updates, either global ones reached by id or ones owned by a
 * node. Entries are shared between a running list and a lookup table. Cancelling removes an entry
 * from the lookup at once but only marks it dead in the running list, which is compacted after its
 * phase. That lets call-backs schedule and cancel freely while the lists are being walked.
 */
#include "engine/sched/Scheduler.h"

#include <algorithm>

#include "engine/scene/Node.h"

namespace engine {

struct Scheduler::Entry {
  TimerId id = 0;
  // Breaks ties between updates of equal priority, so they run in the order they were made.
  uint64_t seq = 0;
  Node* node = nullptr;  // null: global
  std::string key;
  std::function<void(Seconds)> fn;
  Nanos interval = 0;
  Nanos dueIn = 0;   // time left until the next fire
  Nanos sinceFire = 0;
  unsigned firesLeft = kForever;  // kForever: no end
  int priority = 0;
  uint64_t addedFrame = 0;
  bool paused = false;
  bool dead = false;
  bool isUpdate = false;

  // An entry never runs in the frame that added it, and a node's entry waits while its node is not
  // running.
  bool active(uint64_t frame) const {
    return !dead && !paused && addedFrame < frame && (!node || node->isRunning());
  }
};

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

Scheduler::EntryPtr Scheduler::makeEntry(Node* node, std::function<void(Seconds)> fn, Nanos first,
                                         Nanos interval, unsigned repeat, bool paused) {
  auto e = std::make_shared<Entry>();
  e->id = nextId_++;
  e->seq = nextSeq_++;
  e->node = node;
  e->fn = std::move(fn);
  e->interval = std::max<Nanos>(0, interval);
  e->dueIn = std::max<Nanos>(0, first);
  // Repeats come on top of the first fire, so repeat 2 fires three times and repeat 0 once.
  e->firesLeft = repeat == kForever ? kForever : repeat + 1;
  e->addedFrame = frame_;
  e->paused = paused;
  return e;
}

TimerId Scheduler::schedule(std::function<void(Seconds)> fn, Seconds interval, bool paused) {
  Nanos i = toNanos(interval);
  auto e = makeEntry(nullptr, std::move(fn), i, i, kForever, paused);
  timers_.push_back(e);
  byId_[e->id] = e;
  return e->id;
}

TimerId Scheduler::scheduleOnce(std::function<void()> fn, Seconds delay) {
  // The wrapper tolerates an empty function, which then simply does nothing when due.
  auto f = [fn = std::move(fn)](Seconds) { if (fn) fn(); };
  auto e = makeEntry(nullptr, std::move(f), toNanos(delay), 0, 0, false);
  timers_.push_back(e);
  byId_[e->id] = e;
  return e->id;
}

TimerId Scheduler::scheduleUpdate(std::function<void(Seconds)> fn, int priority) {
  auto e = makeEntry(nullptr, std::move(fn), 0, 0, kForever, false);
  e->isUpdate = true;
  e->priority = priority;
  byId_[e->id] = e;
  addUpdate(e);
  return e->id;
}

void Scheduler::addUpdate(const EntryPtr& e) {
  // Inserting now would also shift the entries runUpdates is indexing.
  if (inUpdates_) {
    // Not eligible this frame anyway; merged once the phase is over.
    pendingUpdates_.push_back(e);
    return;
  }
  // Keeps the list sorted by priority, lowest first.
  auto it = std::upper_bound(updates_.begin(), updates_.end(), e, [](const EntryPtr& a, const EntryPtr& b) {
    return a->priority != b->priority ? a->priority < b->priority : a->seq < b->seq;
  });
  updates_.insert(it, e);
}

void Scheduler::kill(const EntryPtr& e) {
  if (!e || e->dead) return;
  // The function stays alive until compaction: it may be the one running now.
  e->dead = true;
  if (e->isUpdate) updatesDirty_ = true;
  else timersDirty_ = true;
  if (!e->node) {
    byId_.erase(e->id);
    return;
  }
  auto it = byNode_.find(e->node);
  if (it == byNode_.end()) return;
  auto& ne = it->second;
  if (ne.update == e) ne.update.reset();
  ne.timers.erase(std::remove(ne.timers.begin(), ne.timers.end(), e), ne.timers.end());
  // Drops the node's record with its last entry, so the table does not keep keys for nodes that
  // have nothing scheduled.
  if (!ne.update && ne.timers.empty()) byNode_.erase(it);
}

void Scheduler::unschedule(TimerId id) {
  if (id == 0) return;
  auto it = byId_.find(id);
  if (it != byId_.end()) kill(it->second);
}

// Covers global entries only, as node entries are not put in byId_. A one-shot timer already
// reports false inside its own call-back.
bool Scheduler::isScheduled(TimerId id) const { return id != 0 && byId_.count(id) != 0; }

void Scheduler::setPaused(TimerId id, bool paused) {
  auto it = byId_.find(id);
  // A paused timer is skipped before its countdown is reduced, so it resumes with the time it had
  // left.
  if (it != byId_.end()) it->second->paused = paused;
}

bool Scheduler::isPaused(TimerId id) const {
  auto it = byId_.find(id);
  return it != byId_.end() && it->second->paused;
}

void Scheduler::scheduleFor(Node* node, std::string key, std::function<void(Seconds)> fn, Seconds interval,
                            unsigned repeat, Seconds delay) {
  if (!node) return;
  unscheduleFor(node, key);
  Nanos i = toNanos(interval);
  // A positive delay replaces only the first wait: interval 1, delay 0.25 and repeat 2 fire at
  // about 0.25, 1.25 and 2.25 seconds.
  Nanos first = delay > 0 ? toNanos(delay) : i;
  auto e = makeEntry(node, std::move(fn), first, i, repeat, false);
  e->key = std::move(key);
  timers_.push_back(e);
  byNode_[node].timers.push_back(e);
}

void Scheduler::unscheduleFor(const Node* node, const std::string& key) {
  auto it = byNode_.find(node);
  if (it == byNode_.end()) return;
  for (auto& e : it->second.timers) {
    if (e->key == key) {
      // The copy is needed because kill erases from the very vector that e refers into.
      EntryPtr keep = e;
      kill(keep);
      return;
    }
  }
}

bool Scheduler::isScheduledFor(const Node* node, const std::string& key) const {
  auto it = byNode_.find(node);
  if (it == byNode_.end()) return false;
  for (auto& e : it->second.timers)
    if (e->key == key) return true;
  return false;
}

void Scheduler::scheduleUpdateFor(Node* node, std::function<void(Seconds)> fn, int priority) {
  if (!node) return;
  // A node has at most one update, so a new one replaces the old.
  unscheduleUpdateFor(node);
  auto e = makeEntry(node, std::move(fn), 0, 0, kForever, false);
  e->isUpdate = true;
  e->priority = priority;
  byNode_[node].update = e;
  addUpdate(e);
}

void Scheduler::unscheduleUpdateFor(const Node* node) {
  auto it = byNode_.find(node);
  if (it == byNode_.end() || !it->second.update) return;
  // Copied because kill resets the pointer held in the node's record.
  EntryPtr keep = it->second.update;
  kill(keep);
}

bool Scheduler::hasUpdateFor(const Node* node) const {
  auto it = byNode_.find(node);
  return it != byNode_.end() && it->second.update;
}

void Scheduler::unscheduleAllFor(const Node* node) {
  auto it = byNode_.find(node);
  if (it == byNode_.end()) return;
  // Node entries are not in byId_, so dropping the record and marking them dead is enough. The
  // running lists still hold them, which keeps a call-back now executing alive.
  NodeEntries ne = std::move(it->second);
  byNode_.erase(it);
  for (auto& e : ne.timers) {
    e->dead = true;
    timersDirty_ = true;
  }
  if (ne.update) {
    ne.update->dead = true;
    updatesDirty_ = true;
  }
}

void Scheduler::runUpdates(Nanos dt) {
  inUpdates_ = true;
  Seconds s = toSeconds(dt);
  for (size_t i = 0; i < updates_.size(); ++i) {
    EntryPtr e = updates_[i];
    if (!e->active(frame_)) continue;
    e->fn(s);
  }
  // Cleared first: while it is set, compactUpdates returns early and addUpdate would append to the
  // pending list being walked below.
  inUpdates_ = false;
  compactUpdates();
  for (auto& e : pendingUpdates_) {
    if (!e->dead) addUpdate(e);
  }
  pendingUpdates_.clear();
}

void Scheduler::runTimers(Nanos dt) {
  size_t n = timers_.size();  // timers made during the phase are not eligible anyway
  for (size_t i = 0; i < n; ++i) {
    // A copy, not a reference, since a call-back that schedules a timer can reallocate timers_.
    EntryPtr e = timers_[i];
    if (!e->active(frame_)) continue;
    e->sinceFire += dt;
    e->dueIn -= dt;
    if (e->dueIn > 0) continue;
    // Call-backs receive the real time since the last fire, not the nominal interval.
    Seconds since = toSeconds(e->sinceFire);
    e->sinceFire = 0;
    // Carries the overshoot into the next wait: with interval 0.1 and 0.03 left, a 0.05 frame
    // fires and leaves 0.08. An interval of 0 stays due on each frame.
    e->dueIn += e->interval;
    if (e->dueIn <= 0) e->dueIn = e->interval;  // no bursts after a long frame
    if (e->firesLeft != kForever && --e->firesLeft == 0) {
      // Ended before the call, so the call-back sees itself unscheduled and may
      // schedule a new timer under the same key.
      kill(e);
    }
    e->fn(since);
  }
  compactTimers();
}

void Scheduler::compactTimers() {
  if (!timersDirty_) return;
  timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const EntryPtr& e) { return e->dead; }),
                timers_.end());
  timersDirty_ = false;
}

void Scheduler::compactUpdates() {
  if (!updatesDirty_ || inUpdates_) return;
  updates_.erase(std::remove_if(updates_.begin(), updates_.end(), [](const EntryPtr& e) { return e->dead; }),
                 updates_.end());
  updatesDirty_ = false;
}

size_t Scheduler::timerCount() const {
  size_t c = 0;
  // Dead entries may still await compaction, so they are left out of the count.
  for (auto& e : timers_) c += !e->dead;
  return c;
}

size_t Scheduler::updateCount() const {
  size_t c = 0;
  for (auto& e : updates_) c += !e->dead;
  for (auto& e : pendingUpdates_) c += !e->dead;
  return c;
}

}  // namespace engine
