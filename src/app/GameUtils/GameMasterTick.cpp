// The rules tick of the play scene and the rules step it runs once the field is still.
#include <memory>

#include <engine/action/Instant.h>
#include <engine/action/Interval.h>
#include <engine/director/Director.h>
#include <engine/sched/Scheduler.h>
#include <engine/store/KeyValueStore.h>

#include "GameBlock/LBlockNode.h"
#include "GameBlock/SeaCreatures.h"
#include "GameData/TouchInfo.h"
#include "GameUtils/GameEnum.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/GameMaster.h"
#include "GameUtils/GamePulleyUtils.h"
#include "Layers/PlayerBlockLayer.h"
#include "scenes/GameScene.h"

namespace {

constexpr engine::Seconds kTickInterval = 0.1;
constexpr double kShortHintSeconds = 5;
constexpr double kHintSeconds = 15;
constexpr engine::Seconds kHintShowDelay = 0.1;

bool runsAction(const engine::Ptr<LBlockNode>& block) {
  return block && block->getNumberOfRunningActions() > 0;
}

// Whether any block of the field is still moving or about to: the placed blocks, the
// cemetery's moving cells and every cell block of the grid (device cells move too).
bool anyBlockMoving() {
  // A tide step waiting for moving blocks moves blocks as soon as it runs.
  if (GamePulleyUtils::waterStepWaiting()) return true;
  const GameRegistry& reg = registry();
  for (const auto& block : reg.RoadBlockTable)
    if (runsAction(block)) return true;
  for (const auto& [key, block] : reg.SpecialBlockTable) {
    (void)key;
    if (runsAction(block)) return true;
  }
  for (const auto& [r, column] : reg.RoadGridTable) {
    (void)r;
    for (const auto& [c, cell] : column) {
      (void)c;
      for (const auto& block : cell.GridSprite)
        if (runsAction(block)) return true;
    }
  }
  return false;
}

// Marks the touchable of the lowest clue not yet found, once the player has been idle
// long enough; the marker shows a moment later.
void idleHint(GameScene& scene, int curScene, int curLevel, double dt) {
  if (scene._FindSpriteVisible) return;
  const bool shortWait = curScene == 1 && (curLevel == 2 || curLevel == 3);
  const double limit = shortWait ? kShortHintSeconds : kHintSeconds;
  scene.FindTime += dt;
  if (scene.FindTime < limit) return;
  const int wanted = scene.CluesNumTable.getFirst().num;
  for (const auto& node : scene.TouchSpriteTable) {
    if (!node) continue;
    const TouchInfo* info = node->extra<TouchInfo>();
    if (!info || info->curScene != curScene || info->curLevel != curLevel || info->BlockData != wanted) continue;
    const float parentX = node->getParent() ? node->getParent()->getPositionX() : 0.0f;
    if (scene._FindSprite) scene._FindSprite->setPosition(node->getPositionX() + parentX, node->getPositionY());
    scene._FindSpriteVisible = true;
    scene.FindTime = 0;
    engine::WeakPtr<engine::Node> marker = scene._FindSprite;
    auto timer = engine::Node::create();
    scene.addChild(timer);
    timer->runAction(engine::Sequence::create({engine::DelayTime::create(kHintShowDelay),
                                               engine::CallFunc::create([marker] {
                                                 if (auto m = marker.lock()) m->setVisible(true);
                                               }),
                                               engine::RemoveSelf::create()}));
    return;
  }
}

void gameMasterTick(engine::Seconds dt) {
  GameRegistry& reg = registry();
  if (engine::Ptr<GameMaster> gm = reg.gameMaster; gm && !gm->m_isTouchEnable) {
    if (gm->m_isAnimationing) gm->m_isAnimationing = anyBlockMoving();
    if (!gm->m_isAnimationing) gm->checkAndRemoveChain();
  }

  const auto& store = engine::KeyValueStore::get();
  const int curScene = store.getInt("curScene", 1);
  const int curLevel = store.getInt("curLevel", 1);
  if (curScene == 1 && curLevel == 1) return;

  if (curScene == 500 || curScene == 1000) {
    // A step above may have cleared the level and released the rules object's scene.
    if (engine::Ptr<GameMaster> gm = registry().gameMaster; gm && gm->CheckThroughRoad()) {
      gm->AllGameRoadPass = true;
      gm->Gameclearance();
    }
  }

  engine::Ptr<GameScene> scene = registry().gameScene;
  if (!scene || scene->CluesNumTable.empty()) return;
  idleHint(*scene, curScene, curLevel, dt);
}

}  // namespace

void GameMaster::updateState() {
  GameRegistry& reg = registry();
  if (reg.gameMasterScheduleID != 0) return;
  m_isCleared = false;
  m_clearedRoute.clear();
  reg.gameMasterScheduleID = engine::Director::get().scheduler().schedule(gameMasterTick, kTickInterval);
}

void GameMaster::pauseAll() {
  GameRegistry& reg = registry();
  if (reg.gameMasterScheduleID == 0) return;
  engine::Director::get().scheduler().unschedule(reg.gameMasterScheduleID);
  reg.gameMasterScheduleID = 0;
}

void GameMaster::stopAndstart() {
  GameRegistry& reg = registry();
  if (reg.playerBlock) {
    reg.playerBlock->triggerOtherBlock();
    reg.playerBlock->ShowAnnex();
  }
  if (reg.gameScene) reg.gameScene->removeChildByTag(LayerTagEnum::pgEffectTag);
}

void GameMaster::clearData() { removeChainTable = List<engine::Ptr<LBlockNode>>(); }

bool GameMaster::manageSpecialBLock() { return SeaCreatures::actFirst(); }

void GameMaster::checkAndRemoveChain() {
  // The grid's columns are looked up by key: nothing in the search changes the grid.
  for (const auto& [r, column] : registry().RoadGridTable) {
    engine::Ptr<LBlockNode> crushed = getColChain(column, r);
    if (crushed && !removeChainTable.indexOf(crushed)) removeChainTable.pushlast(crushed);
  }
  if (!removeChainTable.empty()) {
    removeGameBlock();
    reorganizeGrid();
    m_isAnimationing = true;
    return;
  }
  if (manageSpecialBLock()) {
    m_isAnimationing = true;
    return;
  }
  if (GamePulleyUtils::disposalGrid().value_or(false)) {
    m_isAnimationing = true;
    return;
  }
  GamePulleyUtils::disposalSpecialLevelGrid();
  GamePulleyUtils::disposalChirsGrid();
  m_isTouchEnable = true;
  if (CheckThroughRoad()) {
    AllGameRoadPass = true;
    Gameclearance();
  }
}
