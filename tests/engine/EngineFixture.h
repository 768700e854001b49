#pragma once
// The shared fixture of the engine tests: each test gets its own headless app, and
// with it a fresh engine context, made before the test and destroyed after it. The
// app is told what the game tells the engine at start-up (engine tests link no game
// code, so the values are written out here).
#include <gtest/gtest.h>

#include "engine/Context.h"
#include "engine/headless/HeadlessApp.h"

namespace enginetest {

inline engine::EngineSettings gameSettings() {
  engine::EngineSettings s;
  s.applicationName = "tangram-road";
  s.saveFormat = "tangram-road-store";
  s.windowTitle = "Tangram Road";
  s.waterUnit = 80;
  s.videoEndGlobal = "openTheLogoEndLayer";
  return s;
}

inline engine::headless::HeadlessConfig withGameSettings(engine::headless::HeadlessConfig c = {}) {
  c.settings = gameSettings();
  return c;
}

// A headless app with the game's settings, for tests that make one themselves.
class TestApp : public engine::headless::HeadlessApp {
 public:
  explicit TestApp(engine::headless::HeadlessConfig c = {}) : HeadlessApp(withGameSettings(std::move(c))) {}
};

class EngineFixture : public ::testing::Test {
 protected:
  explicit EngineFixture(engine::headless::HeadlessConfig c = {}) : app_(std::move(c)) {}
  TestApp& app() { return app_; }
  engine::Context& context() { return app_.context(); }

 private:
  TestApp app_;
};

}  // namespace enginetest
