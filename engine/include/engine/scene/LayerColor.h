#pragma once
// A layer filled with one colour (its alpha is the layer's opacity).
#include "engine/scene/Layer.h"

namespace engine {

class LayerColor : public Layer {
 public:
  // Width and height default to the visible size (negative = default).
  static Ptr<LayerColor> create(Color4B color = {0, 0, 0, 0}, float width = -1, float height = -1);
  LayerColor() = default;
  void setFillColor(Color4B c);
  // The colour with the node's own colour and opacity.
  Color4B getFillColor() const;
  // Fills the content rectangle with the displayed colour at the displayed opacity.
  void draw(DrawContext& ctx, const Affine& world, uint8_t opacity) const override;
};

}  // namespace engine
