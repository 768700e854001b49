/*
 * Answers small queries from the media modules by looking up the current context or director on
 * each call. Without one, the answers are default settings, frame 0, time 0 and a 1334 by 750
 * area; resource queries go to FileUtils.
 */
#include "host/EngineHooks.h"

#include "engine/Context.h"
#include "engine/director/Director.h"
#include "engine/res/FileUtils.h"

namespace engine::hooks {

const EngineSettings& settings() {
  // Static, so the returned reference stays valid when there is no context.
  static const EngineSettings kNone;
  Context* c = Context::currentIfAny();
  return c ? c->settings() : kNone;
}

// Never makes a director: audio and host calls may come before one exists.
uint64_t currentFrame() {
  auto* d = Director::instanceIfAny();
  return d ? d->frameIndex() : 0;
}
Seconds currentTime() {
  auto* d = Director::instanceIfAny();
  return d ? d->time() : 0;
}
Size visibleSize() {
  auto* d = Director::instanceIfAny();
  return d ? d->getVisibleSize() : Size{1334, 750};
}
bool resourceExists(std::string_view name) { return FileUtils::get().isFileExist(name); }
std::optional<std::string> readResource(std::string_view name) {
  return FileUtils::get().readText(name);
}

}  // namespace engine::hooks
