/*
 * Passes calls on to whatever field or overlay the registry holds and keeps no state of its own. A
 * call that finds no target is therefore not made up for later: a road overlay created after
 * routeFound does not get that route from here.
 */
#include "Layers/FieldPresenter.h"

#include <memory>

#include "GameUtils/GameGlobals.h"
#include "Layers/PlayerBlockLayer.h"
#include "Layers/TestLineLayer.h"
#include "Layers/TestRoadLineLayer.h"

// Repeated calls are harmless: the static presenter is made once, and the comparison leaves it in
// place when it is already installed.
void FieldPresenter::install() {
  static const std::shared_ptr<FieldPresenter> presenter = std::make_shared<FieldPresenter>();
  if (fieldListener() != presenter.get()) setFieldListener(presenter);
}

engine::Ptr<LBlockNode> FieldPresenter::cloneSpecialBlock(int R, int C, const std::string& material) {
  PlayerBlockLayer* field = registry().playerBlock.get();
  return field ? field->cloneSpecialBlock(R, C, material) : nullptr;
}

// Without a field nothing is shown; the creature still records where its body is.
ChangeSpriteInfo FieldPresenter::cloneCrabSpecialSprite(int R, int C) {
  PlayerBlockLayer* field = registry().playerBlock.get();
  return field ? field->cloneCrabSpecialSprite(R, C) : ChangeSpriteInfo{R, C, std::nullopt, std::nullopt};
}

ChangeSpriteInfo FieldPresenter::cloneOctopusSpecialSprite(int R, int C, bool isFilpX) {
  PlayerBlockLayer* field = registry().playerBlock.get();
  // Without a field the caller still gets its flip flag back with the position.
  return field ? field->cloneOctopusSpecialSprite(R, C, isFilpX) : ChangeSpriteInfo{R, C, isFilpX, std::nullopt};
}

std::optional<ChangeSpriteInfo> FieldPresenter::cloneEchinusSpecialSprite(int R, int C, int eatEndShapeType) {
  PlayerBlockLayer* field = registry().playerBlock.get();
  // Unlike the crab and the octopus, a missing field gives no record at all here.
  return field ? field->cloneEchinusSpecialSprite(R, C, eatEndShapeType) : std::nullopt;
}

void FieldPresenter::collisionStateChanged(bool isNoCollision) {
  if (const auto& overlay = registry().testLineLayer) overlay->setCollisionState(isNoCollision);
}

void FieldPresenter::routeFound(const std::vector<engine::Vec2>& route) {
  if (const auto& overlay = registry().testRoadLineLayer) overlay->setRoadPointTable(route);
}
