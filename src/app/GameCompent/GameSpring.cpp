#include "GameCompent/GameSpring.h"

#include <memory>

#include <engine/action/Interval.h>

#include "GameUtils/DirectorUtils.h"
#include "GameUtils/RoadGrid.h"

engine::Ptr<GameSpring> GameSpring::create(int r, int c) {
  auto spring = std::make_shared<GameSpring>();
  spring->setTexture(c == 2 ? "twoColSpring.png" : "oneColSpring.png");
  spring->R = r;
  spring->C = c;
  // Anchored at its top, on the top edge of the top cell.
  spring->setAnchorPoint({0.5f, 1.0f});
  const engine::Vec2 centre = DirectorUtils::getGameGridPoint(r, c);
  spring->setPosition({centre.x, centre.y + HALF_GRIDWIDTH});
  return spring;
}

void GameSpring::burstPressure() {
  runAction(engine::Sequence::create({engine::ScaleTo::create(0.15, getScaleX(), 0.7f),
                                      engine::MoveBy::create(0.35, {0, -float(HALF_GRIDWIDTH)})}));
}
