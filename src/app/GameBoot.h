#pragma once
// The game's start-up, shared by the window and the script runner so that both start
// the very same game: where resources are found, which save file is used, how one seed
// makes a run repeat, and the first scene on the screen.
#include <cstdint>
#include <filesystem>
#include <optional>

#include <engine/base/Types.h>

struct GameBootOptions {
  std::optional<std::filesystem::path> saveDir;  // empty: the default save folder
  std::optional<uint64_t> seed;
};

// An installed copy keeps res/ next to the executable; a build tree uses the sources
// (buildTreeRoot).
std::filesystem::path gameResourceRoot(const std::filesystem::path& buildTreeRoot);

// The engine services the game reads before its first frame: the file lookup, the save
// file, and the seeding of the platform's draws and of the game's wall clock.
void prepareGameServices(const std::filesystem::path& resourceRoot, const GameBootOptions& options);

// The game itself on a screen of the given design size (the director's design
// resolution is already set): the grid geometry, a fresh registry, the first scene.
void bootGame(engine::Size design);
