#include "GameCompent/GamePulley.h"

#include <memory>

#include <engine/scene/Sprite.h>

#include "GameData/RoadOtherBlockInfo.h"
#include "GameUtils/DirectorUtils.h"

engine::Ptr<GamePulley> GamePulley::create(const roadOtherBlockInfo& record) {
  auto pulley = std::make_shared<GamePulley>();
  for (const GridRC& vertex : {record.leftPulleyVertex, record.rightPulleyVertex}) {
    auto wheel = engine::Sprite::create("pulley_wheel.png");
    wheel->setPosition(DirectorUtils::getGameGridPoint(vertex.r, vertex.c));
    pulley->addChild(wheel);
  }
  for (const auto* side : {&record.leftPulley, &record.rightPulley}) {
    for (const gridInfo& cell : *side) {
      if (!cell.rcTable) continue;
      auto platform = engine::Sprite::create("pulley_tray.png");
      platform->setPosition(DirectorUtils::getGameGridPoint(cell.rcTable->r, cell.rcTable->c));
      pulley->addChild(platform);
    }
  }
  return pulley;
}
