#include "engine/scene/Sprite.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/res/FileUtils.h"

namespace engine {

Ptr<Sprite> Sprite::create() { return std::make_shared<Sprite>(); }

Ptr<Sprite> Sprite::create(std::string_view picture) {
  auto s = std::make_shared<Sprite>();
  s->setTexture(picture);
  return s;
}

void Sprite::setTexture(std::string_view picture) {
  picture_ = std::string(picture);
  hasRect_ = false;
  if (picture_.empty()) {
    placeholder_ = false;
    pictureSize_ = Size();
  } else {
    // No decoder in this layer yet: a found picture is sized like a missing one.
    bool found = FileUtils::get().isFileExist(picture_);
    if (!found) Log::once("missing picture " + picture_, "missing picture: " + picture_);
    placeholder_ = true;
    pictureSize_ = Size(kPlaceholderSide, kPlaceholderSide);
  }
  rect_ = Rect(Vec2(0, 0), pictureSize_);
  setContentSize(pictureSize_);
}

void Sprite::setTextureRect(Rect r) {
  float x0 = std::clamp(r.getMinX(), 0.0f, pictureSize_.width);
  float y0 = std::clamp(r.getMinY(), 0.0f, pictureSize_.height);
  float x1 = std::clamp(r.getMaxX(), x0, pictureSize_.width);
  float y1 = std::clamp(r.getMaxY(), y0, pictureSize_.height);
  rect_ = Rect(x0, y0, x1 - x0, y1 - y0);
  hasRect_ = true;
  setContentSize(rect_.size);
}

}  // namespace engine
