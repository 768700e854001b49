/*
 * Draws the placement grid over the whole screen in one of two colours. The draw call-back
 * recomputes the lines from the grid constants, while setCollisionState changes only the colour it
 * reads.
 */
#include "Layers/TestLineLayer.h"

#include <memory>

#include <engine/director/Director.h>
#include <engine/scene/DrawNode.h>

#include "GameUtils/RoadGrid.h"

namespace {
engine::Color4F toFloat(engine::Color4B c) { return {c.r / 255.f, c.g / 255.f, c.b / 255.f, c.a / 255.f}; }
}  // namespace

engine::Ptr<TestLineLayer> TestLineLayer::create() {
  auto layer = std::make_shared<TestLineLayer>();
  layer->createTestLine();
  return layer;
}

void TestLineLayer::createTestLine() {
  const engine::Size size = engine::Director::get().getVisibleSize();
  // The lines are read from the layer at every frame it is drawn, so a change of
  // colour shows in the next frame.
  TestLineLayer* self = this;
  // The call-back holds a bare pointer to the layer, so the draw node must not be drawn once the
  // layer is gone.
  drawNode_ = engine::CustomDrawNode::create([self, size](engine::DrawList& list) {
    const engine::Color4F colour = toFloat(self->lineColor);
    for (const auto& [from, to] : gridLines(size)) list.drawLine(from, to, colour, 1);
  });
  drawNode_->setContentSize(size);
  // A screen-sized node centred on the screen has its corner at the layer's origin, so grid
  // coordinates can be drawn unchanged.
  drawNode_->setAnchorPoint({0.5f, 0.5f});
  drawNode_->setPosition(size.width / 2, size.height / 2);
  addChild(drawNode_);
}

std::vector<std::pair<engine::Vec2, engine::Vec2>> TestLineLayer::gridLines(engine::Size screen) {
  std::vector<std::pair<engine::Vec2, engine::Vec2>> lines;
  // One line more than there are columns closes the last cell: three columns need four lines, at
  // offsets 0, 1, 2 and 3 times GRIDWIDTH.
  for (int i = 1; i <= gridColumnCount() + 1; ++i) {
    const float x = static_cast<float>(GRIDPOINT_X + (i - 1) * GRIDWIDTH);
    lines.push_back({{x, 0}, {x, screen.height}});
  }
  for (int i = 1; i <= gridRowCount() + 1; ++i) {
    const float y = static_cast<float>(GRIDPOINT_Y + (i - 1) * GRIDWIDTH);
    lines.push_back({{0, y}, {screen.width, y}});
  }
  return lines;
}

void TestLineLayer::setCollisionState(bool isNoCollision) {
  lineColor = isNoCollision ? engine::Color4B{104, 179, 100, 255} : engine::Color4B{217, 36, 110, 255};
}
