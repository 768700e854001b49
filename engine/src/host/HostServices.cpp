#include "engine/base/Log.h"
#include "engine/host/HostActivity.h"
#include "engine/host/HostLog.h"
#include "engine/host/PimLuaGeneralFunction.h"
#include "engine/host/PimStudioData.h"
#include "engine/host/SDKIRate.h"
#include "engine/scene/Node.h"

namespace engine::host {

std::optional<std::string> PimStudioData::getTheStudioData(const Node& node) {
  const auto& d = node.userData();
  HostLog::get().record("PimStudioData", "getTheStudioData", {node.getName()});
  return d;
}

void PimLuaGeneralFunction::PimBeginTheLevel(std::string_view text) {
  HostLog::get().record("PimLuaGeneralFunction", "PimBeginTheLevel", {std::string(text)});
}

void SDKIRate::SDKiRateLuaToC(int a, int b) {
  HostLog::get().record("SDKIRate", "SDKiRateLuaToC", {std::to_string(a), std::to_string(b)});
  Log::info("host: the rating prompt would show now");
}

CallResult HostActivity::callStaticMethod(std::string_view method,
                                          const std::vector<std::string>& args,
                                          std::string_view signature) {
  std::vector<std::string> logged{std::string(method), std::string(signature)};
  logged.insert(logged.end(), args.begin(), args.end());
  HostLog::get().record("HostActivity", "callStaticMethod", logged);
  CallResult r;
  if (method == "CreateEvent" && signature == "(Ljava/lang/String;)V" && args.size() == 1) {
    Log::info("host: event " + args[0]);
    r.ok = true;
  } else if (method == "OpenFaq" && signature == "()V" && args.empty()) {
    Log::info("host: the FAQ page would open now");
    r.ok = true;
  } else {
    Log::once("host-method:" + std::string(method) + std::string(signature),
              "host: no static method " + std::string(method) + std::string(signature));
  }
  return r;
}

}  // namespace engine::host
