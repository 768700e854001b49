#pragma once
// The host's notice that a level starts (analytics on the phone).
#include <string_view>

namespace engine::host {

class PimLuaGeneralFunction {
 public:
  static void PimBeginTheLevel(std::string_view text);
};

}  // namespace engine::host
