/*
 * Turns design-pixel points into grid cells and cells back into points, and gives the corner
 * points of a cell's shape. Throughout, r counts columns along x and c counts rows along y, both
 * from 1. getGridWithTypePoint takes the centre from getGameGridPoint and hands it to the function
 * of the shape, which adds or subtracts half a cell. The last functions deal with the halves of a
 * paired cell and compare footprints.
 */
#include "GameUtils/DirectorUtils.h"

#include <cmath>

#include "GameUtils/GameConfig.h"
#include "GameUtils/GameEnum.h"
#include "GameUtils/RoadGrid.h"

namespace DirectorUtils {

// Undoes getGameGridPoint for points the clamps leave alone: the centre of column 3 shifts to 200,
// 200 / 80 is 2.5, floor gives 2 and the added 1 gives column 3 again.
GridRC getGameGridRC(float x, float y) {
  const engine::Size design = gameDesignSize();
  // The lower bounds are the margins themselves; any shifted value below 80 lands in
  // column or row 1 either way. The upper bounds keep the last column and row.
  float sx = x - GRIDPOINT_X;
  float sy = y - GRIDPOINT_Y;
  const float maxX = design.width - GRIDPOINT_X - HALF_GRIDWIDTH;
  const float maxY = design.height - GRIDPOINT_Y - HALF_GRIDWIDTH;
  if (sx < GRIDPOINT_X) sx = GRIDPOINT_X;
  else if (sx > maxX) sx = maxX;
  if (sy < GRIDPOINT_Y) sy = GRIDPOINT_Y;
  else if (sy > maxY) sy = maxY;
  // floor makes a point on a cell line belong to the cell right of it or above it.
  return {static_cast<int>(std::floor(sx / GRIDWIDTH)) + 1,
          static_cast<int>(std::floor(sy / GRIDWIDTH)) + 1};
}

engine::Vec2 getGameGridPoint(int r, int c) {
  return {static_cast<float>(r * GRIDWIDTH - HALF_GRIDWIDTH + GRIDPOINT_X),
          static_cast<float>(c * GRIDWIDTH - HALF_GRIDWIDTH + GRIDPOINT_Y)};
}

engine::Vec2 getGameShowGirlGridPoint(int r, int c) {
  return {static_cast<float>(r * GRIDWIDTH + GRIDPOINT_X),
          static_cast<float>(c * GRIDWIDTH + GRIDPOINT_Y)};
}

gridInfoTable getGridInfoTable(int r, int c, const gridInfo& info) { return {r, c, info}; }

// With isRight the neighbour lies to the left, so A is the left end of the top edge, otherwise the
// right end. C and D go on round the square from B.
GridVertexTable getFullLatticeVertexPoint(engine::Vec2 p, bool isRight) {
  const float h = HALF_GRIDWIDTH;
  if (isRight) return {{p.x - h, p.y + h}, {p.x + h, p.y + h}, {p.x + h, p.y - h}, engine::Vec2{p.x - h, p.y - h}};
  return {{p.x + h, p.y + h}, {p.x - h, p.y + h}, {p.x - h, p.y - h}, engine::Vec2{p.x + h, p.y - h}};
}

// The lower-left half: its walking surface is the slope from top left to bottom right, so A and B
// differ in height.
GridVertexTable getSemiLatticeLeftUpVertexPoint(engine::Vec2 p, bool isRight) {
  const float h = HALF_GRIDWIDTH;
  if (isRight) return {{p.x - h, p.y + h}, {p.x + h, p.y - h}, {p.x - h, p.y - h}, std::nullopt};
  return {{p.x + h, p.y - h}, {p.x - h, p.y + h}, {p.x - h, p.y - h}, std::nullopt};
}

GridVertexTable getSemiLatticeLeftDownVertexPoint(engine::Vec2 p, bool isRight) {
  const float h = HALF_GRIDWIDTH;
  if (isRight) return {{p.x - h, p.y + h}, {p.x + h, p.y + h}, {p.x - h, p.y - h}, std::nullopt};
  return {{p.x + h, p.y + h}, {p.x - h, p.y + h}, {p.x - h, p.y - h}, std::nullopt};
}

// The lower-right half, whose surface climbs from bottom left to top right.
GridVertexTable getSemiLatticeRightUpVertexPoint(engine::Vec2 p, bool isRight) {
  const float h = HALF_GRIDWIDTH;
  if (isRight) return {{p.x - h, p.y - h}, {p.x + h, p.y + h}, {p.x + h, p.y - h}, std::nullopt};
  return {{p.x + h, p.y + h}, {p.x - h, p.y - h}, {p.x + h, p.y - h}, std::nullopt};
}

GridVertexTable getSemiLatticeRightDownVertexPoint(engine::Vec2 p, bool isRight) {
  const float h = HALF_GRIDWIDTH;
  if (isRight) return {{p.x - h, p.y + h}, {p.x + h, p.y + h}, {p.x + h, p.y - h}, std::nullopt};
  return {{p.x + h, p.y + h}, {p.x - h, p.y + h}, {p.x + h, p.y - h}, std::nullopt};
}

GridVertexTable getGridWithTypePoint(int r, int c, int gridType, bool isRight) {
  const engine::Vec2 centre = getGameGridPoint(r, c);
  switch (gridType) {
    case GridTypeEnum::Full_Lattice: return getFullLatticeVertexPoint(centre, isRight);
    case GridTypeEnum::Semi_Lattice_Left_Up: return getSemiLatticeLeftUpVertexPoint(centre, isRight);
    case GridTypeEnum::Semi_Lattice_Left_Down: return getSemiLatticeLeftDownVertexPoint(centre, isRight);
    case GridTypeEnum::Semi_Lattice_Right_Up: return getSemiLatticeRightUpVertexPoint(centre, isRight);
    // The upper-right half, and every other type: its A and B are a full cell's top edge.
    default: return getSemiLatticeRightDownVertexPoint(centre, isRight);
  }
}

int getFullBlockGridSpriteKey(int gridType) {
  return isHalf(gridType) && !isUpperHalf(gridType) ? 2 : 1;
}

// A shape that is not a half falls back to Semi_Lattice_Right_Up; removeFormRoadGrid does not ask
// for a full cell.
int getFullBlockSeparate(int gridType) {
  return isHalf(gridType) ? complementOf(gridType) : int(GridTypeEnum::Semi_Lattice_Right_Up);
}

bool blockRCTableEqual(const std::vector<GridRC>& a, const std::vector<GridRC>& b) {
  // The loop indexes b by the length of a, so unequal lengths must leave here. Two empty lists
  // count as equal.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].r != b[i].r || a[i].c != b[i].c) return false;
  return true;
}

}  // namespace DirectorUtils
