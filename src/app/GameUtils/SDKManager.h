#pragma once
// The game's two calls into the host activity. The game waits for nothing from them:
// a call the host does not answer is as good as one it does.
#include <string_view>

namespace SDKManager {

// Tells the host that a level was passed; `name` is "Level_<scene>_<level>".
void CreateEvent(std::string_view name);

// Asks the host to open its FAQ page.
void OpenFaq();

}  // namespace SDKManager
