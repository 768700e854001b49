#pragma once
// A node showing a picture, or a part of it. Never null and never failing on a missing
// picture: a missing one shows a placeholder of the size the manifest gives it.
#include <string>
#include <string_view>

#include "engine/backend/RenderDevice.h"
#include "engine/res/SpriteFrame.h"
#include "engine/scene/Node.h"

namespace engine {

class Sprite : public Node {
 public:
  // Size of the default placeholder (the manifest's default may differ).
  static constexpr float kPlaceholderSide = 80;

  // Empty: draws nothing, size 0 (until an animation gives it frames).
  static Ptr<Sprite> create();
  static Ptr<Sprite> create(std::string_view picture);
  static Ptr<Sprite> create(std::string_view picture, Rect rectFromTopLeft);
  static Ptr<Sprite> createWithSpriteFrameName(std::string_view frame);
  static Ptr<Sprite> createWithSpriteFrame(Ptr<SpriteFrame> frame);
  static Ptr<Sprite> createWithTexture(Ptr<Texture> texture);
  // Anchored at its centre, so a position names the picture's middle.
  Sprite() { setAnchorPoint({0.5f, 0.5f}); }

  // Swaps the picture; the content size follows it and the texture rectangle resets.
  // An empty name empties the sprite.
  void setTexture(std::string_view picture);
  void setTexture(Ptr<Texture> texture);
  Ptr<Texture> getTexture() const { return frame_ ? frame_->texture() : nullptr; }
  // Shows a frame; the content size follows the frame's rectangle. Null empties.
  void setSpriteFrame(Ptr<SpriteFrame> frame);
  void setSpriteFrame(std::string_view frameName);
  const Ptr<SpriteFrame>& getSpriteFrame() const { return frame_; }
  // Shows a part of the picture (pixels from its top-left corner, clamped to it).
  void setTextureRect(Rect pixelsFromTopLeft);
  Rect getTextureRect() const { return frame_ ? frame_->rect() : Rect(); }
  bool hasTextureRect() const { return hasRect_; }
  // The picture only, never the children.
  void setFlippedX(bool f) { flipX_ = f; }
  void setFlippedY(bool f) { flipY_ = f; }
  bool isFlippedX() const { return flipX_; }
  bool isFlippedY() const { return flipY_; }
  void setBlendFunc(BlendFunc b) { blend_ = b; }
  BlendFunc getBlendFunc() const { return blend_; }

  // Which picture (or sheet frame) shows now ("" for an empty sprite).
  const std::string& pictureName() const;
  bool isPlaceholder() const { return frame_ && frame_->isPlaceholder(); }
  // The whole picture's size in pixels.
  Size pictureSize() const { return frame_ ? frame_->texture()->size() : Size(); }

  void draw(DrawContext& ctx, const Affine& world, uint8_t opacity) const override;

 private:
  Ptr<SpriteFrame> frame_;
  bool hasRect_ = false;
  bool flipX_ = false, flipY_ = false;
  BlendFunc blend_;
};

}  // namespace engine
