#include "Layers/PlayerBlockLayer.h"

#include <memory>
#include <utility>

#include "GameBlock/LBlockGrid.h"
#include "GameCompent/GameLever.h"
#include "GameUtils/GameEnum.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/GameMaster.h"

engine::Ptr<PlayerBlockLayer> PlayerBlockLayer::create(const RoadGrid& grid) {
  auto layer = std::make_shared<PlayerBlockLayer>();
  layer->initLayer(grid);
  return layer;
}

void PlayerBlockLayer::initLayer(const RoadGrid& grid) {
  for (const auto& [r, column] : grid) {
    for (const auto& [c, cell] : column) {
      if (cell.AdditionalGridType) continue;
      auto block = LBlockGrid::create(gridInfoTable{r, c, cell});
      addChild(block, LayerZOrderEnum::PlayerBlockZOrder);
    }
  }
}

engine::Ptr<GameLever> PlayerBlockLayer::getLever(int key) const {
  return std::dynamic_pointer_cast<GameLever>(getChildByTag(LayerTagEnum::LeverTag + key));
}

void PlayerBlockLayer::createLeverGrid(int r, int c) {
  RoadGridCell cell;
  cell.GridType = GridTypeEnum::Full_Lattice;
  cell.BlockType = BlockTypeEnum::Block_Square;
  cell.BlockMassType = BlockMassTypeEnum::Block_Common_Mass;
  cell.blockPicName = "";
  cell.AdditionalGridType = GridTypeEnum::Lever_Full_Lattice;
  registry().RoadGridTable[r][c] = std::move(cell);
}

void PlayerBlockLayer::triggerOtherBlock() {
  if (!startHavaBlock) return;
  startHavaBlock = false;
  if (const auto& gm = registry().gameMaster) {
    gm->m_isTouchEnable = false;
    gm->m_isAnimationing = true;
  }
}

void PlayerBlockLayer::removeAnnex() {
  engine::Ptr<engine::Node> apple = getChildByTag(LayerTagEnum::BoomAppleTag);
  if (!apple) return;
  apple->stopAllActions();
  apple->removeFromParent();
}
