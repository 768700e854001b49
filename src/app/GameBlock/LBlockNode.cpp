/*
 * Holds the footprint logic the shapes share: making a block from its record, snapping it to the
 * grid and turning it. A snap turns a point into cells, writes rc and the node position, and only
 * then runs the placement test, which is handed the block itself. A turn sets the rotation first,
 * derives the halves and cells from it, and ends in the same snap. The road grid is not written
 * here; the rules object in the registry judges each placement.
 */
#include "GameBlock/LBlockNode.h"

#include <engine/scene/DrawNode.h>

#include "GameUtils/DirectorUtils.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/GameMaster.h"
#include "GameUtils/RoadGrid.h"
#include "GameUtils/TableUtils.h"

bool Debug_Block_Line = false;

using namespace GridTypeEnum;

LBlockNode::LBlockNode() = default;

std::vector<int> LBlockNode::footprintGridType(int blockType, int rotation, bool flipped) {
  // The double remainder brings negative angles into 0 to 359 as well: -90 gives 270 and 450 gives
  // 90.
  const int rot = ((rotation % 360) + 360) % 360;
  switch (blockType) {
    case BlockTypeEnum::Block_Small_Triangle:
      switch (rot) {
        case 90: return {Semi_Lattice_Left_Up};
        case 180: return {Semi_Lattice_Left_Down};
        case 270: return {Semi_Lattice_Right_Down};
        default: return {Semi_Lattice_Right_Up};
      }
    case BlockTypeEnum::Block_Big_Triangle:
      switch (rot) {
        // The order must match rc: the first half belongs to the anchor, the second to the cell
        // below it when upright, or to its right when flat.
        case 90: return {Semi_Lattice_Left_Up, Semi_Lattice_Left_Down};
        case 180: return {Semi_Lattice_Right_Down, Semi_Lattice_Left_Down};
        case 270: return {Semi_Lattice_Right_Up, Semi_Lattice_Right_Down};
        default: return {Semi_Lattice_Right_Up, Semi_Lattice_Left_Up};
      }
    case BlockTypeEnum::Block_Parallelogram: {
      const bool horizontal = rot % 180 == 0;
      if (!flipped)
        return horizontal ? std::vector<int>{Semi_Lattice_Right_Up, Semi_Lattice_Left_Down}
                          : std::vector<int>{Semi_Lattice_Left_Up, Semi_Lattice_Right_Down};
      return horizontal ? std::vector<int>{Semi_Lattice_Right_Down, Semi_Lattice_Left_Up}
                        : std::vector<int>{Semi_Lattice_Right_Up, Semi_Lattice_Left_Down};
    }
    default: return {Full_Lattice};
  }
}

// A field the record lacks keeps the value the constructor gave it. The picture name is the
// exception: it is copied even when empty, which later hides the block.
void LBlockNode::copyRecordFields(const GameDataTable& d) {
  if (d.BlockType) BlockType = *d.BlockType;
  if (d.BlockMassType) BlockMassType = *d.BlockMassType;
  blockPicName = d.blockPicName;
  if (d.material) material = *d.material;
  if (d.isFlip) isFlip = d.isFlip;
  if (d.blockIndex) blockIndex = d.blockIndex;
  if (d.CluesIndex) CluesIndex = d.CluesIndex;
  if (d.rc) rc = *d.rc;
  if (d.GridType) GridType = *d.GridType;
  if (d.blockRotation) blockRotation = *d.blockRotation;
  if (d.moveType) moveType = *d.moveType;
  if (d.pos) pos = d.pos;
  if (d.flippedY) flippedY = d.flippedY;
  if (d.isEatBlock) isEatBlock = *d.isEatBlock;
  if (d.eatEndShapeType) eatEndShapeType = d.eatEndShapeType;
  if (d.changeSprite) changeSprite = d.changeSprite;
  if (d.isCrabLift) isCrabLift = *d.isCrabLift;
  if (d.isLeftGetCaught) isLeftGetCaught = *d.isLeftGetCaught;
  if (d.isRightGetCaught) isRightGetCaught = *d.isRightGetCaught;
  if (d.changeSpriteInRight) changeSpriteInRight = *d.changeSpriteInRight;
}

void LBlockNode::initWithRecord(const GameDataTable& data) {
  copyRecordFields(data);
  // Must follow the copy, since the record may have replaced the mass the constructor set.
  supportType = BlockMassType;
  setBlockImage(blockPicName);
}

void LBlockNode::setBlockImage(const std::string& image) {
  if (!image.empty() && image != "square_none.png") {
    setTexture(image);
    blockImage = image;
    return;
  }
  // Only blockImage is cleared; blockPicName still holds the record's name.
  blockImage.reset();
  drawTest(getPosition());
  setVisible(Debug_Block_Line);
}

void LBlockNode::drawTest(engine::Vec2 /*point*/) {
  // The outline is a child, so it is drawn about the block's own centre whatever the
  // block's position; a block without a picture has no size, so that centre is (0, 0).
  const int type = GridType.empty() ? int(Full_Lattice) : GridType.front();
  auto node = engine::DrawNode::create();
  const engine::Size size = getContentSize();
  const engine::Vec2 centre{size.width / 2, size.height / 2};
  switch (type) {
    case Full_Lattice: DirectorUtils::drawFullLattice(*node, centre); break;
    case Semi_Lattice_Left_Up: DirectorUtils::drawSemiLatticeLeftUp(*node, centre); break;
    case Semi_Lattice_Left_Down: DirectorUtils::drawSemiLatticeLeftDown(*node, centre); break;
    case Semi_Lattice_Right_Up: DirectorUtils::drawSemiLatticeRightUp(*node, centre); break;
    case Semi_Lattice_Right_Down: DirectorUtils::drawSemiLatticeRightDown(*node, centre); break;
    default: break;  // lever and pulley cells have no outline
  }
  addChild(node, 10);
}

// A plain node ignores snaps and turns; the shapes override these four.
void LBlockNode::setBlockPosition(engine::Vec2, bool) {}
bool LBlockNode::setMirrorBlockPosition(engine::Vec2, bool) { return false; }
void LBlockNode::RotationBlock(bool) {}
void LBlockNode::setBlockRotation(int, bool) {}

// Keeps the second cell on the field. A flat pair also needs column R + 1, so an anchor in the
// last column moves one to the left; an upright pair also needs row C - 1, so an anchor in row 1
// moves up to row 2. The target is the midpoint of the two cells, half a cell right of the anchor
// or half a cell below it.
BlocRCPosition LBlockNode::getBlocRCPosition(int R, int C) const {
  if (isHorizontal()) {
    if (R >= gridColumnCount()) R = R - 1;
    engine::Vec2 t = DirectorUtils::getGameGridPoint(R, C);
    return {R, C, {t.x + HALF_GRIDWIDTH, t.y}};
  }
  if (C <= 1) C = C + 1;
  engine::Vec2 t = DirectorUtils::getGameGridPoint(R, C);
  return {R, C, {t.x, t.y - HALF_GRIDWIDTH}};
}

std::optional<EmptyGridPos> LBlockNode::getEmptyGridPos() const {
  if (rc.empty() || rc.front().c == 1) return std::nullopt;
  const int R = rc.front().r;
  return EmptyGridPos{DirectorUtils::getGameGridPoint(R, 1), GridRC{R, 1}};
}

void LBlockNode::rotationRCPosition(bool isMirror) {
  if (rc.empty()) return;
  BlocRCPosition p = getBlocRCPosition(rc.front().r, rc.front().c);
  // The footprint's centre of a horizontal pair lies on the line between its columns,
  // which the snap gives to the right-hand one; a pixel to the left keeps the anchor.
  engine::Vec2 target{p.target.x - 1, p.target.y};
  // Passing false for isMove forces a fresh placement test even when the target equals the present
  // position, because the turn may have changed the halves. A mirror's answer is dropped here.
  if (isMirror)
    setMirrorBlockPosition(target, false);
  else
    setBlockPosition(target, false);
}

bool LBlockNode::placementTest(bool isMove) {
  const auto& gm = registry().gameMaster;
  // Without a rules object every placement counts as refused.
  return gm ? gm->CheckRoadNoBlock(*this, isMove) : false;
}

void LBlockNode::publishPlacement(bool answer) {
  if (const auto& gm = registry().gameMaster) gm->BlockNoCollision(answer);
}

std::optional<bool> LBlockNode::snapOneCell(engine::Vec2 locationPoint, bool isMove) {
  const GridRC cell = DirectorUtils::getGameGridRC(locationPoint.x, locationPoint.y);
  const engine::Vec2 target = DirectorUtils::getGameGridPoint(cell.r, cell.c);
  // Ends a steering step before rc is touched or the test runs again, so dragging within one cell
  // costs nothing.
  if (isMove && isEqualPoint(target, getPosition())) return std::nullopt;
  if (rc.empty())
    rc.push_back(cell);
  else
    rc.front() = cell;
  setPosition(target);
  return placementTest(isMove);
}

std::optional<bool> LBlockNode::snapTwoCell(engine::Vec2 locationPoint, bool isMove) {
  const GridRC cell = DirectorUtils::getGameGridRC(locationPoint.x, locationPoint.y);
  const BlocRCPosition p = getBlocRCPosition(cell.r, cell.c);
  // Compares with the clamped centre, so pushing against the edge also counts as being in place.
  if (isMove && isEqualPoint(p.target, getPosition())) return std::nullopt;
  // Both cells are rebuilt from the clamped anchor: anchor (3, 4) gives (3, 4) and (4, 4) when
  // flat, (3, 4) and (3, 3) when upright.
  if (isHorizontal())
    rc = {{p.r, p.c}, {p.r + 1, p.c}};
  else
    rc = {{p.r, p.c}, {p.r, p.c - 1}};
  setPosition(p.target);
  return placementTest(isMove);
}

void LBlockNode::turnTo(int rotation, bool isMirror) {
  const bool flipped = isFlippedY();
  // Has to be set before the steps below, as isHorizontal reads it and so tells the new
  // orientation, not the old one.
  blockRotation = ((rotation % 360) + 360) % 360;
  setRotation(static_cast<float>(blockRotation));
  GridType = footprintGridType(BlockType, blockRotation, flipped);
  if (isTwoCell() && rc.size() >= 2) {
    if (isHorizontal()) {
      // Now flat after standing upright: the upper cell is the pivot and becomes the right-hand
      // cell, so (4, 4) and (4, 3) turn into (3, 4) and (4, 4).
      const GridRC pivot = rc[0];
      rc = {{pivot.r - 1, pivot.c}, pivot};
    } else {
      // Now upright after lying flat: the right-hand cell is the pivot and becomes the upper one,
      // so (3, 4) and (4, 4) turn into (4, 4) and (4, 3).
      const GridRC pivot = rc[1];
      rc = {pivot, {pivot.r, pivot.c - 1}};
    }
  }
  rotationRCPosition(isMirror);
}
