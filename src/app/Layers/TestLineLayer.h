#pragma once
// Debug overlay of the 80-pixel grid: green while the block in hand may be dropped where
// it stands, red while it may not. The play scene keeps it hidden unless Debug_Line.
#include <utility>
#include <vector>

#include <engine/base/Types.h>
#include <engine/scene/Layer.h>

namespace engine {
class CustomDrawNode;
}

// Shows the grid and road overlays. Off.
constexpr bool Debug_Line = false;

class TestLineLayer : public engine::Layer {
 public:
  static engine::Ptr<TestLineLayer> create();

  // The colour of the grid lines.
  engine::Color4B lineColor{104, 179, 100, 255};

  // True: the green of a free position; any other value: red.
  void setCollisionState(bool isNoCollision);

  // The grid's lines on a screen of the given size, vertical ones first, each from one
  // edge of the screen to the other.
  static std::vector<std::pair<engine::Vec2, engine::Vec2>> gridLines(engine::Size screen);

  const engine::Ptr<engine::CustomDrawNode>& drawNode() const { return drawNode_; }

 protected:
  void createTestLine();

 private:
  engine::Ptr<engine::CustomDrawNode> drawNode_;
};
