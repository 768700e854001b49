#pragma once
// The host's water surface: translucent blue water with a gentle wave, positioned by
// its bottom centre. One unit of x scale is the application's water unit
// (EngineSettings::waterUnit, one grid column); 1.4 units of y scale are one such unit.
#include "engine/scene/Node.h"

namespace engine::host {

class PimWater : public Node {
 public:
  // Pixels per unit of x scale and of y scale, from the current context's settings.
  static float columnWidth();
  static float heightUnit();

  static Ptr<PimWater> create();
  // Places the bottom centre of the water at p (parent space).
  void setWaterPosition(Vec2 bottomCentre);
  // sx × columnWidth() wide, sy × heightUnit() high; may be called every frame.
  void setWaterScale(float sx, float sy);
  float waterScaleX() const { return sx_; }
  float waterScaleY() const { return sy_; }

  void draw(DrawContext& ctx, const Affine& world, uint8_t opacity) const override;

 private:
  float sx_ = 0, sy_ = 0;
};

}  // namespace engine::host
