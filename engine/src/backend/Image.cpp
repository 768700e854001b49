/*
 * Holds a picture as rows of four-byte RGBA pixels, with bounds-checked access and a content hash.
 */
#include "engine/backend/ImageDecoder.h"

#include "engine/base/Hash.h"

namespace engine {

// Negative sizes become zero, which leaves an empty buffer.
Image::Image(int w, int h, Color4B fill) : width(w > 0 ? w : 0), height(h > 0 ? h : 0) {
  rgba.resize(static_cast<size_t>(width) * height * 4);
  for (size_t i = 0; i < rgba.size(); i += 4) {
    rgba[i] = fill.r;
    rgba[i + 1] = fill.g;
    rgba[i + 2] = fill.b;
    rgba[i + 3] = fill.a;
  }
}

Color4B Image::at(int x, int y) const {
  if (!contains(x, y)) return {0, 0, 0, 0};
  // In a picture 10 wide, pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
  const uint8_t* p = rgba.data() + (static_cast<size_t>(y) * width + x) * 4;
  return {p[0], p[1], p[2], p[3]};
}

void Image::set(int x, int y, Color4B c) {
  if (!contains(x, y)) return;
  uint8_t* p = rgba.data() + (static_cast<size_t>(y) * width + x) * 4;
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
  p[3] = c.a;
}

uint64_t Image::hash() const {
  uint64_t h = kFnv1aOffset;
  auto mix = [&h](uint8_t b) {
    h ^= b;
    h *= kFnv1aPrime;
  };
  // The size goes in first, low byte first on every platform, so 2x8 and 4x4 pictures with equal
  // bytes feed different input to the hash.
  for (int shift = 0; shift < 32; shift += 8) mix(static_cast<uint8_t>(width >> shift));
  for (int shift = 0; shift < 32; shift += 8) mix(static_cast<uint8_t>(height >> shift));
  for (uint8_t b : rgba) mix(b);
  return h;
}

}  // namespace engine
