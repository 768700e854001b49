#pragma once
// Shows its children only inside its stencil. The clip is the stencil's world bounding
// box (the union of the boxes of the stencil's visible subtree), which is exact for the
// opaque rectangular stencils in use. The alpha threshold is kept but pixels are not
// tested, and an inverted clipping node draws its children unclipped (logged once):
// both would need a per-pixel mask pass. Clipping never affects touches.
#include <optional>

#include "engine/scene/Node.h"

namespace engine {

class ClippingNode : public Node {
 public:
  static Ptr<ClippingNode> create();
  static Ptr<ClippingNode> create(Ptr<Node> stencil);

  // The stencil is placed in this node's space like a child, but is not drawn.
  void setStencil(Ptr<Node> stencil) { stencil_ = std::move(stencil); }
  const Ptr<Node>& getStencil() const { return stencil_; }
  void setAlphaThreshold(float t) { alphaThreshold_ = t; }
  float getAlphaThreshold() const { return alphaThreshold_; }
  void setInverted(bool inv) { inverted_ = inv; }
  bool isInverted() const { return inverted_; }

  // The design-space rectangle the children are clipped to, for this node's world
  // transform; nullopt when nothing clips (no stencil, or inverted).
  std::optional<Rect> clipRect(const Affine& world) const;

 private:
  Ptr<Node> stencil_;
  float alphaThreshold_ = 1.0f;
  bool inverted_ = false;
};

}  // namespace engine
