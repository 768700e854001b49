#pragma once
// Debug overlay of the walker's route as the road check found it. The play scene keeps
// it hidden unless Debug_Line.
#include <optional>
#include <vector>

#include <engine/base/Types.h>
#include <engine/scene/Layer.h>

namespace engine {
class CustomDrawNode;
}

class TestRoadLineLayer : public engine::Layer {
 public:
  static engine::Ptr<TestRoadLineLayer> create();

  // The stored route, or none.
  std::optional<std::vector<engine::Vec2>> roadTabel;

  // Stores a copy of the route in place of the one stored before; what the caller does
  // with its own list afterwards does not reach the overlay.
  void setRoadPointTable(const std::vector<engine::Vec2>& pointTable);
  // Drops the stored route.
  void clearData();

  const engine::Ptr<engine::CustomDrawNode>& drawNode() const { return drawNode_; }

 protected:
  void createTestLine();

 private:
  engine::Ptr<engine::CustomDrawNode> drawNode_;
};
