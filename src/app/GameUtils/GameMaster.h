#pragma once
// The rules object of the play scene (one per play scene, published as the registry's
// gameMaster; not a node). This part of it keeps the road grid consistent with the
// blocks on the field: the placement test of the block in hand, the writing of a block
// into the cells it occupies (pairing complementary halves), the support marking and
// the float test.
#include <vector>

#include <engine/base/Types.h>

#include "GameData/LevelRecord.h"
#include "GameUtils/GameEnum.h"

class LBlockNode;
struct RoadGridCell;

class GameMaster {
 public:
  static engine::Ptr<GameMaster> create();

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
};
