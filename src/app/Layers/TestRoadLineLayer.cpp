/*
 * Draws the stored route as a connected line, reading it anew at each draw, so a new or cleared
 * route needs no other call to show.
 */
#include "Layers/TestRoadLineLayer.h"

#include <memory>

#include <engine/director/Director.h>
#include <engine/scene/DrawNode.h>

engine::Ptr<TestRoadLineLayer> TestRoadLineLayer::create() {
  auto layer = std::make_shared<TestRoadLineLayer>();
  layer->createTestLine();
  return layer;
}

void TestRoadLineLayer::createTestLine() {
  const engine::Size size = engine::Director::get().getVisibleSize();
  TestRoadLineLayer* self = this;
  drawNode_ = engine::CustomDrawNode::create([self](engine::DrawList& list) {
    // No route and an empty route both draw nothing, so drawPoly gets at least one point.
    if (!self->roadTabel || self->roadTabel->empty()) return;
    list.drawPoly(*self->roadTabel, false, {209 / 255.f, 61 / 255.f, 52 / 255.f, 1}, 5);
  });
  drawNode_->setContentSize(size);
  drawNode_->setAnchorPoint({0.5f, 0.5f});
  drawNode_->setPosition(size.width / 2, size.height / 2);
  addChild(drawNode_);
}

void TestRoadLineLayer::setRoadPointTable(const std::vector<engine::Vec2>& pointTable) { roadTabel = pointTable; }

void TestRoadLineLayer::clearData() { roadTabel.reset(); }
