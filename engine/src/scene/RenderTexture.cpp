/*
 * Lets nodes be painted by a software device into an editable texture, which is then drawn in the
 * scene as a single quad. Clearing and node drawing take effect at once; begin and end only switch
 * a flag.
 */
#include "engine/scene/RenderTexture.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/DrawContext.h"

namespace engine {

Ptr<RenderTexture> RenderTexture::create(int width, int height) {
  auto rt = std::make_shared<RenderTexture>();
  rt->texture_ = Texture::dynamic("<render texture>", std::max(0, width), std::max(0, height));
  rt->sprite_ = Sprite::createWithTexture(rt->texture_);
  rt->setContentSize(rt->texture_->size());
  rt->setAnchorPoint({0.5f, 0.5f});
  return rt;
}

void RenderTexture::changed() { dirty_ = true; }

void RenderTexture::clear(float r, float g, float b, float a) {
  auto ch = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  Image& img = texture_->editImage();
  // This fresh device gets no colour mask, so clearing ignores the one set by setColorMask.
  SoftwareDevice dev(img);
  dev.clear(Color4B{ch(r), ch(g), ch(b), ch(a)});
  changed();
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
  begin();
  clear(r, g, b, a);
}

void RenderTexture::begin() { drawing_ = true; }

void RenderTexture::end() { drawing_ = false; }

void RenderTexture::draw(const Node& n) {
  SoftwareDevice dev(texture_->editImage());
  dev.setColorMask(mask_[0], mask_[1], mask_[2], mask_[3]);
  DrawContext ctx(dev);
  ctx.drawDetached(n);
  changed();
}

// Applies to node drawings made after this call; pixels already painted stay as they are.
void RenderTexture::setColorMask(bool r, bool g, bool b, bool a) {
  mask_[0] = r, mask_[1] = g, mask_[2] = b, mask_[3] = a;
}

Color4B RenderTexture::pixelAt(int x, int y) const {
  const Image& img = texture_->image();
  // Counts y from the bottom while image rows are counted the other way: in a 100 high image, y 0
  // reads row 99.
  return img.at(x, img.height - 1 - y);
}

// The inner sprite is not drawn itself; it only supplies blending and flips.
void RenderTexture::draw(DrawContext& ctx, const Affine& world, uint8_t opacity) const {
  dirty_ = false;
  Size size = getContentSize();
  if (size.width <= 0 || size.height <= 0 || opacity == 0) return;
  TextureQuad q;
  q.texture = texture_.get();
  q.source = Rect(Vec2(0, 0), texture_->size());
  q.size = size;
  q.world = world;
  Color3B c = ctx.color();
  q.tint = Color4B{c.r, c.g, c.b, opacity};
  q.blend = sprite_->getBlendFunc();
  q.flipX = sprite_->isFlippedX();
  q.flipY = sprite_->isFlippedY();
  ctx.drawQuad(q);
}

}  // namespace engine
