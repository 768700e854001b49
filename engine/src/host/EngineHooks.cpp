#include "host/EngineHooks.h"

#include "engine/res/FileUtils.h"

namespace engine::hooks {

uint64_t currentFrame() { return 0; }
Seconds currentTime() { return 0; }
Size visibleSize() { return {1334, 750}; }
bool resourceExists(std::string_view name) { return FileUtils::get().isFileExist(name); }
std::optional<std::string> readResource(std::string_view name) {
  return FileUtils::get().readText(name);
}

}  // namespace engine::hooks
