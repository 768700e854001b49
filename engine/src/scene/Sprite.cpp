/*
 * Draws one picture frame as a tinted, optionally flipped quad. The create functions and picture
 * setters lead to setSpriteFrame, which stores the frame and takes over its size. A sprite without
 * a frame is valid and draws nothing.
 */
#include "engine/scene/Sprite.h"

#include "engine/res/SpriteFrameCache.h"
#include "engine/res/TextureCache.h"
#include "engine/scene/DrawContext.h"

namespace engine {

Ptr<Sprite> Sprite::create() { return std::make_shared<Sprite>(); }

Ptr<Sprite> Sprite::create(std::string_view picture) {
  auto s = std::make_shared<Sprite>();
  s->setTexture(picture);
  return s;
}

Ptr<Sprite> Sprite::create(std::string_view picture, Rect rect) {
  auto s = create(picture);
  // Has to follow the picture: setting a picture discards any earlier rectangle.
  s->setTextureRect(rect);
  return s;
}

Ptr<Sprite> Sprite::createWithSpriteFrameName(std::string_view frame) {
  auto s = std::make_shared<Sprite>();
  s->setSpriteFrame(frame);
  return s;
}

Ptr<Sprite> Sprite::createWithSpriteFrame(Ptr<SpriteFrame> frame) {
  auto s = std::make_shared<Sprite>();
  s->setSpriteFrame(std::move(frame));
  return s;
}

Ptr<Sprite> Sprite::createWithTexture(Ptr<Texture> texture) {
  auto s = std::make_shared<Sprite>();
  s->setTexture(std::move(texture));
  return s;
}

void Sprite::setTexture(std::string_view picture) {
  if (picture.empty()) {
    setSpriteFrame(Ptr<SpriteFrame>());
    return;
  }
  setSpriteFrame(SpriteFrame::fromPicture(picture));
}

void Sprite::setTexture(Ptr<Texture> texture) {
  if (!texture) {
    setSpriteFrame(Ptr<SpriteFrame>());
    return;
  }
  Rect whole(Vec2(0, 0), texture->size());
  // Copied before the texture is moved into the call below, which would leave nothing to read the
  // name from.
  std::string name = texture->name();
  setSpriteFrame(SpriteFrame::create(std::move(texture), whole, std::move(name)));
}

void Sprite::setSpriteFrame(Ptr<SpriteFrame> frame) {
  frame_ = std::move(frame);
  hasRect_ = false;
  // Replaces any size set earlier, so a custom content size must be set after the frame.
  setContentSize(frame_ ? frame_->size() : Size());
}

void Sprite::setSpriteFrame(std::string_view frameName) {
  setSpriteFrame(SpriteFrameCache::get().getSpriteFrame(frameName));
}

void Sprite::setTextureRect(Rect r) {
  if (!frame_) return;  // an empty sprite has no picture to cut from
  // Assigns frame_ directly, since setSpriteFrame would reset hasRect_. The rectangle is used as
  // given, not offset by the previous frame's rectangle.
  frame_ = SpriteFrame::create(frame_->texture(), r, frame_->name());
  hasRect_ = true;
  setContentSize(frame_->size());
}

const std::string& Sprite::pictureName() const {
  // The function returns a reference, so an empty sprite needs a string that outlives the call.
  static const std::string kNone;
  return frame_ ? frame_->name() : kNone;
}

void Sprite::draw(DrawContext& ctx, const Affine& world, uint8_t opacity) const {
  if (!frame_) return;
  Size size = getContentSize();
  if (size.width <= 0 || size.height <= 0 || opacity == 0) return;
  TextureQuad q;
  q.texture = frame_->texture().get();
  q.source = frame_->rect();
  // Content size may differ from the source rectangle, in which case the picture is stretched.
  q.size = size;
  q.world = world;
  Color3B c = ctx.color();
  q.tint = Color4B{c.r, c.g, c.b, opacity};
  q.blend = blend_;
  q.flipX = flipX_;
  q.flipY = flipY_;
  ctx.drawQuad(q);
}

}  // namespace engine
