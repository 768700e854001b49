#include "GameCompent/GameSpring.h"

#include <memory>

#include <engine/action/Interval.h>

#include "GameUtils/DirectorUtils.h"
#include "GameUtils/RoadGrid.h"

engine::Ptr<GameSpring> GameSpring::create(int r, int c) {
  auto spring = std::make_shared<GameSpring>();
  if (c == 2) spring->setTexture("twoColSpring.png");
  else if (c == 1) spring->setTexture("oneColSpring.png");
  spring->R = r;
  spring->C = c;
  // Stands on the middle of its bottom edge, its top edge on the top edge of the top cell.
  spring->setAnchorPoint({0.5f, 0.0f});
  const engine::Vec2 centre = DirectorUtils::getGameGridPoint(r, c);
  spring->setPosition({centre.x, centre.y + HALF_GRIDWIDTH - spring->getContentSize().height});
  return spring;
}

void GameSpring::burstPressure() {
  // Squashed, then down by the top cell's centre height: its top edge comes to rest on
  // the field's floor line, and it stays there.
  const float drop = DirectorUtils::getGameGridPoint(R, C).y;
  runAction(engine::Sequence::create({engine::ScaleTo::create(0.15, getScaleX(), 0.7f),
                                      engine::MoveBy::create(0.35, {0, -drop})}));
}
