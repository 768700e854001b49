#include "Layers/PlayerBlockLayer.h"

#include <memory>

#include "GameBlock/LBlockGrid.h"
#include "GameCompent/GameLever.h"
#include "GameData/RoadOtherBlockInfo.h"
#include "GameUtils/DirectorUtils.h"
#include "GameUtils/GameEnum.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/GameMaster.h"
#include "GameUtils/TableUtils.h"
#include "Layers/FieldPresenter.h"
#include "scenes/GameScene.h"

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

engine::Ptr<PlayerBlockLayer> PlayerBlockLayer::replaceWithNewField(const GridInfoMap& terrain) {
  GameRegistry& reg = registry();
  // Held here: taking this field off its parent may release the last other reference.
  const engine::Ptr<PlayerBlockLayer> self = std::static_pointer_cast<PlayerBlockLayer>(shared_from_this());
  engine::Node* parent = getParent();
  if (!parent) parent = reg.gameScene.get();
  const List<engine::Ptr<engine::Node>> tappables = copyAllTable(zengjiaTable);
  removeAnnex();
  removeFromParent();
  if (reg.playerBlock == self) reg.playerBlock = nullptr;

  reg.RoadGridTable = makeRoadGrid(terrain);
  engine::Ptr<PlayerBlockLayer> field = create(reg.RoadGridTable);
  reg.playerBlock = field;
  if (parent) parent->addChild(field, LayerZOrderEnum::PlayerBlockZOrder, LayerTagEnum::PlayerBlockLayerTag);
  isHaveWater(field.get());
  field->zengjiaTable = tappables;
  return field;
}

void PlayerBlockLayer::createotherRoadGrid(const RoadOtherBlockMap& records) {
  RoadOtherBlockMap& table = registry().RoadOtherBlockTable;
  table.clear();
  int key = 1;
  for (const auto& [source, record] : records) {
    if (!record) continue;
    engine::Ptr<roadOtherBlockInfo> copy = copyAllTable(record);
    // The cells of springs and vines stand in the grid as cells of their device.
    for (const auto& [r, column] : copy->gridInfo) {
      for (const auto& [c, info] : column) {
        registry().RoadGridTable[r][c] = RoadGridCell(info);
        addChild(LBlockGrid::create(gridInfoTable{r, c, info}), LayerZOrderEnum::PlayerBlockZOrder);
      }
    }
    table[key++] = std::move(copy);
  }
}

void PlayerBlockLayer::createSpecialRoadBlock(const GridInfoMap& cells) {
  std::map<int, engine::Ptr<LBlockNode>>& table = registry().SpecialBlockTable;
  table.clear();
  int key = 1;
  for (const auto& [r, column] : cells) {
    for (const auto& [c, info] : column) {
      registry().RoadGridTable[r][c] = RoadGridCell(info);
      engine::Ptr<LBlockGrid> block = LBlockGrid::create(gridInfoTable{r, c, info});
      addChild(block, LayerZOrderEnum::PlayerBlockZOrder);
      table[key++] = block;
    }
  }
}
