// The node tree: order, lookup, transforms, opacity, enter/exit and cleanup on removal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/action/Instant.h"
#include "engine/action/Interval.h"
#include "engine/director/Director.h"
#include "engine/headless/HeadlessApp.h"
#include "engine/input/Touch.h"
#include "engine/scene/DrawContext.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

using namespace engine;
using engine::headless::HeadlessApp;

namespace {

// Gives each test a fresh app with a running scene, so a node added to `scene` enters at once and
// a node made alone stays inactive.
class NodeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene = Scene::create();
    Director::get().runWithScene(scene);
  }
  void step(int n = 1) { app.step(n); }
  // The returned pointer is a second owner beside the parent, so a node stays usable in the test
  // after it has been removed from the tree.
  Ptr<Node> child(Node& parent, ZOrder z = 0, std::string name = {}) {
    auto n = Node::create();
    n->setName(std::move(name));
    parent.addChild(n, z);
    return n;
  }
  // Declared before `scene` so that it is destroyed after it: the scene pointer is dropped while
  // the app still exists.
  enginetest::TestApp app;
  Ptr<Scene> scene;
};

// Turns node lists into names so a failed order check prints readably. The fixture's scene has no
// name and shows up as "".
std::vector<std::string> names(const std::vector<Node*>& v) {
  std::vector<std::string> out;
  for (auto* n : v) out.push_back(n->getName());
  return out;
}

// Half a second is thirty frames, so the move ends in frame 30, and the call after it must run in
// that same frame rather than one later.
TEST_F(NodeTest, SequenceOfMoveAndCallRunsItsCallBackInFrameThirty) {
  auto n = child(*scene);
  uint64_t calledIn = 0;
  // A count the test cannot reach by itself: if the timer never samples frame 30, the check for 0
  // fails instead of passing by luck.
  size_t countAtTimer = 99;
  n->runAction(Sequence::create({MoveTo::create(0.5, Vec2(100, 0)),
                                 CallFunc::create([&] { calledIn = Director::get().frameIndex(); })}));
  // The timer phase of the same frame sees the finished action detached.
  Director::get().scheduler().schedule(
      [&](Seconds) {
        if (Director::get().frameIndex() == 30) countAtTimer = n->getNumberOfRunningActions();
      },
      0);
  // One frame short of the end: the call is still pending, the position is below 100 and the
  // sequence counts as one running action.
  step(29);
  EXPECT_EQ(calledIn, 0u);
  EXPECT_LT(n->getPositionX(), 100.0f);
  EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
  step(1);
  EXPECT_EQ(calledIn, 30u);
  EXPECT_EQ(n->getPositionX(), 100.0f);
  EXPECT_EQ(countAtTimer, 0u);
}

TEST_F(NodeTest, RemovingANodeEndsItsSubtreesActionsTimersAndListenersWithoutCompletions) {
  auto parent = child(*scene);
  auto kid = child(*parent);
  int calls = 0, timerFires = 0, offered = 0;
  // The delay lasts six frames and the removal comes after two, so the call is still pending when
  // the subtree goes.
  kid->runAction(Sequence::create({DelayTime::create(0.1), CallFunc::create([&] { ++calls; })}));
  kid->schedule("t", [&](Seconds) { ++timerFires; }, 0);
  kid->scheduleUpdate([&](Seconds) { ++timerFires; });
  auto l = TouchListenerOneByOne::create();
  l->onBegan = [&](Touch&) { ++offered; return true; };
  kid->addTouchListener(l);
  // The control case: this timer belongs to the scheduler and not to a node, so the removal must
  // leave it scheduled.
  TimerId global = Director::get().scheduler().schedule([](Seconds) {}, 0);
  step(2);
  ASSERT_GT(timerFires, 0);
  // Cleared after proving that the timers did run, so a later non-zero count can only come from a
  // firing after the removal.
  timerFires = 0;

  std::vector<std::string> exits;
  parent->setOnExit([&] { exits.push_back("parent"); });
  kid->setOnExit([&] { exits.push_back("kid"); });
  parent->removeFromParent();
  EXPECT_EQ(exits, (std::vector<std::string>{"kid", "parent"}));
  // The call-backs write to `exits`, a local that is gone before the fixture is. Both nodes enter
  // the scene again below, so a later exit must not reach it.
  parent->setOnExit(nullptr);
  kid->setOnExit(nullptr);
  EXPECT_FALSE(kid->isRunning());
  EXPECT_EQ(kid->getNumberOfRunningActions(), 0u);
  EXPECT_FALSE(kid->isScheduled("t"));
  app.touchDown({10, 10});
  app.touchUp({10, 10});
  // Twenty frames reach well past the six-frame delay, so a sequence that had survived the removal
  // would have made its call by now.
  step(20);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(timerFires, 0);
  EXPECT_EQ(offered, 0);
  EXPECT_TRUE(Director::get().scheduler().isScheduled(global));

  // Inert, not dead: it can be added again, and nothing old comes back.
  scene->addChild(parent);
  bool ran = false;
  // `kid` was not detached itself, so adding `parent` back brings it in too, and new work on it
  // runs in the next frame.
  kid->runAction(CallFunc::create([&] { ran = true; }));
  step(1);
  EXPECT_TRUE(ran);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(timerFires, 0);
}

TEST_F(NodeTest, ActionsAndTimersAddedBeforeTheNodeRunsWaitUntilItEnters) {
  auto n = Node::create();
  n->runAction(MoveBy::create(0.5, Vec2(30, 0)));
  int fires = 0;
  n->schedule("t", [&](Seconds) { ++fires; }, 0.1);
  // Forty frames are more than the move's thirty, so a clock that ran while the node was outside
  // the tree would have finished it.
  step(40);
  EXPECT_EQ(n->getPositionX(), 0.0f);
  EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
  EXPECT_EQ(fires, 0);

  scene->addChild(n);
  // Time counts from the entry. The 0.1 s timer fires every six frames: 29 frames give four
  // firings, and frame 30 brings the fifth as the move ends.
  step(29);
  EXPECT_LT(n->getPositionX(), 30.0f);
  EXPECT_EQ(fires, 4);
  step(1);
  EXPECT_EQ(n->getPositionX(), 30.0f);
  EXPECT_EQ(fires, 5);
}

TEST_F(NodeTest, ChildrenKeepInsertionOrderAndDrawBySortedZThenArrival) {
  auto a = child(*scene, 5, "a");
  auto b = child(*scene, 0, "b");
  auto c = child(*scene, 0, "c");
  auto d = child(*scene, -1, "d");
  // The list includes the root itself, drawn between its negative and its other children: d at -1,
  // the unnamed scene, b and c at 0, then a at 5.
  EXPECT_EQ(names(Node::collectInDrawOrder(*scene, true)), (std::vector<std::string>{"d", "", "b", "c", "a"}));
  b->setLocalZOrder(0);  // the same value: no re-stamp
  EXPECT_EQ(names(scene->sortedChildren()), (std::vector<std::string>{"d", "b", "c", "a"}));
  b->setLocalZOrder(1);
  b->setLocalZOrder(0);  // a different value re-stamps: b is now the latest arrival at 0
  EXPECT_EQ(names(scene->sortedChildren()), (std::vector<std::string>{"d", "c", "b", "a"}));
  // Sorting must not disturb the child list itself: it still gives the order of the `addChild`
  // calls after the z changes above.
  std::vector<std::string> inserted;
  for (auto& n : scene->getChildren()) inserted.push_back(n->getName());
  EXPECT_EQ(inserted, (std::vector<std::string>{"a", "b", "c", "d"}));
}

// Added from highest to lowest, so arrival order gives the wrong answer. Cut to 32 bits, y would
// become -727379968 and sort before w; held as floats, y and z would round to the same value and
// fall back to arrival order.
TEST_F(NodeTest, HugeZValuesOrderByValue) {
  auto x = child(*scene, 9999999999999LL, "x");
  auto y = child(*scene, 1000000000000LL, "y");
  auto z = child(*scene, 999999999999LL, "z");
  auto w = child(*scene, 2147483647LL, "w");
  EXPECT_EQ(names(scene->sortedChildren()), (std::vector<std::string>{"w", "z", "y", "x"}));
}

TEST_F(NodeTest, LookupsFindTheFirstAddedMatchEvenAfterAZChange) {
  auto first = Node::create();
  auto second = Node::create();
  scene->addChild(first, 3, 7);
  scene->addChild(second, 3, 7);
  // This puts `second` ahead in draw order, so a lookup that walked the sorted children would
  // return the wrong node.
  second->setLocalZOrder(-4);
  EXPECT_EQ(scene->getChildByTag(7), first);
  first->setName("n");
  second->setName("n");
  EXPECT_EQ(scene->getChildByName("n"), first);
  EXPECT_EQ(scene->getChildByTag(8), nullptr);

  // Depth-first in insertion order: the first child's subtree before the second child.
  auto deep = child(*first, 0, "target");
  auto shallow = child(*second, 0, "target");
  EXPECT_EQ(scene->findByName("target"), deep);
  // The lookup by child name stops at direct children, while `findByName` above also searches
  // their subtrees.
  EXPECT_EQ(scene->getChildByName("target"), nullptr);
  // Removes one match and not both: `second` carries the same tag and is what the next lookup
  // finds.
  scene->removeChildByTag(7);
  EXPECT_EQ(scene->getChildByTag(7), second);
}

TEST_F(NodeTest, GlobalZDrawsTheSubtreeAfterAllOrderZeroContent) {
  auto top = child(*scene, 0, "top");
  auto walker = child(*top, -5, "walker");
  auto part = child(*walker, 0, "part");
  auto hud = child(*scene, 100, "hud");
  auto overlay = child(*scene, 1000000000000LL, "overlay");
  // With its local z of -5 the walker would draw before `top`. A global z of 10 moves it past even
  // `overlay`, whose huge z is a local one, and `part` follows although its own global z was not
  // set.
  walker->setGlobalZOrder(10);
  EXPECT_EQ(names(Node::collectInDrawOrder(*scene, true)),
            (std::vector<std::string>{"", "top", "hud", "overlay", "walker", "part"}));
  // Hiding a node takes its subtree out of the list too: `part` is gone although it is still
  // visible itself.
  walker->setVisible(false);
  EXPECT_EQ(names(Node::collectInDrawOrder(*scene, false)), (std::vector<std::string>{"", "top", "hud", "overlay"}));
}

TEST_F(NodeTest, TransformsFollowAnchorScaleAndRotation) {
  auto n = child(*scene);
  n->setContentSize({100, 50});
  n->setAnchorPoint({0.5f, 0.5f});
  n->setPosition({200, 100});
  // The anchor sits on the position.
  Vec2 w = n->convertToWorldSpace({50, 25});
  EXPECT_NEAR(w.x, 200, 1e-3);
  EXPECT_NEAR(w.y, 100, 1e-3);
  // Half the size lies on either side of the position: 200 - 50 = 150 and 100 - 25 = 75.
  EXPECT_EQ(n->getBoundingBox(), Rect(150, 75, 100, 50));
  // 90 degrees clockwise: the local x axis points down.
  n->setRotation(90);
  // This point lies 50 to the right of the anchor. The turn carries it to 50 below, (200, 50),
  // since y grows upwards, and the bounding box swaps its sides to 50 x 100.
  Vec2 right = n->convertToWorldSpace({100, 25});
  EXPECT_NEAR(right.x, 200, 1e-3);
  EXPECT_NEAR(right.y, 50, 1e-3);
  Rect bb = n->getBoundingBox();
  EXPECT_NEAR(bb.size.width, 50, 1e-3);
  EXPECT_NEAR(bb.size.height, 100, 1e-3);
  n->setScale(2);
  // Going out and back must return the start point, which holds only if the inverse covers
  // rotation, scale and anchor together.
  Vec2 back = n->convertToNodeSpace(n->convertToWorldSpace({12, 34}));
  EXPECT_NEAR(back.x, 12, 1e-3);
  EXPECT_NEAR(back.y, 34, 1e-3);
  EXPECT_NEAR(n->convertToNodeSpaceAR({200, 100}).x, 0, 1e-3);

  // A layer's position is its bottom-left corner and it scales about its centre.
  auto layer = Layer::create();
  scene->addChild(layer);
  EXPECT_EQ(layer->getContentSize(), Director::get().getVisibleSize());
  layer->setScale(2);
  Vec2 centre = layer->convertToWorldSpace({667, 375});
  EXPECT_NEAR(centre.x, 667, 1e-2);
  EXPECT_NEAR(centre.y, 375, 1e-2);
  // The centre stays at x = 667 and distances from it double, so the left edge lands at 667 - 2 *
  // 667 = -667.
  Vec2 corner = layer->convertToWorldSpace({0, 0});
  EXPECT_NEAR(corner.x, -667, 1e-2);
  layer->setScale(1);
  layer->setPosition({10, 20});
  EXPECT_EQ(layer->getBoundingBox(), Rect(10, 20, 1334, 750));
  // Anchor changes keep the position.
  n->setAnchorPoint({0, 0});
  EXPECT_EQ(n->getPosition(), Vec2(200, 100));
}

TEST_F(NodeTest, OpacityCascadesThroughTheSubtreeByDefault) {
  auto parent = child(*scene);
  auto kid = child(*parent);
  auto grandkid = child(*kid);
  parent->setOpacity(128);
  kid->setOpacity(128);
  // Opacities multiply on a scale of 255: 128 * 128 / 255 is about 64. The grandchild has no
  // setting of its own and takes over the same 64.
  EXPECT_EQ(kid->getDisplayedOpacity(), 64);
  EXPECT_EQ(grandkid->getDisplayedOpacity(), 64);
  // Switched off on the parent, so the parent's 128 no longer reaches the child, which shows its
  // own value.
  parent->setCascadeOpacityEnabled(false);
  EXPECT_EQ(kid->getDisplayedOpacity(), 128);
}

TEST_F(NodeTest, EnterRunsParentFirstAndExitRunsChildrenFirst) {
  std::vector<std::string> log;
  auto a = Node::create();
  auto b = Node::create();
  auto c = Node::create();
  a->addChild(b);
  a->addChild(c);
  for (auto& [n, s] : std::vector<std::pair<Ptr<Node>, std::string>>{{a, "a"}, {b, "b"}, {c, "c"}}) {
    // A plain pointer, because a counted one captured in the node's own call-back would make the
    // node own itself and never be freed.
    Node* raw = n.get();
    // The "!" marks a node that is not yet running in its enter call-back. The expected log has
    // none, so the state must be set before the call.
    n->setOnEnter([&log, s = s, raw] { log.push_back("enter " + s + (raw->isRunning() ? "" : "!")); });
    n->setOnExit([&log, s = s] { log.push_back("exit " + s); });
  }
  scene->addChild(a);
  a->removeFromParent();
  EXPECT_EQ(log, (std::vector<std::string>{"enter a", "enter b", "enter c", "exit b", "exit c", "exit a"}));
  EXPECT_FALSE(b->isRunning());
}

TEST_F(NodeTest, TreeChangesInsideEnterAndExitCallBacksKeepRunningStatesTrue) {
  auto a = Node::create();
  auto late = Node::create();
  auto gone = Node::create();
  a->addChild(gone);
  // The parent enters first, so `gone` is taken away before its own turn comes and must not be
  // entered afterwards.
  a->setOnEnter([&] { gone->removeFromParent(); });
  // Adds a child to a node that is on its way out: it is attached, but must not be left running
  // under a stopped parent.
  a->setOnExit([&] { a->addChild(late); });
  scene->addChild(a);
  EXPECT_FALSE(gone->isRunning());
  a->removeFromParent();
  EXPECT_FALSE(a->isRunning());
  EXPECT_EQ(late->getParent(), a.get());
  EXPECT_FALSE(late->isRunning());
  a->setOnEnter(nullptr);
  a->setOnExit(nullptr);
}

TEST_F(NodeTest, ARemovedNodeLivesUntilTheReleasePhase) {
  // The fixture's scene is alive already, so counts are compared with this base and not with zero.
  int64_t base = Node::liveCount();
  auto n = Node::create();
  child(*n);
  scene->addChild(n);
  EXPECT_EQ(Node::liveCount(), base + 2);
  WeakPtr<Node> weak = n;
  // A node removing itself from inside its own call-back stays valid through it.
  bool after = false;
  n->runAction(CallFunc::create([&] {
    // The locked pointer lasts just for this statement. That the next line can lock again shows
    // that something else still holds the removed node.
    weak.lock()->removeFromParent();
    after = weak.lock() != nullptr && !weak.lock()->isRunning();
  }));
  // From here the tree is the owner, so the removal inside the call-back gives up the last
  // ordinary reference.
  n.reset();
  EXPECT_FALSE(weak.expired());
  step(1);
  EXPECT_TRUE(after);
  EXPECT_TRUE(weak.expired());
  EXPECT_EQ(Node::liveCount(), base);
}

TEST_F(NodeTest, ADroppedNodeWithPendingWorkLeavesNothingBehind) {
  int calls = 0;
  {
    auto n = Node::create();
    n->runAction(Sequence::create({DelayTime::create(0.05), CallFunc::create([&] { ++calls; })}));
    n->schedule("t", [&](Seconds) { ++calls; }, 0);
    n->addTouchListener(TouchListenerOneByOne::create());
  }
  // Checked before a frame has run: the destruction of the node itself must withdraw its action,
  // timer and listener.
  EXPECT_EQ(Director::get().actions().totalCount(), 0u);
  EXPECT_EQ(Director::get().scheduler().timerCount(), 0u);
  EXPECT_EQ(Director::get().touches().listenerCount(), 0u);
  step(10);
  EXPECT_EQ(calls, 0);
}

TEST_F(NodeTest, AddingANodeThatHasAParentMovesIt) {
  auto a = child(*scene);
  auto b = child(*scene);
  auto n = child(*a);
  // No removal comes first: `addChild` has to take the node out of `a` itself and leave it running
  // under `b`.
  b->addChild(n);
  EXPECT_EQ(n->getParent(), b.get());
  EXPECT_EQ(a->getChildrenCount(), 0u);
  EXPECT_TRUE(n->isRunning());
  EXPECT_EQ(n->getScene(), scene.get());
}

TEST_F(NodeTest, AColourLayerFillsItsRectangleAtItsOpacity) {
  // At (10, 10) the layer covers x from 10 to 110 and y from 10 to 60, so (20, 20) lies inside and
  // x = 150 outside.
  auto layer = LayerColor::create(Color4B{255, 0, 0, 255}, 100, 50);
  layer->setPosition({10, 10});
  layer->setOpacity(128);
  scene->addChild(layer);
  Image img = renderToImage(*scene, 200, 100);
  // Rows run from the top: design y = 20 is row 79.
  Color4B inside = img.at(20, 79), outside = img.at(150, 79);
  // Red 255 at opacity 128 over black gives 255 * 128 / 255 = 128, with one step allowed for
  // rounding.
  EXPECT_NEAR(inside.r, 128, 1);
  EXPECT_EQ(inside.g, 0);
  EXPECT_EQ(outside.r, 0);
  EXPECT_EQ(LayerColor::create()->getContentSize(), Director::get().getVisibleSize());
}

}  // namespace
