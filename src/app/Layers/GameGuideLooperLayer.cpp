/*
 * Runs the light as a loop that re-arms itself: one run is a single sequence of moves whose
 * closing callback, runEnded, either removes the layer or calls addEffect for the next run. The
 * points are the copies taken in create, while the level's record is looked up again for each run.
 * An empty point list makes nothing and starts no loop.
 */
#include "Layers/GameGuideLooperLayer.h"

#include <memory>

#include <engine/action/Instant.h>
#include <engine/action/Interval.h>
#include <engine/director/Director.h>
#include <engine/store/KeyValueStore.h>

#include "GameData/GuideData.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/GameMaster.h"
#include "GameUtils/RoadGrid.h"

namespace {
constexpr float kHintEntryX = -100;
constexpr float kHintExitBeyond = 300;
}  // namespace

engine::Ptr<GameGuideLooperLayer> GameGuideLooperLayer::create(const std::vector<engine::Vec2>& pointList,
                                                               engine::Vec2 startPoint) {
  auto layer = std::make_shared<GameGuideLooperLayer>();
  layer->pointList_ = pointList;
  layer->startPoint_ = startPoint;
  // Must follow make_shared: addEffect calls shared_from_this, which needs an owned layer.
  layer->addEffect();
  return layer;
}

void GameGuideLooperLayer::addEffect() {
  const int level = engine::KeyValueStore::get().getInt("curLevel", registry().gameMainControlLevel);
  const GuideLooperPoint* record = returnTheGuideLooperPoint(level);
  if (pointList_.empty()) return;
  ++runs_;
  if (!moveParticle) {
    moveParticle = engine::ParticleSystem::create("guideGroundEffect.plist");
    addChild(moveParticle);
  }
  if (record && record->isShow && !_showSprite && record->showRC) {
    _showSprite = engine::Sprite::create(record->showTexture);
    // The centre of the cell one column right of and one row above showRC.
    _showSprite->setPosition(static_cast<float>(record->showRC->x) * GRIDWIDTH + 27 + GRIDWIDTH / 2,
                             static_cast<float>(record->showRC->y) * GRIDWIDTH + 15 + GRIDWIDTH / 2);
    addChild(_showSprite);
  }
  engine::Vec2 at{kHintEntryX, startPoint_.y};
  // A call in mid-run replaces the running sequence instead of adding a second one to the same
  // light.
  moveParticle->stopAllActions();
  moveParticle->setPosition(at);
  std::vector<engine::Vec2> targets = pointList_;
  const float width = engine::Director::get().getVisibleSize().width;
  targets.push_back({width + kHintExitBeyond, pointList_.back().y});
  std::vector<engine::Ptr<engine::Action>> moves;
  for (const engine::Vec2& p : targets) {
    // Each leg is timed from the end of the one before, which keeps the speed even: 400 px at 800
    // px a second take 0.5 s.
    moves.push_back(engine::MoveTo::create(static_cast<double>(at.distance(p)) / moveSpeed, p));
    at = p;
  }
  // Held weakly, since the layer owns the light and the light runs this callback; a strong pointer
  // would close a ring.
  engine::WeakPtr<GameGuideLooperLayer> weak = std::static_pointer_cast<GameGuideLooperLayer>(shared_from_this());
  moves.push_back(engine::CallFunc::create([weak] {
    if (auto self = weak.lock()) self->runEnded();
  }));
  moveParticle->runAction(engine::Sequence::create(std::move(moves)));
}

void GameGuideLooperLayer::runEnded() {
  // The road is read only here, so a road completed mid-run still sees the run out.
  const auto& gm = registry().gameMaster;
  if (gm && gm->AllGameRoadPass) {
    removeFromParent();
    return;
  }
  addEffect();
}

void GameGuideLooperLayer::removeFadeOut() { removeFromParent(); }
