#pragma once
// What the game tells the engine about itself at start-up: its name (the save folder),
// the name of its save format, the window title, the water unit (one grid column) and
// the game function the host calls when the pre-level video ends.
#include <engine/Context.h>

engine::EngineSettings gameEngineSettings();
