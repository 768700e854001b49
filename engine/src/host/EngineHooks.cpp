#include "host/EngineHooks.h"

namespace engine::hooks {

uint64_t currentFrame() { return 0; }
Seconds currentTime() { return 0; }
Size visibleSize() { return {1334, 750}; }
bool resourceExists(std::string_view) { return false; }
std::optional<std::string> readResource(std::string_view) { return std::nullopt; }

}  // namespace engine::hooks
