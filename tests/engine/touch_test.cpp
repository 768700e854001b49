// Touch dispatch: front-to-back order, claiming, swallowing, hidden nodes, removal,
// listeners added mid-dispatch, and multi-touch events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/director/Director.h"
#include "engine/headless/HeadlessApp.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

using namespace engine;
using engine::headless::HeadlessApp;

namespace {

// Gives each test a running scene and a shared log in which the order of calls can be read.
// Members are destroyed in reverse order, so the scene pointer goes first, then the app, then the
// log.
class TouchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene = Scene::create();
    Director::get().runWithScene(scene);
  }
  // A listener that records its events under a name and claims as told.
  Ptr<TouchListenerOneByOne> recorder(Node& n, std::string name, bool claim, bool swallow) {
    auto l = TouchListenerOneByOne::create();
    l->swallow = swallow;
    // The returned claim decides whether this listener hears the rest of the touch; one that
    // declines leaves only its "began" in the log.
    l->onBegan = [this, name, claim](Touch&) { log.push_back(name + " began"); return claim; };
    l->onMoved = [this, name](Touch&) { log.push_back(name + " moved"); };
    l->onEnded = [this, name](Touch&) { log.push_back(name + " ended"); };
    l->onCancelled = [this, name](Touch&) { log.push_back(name + " cancelled"); };
    n.addTouchListener(l);
    return l;
  }
  // One whole touch with a single move, so a claiming listener logs exactly three entries.
  void press() {
    app.touchDown({100, 100});
    app.touchMove({110, 100});
    app.touchUp({120, 100});
  }
  std::vector<std::string> log;  // outlives the app, whose teardown may still call back
  enginetest::TestApp app;
  Ptr<Scene> scene;
};

using Log = std::vector<std::string>;

TEST_F(TouchTest, ASwallowingClaimerInFrontHidesTheTouchFromTheFieldBehind) {
  struct Case {
    bool layerClaims;
    Log expected;
  };
  // The layer is set to swallow in both cases. In the second it declines, and the field then gets
  // the whole touch, so swallowing takes effect only together with a claim.
  for (const Case& c : {Case{true, {"layer began", "layer moved", "layer ended"}},
                        Case{false, {"layer began", "field began", "field moved", "field ended"}}}) {
    auto field = Layer::create();
    auto layer = Layer::create();
    scene->addChild(field, 0);
    scene->addChild(layer, 10);
    recorder(*field, "field", true, false);
    recorder(*layer, "layer", c.layerClaims, true);
    log.clear();
    press();
    EXPECT_EQ(log, c.expected) << "layer claims: " << c.layerClaims;
    // Both nodes go before the next case, or their listeners would still be in the scene and add
    // entries to its log.
    field->removeFromParent();
    layer->removeFromParent();
  }
}

TEST_F(TouchTest, TwoNonSwallowingClaimersBothGetMovesAndTheEndOnce) {
  auto back = Node::create();
  auto front = Node::create();
  scene->addChild(back);
  scene->addChild(front);  // same z, added later: in front
  recorder(*back, "back", true, false);
  recorder(*front, "front", true, false);
  press();
  EXPECT_EQ(log, (Log{"front began", "back began", "front moved", "back moved", "front ended", "back ended"}));
  log.clear();
  // The finger was already lifted by press(), so no listener holds a touch that this could end.
  app.touchUp({0, 0});  // an end that comes twice is delivered once
  EXPECT_TRUE(log.empty());
}

TEST_F(TouchTest, OrderFollowsDrawingOrderIncludingChildrenAndGlobalZ) {
  auto parent = Node::create();
  auto behind = Node::create();
  auto child = Node::create();
  auto high = Node::create();
  auto global = Node::create();
  scene->addChild(high, 5);
  scene->addChild(parent, 0);
  parent->addChild(child, 0);
  parent->addChild(behind, -1);
  scene->addChild(global, -100);
  // The global order outranks the local one: this node has the lowest local z, -100, and is still
  // offered the touch first.
  global->setGlobalZOrder(10);
  for (auto& [n, s] : std::vector<std::pair<Ptr<Node>, std::string>>{
           {parent, "parent"}, {behind, "behind"}, {child, "child"}, {high, "high"}, {global, "global"}})
    recorder(*n, s, false, false);
  app.touchDown({1, 1});
  // Front to back is the reverse of drawing. After the global node comes z 5, then the parent's
  // subtree: the child at 0 is drawn over its parent, and the one at -1 under it. Nobody claims,
  // so each listener is offered the touch.
  EXPECT_EQ(log, (Log{"global began", "high began", "child began", "parent began", "behind began"}));
}

TEST_F(TouchTest, HiddenNodesStillListenButNodesOutsideTheRunningSceneDoNot) {
  auto hidden = Node::create();
  hidden->setVisible(false);
  auto parentHidden = Node::create();
  parentHidden->setVisible(false);
  auto inner = Node::create();
  parentHidden->addChild(inner);
  scene->addChild(hidden);
  scene->addChild(parentHidden);
  auto detached = Node::create();
  recorder(*hidden, "hidden", true, false);
  recorder(*inner, "inner", true, false);
  recorder(*detached, "detached", true, false);
  app.touchDown({1, 1});
  // Both claim without swallowing, so both hear it. "inner" comes first because its parent was
  // added after "hidden" at the same z. The detached node has a listener but no place in the
  // scene.
  EXPECT_EQ(log, (Log{"inner began", "hidden began"}));
}

TEST_F(TouchTest, ARemovedNodesListenerReceivesNothingMore) {
  auto n = Node::create();
  scene->addChild(n);
  recorder(*n, "n", true, false);
  app.touchDown({1, 1});
  // Taken out in the middle of a claimed touch: neither the later move and end nor a cancel
  // reaches the listener.
  n->removeFromParent();
  app.touchMove({2, 2});
  app.touchUp({2, 2});
  EXPECT_EQ(log, (Log{"n began"}));
  // Not even after it is added again: cleanup unregistered it.
  scene->addChild(n);
  press();
  EXPECT_EQ(log, (Log{"n began"}));
  // Removed without cleanup, it keeps the listener but hears nothing while away.
  recorder(*n, "again", true, false);
  // Without cleanup the registration survives, so adding the node back below is enough to make it
  // hear touches again.
  n->removeFromParent(Cleanup::No);
  press();
  EXPECT_EQ(log, (Log{"n began"}));
  scene->addChild(n);
  app.touchDown({1, 1});
  // One new entry only: the first listener was dropped for good by the earlier removal, and just
  // the second one answers.
  EXPECT_EQ(log, (Log{"n began", "again began"}));
}

TEST_F(TouchTest, AListenerAddedDuringADispatchIsNotOfferedThatEvent) {
  auto front = Node::create();
  auto back = Node::create();
  scene->addChild(back);
  scene->addChild(front);
  auto l = TouchListenerOneByOne::create();
  l->onBegan = [&](Touch&) {
    log.push_back("front began");
    // True only at the first event, so the late listener is registered once. Its node lies behind
    // this one, which declines, so the running dispatch would reach it if new listeners were taken
    // in.
    if (log.size() == 1) recorder(*back, "late", true, false);
    return false;
  };
  front->addTouchListener(l);
  app.touchDown({1, 1}, 0);
  EXPECT_EQ(log, (Log{"front began"}));
  app.touchDown({1, 1}, 1);
  EXPECT_EQ(log, (Log{"front began", "front began", "late began"}));
}

TEST_F(TouchTest, AllAtOnceListenersGetUnswallowedTouchesAndOneCallPerEvent) {
  auto map = Layer::create();
  scene->addChild(map);
  auto button = Node::create();
  scene->addChild(button, 1);
  auto all = TouchListenerAllAtOnce::create();
  // One entry per call, holding the number of touches in it. Two fingers reported in separate
  // calls would give 1, 1 instead of 2.
  std::vector<size_t> began, moved, ended;
  all->onBegan = [&](const std::vector<Touch*>& t) { began.push_back(t.size()); };
  all->onMoved = [&](const std::vector<Touch*>& t) { moved.push_back(t.size()); };
  all->onEnded = [&](const std::vector<Touch*>& t) { ended.push_back(t.size()); };
  map->addTouchListener(all);
  // The button swallows touches that begin on its left half only.
  auto l = TouchListenerOneByOne::create();
  l->swallow = true;
  l->onBegan = [](Touch& t) { return t.getLocation().x < 100; };
  button->addTouchListener(l);

  app.touchDown({50, 10}, 5);  // swallowed: the map never hears of it
  // Both fingers stay to the right of x = 100, so the button declines them and the map gets them:
  // one began call, four moves for the four steps and one end, each with 2 touches.
  app.pinch({600, 300}, 100, 300, 4);
  EXPECT_EQ(began, (std::vector<size_t>{2}));
  EXPECT_EQ(moved, (std::vector<size_t>{2, 2, 2, 2}));
  EXPECT_EQ(ended, (std::vector<size_t>{2}));
  // Finger 5 is still down and still swallowed, so moving it must not add a fifth move.
  app.touchMove({60, 10}, 5);
  EXPECT_EQ(moved.size(), 4u);
}

TEST_F(TouchTest, TouchLocationsTrackPreviousAndStart) {
  auto n = Node::create();
  scene->addChild(n);
  auto l = TouchListenerOneByOne::create();
  Touch seen;
  l->onBegan = [](Touch&) { return true; };
  // Copies the touch, so after the drag the values of the last move are left to check.
  l->onMoved = [&](Touch& t) { seen = t; };
  n->addTouchListener(l);
  app.drag({0, 0}, {30, 60}, 3);
  EXPECT_EQ(seen.getStartLocation(), Vec2(0, 0));
  // Three equal steps go through (10, 20), (20, 40) and (30, 60), so the last move comes from (20,
  // 40) while the start stays at the origin.
  EXPECT_EQ(seen.getPreviousLocation(), Vec2(20, 40));
  EXPECT_EQ(seen.getLocation(), Vec2(30, 60));
}

}  // namespace
