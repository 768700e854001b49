#pragma once
// The water of scene 2: a plain node holding the host's water surface. It is sized once
// and later changes its height smoothly over half a second when the tide moves.
#include <engine/base/Types.h>
#include <engine/host/PimWater.h>
#include <engine/scene/Node.h>

class PimWaterNode : public engine::Node {
 public:
  // `point` is the bottom centre of the water (parent space), `scalex` its width in
  // cells and `scaley` its height factor. Returned without a parent.
  static engine::Ptr<PimWaterNode> create(engine::Vec2 point, float scalex, float scaley);

  const engine::Ptr<engine::host::PimWater>& water() const { return _water; }

  // Changes the height factor by addScaley over 0.5 s (the width never changes). A
  // ramp still running is first counted whole, so the surface always ends at the sum
  // of every change asked for.
  void setWaterUpdateScale(float addScalex, float addScaley);

  // The width factor, and the height factor the last finished change left.
  float scalex = 0;
  float scaley = 0;
  bool isUpdate = false;

 private:
  void initWithData(engine::Vec2 point, float scalex, float scaley);
  engine::Ptr<engine::host::PimWater> _water;
  float rampAdd_ = 0;
  engine::Seconds rampElapsed_ = 0;
};
