/*
 * Records filled polygons in local coordinates and sends them to the draw context on demand.
 * Lines, outlines, dots and segments are all reduced to polygons, so one fill path serves them. A
 * draw node keeps its list between frames, while the custom node asks its function for a fresh
 * list on each draw.
 */
#include "engine/scene/DrawNode.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/DrawContext.h"

namespace engine {

namespace {

std::vector<Vec2> circle(Vec2 c, float r, int segments) {
  std::vector<Vec2> pts;
  // Fewer than eight segments are raised to eight.
  segments = std::max(8, segments);
  for (int i = 0; i < segments; ++i) {
    float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
    pts.emplace_back(c.x + r * std::cos(a), c.y + r * std::sin(a));
  }
  return pts;
}

std::vector<Vec2> band(Vec2 a, Vec2 b, float halfWidth) {
  Vec2 d = b - a;
  float len = d.length();
  if (len <= 0) return {};
  // The normal of the line, scaled to half the width: from (0,0) to (10,0) with half width 2 it is
  // (0,2), so the corners are (0,2), (10,2), (10,-2) and (0,-2).
  Vec2 n(-d.y / len * halfWidth, d.x / len * halfWidth);
  return {a + n, b + n, b - n, a - n};
}

Color4B toBytes(Color4F c, uint8_t opacity) {
  auto ch = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  Color4B b{ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
  // Node opacity scales only alpha: an alpha of 0.5 becomes 128, and opacity 128 brings it down to
  // 64.
  b.a = static_cast<uint8_t>(static_cast<unsigned>(b.a) * opacity / 255);
  return b;
}
}  // namespace

void DrawList::fill(std::vector<Vec2> pts, Color4F c) {
  // Shapes with fewer than three points are dropped here, which also takes care of the empty band
  // of a zero-length line.
  if (pts.size() >= 3) prims_.push_back({std::move(pts), c});
}

void DrawList::drawPolygon(const std::vector<Vec2>& points, Color4F fillColor, float borderWidth, Color4F border) {
  fill(points, fillColor);
  if (borderWidth > 0 && border.a > 0) drawPoly(points, true, border, borderWidth);
}

void DrawList::drawSegment(Vec2 a, Vec2 b, float radius, Color4F c) {
  // A band with a round cap at both ends; when a equals b only the circles remain, which gives a
  // dot.
  fill(band(a, b, radius), c);
  fill(circle(a, radius, 16), c);
  fill(circle(b, radius, 16), c);
}

void DrawList::drawPoly(const std::vector<Vec2>& pts, bool closed, Color4F c, float lineWidth) {
  if (pts.size() < 2) return;
  for (size_t i = 0; i + 1 < pts.size(); ++i) drawLine(pts[i], pts[i + 1], c, lineWidth);
  // Two points are not closed, as that would draw the same line twice.
  if (closed && pts.size() > 2) drawLine(pts.back(), pts.front(), c, lineWidth);
}

void DrawList::drawLine(Vec2 a, Vec2 b, Color4F c, float lineWidth) {
  // The half width is at least 0.5, so a thin line is still one unit wide before the node's scale.
  fill(band(a, b, std::max(0.5f, lineWidth / 2)), c);
}

void DrawList::drawRect(Vec2 o, Vec2 d, Color4F c, float lineWidth) {
  drawPoly({o, {d.x, o.y}, d, {o.x, d.y}}, true, c, lineWidth);
}

void DrawList::drawSolidRect(Vec2 o, Vec2 d, Color4F c) { fill({o, {d.x, o.y}, d, {o.x, d.y}}, c); }

void DrawList::drawDot(Vec2 p, float r, Color4F c) { fill(circle(p, r, 24), c); }

void DrawList::drawCircle(Vec2 p, float r, Color4F c, float lineWidth, int segments) {
  drawPoly(circle(p, r, segments), true, c, lineWidth);
}

void DrawList::emit(DrawContext& ctx, const Affine& world, uint8_t opacity) const {
  std::vector<Vec2> w;
  for (const auto& p : prims_) {
    Color4B c = toBytes(p.color, opacity);
    // Fully transparent shapes are skipped before their points are transformed.
    if (c.a == 0) continue;
    w.clear();
    for (Vec2 v : p.points) w.push_back(world.apply(v));
    ctx.fillPolygon(w, c);
  }
}

Ptr<DrawNode> DrawNode::create() { return std::make_shared<DrawNode>(); }

void DrawNode::draw(DrawContext& ctx, const Affine& world, uint8_t opacity) const {
  list_.emit(ctx, world, opacity);
}

Ptr<CustomDrawNode> CustomDrawNode::create(DrawFunction fn) {
  auto n = std::make_shared<CustomDrawNode>();
  n->setDrawFunction(std::move(fn));
  return n;
}

void CustomDrawNode::draw(DrawContext& ctx, const Affine& world, uint8_t opacity) const {
  if (!fn_) return;
  ++drawCount_;
  DrawList list;
  fn_(list);
  list.emit(ctx, world, opacity);
}

}  // namespace engine
