#pragma once
// The host's water surface: translucent blue water with a gentle wave, positioned by
// its bottom centre. One unit of x scale is one 80-px column; 1.4 units of y scale are
// one 80-px row.
#include "engine/scene/Node.h"

namespace engine::host {

class PimWater : public Node {
 public:
  static constexpr float kColumnWidth = 80.0f;
  static constexpr float kHeightUnit = 400.0f / 7.0f;

  static Ptr<PimWater> create();
  // Places the bottom centre of the water at p (parent space).
  void setWaterPosition(Vec2 bottomCentre);
  // sx × 80 px wide, sy × 400/7 px high; may be called every frame.
  void setWaterScale(float sx, float sy);
  float waterScaleX() const { return sx_; }
  float waterScaleY() const { return sy_; }

  void draw(DrawContext& ctx, const Affine& world, uint8_t opacity) const override;

 private:
  float sx_ = 0, sy_ = 0;
};

}  // namespace engine::host
