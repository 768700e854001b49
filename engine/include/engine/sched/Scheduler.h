#pragma once
// Interval timers and per-frame updates. One per engine context
// (Director::get().scheduler()).
//
// Global timers are named by ids that start at 1 and are never reused (0 = none), and
// survive scene changes: only unschedule ends them. Node-bound timers and updates end
// with their node's cleanup and pause while the node is not running.
//
// Eligibility: anything registered during frame N (or between N and N+1) takes part
// from frame N+1. A timer fires at most once per frame, with dt = the time since it
// last fired (or since it was registered). Timer time only accumulates in frames in
// which the timer is active, so a node timer made before its node runs waits.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Time.h"
#include "engine/base/Types.h"

namespace engine {

class Node;

class Scheduler {
 public:
  Scheduler();
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // ---- global ----
  // First due interval after registration, then every interval (no bursts after a long
  // frame). interval 0 = every frame. A paused timer keeps its id and does not fire.
  TimerId schedule(std::function<void(Seconds dt)> fn, Seconds interval, bool paused = false);
  // Fires once, delay after now (0 = on the next frame), then ends by itself.
  TimerId scheduleOnce(std::function<void()> fn, Seconds delay);
  // Per-frame update: ascending priority, ties by registration order. Shares the id space.
  TimerId scheduleUpdate(std::function<void(Seconds dt)> fn, int priority);
  // 0 or unknown: nothing. Works from inside the timer's own call-back.
  void unschedule(TimerId id);
  bool isScheduled(TimerId id) const;
  void setPaused(TimerId id, bool paused);
  bool isPaused(TimerId id) const;

  // ---- node-bound (Node::schedule and friends call these) ----
  // repeat = number of fires after the first (kForever: no end). delay > 0 replaces the
  // interval before the first fire. A key already in use for the node is replaced.
  void scheduleFor(Node* node, std::string key, std::function<void(Seconds)> fn, Seconds interval,
                   unsigned repeat, Seconds delay);
  void unscheduleFor(const Node* node, const std::string& key);
  bool isScheduledFor(const Node* node, const std::string& key) const;
  // One update per node; a second call replaces the first.
  void scheduleUpdateFor(Node* node, std::function<void(Seconds)> fn, int priority);
  void unscheduleUpdateFor(const Node* node);
  bool hasUpdateFor(const Node* node) const;
  // Every timer and the update of that node (cleanup, destruction).
  void unscheduleAllFor(const Node* node);

  // ---- frame phases (the Director calls these) ----
  void setCurrentFrame(uint64_t frameIndex) { frame_ = frameIndex; }
  void runUpdates(Nanos dt);
  void runTimers(Nanos dt);

  // Live timers and updates (global and node-bound).
  size_t timerCount() const;
  size_t updateCount() const;
  // The next id schedule() would hand out (tests check ids are never reused).
  TimerId peekNextId() const { return nextId_; }

 private:
  struct Entry;
  using EntryPtr = std::shared_ptr<Entry>;
  EntryPtr makeEntry(Node* node, std::function<void(Seconds)> fn, Nanos first, Nanos interval,
                     unsigned repeat, bool paused);
  void kill(const EntryPtr& e);
  void addUpdate(const EntryPtr& e);
  void compactTimers();
  void compactUpdates();

  uint64_t frame_ = 0;
  TimerId nextId_ = 1;
  uint64_t nextSeq_ = 1;
  std::vector<EntryPtr> timers_;   // registration order
  std::vector<EntryPtr> updates_;  // (priority, registration) order
  std::vector<EntryPtr> pendingUpdates_;
  bool inUpdates_ = false;
  bool timersDirty_ = false, updatesDirty_ = false;
  std::unordered_map<TimerId, EntryPtr> byId_;
  struct NodeEntries {
    std::vector<EntryPtr> timers;
    EntryPtr update;
  };
  std::unordered_map<const Node*, NodeEntries> byNode_;
};

}  // namespace engine
