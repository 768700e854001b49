// Tangram Road on the desktop: parses the command line, starts the game (GameBoot) and
// runs the window's frame loop, or, with --script, plays a script headless.
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <engine/director/Director.h>
#include <engine/headless/HeadlessApp.h>
#include <engine/sdl/DesktopOptions.h>
#include <engine/sdl/DesktopRunner.h>
#include <engine/sdl/Snapshot.h>

#include "GameBoot.h"
#include "GameScript/ScriptRunner.h"
#include "GameUtils/GameEngineSettings.h"

namespace {

int runScriptMode(const std::string& program, const std::vector<std::string>& args) {
  ParsedScriptCommandLine parsed = parseScriptCommandLine(args);
  if (!parsed.ok()) {
    std::fprintf(stderr, "%s: %s\n%s", program.c_str(), parsed.error.c_str(), scriptUsage(program).c_str());
    return 2;
  }
  // A closed output pipe must not end the run before its save and its exit code: the
  // run's one line then just goes unread.
  std::signal(SIGPIPE, SIG_IGN);
  ScriptRunOptions options = parsed.options;
  options.resourceRoot = gameResourceRoot(TR_SOURCE_ROOT);
  // The headless run draws its screenshots through the desktop back end's software
  // renderer: no window, no display.
  engine::sdl::installHeadlessSnapshotter();
  ScriptOutcome outcome = options.monkeyEvents ? runMonkeyOptions(options) : runScriptFile(options);
  if (!outcome.message.empty()) std::fprintf(outcome.exitCode == 0 ? stdout : stderr, "%s\n", outcome.message.c_str());
  return outcome.exitCode;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string program = "tangram-road";
  std::vector<std::string> args(argv + 1, argv + argc);
  if (isScriptCommandLine(args)) return runScriptMode(program, args);

  engine::sdl::ParsedOptions parsed = engine::sdl::parseDesktopOptions(args);
  if (!parsed.ok()) {
    std::fprintf(stderr, "%s: %s\n%s%s", program.c_str(), parsed.error.c_str(),
                 engine::sdl::desktopUsage(program).c_str(), scriptUsage(program).c_str());
    return 2;
  }
  const engine::sdl::DesktopOptions& options = parsed.options;
  if (options.version) {
    std::printf("%s %s\n", program.c_str(), TR_VERSION);
    return 0;
  }
  if (options.help) {
    std::fputs(engine::sdl::desktopUsage(program).c_str(), stdout);
    std::fputs(scriptUsage(program).c_str(), stdout);
    return 0;
  }

  // Before anything is printed: a closed stderr pipe must not end the run.
  engine::sdl::installDesktopSignals();
  const engine::EngineSettings settings = gameEngineSettings();
  // Made before the runner so that it outlives the runner's final flush into it.
  engine::sdl::RunSaveFolder saveFolder(options, settings.applicationName);
  // The runner makes the engine context; every engine service below belongs to it.
  engine::sdl::DesktopRunner runner(options, settings);
  GameBootOptions boot;
  if (!saveFolder.path().empty()) boot.saveDir = saveFolder.path();
  boot.seed = options.seed;
  prepareGameServices(gameResourceRoot(TR_SOURCE_ROOT), boot);

  if (!runner.open()) return 1;
  bootGame();
  return runner.run();
}
