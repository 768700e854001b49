#pragma once
// The pass's part of a script's state: the judgement and the walker's wait, the
// light-ball show, the pass texts, the pass light with its background particle, the
// costume change, the loading cover of a scene change; and the music as it plays.
#include <nlohmann/json.hpp>

nlohmann::ordered_json buildPassState();
nlohmann::ordered_json buildMusicState();
