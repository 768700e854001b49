#pragma once
// The host's rating prompt.
namespace engine::host {

class SDKIRate {
 public:
  // Shows the prompt: logged, and one console line.
  static void SDKiRateLuaToC(int a, int b);
};

}  // namespace engine::host
