#pragma once
// The drawing traversal. It walks a tree in drawing order and lets each node's draw()
// emit primitives to a RenderDevice:
//   - siblings by (z, arrival); children with z < 0, then the node, then z >= 0;
//   - a hidden node hides its whole subtree;
//   - a subtree whose root has a nonzero global z is drawn after all order-0 content,
//     groups in ascending global z, tree order within a group (nested nonzero global
//     z that differs from the group's forms a group of its own);
//   - displayed opacity and colour cascade as Node::getDisplayedOpacity/Color do;
//   - a ClippingNode limits its subtree to its stencil's world bounding box (the clip
//     rectangles nest by intersection).
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/backend/RenderDevice.h"
#include "engine/base/Time.h"
#include "engine/base/Types.h"

namespace engine {

class Node;

class DrawContext {
 public:
  explicit DrawContext(RenderDevice& device);

  RenderDevice& device() const { return device_; }
  // The time of the frame being drawn; particle systems simulate up to it.
  void setTime(Nanos t) { time_ = t; }
  Nanos time() const { return time_; }

  // Draws root and its subtree, placed by root's parents (their transforms, opacity
  // and colour) as it would be on screen.
  void drawTree(const Node& root);
  // Draws root with its own transform only, as if it had no parent (render textures).
  void drawDetached(const Node& root);

  // ---- for Node::draw() ----
  // Displayed colour of the node being drawn.
  Color3B color() const { return color_; }
  void drawQuad(const TextureQuad& q) { device_.drawQuad(q); }
  void fillPolygon(const std::vector<Vec2>& worldPoints, Color4B c, BlendFunc blend = BlendFunc::normal()) {
    device_.fillPolygon(worldPoints, c, blend);
  }
  void drawLine(Vec2 a, Vec2 b, float width, Color4B c, BlendFunc blend = BlendFunc::normal()) {
    device_.drawLine(a, b, width, c, blend);
  }
  // Clip rectangles in design space; each one intersects the enclosing one.
  void pushClip(const Rect& worldRect);
  void popClip();
  std::optional<Rect> currentClip() const;

  // Nodes whose draw() ran (tests, statistics).
  size_t nodesDrawn() const { return nodesDrawn_; }

 private:
  struct Deferred {
    const Node* node;
    Affine parentWorld;
    uint8_t inheritedOpacity;
    std::optional<Rect> clip;
    float group;
    uint64_t order;
  };
  void walk(const Node& root, const Affine& parentWorld, uint8_t inheritedOpacity);
  void visit(const Node& n, const Affine& parentWorld, uint8_t inheritedOpacity, float group);
  void applyClip();

  RenderDevice& device_;
  Nanos time_ = 0;
  Color3B color_;
  std::vector<Rect> clips_;
  std::vector<Deferred> deferred_;
  uint64_t deferSeq_ = 0;
  size_t nodesDrawn_ = 0;
};

// Draws root (placed by its parents) into a fresh width x height CPU picture, one pixel
// per design pixel: what a headless test can look at without any SDL.
Image renderToImage(const Node& root, int width, int height, Color4B background = {0, 0, 0, 255}, Nanos time = 0);

}  // namespace engine
