#pragma once
// The rules object of the play scene (one per play scene, published as the registry's
// gameMaster; not a node). This part of it keeps the road grid consistent with the
// blocks on the field: the placement test of the block in hand, the writing of a block
// into the cells it occupies (pairing complementary halves), the support marking and
// the float test.
#include <optional>
#include <vector>

#include <engine/base/Types.h>

#include "GameData/LevelRecord.h"
#include "GameUtils/GameEnum.h"
#include "GameUtils/RoadGrid.h"

class LBlockNode;
struct RoadGridCell;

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
  // Ends play on a complete road and sets the walker off along the reduced route.
  void Gameclearance();
};
