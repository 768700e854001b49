#pragma once
// The desktop back end bound to the engine: the director's frames on the fixed step,
// touches into the dispatcher, the running scene drawn into the window, SDL sound
// behind the audio façade, SDL_image behind the texture cache, PNG screenshots.
#include <filesystem>
#include <memory>

#include "engine/Context.h"
#include "engine/base/Types.h"
#include "engine/sdl/DesktopApp.h"
#include "engine/sdl/DesktopOptions.h"
#include "engine/sdl/Snapshot.h"

namespace engine::sdl {

// Owns the engine context of the desktop run: made with the runner (so the game can
// set up file lookup and the store before open()), destroyed with it.
class DesktopRunner {
 public:
  DesktopRunner(DesktopOptions options, EngineSettings settings);
  // A clean quit: ends the director, flushes the store once, closes sound and SDL,
  // then destroys the context.
  ~DesktopRunner();
  DesktopRunner(const DesktopRunner&) = delete;
  DesktopRunner& operator=(const DesktopRunner&) = delete;

  // Opens the window and the devices and sets the director's design resolution.
  // False (after printing why) when the desktop cannot start.
  bool open();
  int run() { return app_.run(); }
  Size designSize() const { return app_.designSize(); }
  DesktopApp& app() { return app_; }
  Context& context() { return context_; }

 private:
  Context context_;
  DesktopOptions options_;
  DesktopApp app_;
  bool opened_ = false;
};

}  // namespace engine::sdl
