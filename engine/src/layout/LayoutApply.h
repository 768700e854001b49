#pragma once
// Node-type specific steps shared by the layout builder and the timeline.
#include <string_view>

#include "engine/base/Types.h"

namespace engine {
class Node;
struct LayoutNodeDesc;
}  // namespace engine

namespace engine::layout_detail {

// A node of the description's type with its type-specific settings (picture, flips).
Ptr<Node> makeTyped(const LayoutNodeDesc& d);
// Swaps the picture of a sprite; other nodes have none and are left alone.
void setPicture(Node& node, std::string_view picture);

}  // namespace engine::layout_detail
