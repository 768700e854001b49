#include "GameBlock/LCrabBlock.h"

#include <memory>

#include "GameUtils/GameGlobals.h"
#include "Layers/PlayerBlockLayer.h"

engine::Ptr<LCrabBlock> LCrabBlock::create(const GameDataTable& data) {
  auto block = std::make_shared<LCrabBlock>();
  block->initWithRecord(data);
  return block;
}

bool LCrabBlock::crabBlockLift() {
  if (isCrabLift || rc.empty()) return false;
  PlayerBlockLayer* field = registry().playerBlock.get();
  if (!field) return false;
  // The pile test comes with the weight solver; until then no pile may rise.
  return false;
}

void LCrabBlock::crabLiftMove() {
  if (rc.empty()) return;
  if (PlayerBlockLayer* field = registry().playerBlock.get())
    field->cloneSpecialBlock(rc.front().r, rc.front().c + 1, "crab");
}

void LCrabBlock::backCrabBlockLift() {
  PlayerBlockLayer* field = registry().playerBlock.get();
  if (!changeSprite || !field) return;
  const ChangeSpriteInfo was = *changeSprite;
  setVisible(false);
  changeSprite = field->cloneCrabSpecialSprite(was.r, was.c);
}
