#pragma once
// The game's start-up, shared by the window and the script runner so that both start
// the very same game: where resources are found, which save file is used, how one seed
// makes a run repeat, and the first scene on the screen.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <engine/base/Types.h>

struct GameBootOptions {
  std::optional<std::filesystem::path> saveDir;  // empty: the default save folder
  std::optional<uint64_t> seed;
};

// The folder holding the game's res/: beside the program, else share/tangram-road under
// the program's prefix (an installed game), else the source tree it was built from.
std::filesystem::path gameResourceRootFor(const std::filesystem::path& programFolder,
                                          const std::filesystem::path& buildTreeRoot);
// The same for the running program.
std::filesystem::path gameResourceRoot(const std::filesystem::path& buildTreeRoot);

// The engine services the game reads before its first frame: the file lookup, the save
// file, and the seeding of the platform's draws and of the game's wall clock.
void prepareGameServices(const std::filesystem::path& resourceRoot, const GameBootOptions& options);

// What the platform is told before the first scene: the design size and how it fits
// the screen, the platform's trace level (no game rule reads it) and the frame-rate
// display.
struct GameConfiguration {
  float designWidth = 1334;
  float designHeight = 750;
  std::string fitPolicy = "FIXED_WIDTH";
  int DEBUG = 2;
  bool showFPS = false;
};
const GameConfiguration& gameConfiguration();

// The search folders of every file the game opens, in the order they are searched:
// 64 fixed folders, then the one language folder ("res/chs_lang" for Chinese,
// "res/en_lang" otherwise).
std::vector<std::string> gameSearchFolders(bool languageIsChinese);

// The game's start-up, once per process: pop-up notices off, the search folders (the
// language from the stored "curLanguageIsCh"), the configuration, then the app object
// (MyApp) and its start, which ends on the start screen; all of it under the platform's
// error printer. False when start-up raised an error (printed, with its message once
// more); what was done by then stays.
bool bootGame();
