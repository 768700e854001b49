#pragma once
// A block on the field: a player shape, a terrain or device cell, or a sea creature.
// It knows the cells it covers (its footprint of full and half cells), its rotation,
// its material and its weight class. Blocks are made by the shape classes' create (see
// LSquare.h and its neighbours); a plain LBlockNode is only a bare occupant of cells.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <engine/scene/Sprite.h>

#include "GameBlock/BlockFall.h"
#include "GameData/GameDataTable.h"
#include "GameData/LevelRecord.h"
#include "GameUtils/GameEnum.h"

// Shows the outlines of blocks without a picture (invisible cell occupants) instead of
// hiding them. Off in play; the play scene sets it when its module loads.
extern bool Debug_Block_Line;

// The anchor cell of a footprint after the edge clamps, and where the block then stands.
struct BlocRCPosition {
  int r = 0;
  int c = 0;
  engine::Vec2 target;
};

// Target of a fall into an empty column: the centre of row 1 and that cell.
struct EmptyGridPos {
  engine::Vec2 point;
  GridRC rc;
};

class LBlockNode : public engine::Sprite {
 public:
  // The common defaults; every subclass adds its own after them.
  LBlockNode();

  // ---- footprint ----
  // The cells the block covers, the anchor cell first; a second cell lies right of the
  // anchor (horizontal, 0 or 180 degrees) or below it (vertical, 90 or 270 degrees).
  std::vector<GridRC> rc;
  // The half-cell shape (GridTypeEnum) the block has in each cell of rc, in the same order.
  std::vector<int> GridType;
  int BlockType = BlockTypeEnum::Block_Square;
  // Degrees, 0, 90, 180 or 270, turning clockwise; the turning shapes keep the sprite's
  // rotation equal to it.
  int blockRotation = 0;

  // ---- weight, support, moving ----
  int BlockMassType = BlockMassTypeEnum::Block_Common_Mass;
  // Block_Common_Mass while the block is held up by the ground, else its own mass.
  int supportType = BlockMassTypeEnum::Block_Common_Mass;
  std::string material = "common";
  int moveType = BlockMoveTypeEnum::Block_fall;
  // True until the block first comes to rest (that rest makes one tide step and commits
  // a mirror twin).
  bool isFirstDown = true;
  // Falls because a block under it was crushed; the fall then waits a moment first.
  bool isBurstMove = false;
  // Already handled in the current re-settling pass of the rules.
  bool isReorganize = false;
  int calculatingWeight = CalculatingWeightEnum::Calculating_Not_Judged;
  int moveUpType = BlockLeverMoveTypeEnum::Block_Lever_normal;
  int moveDownType = BlockLeverMoveTypeEnum::Block_Lever_normal;
  int BlockMoveEffect = BlockMoveEffectTypeEnum::Block_Move_Not_Effect;
  // The picture shown; none for a block without one (which is then hidden).
  std::optional<std::string> blockImage;

  // ---- sea creatures ----
  bool isEatBlock = false;
  std::optional<int> eatEndShapeType;
  std::optional<ChangeSpriteInfo> changeSprite;
  bool isCrabLift = false;
  bool isLeftGetCaught = false;
  bool isRightGetCaught = false;
  bool changeSpriteInRight = false;

  // ---- fields of the record the block was made from ----
  std::string blockPicName;
  std::optional<bool> isFlip;
  std::optional<int> blockIndex;
  std::optional<int> CluesIndex;
  std::optional<bool> isSpeical;  // a cemetery cell that its switches move
  std::optional<bool> isControl;  // the cemetery cell whose load drives its switch
  std::optional<engine::Vec2> pos;
  std::optional<bool> flippedY;

  // Shows the picture, or hides a block without one (an empty name or "square_none.png")
  // behind a debug outline of its first cell's shape.
  void setBlockImage(const std::string& image);

  // Snaps the block to the cell under the point and publishes the placement test's
  // answer as the confirmation state of the block in hand. With isMove true (a steering
  // step) nothing happens when the block already stands where the snap would put it.
  virtual void setBlockPosition(engine::Vec2 locationPoint, bool isMove);
  // The same snap for a mirror twin: gives the placement test's answer instead of
  // publishing it, or false when nothing was done.
  virtual bool setMirrorBlockPosition(engine::Vec2 locationPoint, bool isMove);
  // Turns the block 90 degrees clockwise and snaps it again.
  virtual void RotationBlock(bool isMirror = false);
  // Sets the rotation (0, 90, 180 or 270) and snaps it again.
  virtual void setBlockRotation(int rotation, bool isMirror = false);

  // Snaps the block again at its footprint after a turn.
  void rotationRCPosition(bool isMirror);
  // The anchor cell after the edge clamps of a two-cell footprint at the block's
  // rotation, and the footprint's centre.
  BlocRCPosition getBlocRCPosition(int R, int C) const;
  // The centre of row 1 of the anchor's column and that cell; none when the anchor is
  // already in row 1.
  std::optional<EmptyGridPos> getEmptyGridPos() const;

  // Debug outline of the first cell's shape, as a child draw node.
  void drawTest(engine::Vec2 point);

  // ---- falling and landing (BlockFall.h) ----
  // A confirmed drop: writes the block's cells where it stands, then lets it fall and
  // land. Clouds and vines stay where they are.
  // False, with nothing written and no fall, when a cell under the block is taken (a
  // moving block has reserved it): the caller must then take the block back.
  bool checkTouchEndPosition();
  // The one-cell search and move (squares and small triangles); the octopus has its own.
  virtual void checkTouchEndSquarePosition();
  // The two-cell search and move (parallelograms and big triangles).
  void checkTouchEndRectangularPosition();
  // Column search for the cell of index 1 or 2; reads the road grid, which must hold
  // the block's own cells. A result that sinks sets moveType to Block_Submerged.
  BlockFall::GridPos getGridPos(int index);
  // The pulley platform correction: when a platform in column R lies below the start
  // row and the landing row would be at or below it, the block stops on the platform
  // (the row above it). Nothing when no platform catches the block.
  std::optional<GridRC> PulleyGridRC(int startR, int startC, int R, int C) const;
  // The first platform cell in column R of any pulley (ascending device keys, left
  // platform first); the row argument is not used.
  std::optional<GridRC> checkPulley(int R, int C) const;
  // The end of every search: the mirror commit, then either the no-move step (support
  // mark, one tide step the first time) or the move into `cells` at `point`, whose
  // cells are written when it starts. When those cells are taken, the block stays in
  // its own cells with its support mark, and nothing moves.
  void TouchEndMove(engine::Vec2 point, const std::vector<GridRC>& cells);
  // The sinking move: at its end the block is gone from the field and RoadBlockTable.
  void SubmergedMove(engine::Vec2 point);
  // Re-landing after crushed blocks were removed: the search again, for a block that
  // may fall (not a cloud, not static, no water, lever or pulley cell, not moving now).
  void removeChainEndPosition();
  // Device moves by whole rows (every caller moves one row): the block leaves its cells,
  // reserves the cells it moves into at once and moves there in 0.5 s. False, with the
  // block left in its own cells and nothing moved, when a cell it would move into is
  // taken.
  void setMoveRCTable(int num, bool isUp);
  bool moveGrid(int num, bool isUp);
  // The same for a one-cell lever arm cell; a move up leaves a lever placeholder in
  // the cell it left.
  bool LeverMoveGrid(int num, bool isUp);
  // The timed device move to `point` of a block whose cells are already written. Should
  // they be lost on the way, it takes them again at its end, or leaves the field when
  // another block holds them.
  void leverMove(engine::Vec2 point);
  // The move of moveGrid for a block already out of the grid.
  bool startGridMove(int num, bool isUp, engine::Vec2 point);

  // Horizontal: rotation 0 or 180.
  bool isHorizontal() const { return blockRotation % 180 == 0; }
  bool isTwoCell() const {
    return BlockType == BlockTypeEnum::Block_Big_Triangle ||
           BlockType == BlockTypeEnum::Block_Parallelogram;
  }
  // A two-cell block lying over two columns, or standing in one.
  bool liesFlat() const { return isTwoCell() && isHorizontal(); }
  bool isUpright() const { return isTwoCell() && !isHorizontal(); }

  // The half types of a shape's footprint for a rotation, flipped (parallelogram) or not.
  static std::vector<int> footprintGridType(int blockType, int rotation, bool flipped);

 protected:
  // The making of a player shape or creature from a record: every field the record holds
  // replaces the default of the same name, then supportType follows the mass and the
  // picture is shown.
  void initWithRecord(const GameDataTable& data);
  // Copies the record's fields only.
  void copyRecordFields(const GameDataTable& data);

  // The snaps, shared by the shapes; each gives the placement test's answer, or nothing
  // when a steering step found the block already in place.
  std::optional<bool> snapOneCell(engine::Vec2 locationPoint, bool isMove);
  std::optional<bool> snapTwoCell(engine::Vec2 locationPoint, bool isMove);
  // Turns by setting the rotation: the footprint's halves and, for two-cell shapes, the
  // cells re-laid around the pivot; then the re-snap.
  void turnTo(int rotation, bool isMirror);
  // The placement test through the rules object (false without one).
  bool placementTest(bool isMove);
  void publishPlacement(bool answer);
};
