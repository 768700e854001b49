#include "layout/LayoutApply.h"

#include "engine/layout/LayoutLoader.h"
#include "engine/scene/Node.h"

namespace engine::layout_detail {

Ptr<Node> makeTyped(const LayoutNodeDesc&) { return Node::create(); }

void setPicture(Node&, std::string_view) {}

}  // namespace engine::layout_detail
