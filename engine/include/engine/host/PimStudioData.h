#pragma once
// The host's reader of scene-editor data kept on layout nodes.
#include <optional>
#include <string>

namespace engine {
class Node;
}

namespace engine::host {

class PimStudioData {
 public:
  // The user-data text the layout stored on the node, or nothing.
  static std::optional<std::string> getTheStudioData(const Node& node);
};

}  // namespace engine::host
