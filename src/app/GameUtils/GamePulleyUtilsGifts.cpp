// The Christmas gift switches: a road gap that, once filled, drops a set of gift blocks
// from the top of the field while every gift box of the scenery opens with fireworks;
// it re-arms when its cell is found empty again.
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
#include "GameUtils/GamePulleyUtils.h"
#include "GameUtils/Manager.h"
#include "GameUtils/RoadGrid.h"
#include "Layers/PlayerBlockLayer.h"
#include "scenes/GameScene.h"

namespace GamePulleyUtils {

namespace {

// A shown node of the scenery: a box whose screen has left the strip is not played.
bool shown(const engine::Ptr<engine::Node>& node) { return node && node->isRunning(); }

// Sets the block on cell (r, c) as a gift is placed there: the cell's centre, a pixel
// to the left.
void placeOn(LBlockNode& block, int r, int c) {
  engine::Vec2 point = DirectorUtils::getGameGridPoint(r, c);
  point.x -= 1;
  block.setBlockPosition(point, false);
}

}  // namespace

bool judgeTheChirsJiguanFull(const ChirsJiguanInfo& record) {
  if (record.controlGird.empty()) return false;
  for (const GridRC& cell : record.controlGird) {
    const RoadGridCell* there = roadCellAt(cell.r, cell.c);
    if (!there || there->GridType != GridTypeEnum::Full_Lattice) return false;
  }
  return true;
}

void solveTheChirsBlock(const ChirsJiguanInfo& record) {
  GameRegistry& reg = registry();
  const engine::Ptr<PlayerBlockLayer> field = reg.playerBlock;
  GameMaster* gm = reg.gameMaster.get();
  if (!field) return;
  for (const ChirsDropInfo& drop : record.dropTable) {
    TouchBlockFields source;
    source.TouchBlockType = drop.TouchBlockType;
    source.Touchcaizhi = "gift";
    source.isFlip = drop.isFlip;
    source.BlockMassType = BlockMassTypeEnum::Block_Stone_Mass;
    source.BlockData = 1;
    const GameDataTable data = BlockDataTransferFromData(source);
    engine::Ptr<LBlockNode> block = DirectorUtils::makeGameBlock(data);
    if (!block) {
      engine::Log::warn("gift switch: a drop of shape " + std::to_string(drop.TouchBlockType) + " makes no block");
      continue;
    }
    field->addChild(block, LayerZOrderEnum::PlayerBlockZOrder);
    block->setBlockRotation(drop.Rotation);

    // A gift is written only into free cells: a taken cell sends it up to the lowest
    // free row above, and a column full to the top gets none.
    bool placed = false;
    for (int row = drop.c; row <= gridRowCount() && !placed; ++row) {
      placeOn(*block, drop.r, row);
      bool inside = !block->rc.empty();
      for (const GridRC& cell : block->rc)
        if (cell.r < 1 || cell.r > gridColumnCount() || cell.c < 1 || cell.c > gridRowCount()) inside = false;
      placed = inside && (!gm || gm->CheckGridCanRegister(*block, block->rc, block->GridType));
    }
    if (!placed) {
      engine::Log::warn("gift switch: no free cell above (" + std::to_string(drop.r) + ", " +
                        std::to_string(drop.c) + "); the gift is not dropped");
      block->removeFromParent();
      continue;
    }
    reg.RoadBlockTable.pushlast(block);
    block->checkTouchEndPosition();
    if (gm) {
      gm->m_isTouchEnable = false;
      gm->m_isAnimationing = true;
    }
  }
}

void BoxAction() {
  const auto& scene = registry().gameScene;
  if (!scene) return;
  for (const auto& box : scene->LiheTable) {
    if (!shown(box)) continue;
    // The box shows its own picture again once it has opened.
    box->runAction(GameAU::GameBlockAnimate("lihe_%d.png", 6, 0.1, false, true));
    engine::Node* parent = box->getParent();
    if (!parent) continue;
    auto fireworks = engine::Sprite::create();
    fireworks->setPosition(box->getPosition());
    parent->addChild(fireworks);
    fireworks->runAction(engine::Sequence::create({engine::DelayTime::create(0.15),
                                                   GameAU::GameBlockAnimate("yanhua_%d.png", 14, 0.05, false, true),
                                                   engine::RemoveSelf::create()}));
  }
}

void disposalChirsGrid() {
  const auto& scene = registry().gameScene;
  if (!scene || scene->ChirsControl.empty()) return;
  List<ChirsJiguanInfo>& list = scene->ChirsControl;
  for (int i = list.first(); i <= list.last(); ++i) {
    ChirsJiguanInfo& record = list[i];
    const bool full = judgeTheChirsJiguanFull(record);
    if (record.isTrigger.value_or(false)) {
      if (!full) record.isTrigger = false;
    } else if (full) {
      solveTheChirsBlock(record);
      BoxAction();
      record.isTrigger = true;
    }
  }
}

}  // namespace GamePulleyUtils
