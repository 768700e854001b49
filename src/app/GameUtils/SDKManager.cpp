/*
 * Forwards two notices to static Java methods of the host; each signature string must match the
 * arguments passed with it.
 */
#include "GameUtils/SDKManager.h"

#include <string>
#include <vector>

#include <engine/host/HostActivity.h>

namespace SDKManager {

void CreateEvent(std::string_view name) {
  engine::host::HostActivity::callStaticMethod("CreateEvent", {std::string(name)},
                                               "(Ljava/lang/String;)V");
}

void OpenFaq() { engine::host::HostActivity::callStaticMethod("OpenFaq", {}, "()V"); }

}  // namespace SDKManager
