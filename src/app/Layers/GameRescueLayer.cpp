/*
 * Builds a cage of three pictures around an animated light ball and, when asked, plays its opening
 * as a chain of actions. Each stage starts the next from a callback: the blink removes the cage,
 * which launches the ball, whose arrival sets the flag on the rules object and removes the layer.
 * The callbacks hold the layer weakly, so a scene torn down midway simply breaks the chain.
 */
#include "Layers/GameRescueLayer.h"

#include <memory>

#include <engine/action/Ease.h>
#include <engine/action/Instant.h>
#include <engine/action/Interval.h>
#include <engine/director/Director.h>
#include <engine/scene/Sprite.h>

#include "GameUtils/DirectorUtils.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/GameMaster.h"

engine::Ptr<GameRescueLayer> GameRescueLayer::create() {
  auto layer = std::make_shared<GameRescueLayer>();
  // The cage stands over cell (9, 4) whatever the record says.
  const engine::Vec2 at = DirectorUtils::getGameGridPoint(9, 4);
  layer->guangqiu = engine::Node::create();
  layer->guangqiu->setPosition(at);
  auto ball = engine::Sprite::create("guangqiu1_1.png");
  ball->setScale(2);
  ball->runAction(DirectorUtils::GameAnimate("guangqiu1", false, true, 0.05));
  layer->guangqiu->addChild(ball);
  // Below the cage's back at 1, so the whole cage is drawn over the ball.
  layer->addChild(layer->guangqiu, -1);
  layer->cageback = engine::Sprite::create("cage_back.png");
  layer->cageFace = engine::Sprite::create("cage_face.png");
  layer->cageshine = engine::Sprite::create("cage_shine.png");
  layer->addChild(layer->cageback, 1);
  layer->addChild(layer->cageFace, 2);
  layer->addChild(layer->cageshine, 3);
  for (const auto& picture : {layer->cageback, layer->cageFace, layer->cageshine}) picture->setPosition(at);
  layer->cageshine->runAction(engine::RepeatForever::create(
      engine::Sequence::create({engine::FadeOut::create(1.5), engine::FadeIn::create(1.5)})));
  return layer;
}

void GameRescueLayer::rescueGuangQiu() {
  if (opening_) return;
  opening_ = true;
  engine::WeakPtr<GameRescueLayer> weak = std::static_pointer_cast<GameRescueLayer>(shared_from_this());
  cageFace->runAction(engine::Blink::create(0.5, 4));
  cageback->runAction(engine::Blink::create(0.5, 4));
  // The endless fading has to stop first, or it would go on changing the shine during and after
  // the blink.
  cageshine->stopAllActions();
  // Only the shine carries the next stage. All three blinks last 0.5 seconds, so the others are
  // done as well when the cage is removed; a change to one duration must be made to all.
  cageshine->runAction(engine::Sequence::create({engine::Blink::create(0.5, 4), engine::CallFunc::create([weak] {
    auto self = weak.lock();
    if (!self) return;
    for (const auto& picture : {self->cageFace, self->cageback, self->cageshine}) picture->removeFromParent();
    const engine::Size design = engine::Director::get().getDesignSize();
    // The exponential ease starts very slowly and covers most of the way at the end of the 2
    // seconds.
    auto flight = engine::EaseExponentialIn::create(
        engine::MoveTo::create(2, {design.width + 100, design.height / 2}));
    self->guangqiu->runAction(engine::Sequence::create({flight, engine::CallFunc::create([weak] {
      auto layer = weak.lock();
      if (!layer) return;
      // Set about 2.5 seconds after the call, not at its start.
      if (const auto& gm = registry().gameMaster) gm->isRescueJl = true;
      layer->removeFromParent();
    })}));
  })}));
}
