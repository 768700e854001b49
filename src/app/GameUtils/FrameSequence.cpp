/*
 * Builds a one-shot animation from numbered picture files, counting up or down.
 */
#include "GameUtils/FrameSequence.h"

#include <string>

#include <engine/res/Animation.h>

engine::Ptr<engine::Animate> frameSequence(std::string_view stem, int from, int to, engine::Seconds delay) {
  auto animation = engine::Animation::create();
  const int step = from <= to ? 1 : -1;
  // The end test follows the add, so `to` is included: 3 to 1 adds 3, 2, 1.
  for (int i = from;; i += step) {
    animation->addSpriteFrameWithFile(std::string(stem) + "_" + std::to_string(i) + ".png");
    if (i == to) break;
  }
  animation->setDelayPerUnit(delay);
  animation->setRestoreOriginalFrame(false);
  return engine::Animate::create(animation);
}
