#pragma once
// A picture, or a rectangle of it, as shown by a sprite or an animation frame.
#include <string>
#include <string_view>

#include "engine/base/Types.h"
#include "engine/res/Texture.h"

namespace engine {

class SpriteFrame {
 public:
  // The whole picture of that name (a placeholder when there is no file).
  static Ptr<SpriteFrame> fromPicture(std::string_view picture);
  // A rectangle of it, in pixels from the picture's top-left corner, clamped to it.
  static Ptr<SpriteFrame> fromPicture(std::string_view picture, Rect rectFromTopLeft);
  static Ptr<SpriteFrame> create(Ptr<Texture> texture, Rect rectFromTopLeft, std::string name);

  const Ptr<Texture>& texture() const { return texture_; }
  Rect rect() const { return rect_; }
  Size size() const { return rect_.size; }
  // The frame's own name (a sheet's frame name, or the picture's name).
  const std::string& name() const { return name_; }
  // The picture the frame cuts from.
  const std::string& pictureName() const { return texture_->name(); }
  bool isPlaceholder() const { return texture_->isPlaceholder(); }

 private:
  Ptr<Texture> texture_;
  Rect rect_;
  std::string name_;
};

// A rectangle clamped to a picture of the given size.
Rect clampRectToSize(Rect r, Size s);

}  // namespace engine
