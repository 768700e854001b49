#include "Layers/PlayerBlockLayer.h"

#include <memory>

#include "GameBlock/LBlockGrid.h"
#include "GameCompent/GameLever.h"
#include "GameUtils/GameEnum.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/GameMaster.h"
#include "Layers/FieldPresenter.h"

engine::Ptr<PlayerBlockLayer> PlayerBlockLayer::create(const RoadGrid& grid) {
  // The blocks and the rules reach the field through the presenter.
  FieldPresenter::install();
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
