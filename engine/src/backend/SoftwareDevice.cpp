/*
 * Draws textured quads and filled polygons into an image on the CPU, pixel by pixel. Callers use
 * coordinates with y up while image rows run downward, so drawing flips y against the target
 * height. Quads and polygons each find a pixel box, cut it with clipBounds, keep the pixels whose
 * centres are inside and pass them to blendPixel, which applies the blend function and colour
 * mask. Lines are drawn as four-cornered polygons. Triangulation stands apart and uses no device
 * state.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/backend/RenderDevice.h"
#include "engine/res/Texture.h"

namespace engine {

std::vector<Vec2> TextureQuad::corners() const {
  return {world.apply({0, 0}), world.apply({size.width, 0}), world.apply({size.width, size.height}),
          world.apply({0, size.height})};
}

// Widens the segment by half the width on both sides: (0,0) to (10,0) at width 4 gives corners
// (0,2), (10,2), (10,-2) and (0,-2). A segment of no length draws nothing, which also avoids
// dividing by zero.
void RenderDevice::drawLine(Vec2 a, Vec2 b, float width, Color4B c, BlendFunc blend) {
  Vec2 d = b - a;
  float len = d.length();
  if (len <= 0) return;
  // Keeps a line at least one unit wide, so thin lines do not slip between pixel centres.
  float hw = std::max(0.5f, width / 2);
  Vec2 n(-d.y / len * hw, d.x / len * hw);
  fillPolygon({a + n, b + n, b - n, a - n}, c, blend);
}

namespace {
// Positive when o, a, b turn counter-clockwise, zero when they lie on one line.
float cross(Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Expects a counter-clockwise triangle; points on an edge count as inside.
bool pointInTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
  return cross(a, b, p) >= 0 && cross(b, c, p) >= 0 && cross(c, a, p) >= 0;
}
}  // namespace

// Ear clipping: repeatedly cuts off a convex corner whose triangle holds no other remaining
// vertex. The output is a flat list, three points per triangle, so a square gives 6 points. Fewer
// than three points give an empty list.
std::vector<Vec2> triangulatePolygon(const std::vector<Vec2>& pts) {
  std::vector<Vec2> out;
  size_t n = pts.size();
  if (n < 3) return out;
  double area = 0;
  // Twice the signed area; a negative sum means clockwise input, whose indices are then reversed
  // because the corner tests assume counter-clockwise order.
  for (size_t i = 0, j = n - 1; i < n; j = i++) area += static_cast<double>(pts[j].x) * pts[i].y - static_cast<double>(pts[i].x) * pts[j].y;
  std::vector<size_t> idx(n);
  for (size_t i = 0; i < n; ++i) idx[i] = area >= 0 ? i : n - 1 - i;  // counter-clockwise
  size_t guard = 0;
  while (idx.size() > 3 && guard++ < 4 * n * n) {
    bool clipped = false;
    for (size_t i = 0; i < idx.size(); ++i) {
      size_t ip = idx[(i + idx.size() - 1) % idx.size()], ic = idx[i], in = idx[(i + 1) % idx.size()];
      Vec2 a = pts[ip], b = pts[ic], c = pts[in];
      if (cross(a, b, c) <= 0) continue;  // reflex or flat corner
      bool empty = true;
      for (size_t k : idx) {
        if (k == ip || k == ic || k == in) continue;
        if (pointInTriangle(pts[k], a, b, c)) {
          empty = false;
          break;
        }
      }
      if (!empty) continue;
      out.insert(out.end(), {a, b, c});
      // Removing the corner shifts the indices, so the scan starts again from the first one.
      idx.erase(idx.begin() + static_cast<long>(i));
      clipped = true;
      break;
    }
    if (!clipped) break;  // self-intersecting or degenerate: give what we have
  }
  if (idx.size() == 3) out.insert(out.end(), {pts[idx[0]], pts[idx[1]], pts[idx[2]]});
  return out;
}

// ---------------------------------------------------------------- SoftwareDevice

SoftwareDevice::SoftwareDevice(int w, int h) : own_(w, h), target_(&own_) {}

// Draws into the caller's image without owning it, so that image must outlive the device.
SoftwareDevice::SoftwareDevice(Image& target) : target_(&target) {}

Size SoftwareDevice::targetSize() const {
  return Size(static_cast<float>(target_->width), static_cast<float>(target_->height));
}

// Writes straight to the image, so neither the clip rectangle nor the colour mask applies.
void SoftwareDevice::clear(Color4B c) {
  for (int y = 0; y < target_->height; ++y)
    for (int x = 0; x < target_->width; ++x) target_->set(x, y, c);
}

void SoftwareDevice::setClipRect(std::optional<Rect> r) { clip_ = r; }

void SoftwareDevice::setColorMask(bool r, bool g, bool b, bool a) {
  mask_[0] = r, mask_[1] = g, mask_[2] = b, mask_[3] = a;
}

// Takes y up: in a target 100 high, y = 0 reads row 99.
Color4B SoftwareDevice::pixelAt(int x, int y) const { return target_->at(x, target_->height - 1 - y); }

// Narrows a half-open box, x0 to x1 - 1 and y0 to y1 - 1. The box may end up with x0 >= x1 or y0
// >= y1, in which case the callers' loops do nothing.
void SoftwareDevice::clipBounds(int& x0, int& y0, int& x1, int& y1) const {
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, target_->width);
  y1 = std::min(y1, target_->height);
  if (clip_) {
    // Design rectangle (y up) to pixel rows (y down); a pixel is in when its centre is.
    int cx0 = static_cast<int>(std::ceil(clip_->getMinX() - 0.5f));
    // Exclusive end: a clip from x = 10 to 20 gives 10 and 20, so pixels 10 to 19 pass. In a
    // target 100 high, y from 10 to 30 gives rows 70 to 89.
    int cx1 = static_cast<int>(std::ceil(clip_->getMaxX() - 0.5f));
    int cy0 = static_cast<int>(std::ceil(target_->height - clip_->getMaxY() - 0.5f));
    int cy1 = static_cast<int>(std::ceil(target_->height - clip_->getMinY() - 0.5f));
    x0 = std::max(x0, cx0), x1 = std::min(x1, cx1);
    y0 = std::max(y0, cy0), y1 = std::min(y1, cy1);
  }
}

namespace {
// Blend factors are scaled so that 255 stands for 1.
int factor(BlendFactor f, int sa, int da) {
  switch (f) {
    case BlendFactor::Zero: return 0;
    case BlendFactor::One: return 255;
    case BlendFactor::SrcAlpha: return sa;
    case BlendFactor::OneMinusSrcAlpha: return 255 - sa;
    case BlendFactor::DstAlpha: return da;
    case BlendFactor::OneMinusDstAlpha: return 255 - da;
  }
  return 0;
}

// Adding 127 rounds to nearest, and the cap stops additive blends from wrapping: 200 + 100 at full
// factors gives 255, not 44.
uint8_t mixChannel(int s, int fs, int d, int fd) {
  return static_cast<uint8_t>(std::min(255, (s * fs + d * fd + 127) / 255));
}
}  // namespace

void SoftwareDevice::blendPixel(int px, int py, Color4B src, BlendFunc blend) {
  if (!target_->contains(px, py)) return;
  uint8_t* p = target_->row(py) + static_cast<size_t>(px) * 4;
  int sa = src.a, da = p[3];
  uint8_t out[4];
  if (blend.isNormal()) {
    // Straight-alpha "over": exact on transparent targets too, where the plain factor
    // formula would darken colours (the buffer is shown again with this same blend).
    if (sa == 0) return;
    // With sa = 128 over a transparent pixel, wd is 0 and oa is 32640, so the source colour comes
    // through unchanged and alpha is 128. Over an opaque pixel oa is 65025, giving alpha 255. oa
    // cannot be zero, since sa == 0 has already returned.
    int wd = da * (255 - sa);  // destination weight, scaled by 255
    int oa = sa * 255 + wd;    // out alpha, scaled by 255
    out[0] = static_cast<uint8_t>((src.r * sa * 255 + p[0] * wd + oa / 2) / oa);
    out[1] = static_cast<uint8_t>((src.g * sa * 255 + p[1] * wd + oa / 2) / oa);
    out[2] = static_cast<uint8_t>((src.b * sa * 255 + p[2] * wd + oa / 2) / oa);
    out[3] = static_cast<uint8_t>((oa + 127) / 255);
  } else {
    // The same two factors serve colour and alpha. da was read before any write, so the result
    // does not depend on channel order.
    int fs = factor(blend.src, sa, da), fd = factor(blend.dst, sa, da);
    out[0] = mixChannel(src.r, fs, p[0], fd);
    out[1] = mixChannel(src.g, fs, p[1], fd);
    out[2] = mixChannel(src.b, fs, p[2], fd);
    out[3] = mixChannel(sa, fs, da, fd);
  }
  for (int i = 0; i < 4; ++i)
    if (mask_[i]) p[i] = out[i];
}

// Works backwards: each target pixel centre is mapped through the inverse transform into the quad
// and then to a texel, so rotation and scaling leave no holes. Sampling takes the nearest texel.
void SoftwareDevice::drawQuad(const TextureQuad& q) {
  if (!q.texture || q.size.width <= 0 || q.size.height <= 0 || q.tint.a == 0) return;
  // Traced before the image and transform checks, so a quad that paints nothing because of them
  // still appears in the trace.
  if (tracing_) trace_.push_back({TraceEntry::Quad, q.texture->name()});
  const Image& img = q.texture->image();
  if (img.empty() || q.source.size.width <= 0 || q.source.size.height <= 0) return;
  float det = q.world.a * q.world.d - q.world.b * q.world.c;
  // A transform that flattens the quad has no inverse.
  if (det == 0) return;
  Affine inv = q.world.inverted();
  float H = static_cast<float>(target_->height);
  auto cs = q.corners();
  float minx = cs[0].x, maxx = cs[0].x, miny = cs[0].y, maxy = cs[0].y;
  for (Vec2 c : cs) minx = std::min(minx, c.x), maxx = std::max(maxx, c.x), miny = std::min(miny, c.y), maxy = std::max(maxy, c.y);
  int x0 = static_cast<int>(std::floor(minx)), x1 = static_cast<int>(std::ceil(maxx));
  int y0 = static_cast<int>(std::floor(H - maxy)), y1 = static_cast<int>(std::ceil(H - miny));
  clipBounds(x0, y0, x1, y1);
  int sx0 = static_cast<int>(std::floor(q.source.origin.x)), sy0 = static_cast<int>(std::floor(q.source.origin.y));
  int sx1 = std::min(img.width, static_cast<int>(std::ceil(q.source.getMaxX())));
  int sy1 = std::min(img.height, static_cast<int>(std::ceil(q.source.getMaxY())));
  sx0 = std::clamp(sx0, 0, std::max(0, img.width - 1));
  sy0 = std::clamp(sy0, 0, std::max(0, img.height - 1));
  for (int py = y0; py < y1; ++py) {
    for (int px = x0; px < x1; ++px) {
      Vec2 local = inv.apply({px + 0.5f, H - (py + 0.5f)});
      if (local.x < 0 || local.y < 0 || local.x >= q.size.width || local.y >= q.size.height) continue;
      // v is flipped because local y runs up while image rows run down: the quad's bottom edge
      // gives v = 1, the last source row.
      float u = local.x / q.size.width, v = 1.0f - local.y / q.size.height;
      if (q.flipX) u = 1.0f - u;
      if (q.flipY) v = 1.0f - v;
      int tx = static_cast<int>(std::floor(q.source.origin.x + u * q.source.size.width));
      int ty = static_cast<int>(std::floor(q.source.origin.y + v * q.source.size.height));
      // u or v can be exactly 1, which lands one texel past the source; the clamp keeps
      // neighbouring texture content from bleeding in.
      tx = std::clamp(tx, sx0, std::max(sx0, sx1 - 1));
      ty = std::clamp(ty, sy0, std::max(sy0, sy1 - 1));
      Color4B t = img.at(tx, ty);
      Color4B s{static_cast<uint8_t>(t.r * q.tint.r / 255), static_cast<uint8_t>(t.g * q.tint.g / 255),
                static_cast<uint8_t>(t.b * q.tint.b / 255), static_cast<uint8_t>(t.a * q.tint.a / 255)};
      blendPixel(px, py, s, q.blend);
    }
  }
}

// Scanline fill by the even-odd rule, so concave shapes work and doubly covered areas of a
// self-crossing outline stay empty.
void SoftwareDevice::fillPolygon(const std::vector<Vec2>& points, Color4B c, BlendFunc blend) {
  if (points.size() < 3) return;
  if (tracing_) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "fill #%02x%02x%02x%02x", c.r, c.g, c.b, c.a);
    trace_.push_back({TraceEntry::Fill, buf});
  }
  // Only the normal blend ignores a transparent source; other factors may still change the target.
  if (c.a == 0 && blend.isNormal()) return;
  float H = static_cast<float>(target_->height);
  std::vector<Vec2> px;
  px.reserve(points.size());
  float miny = 1e30f, maxy = -1e30f, minx = 1e30f, maxx = -1e30f;
  for (Vec2 p : points) {
    px.emplace_back(p.x, H - p.y);
    miny = std::min(miny, H - p.y), maxy = std::max(maxy, H - p.y);
    minx = std::min(minx, p.x), maxx = std::max(maxx, p.x);
  }
  int x0 = static_cast<int>(std::floor(minx)), x1 = static_cast<int>(std::ceil(maxx));
  int y0 = static_cast<int>(std::floor(miny)), y1 = static_cast<int>(std::ceil(maxy));
  clipBounds(x0, y0, x1, y1);
  std::vector<float> xs;
  for (int py = y0; py < y1; ++py) {
    float yc = py + 0.5f;
    xs.clear();
    for (size_t i = 0, j = px.size() - 1; i < px.size(); j = i++) {
      const Vec2 &a = px[i], &b = px[j];
      // Counting an end point on one side only makes a shared vertex cross once, and skips
      // horizontal edges, so the division is never by zero.
      if ((a.y > yc) != (b.y > yc)) xs.push_back(a.x + (yc - a.y) * (b.x - a.x) / (b.y - a.y));
    }
    std::sort(xs.begin(), xs.end());
    for (size_t k = 0; k + 1 < xs.size(); k += 2) {
      // Pixels whose centre lies in [xs[k], xs[k+1]).
      int from = std::max(x0, static_cast<int>(std::ceil(xs[k] - 0.5f)));
      int to = std::min(x1, static_cast<int>(std::ceil(xs[k + 1] - 0.5f)));
      for (int x = from; x < to; ++x) blendPixel(x, py, c, blend);
    }
  }
}

}  // namespace engine
