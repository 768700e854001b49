/*
 * Builds polygon outlines and draws cached text labels for the media nodes. Shape points are made
 * in local space and carried over by a separate transform step. A label is rasterised into a
 * texture held by the caller, then scaled and placed on every draw.
 */
#include "ui/MediaDrawing.h"

#include <algorithm>
#include <cmath>

#include "engine/res/Placeholder.h"
#include "engine/res/Texture.h"

namespace engine::media {

namespace {

// Keeps empty lines: "a\n" gives "a" and "", and empty text gives one empty line.
std::vector<std::string> lines(std::string_view text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    size_t nl = text.find('\n', start);
    out.emplace_back(text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start));
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return out;
}
}  // namespace

std::vector<Vec2> toWorld(const Affine& world, const std::vector<Vec2>& local) {
  std::vector<Vec2> out;
  out.reserve(local.size());
  for (auto p : local) out.push_back(world.apply(p));
  return out;
}

// The first point is not repeated at the end; 4 segments give the points at 0, 90, 180 and 270
// degrees.
std::vector<Vec2> circle(Vec2 c, float r, int segments) {
  std::vector<Vec2> pts;
  for (int i = 0; i < segments; ++i) {
    float a = 2 * kPi * i / segments;
    pts.emplace_back(c.x + r * std::cos(a), c.y + r * std::sin(a));
  }
  return pts;
}

// Returns 2 * (segments + 1) points, counter-clockwise for y0 below y1. The straight sides are
// simply the joins between the two arcs.
std::vector<Vec2> capsule(float cx, float y0, float y1, float r, int segments) {
  std::vector<Vec2> pts;
  for (int i = 0; i <= segments; ++i) {  // top end, right to left
    float a = kPi * i / segments;
    pts.emplace_back(cx + r * std::cos(a), y1 + r * std::sin(a));
  }
  for (int i = 0; i <= segments; ++i) {  // bottom end, left to right
    float a = kPi + kPi * i / segments;
    pts.emplace_back(cx + r * std::cos(a), y0 + r * std::sin(a));
  }
  return pts;
}

Color4B withOpacity(Color4B c, uint8_t opacity) {
  // Integer maths rounds down: alpha 128 at opacity 128 gives 64, while opacity 255 leaves alpha
  // unchanged.
  c.a = static_cast<uint8_t>(static_cast<unsigned>(c.a) * opacity / 255);
  return c;
}

void drawLabel(DrawContext& ctx, const Affine& world, std::string_view text, Vec2 centre, float height,
               uint8_t opacity, std::string& text_, Ptr<Texture>& texture_) {
  if (text.empty() || height <= 0) return;
  if (!texture_ || text_ != text) {
    text_ = std::string(text);
    auto ls = lines(text);
    int w = 0;
    for (const auto& l : ls) w = std::max(w, BitmapFont::textWidth(l));
    int lineH = BitmapFont::kCellHeight + 1;
    // The extra 2 pixels leave a one-pixel border for the outline.
    Image img(w + 2, static_cast<int>(ls.size()) * lineH + 2);
    for (size_t i = 0; i < ls.size(); ++i) {
      int x = 1 + (w - BitmapFont::textWidth(ls[i])) / 2;
      BitmapFont::drawOutlinedText(img, x, 1 + static_cast<int>(i) * lineH, ls[i], 1, {255, 255, 255, 255},
                                   {20, 20, 30, 255});
    }
    texture_ = Texture::fromImage("label:" + text_, std::move(img));
  }
  Size px = texture_->size();
  // The height covers the whole label, so two lines share it. A 40 by 20 texture drawn 10 high is
  // 20 wide.
  float scale = height / px.height;
  TextureQuad q;
  q.texture = texture_.get();
  q.source = Rect(0, 0, px.width, px.height);
  q.size = Size(px.width * scale, height);
  q.world = world * Affine::translate(centre.x - q.size.width / 2, centre.y - height / 2);
  // Opacity lives in the tint, so fading a label never remakes its texture.
  q.tint = {255, 255, 255, opacity};
  ctx.drawQuad(q);
}

}  // namespace engine::media
