/*
 * Limits drawing to the area of a stencil node. The clip is the upright box around the stencil's
 * visible nodes, so a rotated or irregular stencil clips by its bounds and not by its shape.
 */
#include "engine/scene/ClippingNode.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace engine {

Ptr<ClippingNode> ClippingNode::create() { return std::make_shared<ClippingNode>(); }

Ptr<ClippingNode> ClippingNode::create(Ptr<Node> stencil) {
  auto c = create();
  c->setStencil(std::move(stencil));
  return c;
}

namespace {
// Grows the box by the four transformed corners of a node, then by its children; a hidden node
// leaves out its whole subtree. Nodes without an area add nothing, but their children still count.
void unite(const Node& n, const Affine& parentWorld, bool& any, float& x0, float& y0, float& x1, float& y1) {
  if (!n.isVisible()) return;
  Affine w = parentWorld * n.nodeToParentTransform();
  Size s = n.getContentSize();
  if (s.width > 0 && s.height > 0) {
    for (Vec2 p : {w.apply({0, 0}), w.apply({s.width, 0}), w.apply({s.width, s.height}), w.apply({0, s.height})}) {
      if (!any) {
        // The first corner starts the box, so the origin is not drawn into it by the zero
        // defaults.
        x0 = x1 = p.x, y0 = y1 = p.y;
        any = true;
      }
      x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
  }
  for (const auto& c : n.getChildren()) unite(*c, w, any, x0, y0, x1, y1);
}
}  // namespace

std::optional<Rect> ClippingNode::clipRect(const Affine& world) const {
  if (!stencil_) return std::nullopt;
  if (inverted_) {
    Log::once("clipping-inverted", "clipping node: inverted clipping is not supported; drawn unclipped");
    return std::nullopt;
  }
  bool any = false;
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  unite(*stencil_, world, any, x0, y0, x1, y1);
  // An empty or hidden stencil lets nothing through.
  if (!any) return Rect(world.tx, world.ty, 0, 0);
  return Rect(x0, y0, x1 - x0, y1 - y0);
}

}  // namespace engine
