#pragma once
// Host state shared by the stand-ins; one per engine context.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Random.h"
#include "engine/base/Time.h"

namespace engine::host::detail {

struct Deferred {
  uint64_t queuedFrame;
  std::function<void()> fn;
};

struct HostState {
  std::map<std::string, std::function<void()>, std::less<>> globals;
  std::vector<Deferred> deferred;
  Seconds videoSeconds = 0.5;
  bool videoSkippable = false;
  bool showsCards = false;
  RandomStream shakeSeeds{0x5eedULL};
};

HostState& state();

}  // namespace engine::host::detail
