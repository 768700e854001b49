#include "GameCompent/PimWaterNode.h"

namespace {

constexpr engine::Seconds kRampTime = 0.5;

}  // namespace

engine::Ptr<PimWaterNode> PimWaterNode::create(engine::Vec2 point, float scalex, float scaley) {
  auto node = std::make_shared<PimWaterNode>();
  node->initWithData(point, scalex, scaley);
  return node;
}

void PimWaterNode::initWithData(engine::Vec2 point, float sx, float sy) {
  scalex = sx;
  scaley = sy;
  _water = engine::host::PimWater::create();
  _water->setWaterPosition(point);
  _water->setWaterScale(scalex, scaley);
  addChild(_water);
}

void PimWaterNode::setWaterUpdateScale(float /*addScalex*/, float addScaley) {
  if (isUpdate) {
    // The running ramp's change is kept whole: the tide's undo rebuilds the surface at
    // the record's factor plus one step per row, and the two must agree.
    unscheduleUpdate();
    isUpdate = false;
    scaley += rampAdd_;
  }
  rampAdd_ = addScaley;
  rampElapsed_ = 0;
  isUpdate = true;
  scheduleUpdate([this](engine::Seconds dt) {
    rampElapsed_ += dt;
    if (rampElapsed_ >= kRampTime) {
      scaley += rampAdd_;
      rampAdd_ = 0;
      _water->setWaterScale(scalex, scaley);
      unscheduleUpdate();
      isUpdate = false;
      return;
    }
    _water->setWaterScale(scalex, scaley + rampAdd_ * float(rampElapsed_ / kRampTime));
  });
}
