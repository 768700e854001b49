#include "engine/res/Texture.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
uint64_t nextTextureId() {
  static uint64_t next = 0;
  return ++next;
}
}  // namespace

Ptr<Texture> Texture::fromImage(std::string name, Image image) {
  Ptr<Texture> t(new Texture());
  t->name_ = std::move(name);
  t->size_ = Size(static_cast<float>(image.width), static_cast<float>(image.height));
  t->kind_ = Kind::Picture;
  t->image_ = std::move(image);
  t->painted_ = true;
  t->id_ = nextTextureId();
  return t;
}

Ptr<Texture> Texture::placeholder(PlaceholderSpec spec, Kind kind) {
  Ptr<Texture> t(new Texture());
  t->name_ = spec.name;
  // Pixel sizes are whole numbers; the painter rounds the same way.
  t->size_ = Size(std::max(0.0f, std::round(spec.size.width)), std::max(0.0f, std::round(spec.size.height)));
  spec.size = t->size_;
  if (kind == Kind::Broken) spec.style = "broken";
  t->kind_ = kind;
  t->spec_ = std::move(spec);
  t->id_ = nextTextureId();
  return t;
}

Ptr<Texture> Texture::dynamic(std::string name, int width, int height) {
  Ptr<Texture> t(new Texture());
  t->name_ = std::move(name);
  t->image_ = Image(width, height);
  t->size_ = Size(static_cast<float>(t->image_.width), static_cast<float>(t->image_.height));
  t->kind_ = Kind::Dynamic;
  t->painted_ = true;
  t->id_ = nextTextureId();
  return t;
}

const Image& Texture::image() const {
  if (!painted_) {
    painted_ = true;
    // A mistaken manifest size must not take the memory with it: beyond this many
    // pixels the picture is shown as one flat grey pixel stretched over its size.
    constexpr double kMaxPixels = 8192.0 * 8192.0;
    if (static_cast<double>(size_.width) * size_.height > kMaxPixels) {
      Log::once("texture-too-big:" + name_, "picture \"" + name_ + "\" is too big to paint; shown flat");
      image_ = Image(1, 1, {128, 128, 128, 255});
    } else if (spec_) {
      image_ = PlaceholderPainter::paint(*spec_);
    } else {
      image_ = Image(pixelsWide(), pixelsHigh());
    }
  }
  return image_;
}

void Texture::releasePaintedPixels() const {
  if (!isPlaceholder() || !spec_ || !painted_) return;
  image_ = Image();
  painted_ = false;
}

Image& Texture::editImage() {
  image();
  markChanged();
  return image_;
}

}  // namespace engine
