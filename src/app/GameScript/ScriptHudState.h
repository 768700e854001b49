#pragma once
// The HUD's part of a script's state: the row as its pictures read, the pause button and
// menu, and the materials book while one is open.
#include <nlohmann/json.hpp>

nlohmann::ordered_json buildHudState();
