#pragma once
// The landscape styles of the placeholder painter (sky, sun, cloud, hill, tree, pine,
// bush, grass, flowers, rock, water, ground, soil, fence, house, shelf, crate, prop, mushroom,
// sprout).
#include "engine/res/Placeholder.h"

namespace engine::scenery_paint {

// Source-over blend of a colour onto one pixel (y down); shared with the painter's own
// styles so both draw with the same bytes.
// A well-mixed hash of a pixel position: the painters' speckle and grain, the same for
// the same picture on every run.
inline uint32_t hash2(int x, int y, uint32_t seed) {
  uint32_t h = seed ^ (static_cast<uint32_t>(x) * 0x85ebca6bu) ^ (static_cast<uint32_t>(y) * 0xc2b2ae35u);
  h ^= h >> 16;
  h *= 0x7feb352du;
  h ^= h >> 15;
  h *= 0x846ca68bu;
  h ^= h >> 16;
  return h;
}

inline void blendPixel(Image& img, int x, int y, Color4B c) {
  if (!img.contains(x, y) || c.a == 0) return;
  uint8_t* p = img.row(y) + static_cast<size_t>(x) * 4;
  if (c.a == 255 || p[3] == 0) {
    p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
    return;
  }
  int sa = c.a, da = p[3] * (255 - sa) / 255, oa = sa + da;
  p[0] = static_cast<uint8_t>((c.r * sa + p[0] * da) / oa);
  p[1] = static_cast<uint8_t>((c.g * sa + p[1] * da) / oa);
  p[2] = static_cast<uint8_t>((c.b * sa + p[2] * da) / oa);
  p[3] = static_cast<uint8_t>(oa);
}


// Paints the placeholder spec when its style is a landscape style; false (image untouched) otherwise.
bool paint(Image& img, const PlaceholderSpec& spec);

}  // namespace engine::scenery_paint
