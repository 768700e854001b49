/*
 * Builds the move and frame actions shared by other modules. The block overload only reads the
 * burst flag and passes it to the flag overload, which does the work. Both animation builders set
 * the delay and restore flag first, then leave the choice between one play and endless play to a
 * common helper.
 */
#include "GameUtils/GameAU.h"

#include <engine/action/Animate.h>
#include <engine/action/Interval.h>
#include <engine/res/Animation.h>
#include <engine/res/AnimationCache.h>

#include "GameBlock/LBlockNode.h"

namespace GameAU {

namespace {
engine::Ptr<engine::Action> playOnceOrForever(engine::Ptr<engine::Animation> animation, bool forever) {
  engine::Ptr<engine::Action> animate = engine::Animate::create(std::move(animation));
  if (forever) return engine::RepeatForever::create(animate);
  return animate;
}
}  // namespace

engine::Ptr<engine::Action> GameBlockMoveAction(bool isBurstMove, engine::Vec2 point) {
  engine::Ptr<engine::Action> move = engine::MoveTo::create(kBlockMoveSeconds, point);
  if (!isBurstMove) return move;
  // The wait is added to the move, so a burst block arrives after 0.2 + 0.5 = 0.7 s.
  return engine::Sequence::create({engine::DelayTime::create(kBurstWaitSeconds), move});
}

engine::Ptr<engine::Action> GameBlockMoveAction(const LBlockNode& block, engine::Vec2 point) {
  return GameBlockMoveAction(block.isBurstMove, point);
}

std::string numberedName(std::string_view name, int i) {
  std::string out(name);
  const auto at = out.find("%d");
  // A name without "%d" comes back unchanged, so GameBlockAnimate would add the same picture
  // `count` times.
  if (at == std::string::npos) return out;
  // Only the first "%d" is replaced: "a_%d.png" with 12 gives "a_12.png".
  out.replace(at, 2, std::to_string(i));
  return out;
}

engine::Ptr<engine::Action> GameBlockAnimate(std::string_view name, int count, engine::Seconds delay,
                                             bool isRF, bool isROF) {
  auto animation = engine::Animation::create();
  for (int i = 1; i <= count; ++i) animation->addSpriteFrameWithFile(numberedName(name, i));
  animation->setDelayPerUnit(delay);
  animation->setRestoreOriginalFrame(isROF);
  return playOnceOrForever(std::move(animation), isRF);
}

engine::Ptr<engine::Action> GameAnimate(std::string_view name, bool isROF, bool isRF,
                                        engine::Seconds delay) {
  engine::Ptr<engine::Animation> animation = engine::AnimationCache::get().getAnimation(name);
  animation->setDelayPerUnit(delay);
  animation->setRestoreOriginalFrame(isROF);
  return playOnceOrForever(std::move(animation), isRF);
}

}  // namespace GameAU
