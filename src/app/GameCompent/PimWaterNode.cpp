#include "GameCompent/PimWaterNode.h"

engine::Ptr<PimWaterNode> PimWaterNode::create(engine::Vec2 point, float scalex, float scaley) {
  auto node = std::make_shared<PimWaterNode>();
  node->initWithData(point, scalex, scaley);
  return node;
}

void PimWaterNode::initWithData(engine::Vec2 point, float scalex, float scaley) {
  _water = engine::host::PimWater::create();
  _water->setWaterPosition(point);
  _water->setWaterScale(scalex, scaley);
  addChild(_water);
}
