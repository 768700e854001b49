/*
 * Records host calls with the frame they came in, keeps a table of named call-backs, and holds
 * work over to a later frame. The log, the table and the queue are reached through the current
 * context, so contexts do not share them. deferToNextFrame() stamps a call with the current frame,
 * and the director's completion hook later passes its own frame index to runDeferredCalls().
 */
#include "engine/host/HostLog.h"

#include "engine/Context.h"

#include <memory>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "host/EngineHooks.h"
#include "host/HostState.h"

namespace engine::host {

namespace detail {
HostState& state() { return Context::current("the host").moduleState<HostState>(); }
}  // namespace detail

HostLog& HostLog::get() { return Context::current("HostLog").hostLog(); }

void HostLog::record(std::string_view service, std::string_view method,
                     std::vector<std::string> args) {
  entries_.push_back(
      {std::string(service), std::string(method), std::move(args), hooks::currentFrame()});
}

size_t HostLog::count(std::string_view service, std::string_view method) const {
  size_t n = 0;
  for (const auto& e : entries_) n += e.service == service && e.method == method;
  return n;
}

// Searches from the newest entry back. The pointer leads into entries_ and is null when nothing
// matches.
const HostLogEntry* HostLog::last(std::string_view service, std::string_view method) const {
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
    if (it->service == service && it->method == method) return &*it;
  return nullptr;
}

void registerGlobal(std::string name, std::function<void()> fn) {
  detail::state().globals[std::move(name)] = std::move(fn);
}

void unregisterGlobal(std::string_view name) {
  auto& g = detail::state().globals;
  auto it = g.find(name);
  if (it != g.end()) g.erase(it);
}

bool hasGlobal(std::string_view name) {
  auto& g = detail::state().globals;
  auto it = g.find(name);
  // A name registered with an empty function counts as absent, as it does in callGlobal().
  return it != g.end() && it->second;
}

bool callGlobal(std::string_view name) {
  auto& g = detail::state().globals;
  auto it = g.find(name);
  if (it == g.end() || !it->second) {
    Log::once("host-global:" + std::string(name),
              "host: no global function " + std::string(name) + " is registered");
    return false;
  }
  // A copy: the call may register or drop globals.
  auto fn = it->second;
  fn();
  return true;
}

void deferToNextFrame(std::function<void()> fn) {
  if (!fn) return;
  // The queue is emptied in the director's completion phase; make sure it is hooked in
  // (idempotent per director) whichever driver set the director up.
  Director::get().wireEngineModules();
  detail::state().deferred.push_back({hooks::currentFrame(), std::move(fn)});
}

void runDeferredCalls(uint64_t frameIndex) {
  auto& q = detail::state().deferred;
  std::vector<detail::Deferred> due;
  std::vector<detail::Deferred> later;
  // A call queued in frame 7 stays queued while frame 7 runs, since 7 < 7 is false, and runs in
  // frame 8. Queueing order is kept.
  for (auto& d : q) (d.queuedFrame < frameIndex ? due : later).push_back(std::move(d));
  // The queue is replaced before any call runs: a call may defer another, which must land in the
  // new queue and not disturb the loop below.
  q = std::move(later);
  for (auto& d : due) d.fn();
}

void setShakeSeed(uint64_t seed) { detail::state().shakeSeeds.reseed(seed); }

}  // namespace engine::host
