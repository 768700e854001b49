#pragma once
// The weight solver and the device rules of the field.
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include <engine/base/Types.h>

#include "GameData/LevelRecord.h"
#include "GameUtils/List.h"

class LBlockNode;

namespace GamePulleyUtils {

// The keys of RoadOtherBlockTable whose record is a lever, ascending; none when the
// level has no lever.
std::optional<std::vector<int>> disposalLever();
// True when the level has a balloon record.
bool disposalBalloonBlock();

// ---- removals of the device pass and the apple (GamePulleyUtilsRemovals.cpp) ----
// The riding blocks of a lever or pulley that just tilted: with the left side down the
// blocks flagged Block_Left_Lever_Down move a row down, else those flagged
// Block_Right_Lever_Up a row up; with the right side down Block_Left_Lever_Up up, else
// Block_Right_Lever_Down down. All through the move guard: nothing moves when the moves
// together do not fit. True when they started.
bool LeverMove(bool isLeftDown);
// A burst spring: the first block of each cell of its column, from its top cell down to
// row 1, leaves the field.
void removeSpringBlock(const engine::Ptr<LBlockNode>& block);
// A burst vine cell: with a chain through its cell every vine record on that chain goes
// (its block crushed), else only the record `removeKey` and `block`.
void removeRattanBlock(const engine::Ptr<LBlockNode>& block, const std::vector<std::vector<GridRC>>& cRattanRC,
                       int removeKey);
// The burst rescue vine: the first block of each cell of its first chain leaves the field
// (no crush show), then the record `removeKey` goes.
void removeRescueRattanBlock(const std::vector<std::vector<GridRC>>& cRattanRC, int removeKey);
// The apple's blast over the columns of rTable: every still block lighter than terrain
// with a cell in rows 1 to 3 goes whole, then the field settles. Nothing when none.
void boomRemoveBlock(const std::vector<GridRC>& rTable);
// Takes every block of boomChainTable off the field; the list ends empty.
void boomRemoveGameBlock();

// The mass class the level's mirror device gives its twins; none when the level has no
// mirror device.
std::optional<int> disposalMirror();

// When the field holds a waiting mirror twin, places it at the mirror image of the
// dropped block's present position and lets it land there, or removes it when its
// cells are taken. Nothing when no twin is waiting.
void moveMirrorBlockEnd(const engine::Ptr<LBlockNode>& block);
// The twin follows the block in hand: it is snapped as a mirror twin at the mirror image
// of the block's position, leaving the confirmation state of the block in hand alone.
// Nothing when no twin is waiting.
void moveMirrorBlock(const engine::Ptr<LBlockNode>& block);
// The twin follows a turn of the block in hand: it takes the mirror image of the block's
// rotation and is snapped at the mirror image of its position. Nothing when no twin is
// waiting.
void rotationMirrorBlock(const engine::Ptr<LBlockNode>& block);
// Removes the waiting twin from the field, if there is one.
void moveMirrorBlockCancel();
// Makes the twin of `block`, just put in the hand: the mirrored shape in the mirror's
// material and mass, turned as the mirror turns it, placed at the mirror image of the
// block without taking its cells, and kept by the field as its waiting twin (a twin
// still waiting goes first). Its own landing makes no tide step and no twin. Nothing
// without a mirror device or a field.
void generateMirrorBlock(const engine::Ptr<LBlockNode>& block);

// One pass of the level's devices over its device records, in key order
// (GamePulleyUtilsDevicePass.cpp): springs burst under maxMass blocks, levers tilt and
// the pulley shifts one row towards the heavier side, a vine or the rescue vine bursts
// under its load and ends the pass. True when a device acted, false when none did,
// nothing when the level has no devices.
std::optional<bool> disposalGrid();
// The pass over the play scene's live switch records (SpecialControl), first to last: a
// switch of kinds 1 to 4 fires when its control cells are full and it is armed, keeps
// its cells up while fired and full (kinds 3 and 4), and re-arms with its picture
// sliding back when found not full; the see-saw (kind 5) weighs the pile on its control
// block on every pass, and a pile of 5 or more ends the pass there.
void disposalSpecialLevelGrid();
// The pass over the play scene's live gift records (ChirsControl), first to last: an
// armed switch found full drops its gifts and plays the gift boxes; a fired one found
// not full re-arms.
void disposalChirsGrid();

// ---- the tide (GamePulleyUtilsTide.cpp) ----
// One step of every tide of the level, in key order: the water top moves one row
// towards the tide's direction (the cells of the pool's columns gain or lose their
// water cells), the blocks floating on it ride along through the move guard (a rider
// whose way is barred stays), the water picture ramps to its new height, and at a limit
// the tide turns. A find and a block's first rest each take one. While blocks of the
// field are still moving, the step waits for them (after any step already waiting), so
// no block is moved twice at once nor has water laid into its cells. Nothing without a
// tide or a field.
void disposalWaterGrid();
// True while a tide step waits for moving blocks on the field in play.
bool waterStepWaiting();
// After an undo has rebuilt the field at the level's normal water height: every tide's
// water cells are laid or taken away row by row up to its record's height, and the
// picture takes that height at once. Moves no block.
void backDisposalWaterGrid();

}  // namespace GamePulleyUtils

// ---- Weight and support of piles (GamePulleyUtilsWeight.cpp) -------------------------
// A device cell's load is a count of blocks, every counted block adding 1 whatever its
// mass. The walks climb the road grid from a start cell (normally just above the
// device's origin cell), mark each block they count (calculatingWeight) and give it the
// caller's move flag (moveDownType or moveUpType), so that the caller can then move
// exactly those blocks by one row. The marks are shared by all walks of one device pass
// until a reset. Every block argument is a block standing in the cell named with it.
namespace GamePulleyUtils {

// The verdict of the last crab walk: true when the pile above the crab may rise.
extern bool crabIsSupport;
// The blocks an exploding apple's blast is taking; empty whenever no blast is under way.
extern List<engine::Ptr<LBlockNode>> boomChainTable;
// The apple-blast list starts again empty.
void clearData();

// Down walk: how many blocks press down on cell (r, c); they get moveDownType = F.
// R0, C0: the origin (device) cell; T: the origin's device class (BlockMassTypeEnum).
int extrusionWeight(int r, int c, int R0, int T, int F, int C0);
// Upward walk: how many blocks rise with cell (r, c); they get moveUpType = F.
int upwardSupport(int r, int c, int R0, int T, int F, int C0);
// One block of the down walk: 1 when it presses down, else 0; marks it.
int blockWeight(LBlockNode& block, int r, int c, int R0, int T, int F, int C0);
// One block of the upward walk: 1 when it rises, else 0; marks it.
int blockUpward(LBlockNode& block, int r, int c, int R0, int T, int F, int C0);
// The mark of a block that rises with the pile, in the upward walk and the crab walk:
// counted (Calculating_Have_Judged), with the move flag F.
void markRising(LBlockNode& block, int F);

// The climb the three walks (down, upward and the crab's) share. A step walks one cell
// and gives the count it found there and above; a visit judges one block of the cell
// being walked, marks it, and gives 1 when it counts, else 0.
using PileStep = std::function<int(int r, int c)>;
using PileVisit = std::function<int(LBlockNode& block)>;
// A block alone in cell (r, c): one not judged yet is visited, and when it counts the
// walk goes on to its far cell (a flat block's) and then up; one already counted passes
// the walk on up; any other mark ends it. The count found, the block included.
int climbAlone(LBlockNode& block, int r, int c, const PileVisit& visit, const PileStep& step);
// The walk of a flat block's far cell, seen from its cell (r, c); 0 for any other block.
int walkFar(const LBlockNode& block, int r, int c, const PileStep& step);

// Every block of RoadBlockTable becomes Calculating_Not_Judged.
void notJudgedGrid();
// Every block of RoadBlockTable gets moveUpType = moveDownType = Block_Lever_normal.
void notSupportGrid();
// Both of the above for every block in the grid too, terrain included.
void clearEveryMark();

// True when column r is missing or has no record at row c (a record without blocks is
// not missing).
bool roadGridTableIsNull(int r, int c);
// True when the cell's slot-1 block is held by the same kind of support T (for vines,
// only a vine cell on the origin's row in another column).
bool roadGridTableSupportEqual(int r, int c, int T, int R0, int C0);
// True when the cell holds up the half of `block` lying above it.
bool roadGridTableISupport(int r, int c, const LBlockNode* block, int T, int R0, int C0);
// True when the cell is no pulley platform cell and its slot-1 block does not rise.
bool roadGridTableISUpward(int r, int c);
// True when the cell exists and its slot-1 block is Calculating_Have_Judged.
bool roadGridTableCrabISUpward(int r, int c);
// True when (r, c) is a platform cell of a pulley.
bool checkIsPulleyRC(int r, int c);

// The other cell of a two-cell block seen from its cell (r, c); when (r, c) is none of
// its cells, its second cell.
GridRC getOtherRc(const LBlockNode& block, int r, int c);
// True when cell (r, c) lies under a moving platform of a cemetery switch, as seen by
// `block` (an upright two-cell block asks about its own cell, any other block about the
// cell above). The first form asks the live switches of the play scene (SpecialControl);
// the second is given them.
bool checkTheBlockIsSpecialJiguan(int r, int c, const LBlockNode* block);
bool checkTheBlockIsSpecialJiguan(int r, int c, const LBlockNode* block,
                                  const std::map<int, JiguanInfo>& switches);

// ---- The crab's lift and the one-row moves of flagged blocks (GamePulleyUtilsCrab.cpp) ----

// One lift try of a resting crab: true when the pile on it was lifted (its blocks are on
// their 0.5 s way one row up and the crab has filled the cell they left). A refused try
// changes nothing. No mark or flag is left behind either way.
bool crabBlockLift(const engine::Ptr<LBlockNode>& crab);
// The crab walk from cell (r, c): marks the blocks that rise with moveUpType = F, and
// sets crabIsSupport to false on a veto. T is passed on only.
void crabSupport(int r, int c, int R0, int T, int F);
// False when the block lies flat over two cells and its other cell lies toward the
// origin column R0; true otherwise.
bool isOutwardExtension(const LBlockNode& block, int r, int c, int R0);
// Moves every block flagged moveUpType = Block_Left_Lever_Up up one row. False, with
// nothing moved, when the moves together would put a block into a taken cell or off
// the grid.
bool crabLiftMoveBlock();
// The tide's move: every block flagged moveUpType = Block_Left_Lever_Up moves up one
// row, every other one flagged moveDownType = Block_Right_Lever_Down down one row. False,
// with nothing moved, when the moves together would put a block into a taken cell or
// off the grid.
bool waterFluctuationMoveBlock();

// Room tests of a pulley platform: may it rise one row under its vertex, may it sink one
// row through its own cells.
bool checkPulleyCanUp(const GridRC& vertex, const std::vector<gridInfo>& trays);
bool checkPulleyCanDown(const std::vector<gridInfo>& trays);

// One planned move of a placed block by whole rows (positive up).
struct PlannedMove {
  engine::Ptr<LBlockNode> block;
  int rows = 0;
};
// True when all the moves, made together, leave every cell of the grid with at most one
// block or two complementary halves, and keep every moved block inside the grid's rows.
// `extraFull` are cells that become full cells (the crab's filler) once the moves start.
bool checkMovesCanRegister(const std::vector<PlannedMove>& moves, const std::vector<GridRC>& extraFull = {});
// Starts the moves (each block's moveGrid; a block moving up first loses its ground
// support) after checkMovesCanRegister; false, with nothing moved, when it fails.
bool runPlannedMoves(const std::vector<PlannedMove>& moves, const std::vector<GridRC>& extraFull = {});

}  // namespace GamePulleyUtils

// ---- the steps of the cemetery switches (GamePulleyUtilsSwitches.cpp) ----
namespace GamePulleyUtils {

// Whether every control cell of the switch is a full cell whose first block was bought
// (Block_Special_Mass); a fired kind 1 or 2 is looked at one row lower or higher, where
// its control cells went with it.
bool judgeTheJiguanFull(const JiguanInfo& record);
// Fires switch `index` of the list: its effect columns move a row (removing the cell
// under or at each effect cell for kinds 3 and 1), the floor cells of kinds 4 ("none"),
// 2 and 5 ("SpecialBlock") fill the effect cells, and its picture moves 80 px.
void MoveTheSpecialJiguan(int index, JiguanInfo& record);
// Marks the blocks that move with one effect cell: direction 1 up (upward walk), -1 down
// (down walk), from one row lower in level 1000-1.
void SolveJiguan(int direction, const GridRC& effect);
// Adds the marked blocks (placed blocks, then special cells) not in `batch` yet to it as
// moves of one row, each taken out of the grid at once.
void JiguanBlockMoveBlock(std::vector<PlannedMove>& batch);
// The special cells lose their walk marks.
void SpecialNotJudge();
// Every fired kind 3 switch that is still full takes away again the ground that the
// rebuild of an undo laid under its effect cells, as the switch pass does.
void removeGroundUnderSunkColumns();
// Moves switch picture `index` by direction x 80 px in 0.2 s (the return: the other
// way). Nothing when there is no such picture or its screen is gone.
void SpecialJiguanMoveAction(int index, int direction);
void SpecialJiguanReturnMove(int index, int direction);

}  // namespace GamePulleyUtils

// ---- the steps of the Christmas gift switches (GamePulleyUtilsGifts.cpp) ----
namespace GamePulleyUtils {

// Whether every control cell holds a full cell, whatever fills it.
bool judgeTheChirsJiguanFull(const ChirsJiguanInfo& record);
// Drops the record's gift blocks from their cells (or from the lowest free row above a
// taken cell; none in a full column).
void solveTheChirsBlock(const ChirsJiguanInfo& record);
// Every gift box of the play scene opens with its fireworks.
void BoxAction();

}  // namespace GamePulleyUtils
