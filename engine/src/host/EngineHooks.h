#pragma once
// The few engine services the media modules (audio, host stand-ins, armatures,
// layouts, widgets) read: the frame clock and resource lookup. Kept behind one
// private seam so those modules do not each reach into the director and file lookup.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/base/Time.h"
#include "engine/base/Types.h"

namespace engine {
struct EngineSettings;
}

namespace engine::hooks {

// What the application told the engine (empty settings when there is no context).
const EngineSettings& settings();

// Index of the frame now running (or of the last one, between frames).
uint64_t currentFrame();
// Simulated time of that frame, in seconds.
Seconds currentTime();
// The visible area in design pixels.
Size visibleSize();
// Whether a resource of that name is found through the search folders.
bool resourceExists(std::string_view name);
// The text of a resource found through the search folders.
std::optional<std::string> readResource(std::string_view name);

}  // namespace engine::hooks
