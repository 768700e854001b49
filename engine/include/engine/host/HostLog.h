#pragma once
// The host app's side of the game: a log of every call into a host service (tests
// read it), the globals the game registers for the host to call back, and the queue
// of host calls delivered in the next frame's completion phase.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Types.h"

namespace engine::host {

struct HostLogEntry {
  std::string service;  // "PimVideo", "HostActivity", ...
  std::string method;
  std::vector<std::string> args;
  uint64_t frame = 0;
};

class HostLog {
 public:
  // The current context's log; the rest of the host's state (globals, queued calls,
  // the video length, the shake seed) lives in the context too.
  static HostLog& get();

  void record(std::string_view service, std::string_view method,
              std::vector<std::string> args = {});
  const std::vector<HostLogEntry>& entries() const { return entries_; }
  size_t count(std::string_view service, std::string_view method) const;
  // The latest entry of that service and method, or nullptr.
  const HostLogEntry* last(std::string_view service, std::string_view method) const;
  void clear() { entries_.clear(); }

 private:
  std::vector<HostLogEntry> entries_;
};

// A function of the application the host calls by name (the video's end call, named
// in EngineSettings::videoEndGlobal).
void registerGlobal(std::string name, std::function<void()> fn);
void unregisterGlobal(std::string_view name);
bool hasGlobal(std::string_view name);
// Calls it now; false (and a log line once) when nothing is registered under the name.
bool callGlobal(std::string_view name);

// Queues fn for the completion phase of the next frame (host calls never come inside
// the game call that caused them).
void deferToNextFrame(std::function<void()> fn);
// The director's completion phase: runs the calls queued before this frame, in order.
// Calls queued while they run wait for the frame after.
void runDeferredCalls(uint64_t frameIndex);

// Seeds the platform's shake stream (headless: from the config), so shakes repeat.
void setShakeSeed(uint64_t seed);

}  // namespace engine::host
