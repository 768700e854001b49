#pragma once
// The still water of scene 2: a plain node holding the host's water surface. The
// tide rescales the surface through water().
#include <engine/base/Types.h>
#include <engine/host/PimWater.h>
#include <engine/scene/Node.h>

class PimWaterNode : public engine::Node {
 public:
  // `point` is the bottom centre of the water (parent space), `scalex` its width in
  // cells and `scaley` its height factor. Returned without a parent.
  static engine::Ptr<PimWaterNode> create(engine::Vec2 point, float scalex, float scaley);

  const engine::Ptr<engine::host::PimWater>& water() const { return _water; }

 private:
  void initWithData(engine::Vec2 point, float scalex, float scaley);
  engine::Ptr<engine::host::PimWater> _water;
};
