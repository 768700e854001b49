#pragma once
// The script state's parts for the overlays that teach and hint: the tutorial, the clue
// pop-up, the first-crush card and the road hint; each is null while it is not shown.
#include <nlohmann/json.hpp>

nlohmann::ordered_json buildTutorialState();
nlohmann::ordered_json buildCluesState();
nlohmann::ordered_json buildSquashCardState();
nlohmann::ordered_json buildRoadHintState();
