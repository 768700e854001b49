/*
 * Creates the kind of node a layout description asks for and swaps sprite pictures, hiding the
 * concrete node classes from callers.
 */
#include "layout/LayoutApply.h"

#include "engine/layout/LayoutLoader.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace engine::layout_detail {

Ptr<Node> makeTyped(const LayoutNodeDesc& d) {
  if (d.type == "sprite") {
    auto s = d.picture.empty() ? Sprite::create() : Sprite::create(d.picture);
    s->setFlippedX(d.flipX);
    s->setFlippedY(d.flipY);
    return s;
  }
  if (d.type == "layer") return Layer::create();
  // Any type other than sprite or layer becomes a plain node.
  return Node::create();
}

void setPicture(Node& node, std::string_view picture) {
  if (auto* s = dynamic_cast<Sprite*>(&node)) {
    if (s->pictureName() != picture) s->setTexture(picture);
  }
}

}  // namespace engine::layout_detail
