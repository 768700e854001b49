/*
 * Runs the crab's single lift and its replay after an undo. The pile test calls back into
 * crabLiftMove before the crab hides and records its animation, and isCrabLift then blocks any
 * second lift.
 */
#include "GameBlock/LCrabBlock.h"

#include <memory>

#include "GameUtils/FieldListener.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/GamePulleyUtils.h"

engine::Ptr<LCrabBlock> LCrabBlock::create(const GameDataTable& data) {
  auto block = std::make_shared<LCrabBlock>();
  block->initWithRecord(data);
  return block;
}

bool LCrabBlock::crabBlockLift() {
  if (isCrabLift || rc.empty()) return false;
  FieldListener* field = fieldInPlay();
  if (!field) return false;
  // The pile test decides and, when it allows the lift, has already started the pile's
  // moves and called crabLiftMove.
  if (!GamePulleyUtils::crabBlockLift(std::static_pointer_cast<LBlockNode>(shared_from_this()))) return false;
  setVisible(false);
  // Keeps the animation's cell, which the replay reads.
  changeSprite = field->cloneCrabSpecialSprite(rc.front().r, rc.front().c);
  isCrabLift = true;
  return true;
}

// The crab's own cell stays as it is: at (3, 2) it fills (3, 3).
void LCrabBlock::crabLiftMove() {
  if (rc.empty()) return;
  if (FieldListener* field = fieldInPlay())
    field->cloneSpecialBlock(rc.front().r, rc.front().c + 1, "crab");
}

void LCrabBlock::backCrabBlockLift() {
  FieldListener* field = fieldInPlay();
  // Without a stored animation the crab stays visible.
  if (!changeSprite || !field) return;
  const ChangeSpriteInfo was = *changeSprite;
  setVisible(false);
  changeSprite = field->cloneCrabSpecialSprite(was.r, was.c);
}
