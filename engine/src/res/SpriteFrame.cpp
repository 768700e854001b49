/*
 * Cuts named frames out of textures: both picture routes fetch from the texture cache and end in
 * create, which trims the rectangle to the texture.
 */
#include "engine/res/SpriteFrame.h"

#include <algorithm>

#include "engine/res/TextureCache.h"

namespace engine {

Rect clampRectToSize(Rect r, Size s) {
  float x0 = std::clamp(r.getMinX(), 0.0f, s.width);
  float y0 = std::clamp(r.getMinY(), 0.0f, s.height);
  // The far edges are clamped from x0 and y0 upward, so a size never turns negative: x 90 with
  // width 30 on a 100 wide texture gives width 10.
  float x1 = std::clamp(r.getMaxX(), x0, s.width);
  float y1 = std::clamp(r.getMaxY(), y0, s.height);
  return Rect(x0, y0, x1 - x0, y1 - y0);
}

Ptr<SpriteFrame> SpriteFrame::create(Ptr<Texture> texture, Rect rect, std::string name) {
  auto f = std::make_shared<SpriteFrame>();
  if (!texture) texture = TextureCache::get().addImage(name);
  f->rect_ = clampRectToSize(rect, texture->size());
  f->texture_ = std::move(texture);
  f->name_ = std::move(name);
  return f;
}

Ptr<SpriteFrame> SpriteFrame::fromPicture(std::string_view picture) {
  auto t = TextureCache::get().addImage(picture);
  Rect whole(Vec2(0, 0), t->size());
  return create(std::move(t), whole, std::string(picture));
}

Ptr<SpriteFrame> SpriteFrame::fromPicture(std::string_view picture, Rect rect) {
  return create(TextureCache::get().addImage(picture), rect, std::string(picture));
}

}  // namespace engine
