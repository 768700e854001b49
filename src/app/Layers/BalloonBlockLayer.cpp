/*
 * Floats an animated balloon over each boomRc cell and later turns the pops into stones on the
 * play field. create() keys the balloons from 1 in balloonTabel, boomBlock() queues a staggered
 * pop on each, and each pop calls dropStone() with its key, which looks up the stone's cell in
 * blockRC. The two cell lists are therefore paired by position and must keep the same order. A
 * stone needs both the field layer and the game master in the registry at the moment its balloon
 * pops; otherwise that balloon leaves none.
 */
#include "Layers/BalloonBlockLayer.h"

#include <memory>

#include <engine/action/Instant.h>
#include <engine/action/Interval.h>
#include <engine/base/Log.h>
#include <engine/scene/Sprite.h>

#include "GameBlock/LBlockNode.h"
#include "GameData/GameDataTable.h"
#include "GameUtils/DirectorUtils.h"
#include "GameUtils/GameAU.h"
#include "GameUtils/GameEnum.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/GameMaster.h"
#include "GameUtils/RoadGrid.h"
#include "Layers/PlayerBlockLayer.h"

engine::Ptr<BalloonBlockLayer> BalloonBlockLayer::create(const otherBlockInfo& data) {
  auto layer = std::make_shared<BalloonBlockLayer>();
  layer->bData = data;
  int index = 1;
  for (const GridRC& cell : data.boomRc) {
    auto balloon = engine::Sprite::create("Balloon_1.png");
    balloon->setPosition(DirectorUtils::getGameGridPoint(cell.r, cell.c));
    balloon->runAction(GameAU::GameBlockAnimate("Balloon_%d.png", 12, 0.1, true, false));
    layer->addChild(balloon);
    layer->balloonTabel[index++] = balloon;
  }
  return layer;
}

void BalloonBlockLayer::boomBlock() {
  if (isBoom) return;
  isBoom = true;
  engine::WeakPtr<BalloonBlockLayer> weak = std::static_pointer_cast<BalloonBlockLayer>(shared_from_this());
  // The map runs in ascending key order, so balloons 1, 2 and 3 wait 0, 1 and 2 seconds before
  // popping.
  int order = 0;
  for (const auto& [index, balloon] : balloonTabel) {
    const int key = index;
    balloon->stopAllActions();
    balloon->runAction(engine::Sequence::create({engine::DelayTime::create(order++),
                                                 GameAU::GameBlockAnimate("BalloonBoom_%d.png", 3, 0.1, false, false),
                                                 engine::CallFunc::create([weak, key] {
                                                   if (auto self = weak.lock()) self->dropStone(key);
                                                 }),
                                                 engine::RemoveSelf::create()}));
  }
}

void BalloonBlockLayer::dropStone(int index) {
  // The entry goes first, so it is gone even when no stone follows; the balloon's node itself
  // stays until RemoveSelf, the next step of its sequence.
  balloonTabel.erase(index);
  if (index < 1 || index > static_cast<int>(bData.blockRC.size())) return;
  const engine::Ptr<PlayerBlockLayer> field = registry().playerBlock;
  GameMaster* gm = registry().gameMaster.get();
  if (!field || !gm) return;
  const GridRC from = bData.blockRC[static_cast<size_t>(index - 1)];
  // A block placed under the balloon before it popped keeps its cell: the stone starts
  // above it, or not at all when the column is full up to the top.
  int row = from.c;
  while (row <= gridRowCount() && roadCellAt(from.r, row)) ++row;
  // With the start cell at row 5 and rows 5 and 6 taken, the loop stops at 7; only a row past
  // gridRowCount() means that no cell was free.
  if (row > gridRowCount()) {
    engine::Log::info("BalloonBlockLayer: column " + std::to_string(from.r) + " is full; the stone is skipped");
    return;
  }
  GameDataTable record;
  record.BlockType = BlockTypeEnum::Block_Square;
  record.BlockMassType = BlockMassTypeEnum::Block_Stone_Mass;
  record.material = "stone";
  record.blockPicName = "square_stone.png";
  engine::Ptr<LBlockNode> stone = DirectorUtils::getGameBlock(record);
  if (!stone) return;
  field->addChild(stone, LayerZOrderEnum::PlayerBlockZOrder);
  registry().RoadBlockTable.pushlast(stone);
  // The snap answers the placement test for the block in hand; the stone is no such
  // block, so the hand's confirm state is kept as it was.
  const bool handState = gm->isCurBlockNoCollision;
  stone->setBlockPosition(DirectorUtils::getGameGridPoint(from.r, row), false);
  gm->BlockNoCollision(handState);
  stone->checkTouchEndPosition();
  gm->m_isTouchEnable = false;
  gm->m_isAnimationing = true;
}
