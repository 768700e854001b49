#pragma once
// The registry: the game-wide objects of the play scene and the tables of the level in
// play, in one struct. It is made at start-up and made again from its initial values
// at every entry into play (resetGameRegistry), before the new play scene is built;
// it is not reset between the levels of one play scene.
//
// Every module reaches the current field, bag and scene through registry() at the
// moment it needs them, never through a pointer kept from earlier: a reset or an undo
// replaces them while actions may still run.
#include <functional>
#include <map>
#include <vector>

#include <engine/base/Types.h>

#include "GameData/LevelRecord.h"
#include "GameUtils/List.h"
#include "GameUtils/RoadGrid.h"

namespace engine {
class Node;
}

// Classes of the play scene; each is defined by its own module.
class GameScene;
class GameMaster;
class PlayerBlockLayer;
class GamePlayer;
class TestLineLayer;
class TestRoadLineLayer;
class GameMainTouch;
class BlockBagLayer;
class GameOptionLayer;
class CluesLayer;
class GenerationTrouble;
class LBlockNode;
class GuideMissionLayer;
class BLinkLock;
class touchbulb;
class Bubble;

// Run-time device record (one per device; one per spring column and per vine cell).
struct roadOtherBlockInfo;
// One saved block of an undo snapshot.
struct BlockDescription;

// Key -> device record. Records are shared pointers only so that this header needs no
// device definitions; copies for the undo go through copyAllTable, which clones them.
using RoadOtherBlockMap = std::map<int, engine::Ptr<roadOtherBlockInfo>>;

struct GameRegistry {
  engine::Ptr<GameScene> gameScene;
  engine::Ptr<GameMaster> gameMaster;
  engine::TimerId gameMasterScheduleID = 0;      // 0 while the 0.1 s rules tick is off
  engine::TimerId gameControllerScheduleID = 0;  // 0 while the background scroll is off
  engine::Ptr<PlayerBlockLayer> playerBlock;
  engine::Ptr<GamePlayer> gamePlayer;
  engine::Ptr<TestLineLayer> testLineLayer;
  engine::Ptr<TestRoadLineLayer> testRoadLineLayer;
  // The level's road grid; empty while no level is built.
  RoadGrid RoadGridTable;
  // Undo stack of block snapshots, newest last.
  std::vector<std::vector<engine::Ptr<BlockDescription>>> RoadAllGridTable;
  // Every block on the field, in the order added.
  List<engine::Ptr<LBlockNode>> RoadBlockTable;
  // Keys 1..n -> the cell blocks of the cemetery cells moved by its switches.
  std::map<int, engine::Ptr<LBlockNode>> SpecialBlockTable;
  // Undo stack of those cells, in the form of a level record's special cells.
  std::vector<GridInfoMap> RoadSpecialAllBlockTable;
  // The level's device records.
  RoadOtherBlockMap RoadOtherBlockTable;
  // Undo stack of device records.
  std::vector<RoadOtherBlockMap> RoadOtherAllBlockTable;
  int gameMainControlScene = 1;  // 1 to 7, 500 or 1000
  int gameMainControlLevel = 1;
  engine::Ptr<GameMainTouch> gameMMMMTouch;
  engine::Ptr<BlockBagLayer> blockbaglayer;
  engine::Ptr<GameOptionLayer> oplayer;
  int jinglingNum = 0;
  engine::Ptr<CluesLayer> clueslayer;
  engine::Ptr<GenerationTrouble> GTLayer;
};

// The level that play enters for a stored scene and level: a scene past the last
// ordinary one (the stored progress after the game's end) is the last level of scene 7;
// a scene below the first (a damaged save) is the first, at the stored level.
struct PlayableLevel {
  int scene = 1;
  int level = 1;
};
PlayableLevel playableLevel(int scene, int level);

// The registry of the running game.
GameRegistry& registry();

// Makes the registry again from its initial values: no objects, new empty tables, and
// the scene, level and spirit count read from the store ("curScene", "curLevel",
// "jinglingNum"; defaults 1, 1, 0). The objects it named are released only after the
// new registry is in place, so a destructor that looks at the registry sees the new one.
// Then the hooks of the modules that keep play-scene objects of their own run.
void resetGameRegistry();

// A module that keeps its own pointers to play-scene objects registers here how to drop
// them; the hook runs at every registry reset.
void addGameRegistryResetHook(std::function<void()> hook);

// Set by their owners when they make their objects, never reset by an entry into play.
// They are weak, so once their play scene (or level map) is gone they name nothing,
// and a new play scene can never act on an object of an earlier one.
extern engine::WeakPtr<GuideMissionLayer> guidelayer;  // the running tutorial
extern engine::WeakPtr<BLinkLock> m_bk;                // the lamp lock of level 4-1
extern engine::WeakPtr<touchbulb> m_tb;                // the lamp toggle of levels 4-4 and 7-1
extern engine::WeakPtr<Bubble> m_bl;                   // the reward bubbles of level 7-1
extern engine::WeakPtr<engine::Node> m_news;           // the news banner of the level map
