// The touchables of scene 6, the sea. Most of the blocks are clouds, which stay where
// they are dropped: the gaps of open sea are bridged with them.
#include <string>
#include <vector>

#include "GameData/TouchCatalogueScenes.h"
#include "GameData/TouchRecordBuild.h"
#include "GameUtils/GameEnum.h"

namespace {

using namespace BlockMassTypeEnum;
using namespace BlockTypeEnum;
using TouchBuild::plain;
using TouchBuild::trigger;

std::vector<std::string> keys(std::initializer_list<const char*> names) { return {names.begin(), names.end()}; }

// Level 6-1 (designed): the lighthouse sends out a boat that carries a stone square; the
// first block found sets off the balloons, whose stones wake the crab, feed the urchin
// and land beside the octopus, and the square fills the pit of column 3. One clue for
// the three blocks.
TouchLevelTable level6_1() {
  TouchInfo lighthouse = trigger(plain(6, 1, 1, Block_Square, "stone", Block_Stone_Mass, 3, 1),
                                 TouchAppearEnum::ACTION_AND_MOVE_TOUCH_AGAIN);
  lighthouse.MubiaoName = "lighthouse_glow.png";
  lighthouse.ScActionName = "sailboat";
  lighthouse.ScNum = 4;
  lighthouse.mubiaoend = engine::Vec2{600, 0};
  return TouchBuild::table({
      lighthouse,
      plain(6, 1, 2, Block_Small_Triangle, "wod", Block_Board_Mass, 3, 1),
      plain(6, 1, 3, Block_Square, "cloud", Block_Cloud_Mass, 3, 1),
  });
}

// Level 6-2 (designed): the lighthouse lights up and sends out a boat and an urchin; the
// whale swims off and leaves its block with the shell on the beach. Eight clues, one a
// block; seven clouds build the climb and the two bridges, the wooden crate is spare.
TouchLevelTable level6_2() {
  TouchInfo lighthouse = trigger(plain(6, 2, 1, Block_Small_Triangle, "cloud", Block_Cloud_Mass, 1, 1),
                                 TouchAppearEnum::ACTION_AND_MOVE_TOUCH_AGAIN_21);
  lighthouse.MubiaoName = "lighthouse_glow.png";
  lighthouse.ScActionName = "sailboat";
  lighthouse.ScNum = 4;
  lighthouse.OtherScName = "urchinswim";
  lighthouse.OtherScNum = 4;
  lighthouse.otherTouchNode = TouchNameOrList{keys({"Touch6_2_2", "Touch6_2_3"})};
  lighthouse.mubiaoend = engine::Vec2{1200, 0};
  TouchInfo whale = trigger(plain(6, 2, 4, Block_Square, "cloud", Block_Cloud_Mass, 1, 4),
                            TouchAppearEnum::TOUCH_MOVE_AND_ACTION_TOUCH_21);
  whale.ScActionName = "seashell6_2";
  whale.mubiaoend = engine::Vec2{700, 0};
  return TouchBuild::table({
      lighthouse,
      plain(6, 2, 2, Block_Square, "cloud", Block_Cloud_Mass, 1, 2),
      plain(6, 2, 3, Block_Square, "cloud", Block_Cloud_Mass, 1, 3),
      whale,
      plain(6, 2, 5, Block_Square, "cloud", Block_Cloud_Mass, 1, 5),
      plain(6, 2, 6, Block_Square, "cloud", Block_Cloud_Mass, 1, 6),
      plain(6, 2, 7, Block_Small_Triangle, "cloud", Block_Cloud_Mass, 1, 7),
      plain(6, 2, 8, Block_Square, "wod", Block_Board_Mass, 1, 8),
  });
}

// Level 6-3 (designed): the whale spouts and swims off, two octopuses swim in and the
// rock pool keeps the whale's block. Seven clues, one a block; the stone, the two wooden
// slopes and the three clouds build the road, the starfish is spare.
TouchLevelTable level6_3() {
  TouchInfo whale = trigger(plain(6, 3, 1, Block_Square, "cloud", Block_Cloud_Mass, 1, 1),
                            TouchAppearEnum::TOUCH_ACTION_AND_ALLMOVE_TOUCH_22);
  whale.MubiaoName = "spout_1.png";
  whale.ScActionName = "spout";
  whale.ScNum = 3;
  whale.otherNum = 2;
  whale.OtherName = TouchNameOrList{keys({"octopusswim", "octopusswim"})};
  whale.OtherScNum = 4;
  whale.otherTouchNode = TouchNameOrList{keys({"Touch6_3_2", "Touch6_3_3"})};
  whale.AnOtherScName = "rockpool6_3";
  return TouchBuild::table({
      whale,
      plain(6, 3, 2, Block_Small_Triangle, "cloud", Block_Cloud_Mass, 1, 2),
      plain(6, 3, 3, Block_Square, "cloud", Block_Cloud_Mass, 1, 3),
      plain(6, 3, 4, Block_Square, "stone", Block_Stone_Mass, 1, 4),
      plain(6, 3, 5, Block_Small_Triangle, "wod", Block_Board_Mass, 1, 5),
      plain(6, 3, 6, Block_Small_Triangle, "wod", Block_Board_Mass, 1, 6),
      plain(6, 3, 7, Block_Small_Triangle, "stone", Block_Stone_Mass, 1, 7),
  });
}

// Level 6-4 (designed): the wreck on the shore gives a block and lets a crab rise; the
// crab gives one and sinks with the wreck, and then the clam opens; the sea pillar sinks
// and leaves its block in the cave. Six stone squares fill the two pits.
TouchLevelTable level6_4() {
  TouchInfo wreck = trigger(plain(6, 4, 1, Block_Square, "stone", Block_Stone_Mass, 3, 1),
                            TouchAppearEnum::TOUCH_AND_MOVE_TOUCH_23);
  wreck.ScActionName = "crabrise";
  wreck.ScNum = 3;
  wreck.otherTouchNode = TouchNameOrList{std::string("Touch6_4_2")};
  TouchInfo crab = trigger(plain(6, 4, 2, Block_Square, "stone", Block_Stone_Mass, 3, 1),
                           TouchAppearEnum::TOUCH_MOVE_AND_MOVE_TOUCH_23);
  crab.AnOtherScName = "clam6_4";
  crab.AnOtherTouchNode = "Touch6_4_3";
  TouchInfo pillar = trigger(plain(6, 4, 4, Block_Square, "stone", Block_Stone_Mass, 1, 2),
                             TouchAppearEnum::TOUCH_MOVE_AND_TOUCH_23);
  pillar.ScActionName = "cave6_4";
  pillar.mubiaoend = engine::Vec2{0, -300};
  return TouchBuild::table({
      wreck,
      crab,
      plain(6, 4, 3, Block_Square, "stone", Block_Stone_Mass, 3, 1),
      pillar,
      plain(6, 4, 5, Block_Square, "stone", Block_Stone_Mass, 1, 3),
      plain(6, 4, 6, Block_Square, "wod", Block_Board_Mass, 1, 4),
  });
}

// Level 6-5 (designed): the buoy lets a fish swim in; the fish dives, opens the pearl
// shell and wakes the far island and the far sail. Eight clouds bridge the open sea.
TouchLevelTable level6_5() {
  TouchInfo buoy = trigger(plain(6, 5, 1, Block_Square, "cloud", Block_Cloud_Mass, 2, 1),
                           TouchAppearEnum::TOUCH_AND_MOVE_TOUCH_24);
  buoy.ScActionName = "fishswim";
  buoy.ScNum = 4;
  buoy.OtherTouchNode = TouchNameOrList{std::string("Touch6_5_2")};
  buoy.mubiaopoint = TouchPointOrList{engine::Vec2{1400, 0}};
  buoy.endpoint = engine::Vec2{-300, 0};
  TouchInfo fish = trigger(plain(6, 5, 2, Block_Square, "cloud", Block_Cloud_Mass, 2, 1),
                           TouchAppearEnum::TOUCH_AND_TWO_TOUCH_24);
  fish.OtherTouchName = keys({"pearlshell6_5", "farisland6_5", "farsail6_5"});
  fish.OtherTouchNode = TouchNameOrList{keys({"Touch6_5_3", "Touch6_5_4", "Touch6_5_5"})};
  return TouchBuild::table({
      buoy,
      fish,
      plain(6, 5, 3, Block_Small_Triangle, "cloud", Block_Cloud_Mass, 1, 2),
      plain(6, 5, 4, Block_Square, "cloud", Block_Cloud_Mass, 2, 3),
      plain(6, 5, 5, Block_Square, "cloud", Block_Cloud_Mass, 2, 3),
      plain(6, 5, 6, Block_Square, "cloud", Block_Cloud_Mass, 2, 4),
      plain(6, 5, 7, Block_Small_Triangle, "cloud", Block_Cloud_Mass, 1, 5),
      plain(6, 5, 8, Block_Square, "cloud", Block_Cloud_Mass, 2, 4),
  });
}

}  // namespace

TouchSceneTables touchTablesScene6() {
  return {{"6_1", level6_1()}, {"6_2", level6_2()}, {"6_3", level6_3()}, {"6_4", level6_4()}, {"6_5", level6_5()}};
}
