#pragma once
// A node showing a picture, or a part of it. Never null and never failing on a missing
// picture: a missing one shows a placeholder of a known size.
#include <string>
#include <string_view>

#include "engine/scene/Node.h"

namespace engine {

class Sprite : public Node {
 public:
  // Size of the placeholder for a picture that is not found.
  static constexpr float kPlaceholderSide = 80;

  // Empty: draws nothing, size 0.
  static Ptr<Sprite> create();
  static Ptr<Sprite> create(std::string_view picture);
  Sprite() = default;

  // Swaps the picture; the content size follows it and the texture rectangle resets.
  void setTexture(std::string_view picture);
  // Shows a part of the picture (pixels from its top-left corner, clamped to it).
  void setTextureRect(Rect pixelsFromTopLeft);
  Rect getTextureRect() const { return rect_; }
  bool hasTextureRect() const { return hasRect_; }
  // The picture only, never the children.
  void setFlippedX(bool f) { flipX_ = f; }
  void setFlippedY(bool f) { flipY_ = f; }
  bool isFlippedX() const { return flipX_; }
  bool isFlippedY() const { return flipY_; }

  // Which picture shows now ("" for an empty sprite).
  const std::string& pictureName() const { return picture_; }
  bool isPlaceholder() const { return placeholder_; }
  // The whole picture's size in pixels.
  Size pictureSize() const { return pictureSize_; }

 private:
  std::string picture_;
  bool placeholder_ = false;
  Size pictureSize_;
  Rect rect_;
  bool hasRect_ = false;
  bool flipX_ = false, flipY_ = false;
};

}  // namespace engine
