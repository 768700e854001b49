/*
 * Lands a falling octopus beside a cell it can hold, then later stretches it over a one-cell gap.
 * The landing search finds the ordinary stop, and bothPartiesGetCaught may raise it to a held cell
 * and set one side flag. The stretch test starts from those flags and needs exactly one of them
 * set. The sprite record it keeps in changeSprite is what the redraw after an undo works from. In
 * a GridRC, r is the column and c the row, counted upwards.
 */
#include "GameBlock/LOctopusBlock.h"

#include <memory>

#include "GameUtils/DirectorUtils.h"
#include "GameUtils/FieldListener.h"
#include "GameUtils/GameEnum.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/RoadGrid.h"

namespace {

// Whether cell (r, c) shows the octopus in column `from` a side it can grip.
bool canHold(int from, int r, int c) { return DirectorUtils::isCanbothPartieForGrid(from, r, c); }

}  // namespace

engine::Ptr<LOctopusBlock> LOctopusBlock::create(const GameDataTable& data) {
  auto block = std::make_shared<LOctopusBlock>();
  block->initWithRecord(data);
  return block;
}

void LOctopusBlock::checkTouchEndSquarePosition() {
  if (rc.empty()) return;
  const GridRC start = rc.front();
  GridRC landing = start;
  if (recordsInColumn(start.r) == 1) {
    // Nothing but itself in the column: row 1, or a pulley platform hanging over it.
    landing = {start.r, 1};
    if (auto caught = PulleyGridRC(start.r, start.c, start.r, 1)) landing = *caught;
  } else {
    BlockFall::GridPos found = getGridPos(1);
    landing = found.rc;
    if (found.submerged) {
      // An octopus never sinks: over water it stays where it was confirmed.
      landing = start;
      moveType = BlockMoveTypeEnum::Block_fall;
    }
  }
  const GridRC stop = bothPartiesGetCaught(landing, start);
  TouchEndMove(DirectorUtils::getGameGridPoint(stop.r, stop.c), {stop});
}

// Example: from row 8 with landing row 2, a left hold at row 5 and a right one at row 3 stop it at
// row 5, held left. A tie also goes left.
GridRC LOctopusBlock::bothPartiesGetCaught(GridRC landing, GridRC start) {
  const int oldR = start.r, oldC = start.c;
  const int R = landing.r, C = landing.c;
  // The outermost columns are never gripped while falling.
  const int L = oldR - 1 >= 2 ? LessRecentlyColFullBlock(oldR, oldR - 1, oldC) : 0;
  const int Rt = oldR + 1 <= gridColumnCount() - 1 ? LessRecentlyColFullBlock(oldR, oldR + 1, oldC) : 0;
  if (L == 0 && Rt == 0) return {R, C};
  if (L < C && Rt < C) return {R, C};
  if (L >= C && L >= Rt) {
    isLeftGetCaught = true;
    return {R, L};
  }
  isRightGetCaught = true;
  return {R, Rt};
}

int LOctopusBlock::LessRecentlyColFullBlock(int col, int neighbour, int row) const {
  const RoadGrid& grid = registry().RoadGridTable;
  auto column = grid.find(neighbour);
  if (column == grid.end()) return 0;
  // Walks from the top row down, so the first cell that can be held is the highest one not above
  // `row`.
  for (auto it = column->second.rbegin(); it != column->second.rend(); ++it) {
    if (it->first > row) continue;
    if (canHold(col, neighbour, it->first)) return it->first;
  }
  return 0;
}

bool LOctopusBlock::checkBothPartiesGetCaught() {
  // With both flags set there is nothing left to stretch to, which also keeps a stretched octopus
  // from acting again.
  if ((isLeftGetCaught && isRightGetCaught) || rc.empty()) return false;
  const int R = rc.front().r, C = rc.front().c;
  if (!isLeftGetCaught && canHold(R, R - 1, C)) isLeftGetCaught = true;
  if (!isRightGetCaught && canHold(R, R + 1, C)) isRightGetCaught = true;

  FieldListener* field = fieldInPlay();
  if (!field) return false;
  if (isLeftGetCaught && !isRightGetCaught) {
    // Held left in column 4, it needs a grip on column 6 and a free gap in column 5. A neighbour
    // in column 5 that it could hold would have set the right flag above, and no stretch follows.
    if (canHold(R, R + 2, C) && DirectorUtils::upGridIsNull(R + 1, C)) {
      setVisible(false);
      isRightGetCaught = true;
      ChainBlock(R + 1, C);
      changeSprite = field->cloneOctopusSpecialSprite(R, C, false);
      return true;
    }
  } else if (isRightGetCaught && !isLeftGetCaught) {
    if (canHold(R, R - 2, C) && DirectorUtils::upGridIsNull(R - 1, C)) {
      setVisible(false);
      isLeftGetCaught = true;
      ChainBlock(R - 1, C);
      changeSprite = field->cloneOctopusSpecialSprite(R, C, true);
      changeSpriteInRight = true;
      return true;
    }
  }
  return false;
}

void LOctopusBlock::ChainBlock(int r, int c) {
  if (FieldListener* field = fieldInPlay()) field->cloneSpecialBlock(r, c, "octopus");
}

void LOctopusBlock::backCheckBothPartiesGetCaught() {
  FieldListener* field = fieldInPlay();
  // No sprite record means it had not stretched, so it stays visible.
  if (!changeSprite || !field) return;
  const ChangeSpriteInfo was = *changeSprite;
  setVisible(false);
  changeSprite = field->cloneOctopusSpecialSprite(was.r, was.c, was.FilpX.value_or(false));
}
