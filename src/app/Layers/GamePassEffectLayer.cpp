/*
 * Sends a light particle along a list of points and lets the walker go when it has left the
 * screen. The whole run is built during creation as one sequence of moves whose last action calls
 * lightEnded, which reports through the registry to the scene and the player. runSeconds measures
 * the same path without drawing it, so its entry, exit and speed have to stay equal to those of
 * startLight. The optional background particle is independent of the light: it is chosen from the
 * stored scene and level and stays until removeFadeOut is called.
 */
#include "Layers/GamePassEffectLayer.h"

#include <algorithm>
#include <memory>

#include <engine/action/Instant.h>
#include <engine/action/Interval.h>
#include <engine/director/Director.h>
#include <engine/scene/ParticleSystem.h>
#include <engine/store/KeyValueStore.h>

#include "GameCompent/GamePlayer.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/MusicManager.h"
#include "scenes/GameScene.h"

namespace {
// A fixed width, not the director's: the light leaves at x = 1334 + 300 = 1634 on every screen.
constexpr float kDesignWidth = 1334;
constexpr float kEntryX = -100;
constexpr float kExitBeyond = 300;
constexpr double kBezierSeconds = 3;
constexpr double kFadeLimit = 8;
// The fade is measured in frames, so its length follows the frame rate: half a second at 60 frames
// a second.
constexpr float kFadeFrames = 30;
}  // namespace

engine::Ptr<GamePassEffectLayer> GamePassEffectLayer::create(const std::vector<engine::Vec2>& pointList,
                                                             engine::Vec2 startPoint, bool isShowBGParticle) {
  auto layer = std::make_shared<GamePassEffectLayer>();
  layer->isShowBGParticle = isShowBGParticle;
  // This needs shared_from_this, so it can run only once the shared pointer exists and not from
  // the constructor. With an empty route lightEnded has already been called before the caller
  // receives the layer.
  layer->startLight(pointList, startPoint);
  if (isShowBGParticle) layer->addEffect();
  return layer;
}

// Adds up the straight legs from the entry through each point to the exit. For the single point
// (700, 300) and startY 300: 800 + 934 = 1734 pixels, at 800 a second 2.1675 seconds. An empty
// route gives 0, as startLight then ends at once.
double GamePassEffectLayer::runSeconds(const std::vector<engine::Vec2>& pointList, float startY, double speed) {
  if (pointList.empty()) return 0;
  engine::Vec2 at{kEntryX, startY};
  double length = 0;
  for (const auto& p : pointList) {
    length += at.distance(p);
    at = p;
  }
  // The last leg is level: the light leaves at the height of the last point.
  length += at.distance({kDesignWidth + kExitBeyond, at.y});
  return length / speed;
}

void GamePassEffectLayer::startLight(const std::vector<engine::Vec2>& pointList, engine::Vec2 startPoint) {
  std::weak_ptr<GamePassEffectLayer> weak = std::static_pointer_cast<GamePassEffectLayer>(shared_from_this());
  if (pointList.empty()) {
    // Nothing to run along: the walker must not wait for a light that never comes.
    lightEnded();
    return;
  }
  moveParticle = engine::ParticleSystem::create("passGroundEffect.plist");
  // Only the height of the start point is used; the x is always the entry's.
  engine::Vec2 at{kEntryX, startPoint.y};
  moveParticle->setPosition(at);
  addChild(moveParticle);
  std::vector<engine::Ptr<engine::Action>> moves;
  std::vector<engine::Vec2> targets = pointList;
  targets.push_back({kDesignWidth + kExitBeyond, pointList.back().y});
  for (const auto& p : targets) {
    // Each leg lasts its length divided by the speed, which keeps the pace even over long and
    // short legs: 400 pixels take 0.5 seconds.
    moves.push_back(engine::MoveTo::create(static_cast<double>(at.distance(p)) / moveSpeed, p));
    at = p;
  }
  moves.push_back(engine::CallFunc::create([weak] {
    if (auto self = weak.lock()) self->lightEnded();
  }));
  moveParticle->runAction(engine::Sequence::create(std::move(moves)));
  MusicManager::playSound(EnumMusicType::passGround_sound);
}

void GamePassEffectLayer::lightEnded() {
  // Empty when there was no route, as no particle was made then.
  if (moveParticle) {
    moveParticle->removeFromParent();
    moveParticle = nullptr;
  }
  GameRegistry& reg = registry();
  if (reg.gameScene) reg.gameScene->GuangqiuAction = false;
  if (reg.gamePlayer) reg.gamePlayer->removePerfect();
}

// The tests run in order. Scene 5 borrows the look of scene 4 in level 1 and of scene 3 in level
// 2; its other levels, like unlisted scenes, fall through to the plain description.
GamePassEffectLayer::BackgroundChoice GamePassEffectLayer::backgroundFor(int scene, int level) {
  if (scene == 1) return {"passBGEffect.plist", "kaitouhuaban.png", 1};
  if (scene == 2) return {"passBGEffect.plist", "minghehuaban.png", 1};
  if (scene == 3 || (scene == 5 && level == 2)) return {"guoduhuaban.plist", "", 1.5f};
  if (scene == 4 || (scene == 5 && level == 1)) return {"passBGEffect.plist", "chengshihuaban.png", 1};
  if (scene == 6) return {"passBGEffectHai.plist", "", 1};
  return {"passBGEffect.plist", "", 1};
}

void GamePassEffectLayer::addEffect() {
  auto& store = engine::KeyValueStore::get();
  const int scene = store.getInt("curScene", 1);
  const int level = store.getInt("curLevel", 1);
  const BackgroundChoice choice = backgroundFor(scene, level);
  passBGParticle = engine::ParticleSystem::create(choice.description);
  if (*choice.texture) passBGParticle->setTexture(choice.texture);
  if (choice.scale != 1) passBGParticle->setScale(choice.scale);
  if (scene == 6) {
    const engine::Size size = engine::Director::get().getDesignSize();
    const float w = size.width, h = size.height;
    const engine::Vec2 left{w / 6, h / 2 - 80}, right{5 * w / 6, h / 2 + 80};
    passBGParticle->setPosition(left);
    engine::BezierConfig there{{2 * w / 6, 5 * h / 6}, {4 * w / 6, h / 6}, right};
    // The control points of the way out in reverse order, so the particle returns along the same
    // curve and the loop has no jump.
    engine::BezierConfig back{{4 * w / 6, h / 6}, {2 * w / 6, 5 * h / 6}, left};
    passBGParticle->runAction(engine::RepeatForever::create(engine::Sequence::create(
        {engine::BezierTo::create(kBezierSeconds, there), engine::BezierTo::create(kBezierSeconds, back)})));
  }
  addChild(passBGParticle);
}

void GamePassEffectLayer::removeFadeOut() {
  if (!isShowBGParticle || !passBGParticle) {
    removeFromParent();
    return;
  }
  auto particle = passBGParticle;
  const engine::Color4F start = particle->getStartColor(), startVar = particle->getStartColorVar(),
                        endVar = particle->getEndColorVar(), end = particle->getEndColor();
  // The update callback runs once a frame and its captures are constant, so the values that change
  // between frames live behind shared pointers.
  auto fade = std::make_shared<float>(start.a);
  auto frames = std::make_shared<int>(0);
  auto elapsed = std::make_shared<double>(0);
  scheduleUpdate([this, particle, start, startVar, endVar, end, fade, frames, elapsed](engine::Seconds dt) {
    *elapsed += static_cast<double>(dt);
    // Counted from the frames rather than summed, so that full alpha ends at exactly 0.
    *fade = std::max(0.0f, start.a - static_cast<float>(++*frames) / kFadeFrames);
    // Ends the work per frame. At 60 frames a second the alpha has long been 0 by then.
    if (*elapsed > kFadeLimit) {
      unscheduleUpdate();
      return;
    }
    // All four colours get the same alpha, the variances too, so no random spread keeps new
    // particles visible. From alpha 1 it is 0.5 at frame 15 and 0 from frame 30 on.
    auto withAlpha = [&](engine::Color4F c) { return engine::Color4F{c.r, c.g, c.b, *fade}; };
    particle->setStartColor(withAlpha(start));
    particle->setStartColorVar(withAlpha(startVar));
    particle->setEndColorVar(withAlpha(endVar));
    particle->setEndColor(withAlpha(end));
  });
}
