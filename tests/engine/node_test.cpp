// The node tree: order, lookup, transforms, opacity, enter/exit and cleanup on removal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/action/Instant.h"
#include "engine/action/Interval.h"
#include "engine/director/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

class NodeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Director::resetInstance();
    scene = Scene::create();
    Director::get().runWithScene(scene);
  }
  void TearDown() override {
    scene.reset();
    Director::resetInstance();
  }
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) Director::get().runFrame();
  }
  Ptr<Scene> scene;
};

TEST_F(NodeTest, SequenceOfMoveAndCallRunsItsCallBackInFrameThirty) {
  auto n = Node::create();
  scene->addChild(n);
  uint64_t calledIn = 0;
  size_t countAtTimer = 99;
  n->runAction(Sequence::create({MoveTo::create(0.5, Vec2(100, 0)),
                                 CallFunc::create([&] { calledIn = Director::get().frameIndex(); })}));
  Director::get().scheduler().schedule(
      [&](Seconds) {
        if (Director::get().frameIndex() == 30) countAtTimer = n->getNumberOfRunningActions();
      },
      0);
  step(29);
  EXPECT_EQ(calledIn, 0u);
  EXPECT_LT(n->getPositionX(), 100.0f);
  step(1);
  EXPECT_EQ(calledIn, 30u);
  EXPECT_EQ(n->getPositionX(), 100.0f);
  EXPECT_EQ(countAtTimer, 0u);
}

}  // namespace
