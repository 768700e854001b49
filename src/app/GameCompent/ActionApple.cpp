/*
 * Runs an endless cycle on one sprite: grow, wait, fall, burst, blast, grow again. Each stage ends
 * in a callback that starts the next, so the cycle lasts as long as the sprite's actions do. The
 * sprite is found by its tag, and the stages after growth do nothing once it is gone.
 */
#include "GameCompent/ActionApple.h"

#include <memory>

#include <engine/action/Instant.h>
#include <engine/action/Interval.h>
#include <engine/scene/Sprite.h>

#include "GameUtils/DirectorUtils.h"
#include "GameUtils/GameAU.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/GameMaster.h"
#include "GameUtils/GamePulleyUtils.h"
#include "GameUtils/MusicManager.h"
#include "GameUtils/RoadGrid.h"
#include "Layers/GameOptionLayer.h"

engine::Ptr<ActionApple> ActionApple::create(const otherBlockInfo& entry) {
  auto apple = std::make_shared<ActionApple>();
  apple->point = entry.point;
  apple->boomRc = entry.boomRc;
  return apple;
}

engine::Ptr<engine::Node> ActionApple::sprite() { return getChildByTag(kSpriteTag); }

// Serves both the first start and each later cycle: the sprite is made once, then reused and put
// back at `point`.
void ActionApple::initWithDuration() {
  engine::Ptr<engine::Node> sp = sprite();
  if (!sp) {
    sp = engine::Sprite::create();
    addChild(sp, 0, kSpriteTag);
  }
  sp->stopAllActions();
  // The burst doubles the scale, so it is undone before the apple grows again.
  if (sp->getScaleX() >= 2) sp->setScale(1);
  sp->setPosition(DirectorUtils::getGameGridPoint(point.r, point.c));
  // The apple owns the sprite and the sprite owns its actions; a strong pointer in the callback
  // would close that ring and keep the apple alive.
  engine::WeakPtr<ActionApple> weak = std::static_pointer_cast<ActionApple>(shared_from_this());
  sp->runAction(engine::Sequence::create({GameAU::GameBlockAnimate("pingguo_%d.png", 24, 0.1, false, false),
                                          engine::DelayTime::create(4), engine::CallFunc::create([weak] {
                                            if (auto self = weak.lock()) self->dropBoom();
                                          })}));
}

// Example: with blast columns 3 and 6 whose top records are at rows 4 and 5, it picks 6; at equal
// heights it picks 3. A column without records counts as 0, and with no blast cells the apple's
// own column is used.
int ActionApple::fallColumn() const {
  if (boomRc.empty()) return point.r;
  if (boomRc.size() < 2) return boomRc[0].r;
  auto height = [](int r) {
    const auto column = registry().RoadGridTable.find(r);
    if (column == registry().RoadGridTable.end() || column->second.empty()) return 0;
    return column->second.rbegin()->first;
  };
  return height(boomRc[0].r) >= height(boomRc[1].r) ? boomRc[0].r : boomRc[1].r;
}

void ActionApple::dropBoom() {
  engine::Ptr<engine::Node> sp = sprite();
  if (!sp) return;
  sp->stopAllActions();
  MusicManager::playSound("apple_drop_sound.mp3");
  engine::WeakPtr<ActionApple> weak = std::static_pointer_cast<ActionApple>(shared_from_this());
  sp->runAction(engine::Sequence::create(
      {engine::MoveTo::create(0.5, DirectorUtils::getGameGridPoint(fallColumn(), 2)), engine::CallFunc::create([weak] {
         if (auto self = weak.lock()) self->BoomAnimateionWithApple();
       })}));
}

void ActionApple::BoomAnimateionWithApple() {
  engine::Ptr<engine::Node> sp = sprite();
  if (!sp) return;
  sp->stopAllActions();
  sp->setScale(2);
  MusicManager::playSound("apple_yabao_sound.mp3");
  engine::WeakPtr<ActionApple> weak = std::static_pointer_cast<ActionApple>(shared_from_this());
  // The order matters: the blast clears blocks first, so the rules later judge the field as it
  // stands after the blast. The new cycle starts whether or not the level is ready to be resolved.
  sp->runAction(engine::Sequence::create({GameAU::GameBlockAnimate("yabao_%d.png", 15, 0.1, false, false),
                                          engine::CallFunc::create([weak] {
                                            auto self = weak.lock();
                                            if (!self) return;
                                            GamePulleyUtils::boomRemoveBlock(self->boomRc);
                                            self->initWithDuration();
                                            self->resolveWhenAllFound();
                                          })}));
}

void ActionApple::resolveWhenAllFound() {
  const auto& hud = registry().oplayer;
  const auto& gm = registry().gameMaster;
  // Until the HUD and the master exist and the HUD's count passes, touch stays as it was and the
  // cycle simply goes on.
  if (!hud || !gm || !hud->JudgeTheBlockNum()) return;
  // The tick still waits for blocks that are on their way: a crush judged while the
  // crushing block falls would take the cell under it away and leave it hanging there.
  gm->m_isTouchEnable = false;
  gm->m_isAnimationing = true;
}

void ActionApple::stopAct() {
  engine::Ptr<engine::Node> sp = sprite();
  if (!sp) return;
  sp->setVisible(false);
  // Drops the pending callback, so a fall or burst under way ends without its blast.
  sp->stopAllActions();
  sp->removeFromParent();
}
