#pragma once
// The rules object of the play scene (one per play scene, published as the registry's
// gameMaster; not a node). It holds the play-state flags, runs the 0.1 s rules tick that
// resolves every change on the field step by step (GameMasterTick.cpp: crushes with
// gravity, one sea creature, the devices, the switches, then touch back on and the road
// test; GameMasterCrush.cpp: crushing and gravity), tests the road and clears the level
// (GameMasterRoad.cpp), and keeps the road grid consistent with the blocks on the
// field: the placement test of the block in hand, the writing of a block into the cells
// it occupies (pairing complementary halves), the support marking and the float test.
#include <optional>
#include <vector>

#include <engine/base/Types.h>

#include "GameData/LevelRecord.h"
#include "GameUtils/GameEnum.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/List.h"
#include "GameUtils/RoadGrid.h"

class LBlockNode;
struct RoadGridCell;
struct BlockDescription;

// A column's surface as the road check found it; the mass is that of the cell only for
// the column being entered (the surface carried over from the previous column has none).
struct RoadSurface {
  int r = 0;
  int c = 0;
  int GridType = 1;
  std::optional<int> BlockMassType;
};

class GameMaster {
 public:
  static engine::Ptr<GameMaster> create();

  // The play state; the background strip and the level start set it.
  int gameType = EnumGameRunType::Game_RUNING;
  // The caged spirit of level 7-5 was freed.
  bool isRescueJl = false;
  // The blocks to crush in the current rules step; empty between steps.
  List<engine::Ptr<LBlockNode>> removeChainTable;

  // ---- the rules tick (GameMasterTick.cpp) ----
  // Starts the 0.1 s rules tick unless it runs already.
  void updateState();
  // Stops the rules tick; nothing when it is stopped.
  void pauseAll();
  // Level-start work: the start blocks are settled first, the exploding apple starts,
  // and the road hint or pass effect of the level before goes.
  void stopAndstart();
  // The crush list of the level's data starts again empty.
  void clearData();
  // One rules step: crushes (and the re-landing after them), else one sea creature,
  // else the devices; then the switches, touch back on and the road test.
  void checkAndRemoveChain();
  // True when a sea creature acted; at most one acts.
  bool manageSpecialBLock();

  // ---- crushing and gravity (GameMasterCrush.cpp) ----
  // The block to crush in column r of the road grid, or nothing.
  engine::Ptr<LBlockNode> getColChain(const RoadGridColumn& column, int r);
  // The crushed lower half of a paired cell, or nothing (r and c do not change it).
  engine::Ptr<LBlockNode> compareOneGridTwoQuality(const std::vector<engine::Ptr<LBlockNode>>& blocks, int r, int c);
  // The crushed block of the lower cell under the upper cell, or nothing.
  engine::Ptr<LBlockNode> compareTwoBlockQuality(const std::vector<engine::Ptr<LBlockNode>>& upper,
                                                 const std::vector<engine::Ptr<LBlockNode>>& lower);
  // Crushes every block of removeChainTable: each shows its crush and leaves its cells,
  // RoadBlockTable and the field; the list ends empty.
  void removeGameBlock();
  // The crush show of a block about to be removed: a copy of its picture flickers, then
  // plays the crush frames and goes (1.4 s).
  void yabaoAction(const engine::Ptr<LBlockNode>& block);
  // Gravity to a fixed point: every block re-lands, bottom-up, until a whole cycle
  // moves nothing.
  void reorganizeGrid();
  // Clears the re-landing mark of every block in the grid.
  void reorganizeGridState();

  // True while the block in hand may be dropped where it stands.
  bool isCurBlockNoCollision = false;
  // False while a drop is being resolved.
  bool m_isTouchEnable = true;
  // Set by whoever adds, moves or removes blocks outside the rules tick, so that the
  // tick waits for them.
  bool m_isAnimationing = true;

  // Whether the block may stand in the cells of its rc: each free (and not under a lever
  // tray), or holding exactly the complementary half. The move flag does not change it.
  bool CheckRoadNoBlock(const LBlockNode& block, bool isMove) const;
  // Stores the confirmation state; the grid-line overlay hears only changes.
  void BlockNoCollision(bool isNoCollision);

  // Whether the block could be written into the given cells with the given halves
  // without disturbing another block: each cell free, already holding this block, or
  // holding one complementary half. Unlike the placement test it ignores lever trays:
  // it guards the grid, not the player. Moves of placed blocks ask it first.
  bool CheckGridCanRegister(const LBlockNode& block, const std::vector<GridRC>& cells,
                            const std::vector<int>& types) const;
  // Writes the block into the cells of its rc, pairing a half with the complementary
  // half already there (upper half in slot 1, lower half in slot 2). An occupant that is
  // not the complementary half is never overwritten: the whole registration is refused,
  // nothing is written and the answer is false (debug builds stop on it, as every
  // caller must have tested the cells first). A cell that already holds the block is
  // left as it is.
  bool setTouchEndGridRC(const engine::Ptr<LBlockNode>& block);
  // True exactly for a complementary pair of halves, in either order.
  bool CheckTwoGridMerge(int gridTypeA, int gridTypeB) const;
  // Marks the block supported when it stands in row 1 or on a supported block (not a
  // vine, not a special-mass block), and passes the support on to the upper half of its
  // paired cells and to the blocks above; each block is visited at most once.
  void setBlockSupportType(const engine::Ptr<LBlockNode>& block);
  // True when the block sinks in water: every mass but the four lightest.
  bool CheckGridSubmerged(const LBlockNode& block) const;

  // ---- road check, route and clearance ----
  // The walker's route in pixel points: while a check runs the start point, the
  // entering point of every column stepped into and, for a complete road, the end
  // point; after the clearance only the turning points and the end point.
  std::vector<engine::Vec2> AllGameRoadTabel;
  // Set by the rules step once a check found the road complete.
  bool AllGameRoadPass = false;

  // Whether the column surfaces form a walkable road from the walker's start column to
  // its end column. Rebuilds the route from the start each time; with no level loaded
  // it answers false and leaves the route alone.
  bool CheckThroughRoad();
  // The row taken as a column's surface when its top cell is far from the previous
  // surface: the lower cell of the first gap of two or more free rows from the top, or
  // the top row when the column has no such gap.
  int getThroughRoadGirdMaxC(const RoadGridColumn& column) const;
  // Whether the walker can step from the left surface onto the right one; on success
  // the right cell's entering point joins the route.
  bool CheckTwoGridConnected(const RoadSurface& left, const RoadSurface& right);
  // True when either surface is water or vine.
  bool CheckTwoGridIsWater(const RoadSurface& a, const RoadSurface& b) const;
  void setLinkRoadPoint(engine::Vec2 point);
  // Hands a non-empty route to the route overlay.
  void drawRoute();
  // Keeps the points where the route turns, then its end point.
  void sortOutRoadTabel();
  // Ends play on a complete road and sets the walker off along the reduced route. A
  // second call after the first changes nothing.
  void Gameclearance();

  // ---- undo (GameMasterUndo.cpp) ----
  // Takes a snapshot of the field as plain data and pushes one entry onto each of the
  // three undo stacks: the blocks of RoadBlockTable (but terrain-mass fillers and water
  // cells), the special cells and a copy of the device records. The confirm calls it
  // once the drop is accepted, before the block joins RoadBlockTable.
  void saveCurData();
  // Takes the last confirmed drop back: the field is built anew from the level record
  // and the last snapshot, which is popped. Nothing without a snapshot, and nothing
  // (the field kept) when the level in play has no record or no field. The rules flags
  // are the caller's.
  void gameGoBack();
  // Empties the level's run-time tables before a rebuild.
  void backClearGameData();
  // Rebuilds the field from the level's terrain, pops and lays the devices and special
  // cells of the snapshot, then lays the given blocks where they stood, each written
  // into the grid with its support mark.
  void goBackInitLayer(const std::vector<engine::Ptr<BlockDescription>>& blocks, const LevelRecord& level);
  // Rebuilds the devices from a copy of the device records; the balloons, which burst
  // before any drop, are left out.
  void addOtherBack(RoadOtherBlockMap records);

 private:
  // The level was cleared since the tick last started, leaving this route.
  bool m_isCleared = false;
  std::vector<engine::Vec2> m_clearedRoute;
};
