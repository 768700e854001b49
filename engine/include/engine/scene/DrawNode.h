#pragma once
// Nodes drawn from primitives: debug outlines and overlays. Points are in the node's
// own space; colours are straight RGBA floats. DrawNode keeps what was added until
// clear(); CustomDrawNode calls its function at every frame in which it is drawn
// (never headless unless a snapshot is taken) to fill a fresh list.
#include <functional>
#include <vector>

#include "engine/backend/RenderDevice.h"
#include "engine/scene/Node.h"

namespace engine {

class DrawList {
 public:
  void drawPolygon(const std::vector<Vec2>& points, Color4F fill, float borderWidth, Color4F border);
  // A thick segment with round ends.
  void drawSegment(Vec2 from, Vec2 to, float radius, Color4F color);
  void drawPoly(const std::vector<Vec2>& points, bool closed, Color4F color, float lineWidth = 1);
  void drawLine(Vec2 from, Vec2 to, Color4F color, float lineWidth = 1);
  void drawRect(Vec2 origin, Vec2 destination, Color4F color, float lineWidth = 1);
  void drawSolidRect(Vec2 origin, Vec2 destination, Color4F color);
  void drawDot(Vec2 centre, float radius, Color4F color);
  void drawCircle(Vec2 centre, float radius, Color4F color, float lineWidth = 1, int segments = 32);
  void clear() { prims_.clear(); }
  bool empty() const { return prims_.empty(); }
  size_t size() const { return prims_.size(); }

  // Sends the primitives through `world`, their alpha scaled by opacity.
  void emit(DrawContext& ctx, const Affine& world, uint8_t opacity) const;

 private:
  struct Prim {
    std::vector<Vec2> points;  // a filled polygon in local space
    Color4F color;
  };
  void fill(std::vector<Vec2> pts, Color4F c);
  std::vector<Prim> prims_;
};

class DrawNode : public Node {
 public:
  static Ptr<DrawNode> create();

  void drawPolygon(const std::vector<Vec2>& points, Color4F fill, float borderWidth, Color4F border) {
    list_.drawPolygon(points, fill, borderWidth, border);
  }
  void drawSegment(Vec2 a, Vec2 b, float radius, Color4F c) { list_.drawSegment(a, b, radius, c); }
  void drawPoly(const std::vector<Vec2>& pts, bool closed, Color4F c, float lineWidth = 1) {
    list_.drawPoly(pts, closed, c, lineWidth);
  }
  void drawLine(Vec2 a, Vec2 b, Color4F c, float lineWidth = 1) { list_.drawLine(a, b, c, lineWidth); }
  void drawRect(Vec2 o, Vec2 d, Color4F c, float lineWidth = 1) { list_.drawRect(o, d, c, lineWidth); }
  void drawSolidRect(Vec2 o, Vec2 d, Color4F c) { list_.drawSolidRect(o, d, c); }
  void drawDot(Vec2 p, float r, Color4F c) { list_.drawDot(p, r, c); }
  void drawCircle(Vec2 p, float r, Color4F c, float lineWidth = 1) { list_.drawCircle(p, r, c, lineWidth); }
  void clear() { list_.clear(); }
  const DrawList& list() const { return list_; }
  DrawList& list() { return list_; }

  void draw(DrawContext& ctx, const Affine& world, uint8_t opacity) const override;

 private:
  DrawList list_;
};

class CustomDrawNode : public Node {
 public:
  using DrawFunction = std::function<void(DrawList&)>;
  static Ptr<CustomDrawNode> create(DrawFunction fn);

  void setDrawFunction(DrawFunction fn) { fn_ = std::move(fn); }
  // How many times the function ran (tests: "drawn at every shown frame").
  uint64_t drawCount() const { return drawCount_; }

  void draw(DrawContext& ctx, const Affine& world, uint8_t opacity) const override;

 private:
  DrawFunction fn_;
  mutable uint64_t drawCount_ = 0;
};

}  // namespace engine
