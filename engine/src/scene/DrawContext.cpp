/*
 * Walks a node tree and draws it on a device, carrying transform, opacity, colour and clip down
 * from parent to child. Nodes with a global z of their own are set aside during the walk and drawn
 * afterwards, group by group. The clip stack is mirrored to the device after each change, so a
 * node's draw meets the clip of its ancestors.
 */
#include "engine/scene/DrawContext.h"

#include <algorithm>

#include "engine/scene/ClippingNode.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {
// 255 stands for one, and the division rounds down: 128 with 128 gives 64.
uint8_t mulOpacity(uint8_t a, uint8_t b) { return static_cast<uint8_t>(static_cast<unsigned>(a) * b / 255); }
}  // namespace

DrawContext::DrawContext(RenderDevice& device) : device_(device) {}

void DrawContext::drawTree(const Node& root) {
  const Node* parent = root.getParent();
  Affine pw = parent ? parent->nodeToWorldTransform() : Affine::identity();
  // A root inside a larger tree starts from its parent's state, so it looks the same as when the
  // whole tree is drawn.
  uint8_t inhOpacity = parent && parent->isCascadeOpacityEnabled() ? parent->getDisplayedOpacity() : 255;
  walk(root, pw, inhOpacity);
}

void DrawContext::drawDetached(const Node& root) { walk(root, Affine::identity(), 255); }

void DrawContext::walk(const Node& root, const Affine& parentWorld, uint8_t inhOpacity) {
  deferred_.clear();
  // The root's own z is passed as the current group, so the root is not deferred itself.
  visit(root, parentWorld, inhOpacity, root.getGlobalZOrder());
  // Groups in ascending global z; within one, the order they were met in the tree.
  std::vector<Rect> saved = clips_;
  // The minimum is searched again in each round because a visit can defer further nodes.
  while (!deferred_.empty()) {
    auto it = std::min_element(deferred_.begin(), deferred_.end(), [](const Deferred& a, const Deferred& b) {
      return a.group != b.group ? a.group < b.group : a.order < b.order;
    });
    Deferred d = *it;
    deferred_.erase(it);
    clips_.clear();
    // The stored clip is already the intersection of the ancestors' clips, so it replaces the
    // stack instead of being added to it.
    if (d.clip) clips_.push_back(*d.clip);
    applyClip();
    visit(*d.node, d.parentWorld, d.inheritedOpacity, d.group);
  }
  clips_ = saved;
  applyClip();
}

void DrawContext::visit(const Node& n, const Affine& parentWorld, uint8_t inhOpacity, float group) {
  if (!n.isVisible()) return;
  float g = n.getGlobalZOrder();
  if (g != 0 && g != group) {
    // Transform, opacity and clip are captured now, since the walk will have left these ancestors
    // when the group is drawn.
    deferred_.push_back({&n, parentWorld, inhOpacity, currentClip(), g, deferSeq_++});
    return;
  }
  Affine world = parentWorld * n.nodeToParentTransform();
  uint8_t opacity = mulOpacity(n.getOpacity(), inhOpacity);
  // Colour cascades only where a parent asks for it (off by default): the tree knows.
  Color3B color = n.getDisplayedColor();
  uint8_t childOpacity = n.isCascadeOpacityEnabled() ? opacity : 255;

  bool clipped = false;
  if (auto* clip = dynamic_cast<const ClippingNode*>(&n)) {
    if (auto r = clip->clipRect(world)) {
      pushClip(*r);
      clipped = true;
    }
  }

  std::vector<Node*> kids = n.sortedChildren();
  size_t i = 0;
  for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i)
    visit(*kids[i], world, childOpacity, group);
  // Set just before the draw, because the children with negative z drawn above have left their own
  // colour here.
  color_ = color;
  n.draw(*this, world, opacity);
  ++nodesDrawn_;
  for (; i < kids.size(); ++i) visit(*kids[i], world, childOpacity, group);

  if (clipped) popClip();
}

void DrawContext::pushClip(const Rect& r) {
  Rect c = r;
  if (!clips_.empty()) {
    const Rect& top = clips_.back();
    float x0 = std::max(top.getMinX(), r.getMinX()), x1 = std::min(top.getMaxX(), r.getMaxX());
    float y0 = std::max(top.getMinY(), r.getMinY()), y1 = std::min(top.getMaxY(), r.getMaxY());
    // Clips that do not meet give zero width or height, not a negative size.
    c = Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
  }
  clips_.push_back(c);
  applyClip();
}

void DrawContext::popClip() {
  if (!clips_.empty()) clips_.pop_back();
  applyClip();
}

std::optional<Rect> DrawContext::currentClip() const {
  if (clips_.empty()) return std::nullopt;
  return clips_.back();
}

void DrawContext::applyClip() { device_.setClipRect(currentClip()); }

Image renderToImage(const Node& root, int width, int height, Color4B background, Nanos time) {
  SoftwareDevice dev(width, height);
  dev.clear(background);
  DrawContext ctx(dev);
  ctx.setTime(time);
  ctx.drawTree(root);
  return std::move(dev.image());
}

}  // namespace engine
