/*
 * Sets up layers that fill the visible area by default, and draws the plain coloured one. Fill
 * colour and alpha live in the node's ordinary colour and opacity, so tinting and fading act on
 * the fill.
 */
#include "engine/scene/Layer.h"

#include "engine/director/Director.h"
#include "engine/scene/DrawContext.h"
#include "engine/scene/LayerColor.h"

namespace engine {

Ptr<Layer> Layer::create() { return std::make_shared<Layer>(); }

Layer::Layer() {
  // The position places the layer's (0,0) corner, while scale and rotation still turn about its
  // centre.
  setIgnoreAnchorPointForPosition(true);
  setAnchorPoint({0.5f, 0.5f});
  setContentSize(Director::get().getVisibleSize());
}

Ptr<LayerColor> LayerColor::create(Color4B color, float width, float height) {
  auto l = std::make_shared<LayerColor>();
  Size vis = Director::get().getVisibleSize();
  // A negative width or height means the visible size; zero is kept as zero.
  l->setContentSize(Size(width < 0 ? vis.width : width, height < 0 ? vis.height : height));
  l->setFillColor(color);
  return l;
}

void LayerColor::setFillColor(Color4B c) {
  setColor(Color3B{c.r, c.g, c.b});
  setOpacity(c.a);
}

Color4B LayerColor::getFillColor() const {
  Color3B c = getColor();
  return Color4B{c.r, c.g, c.b, getOpacity()};
}

}  // namespace engine

namespace engine {

void LayerColor::draw(DrawContext& ctx, const Affine& world, uint8_t opacity) const {
  if (opacity == 0) return;
  Size s = getContentSize();
  // The context holds the displayed colour, with any cascade from the parents applied.
  Color3B c = ctx.color();
  ctx.fillPolygon({world.apply({0, 0}), world.apply({s.width, 0}), world.apply({s.width, s.height}),
                   world.apply({0, s.height})},
                  Color4B{c.r, c.g, c.b, opacity});
}

}  // namespace engine
