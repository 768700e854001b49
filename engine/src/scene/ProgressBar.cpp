/*
 * Draws a sprite's picture cut off at a percentage of its width, using the sprite only as a source
 * of frame, size and blending.
 */
#include "engine/scene/ProgressBar.h"

#include <algorithm>

#include "engine/scene/DrawContext.h"

namespace engine {

Ptr<ProgressBar> ProgressBar::create(Ptr<Sprite> sprite) {
  auto bar = std::make_shared<ProgressBar>();
  bar->setAnchorPoint({0.5f, 0.5f});
  bar->setSprite(std::move(sprite));
  return bar;
}

// Null becomes an empty sprite, because draw dereferences sprite_ unchecked.
void ProgressBar::setSprite(Ptr<Sprite> sprite) {
  sprite_ = sprite ? std::move(sprite) : Sprite::create();
  setContentSize(sprite_->getContentSize());
}

void ProgressBar::setPercentage(float p) { percentage_ = std::clamp(p, 0.0f, 100.0f); }

void ProgressBar::draw(DrawContext& ctx, const Affine& world, uint8_t opacity) const {
  const auto& frame = sprite_->getSpriteFrame();
  Size size = getContentSize();
  float part = percentage_ / 100.0f;
  if (!frame || part <= 0 || size.width <= 0 || size.height <= 0 || opacity == 0) return;
  Rect src = frame->rect();
  TextureQuad q;
  q.texture = frame->texture().get();
  // Source and target shrink by the same factor, so the picture is cropped, not squeezed: 25
  // percent of a 200 wide bar draws 50.
  q.source = Rect(src.origin, Size(src.size.width * part, src.size.height));
  q.size = Size(size.width * part, size.height);
  q.world = world;
  Color3B c = ctx.color();
  q.tint = Color4B{c.r, c.g, c.b, opacity};
  q.blend = sprite_->getBlendFunc();
  ctx.drawQuad(q);
}

}  // namespace engine
