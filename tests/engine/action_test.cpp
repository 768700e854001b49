// Timed actions stepped by the director's frame loop on real nodes in a running scene.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/action/ActionManager.h"
#include "engine/action/Ease.h"
#include "engine/action/Instant.h"
#include "engine/action/Interval.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

// Gives each test a running scene in its own engine context and a log sink it can query. Tests
// attach actions to children of that scene, step whole director frames and compare frame counts
// and node state. With a step of 16 666 667 ns, 0.5 s ends in frame 30, a few nanoseconds late.
class Actions : public enginetest::EngineFixture {
 protected:
  void SetUp() override {
    Log::setSink(&log_);
    scene_ = Scene::create();
    Director::get().runWithScene(scene_);
  }
  // The sink must be unhooked here: log_ belongs to the derived class and is destroyed before the
  // base's app_, which could still log while it shuts down.
  void TearDown() override { Log::setSink(nullptr); }

  Director& dir() { return Director::get(); }
  uint64_t frame() { return dir().frameIndex(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) dir().runFrame();
  }
  Ptr<Node> child(Vec2 p = {}) {
    auto n = Node::create();
    n->setPosition(p);
    scene_->addChild(n);
    return n;
  }
  // Runs frames until the node has no action left; the number of frames it took.
  int framesUntilIdle(const Ptr<Node>& n, int limit = 1000) {
    // Counts from 1, so an action that ends in its first step gives 1. A node that is still busy
    // after the limit gives -1, which matches no expected count.
    for (int i = 1; i <= limit; ++i) {
      dir().runFrame();
      if (n->getNumberOfRunningActions() == 0) return i;
    }
    return -1;
  }
  // The frame count a duration takes at the director's frame step.
  int64_t framesFor(Seconds s) {
    // Rounds up in whole nanoseconds: 0.3 s is 300 000 000 ns, just under 18 steps of 16 666 667,
    // so the answer is 18.
    Nanos d = toNanos(s), f = dir().frameNs();
    return (d + f - 1) / f;
  }

  LogSink log_{256, false};
  Ptr<Scene> scene_;
};

// ---------------------------------------------------------------- timing and phases

TEST_F(Actions, SequenceEndsInTheFrameItsTimeRunsOutAndIsDetachedBeforeTheTimers) {
  auto n = child();
  uint64_t calledIn = 0;
  n->runAction(Sequence::create({MoveTo::create(0.5, {100, 0}),
                                 CallFunc::create([&] { calledIn = frame(); })}));
  // 99 marks a frame in which the timer did not run, so a missing timer call cannot pass for a
  // count of 0 or 1.
  std::vector<size_t> countInTimers(40, 99);
  dir().scheduler().schedule(
      [&](Seconds) {
        if (frame() < countInTimers.size()) countInTimers[frame()] = n->getNumberOfRunningActions();
      },
      0);
  uint64_t start = frame();
  // 29 frames make 483 333 343 ns, short of the 500 000 000 the move needs; the 30th passes it by
  // 10 ns.
  frames(29);
  EXPECT_EQ(calledIn, 0u);
  EXPECT_LT(n->getPositionX(), 100.0f);
  EXPECT_EQ(countInTimers[start + 29], 1u);
  frames(1);
  EXPECT_EQ(calledIn, start + 30);
  EXPECT_EQ(n->getPosition(), Vec2(100, 0));
  // The timer of the finishing frame already sees no action, which shows that the action phase
  // detaches finished actions before the timers run.
  EXPECT_EQ(countInTimers[start + 30], 0u);
  EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(Actions, DelayThenMoveLastsTheSumWithNoMovementDuringTheDelay) {
  auto n = child({0, 0});
  n->runAction(Sequence::create({DelayTime::create(0.2), MoveTo::create(0.5, {100, 0})}));
  for (int i = 1; i <= 11; ++i) {
    frames(1);
    ASSERT_EQ(n->getPosition(), Vec2(0, 0)) << "frame " << i;
  }
  frames(1);  // frame 12: the delay ends, 4 ns of the move have passed
  EXPECT_LT(n->getPositionX(), 0.001f);
  // Frame 41 stands at 683 333 347 ns of 700 000 000, so the move must still be under way.
  frames(29);  // frame 41
  EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
  EXPECT_LT(n->getPositionX(), 100.0f);
  frames(1);  // frame 42 = ceil(0.7 s / frame)
  EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
  EXPECT_EQ(n->getPosition(), Vec2(100, 0));
}

TEST_F(Actions, LeftoverTimeGoesToTheNextMemberInTheSameFrame) {
  auto n = child({0, 0});
  // The delay ends 6 666 667 ns into frame 1; that time moves the node a third of the way.
  n->runAction(Sequence::create({DelayTime::create(0.01), MoveTo::create(0.02, {100, 0})}));
  frames(1);
  EXPECT_NEAR(n->getPositionX(), 100.0f * 6666667 / 20000000, 1e-3);
  // Zero-length members reached with no time left still run in that frame.
  auto m = child();
  int calls = 0;
  // The delay is exactly one frame long, so the callback and the Hide are reached with nothing
  // left over.
  m->runAction(Sequence::create({DelayTime::create(toSeconds(dir().frameNs())),
                                 CallFunc::create([&] { ++calls; }), Hide::create()}));
  frames(1);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(m->isVisible());
  EXPECT_EQ(m->getNumberOfRunningActions(), 0u);
}

TEST_F(Actions, SpawnLastsAsLongAsItsLongestMember) {
  auto n = child({0, 0});
  n->runAction(Spawn::create({MoveBy::create(0.5, {60, 0}), RotateBy::create(1.0, 90)}));
  // After 0.5 s the move is done but the turn is not, so the spawn still counts as one running
  // action for another 30 frames.
  frames(30);
  EXPECT_EQ(n->getPosition(), Vec2(60, 0));
  EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
  EXPECT_EQ(framesUntilIdle(n), 30);
  EXPECT_EQ(n->getRotation(), 90.0f);
}

TEST_F(Actions, RepeatCarriesTimeAcrossPassesAndRepeatForeverRunsAZeroBodyOncePerFrame) {
  auto n = child({0, 0});
  n->runAction(Repeat::create(MoveBy::create(0.1, {10, 0}), 3));
  // Three passes of 0.1 s take 18 frames. Each pass must start from where the last one left the
  // node, giving 30 and not 10.
  EXPECT_EQ(framesUntilIdle(n), framesFor(0.3));
  EXPECT_EQ(n->getPosition(), Vec2(30, 0));

  auto m = child();
  int calls = 0;
  // A body without duration uses up no time, so repeating it until the frame's time was spent
  // would never end; one pass per frame is the rule.
  m->runAction(RepeatForever::create(CallFunc::create([&] { ++calls; })));
  frames(10);
  EXPECT_EQ(calls, 10);
  EXPECT_EQ(m->getNumberOfRunningActions(), 1u);

  int passes = 0;
  auto k = child();
  k->runAction(RepeatForever::create(
      Sequence::create({DelayTime::create(0.05), CallFunc::create([&] { ++passes; })})));
  frames(60);  // 1 s: twenty passes of 0.05 s
  // 60 frames make 1 000 000 020 ns, so the twentieth pass has just ended and the next has barely
  // begun.
  EXPECT_EQ(passes, 20);
}

TEST_F(Actions, ActionsAddedDuringTheActionPhaseWaitForTheNextFrame) {
  auto n = child({0, 0});
  Ptr<Action> later = MoveBy::create(1.0, {60, 0});
  uint64_t addedIn = 0;
  // The delay runs out in frame 3, and the callback attaches the move while the manager is still
  // stepping that frame's actions.
  n->runAction(Sequence::create({DelayTime::create(0.05), CallFunc::create([&] {
                                   addedIn = frame();
                                   n->runAction(later);
                                 })}));
  frames(3);
  ASSERT_NE(addedIn, 0u);
  EXPECT_EQ(n->getPosition(), Vec2(0, 0));
  EXPECT_EQ(n->getNumberOfRunningActions(), 1u);  // waiting, but counted
  frames(1);
  // One step of a 60-unit move over 1 s is 1 unit. A step already taken in frame 3 would have made
  // it 2.
  EXPECT_NEAR(n->getPositionX(), 1.0f, 1e-4);
}

TEST_F(Actions, AnActionAddedBeforeTheNodeEntersWaitsUntilItEnters) {
  auto n = Node::create();
  n->runAction(MoveBy::create(0.5, {100, 0}));
  // An action on a node outside the scene counts as running, although the 40 frames below do not
  // advance it.
  EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
  frames(40);
  EXPECT_EQ(n->getPosition(), Vec2(0, 0));
  EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
  // It reads its start position when it first steps, after the node has entered.
  n->setPosition(50, 0);
  scene_->addChild(n);
  // The full 30 frames are still needed, so none of the waiting time was charged to the action. It
  // ends at 150, 50 plus 100, because the start was not read when the action was attached.
  EXPECT_EQ(framesUntilIdle(n), 30);
  EXPECT_EQ(n->getPosition(), Vec2(150, 0));
}

TEST_F(Actions, ANodeTakenOutWithoutCleanupPausesItsActionsAndResumesWhenBack) {
  auto n = child({0, 0});
  n->runAction(MoveBy::create(0.5, {30, 0}));
  frames(10);
  float x = n->getPositionX();
  // Cleanup::No keeps the actions attached. The local pointer keeps the node alive while it has no
  // parent.
  n->removeFromParent(Cleanup::No);
  frames(10);
  EXPECT_EQ(n->getPositionX(), x);
  EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
  scene_->addChild(n);
  // 10 of the 30 frames were used before the removal, so 20 remain; the 10 frames outside the
  // scene cost nothing.
  EXPECT_EQ(framesUntilIdle(n), 20);
  EXPECT_EQ(n->getPosition(), Vec2(30, 0));
}

// ---------------------------------------------------------------- stopping and removal

TEST_F(Actions, StoppingASequenceNeverRunsItsCallback) {
  // Each entry is one way of ending the sequence early. The last two rely on the default removal,
  // which, unlike Cleanup::No, stops the actions of the node and of its children.
  const std::vector<std::pair<const char*, std::function<void(Node&, const Ptr<Action>&)>>> ways{
      {"stopAllActions", [](Node& n, const Ptr<Action>&) { n.stopAllActions(); }},
      {"stopAction", [](Node& n, const Ptr<Action>& a) { n.stopAction(a); }},
      {"stopActionByTag", [](Node& n, const Ptr<Action>&) { n.stopActionByTag(101); }},
      {"removeFromParent", [](Node& n, const Ptr<Action>&) { n.removeFromParent(); }},
      {"remove the parent", [](Node& n, const Ptr<Action>&) { n.getParent()->removeFromParent(); }},
  };
  for (const auto& [name, stop] : ways) {
    SCOPED_TRACE(name);
    // The extra parent lets one of the ways remove the node indirectly, without taking the test's
    // scene apart.
    auto holder = child();
    auto n = Node::create();
    holder->addChild(n);
    bool called = false;
    auto seq = Sequence::create({MoveBy::create(0.2, {10, 0}), CallFunc::create([&] { called = true; })});
    seq->setTag(101);
    Ptr<Action> running = n->runAction(seq);
    frames(5);
    stop(*n, running);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    float x = n->getPositionX();
    // After 5 of its 12 frames the move had 7 to go, so 30 more would have reached the callback
    // had the sequence survived.
    frames(30);
    EXPECT_FALSE(called);
    EXPECT_EQ(n->getPositionX(), x);
  }
}

TEST_F(Actions, RemoveSelfInASequenceLeavesTheRestOfTheFrameSafe) {
  auto a = child();
  WeakPtr<Node> weakA = a;
  bool afterRemove = false;
  a->runAction(Sequence::create({DelayTime::create(0.1), RemoveSelf::create(),
                                 CallFunc::create([&] { afterRemove = true; })}));
  a->runAction(MoveBy::create(1.0, {100, 0}));  // attached after the sequence, same node
  auto b = child();
  b->runAction(MoveBy::create(1.0, {100, 0}));  // another node, later in the order
  // The only owner left is the scene.
  a.reset();
  std::vector<std::pair<uint64_t, size_t>> seen;  // timer phase: (frame, a's action count)
  dir().scheduler().schedule(
      [&](Seconds) {
        // The lock lasts just for this call, so the timer reads the node without keeping it alive
        // into the release phase.
        if (auto s = weakA.lock()) seen.emplace_back(frame(), s->getNumberOfRunningActions());
      },
      0);
  uint64_t start = frame();
  frames(5);
  auto alive = weakA.lock();
  ASSERT_TRUE(alive);
  float xBefore = alive->getPositionX();
  // This reference has to go before frame 6, or the node would outlive its removal and the expiry
  // check below would fail.
  alive.reset();
  frames(1);  // frame 6: 6 frames >= 0.1 s, RemoveSelf runs
  EXPECT_FALSE(afterRemove);
  // The timer could still lock the node in frame 6, after RemoveSelf had run, and found it without
  // actions. Removal therefore stops the actions at once but frees the node later in the frame.
  EXPECT_EQ(seen.back(), std::make_pair(start + 6, size_t{0}));
  EXPECT_TRUE(weakA.expired()) << "released in the release phase";
  EXPECT_NEAR(b->getPositionX(), 10.0f, 1e-3) << "b stepped in the frame a removed itself";
  frames(10);
  EXPECT_FALSE(afterRemove);
  // Shows that the second action on the removed node had really been moving it, so its stop is a
  // true one.
  EXPECT_GT(xBefore, 0.0f);
  // What remains is b's move; both of the removed node's actions have left the manager.
  EXPECT_EQ(dir().actions().totalCount(), 1u);
}

TEST_F(Actions, ACallbackRemovingOtherNodesStopsTheirActionsInThatFrame) {
  auto victim = child();
  auto killer = child();
  victim->runAction(MoveBy::create(1.0, {60, 0}));  // attached first: steps before the callback
  auto later = child();
  // Holds the node after the callback drops the scene's reference and the test's own, so its
  // position can still be read.
  Ptr<Node> keepLater = later;
  killer->runAction(Sequence::create({DelayTime::create(0.05), CallFunc::create([&] {
                                        victim->removeFromParent();
                                        later->removeFromParent();
                                        later.reset();
                                      })}));
  keepLater->runAction(MoveBy::create(1.0, {60, 0}));  // attached after the killer
  frames(3);
  EXPECT_EQ(victim->getNumberOfRunningActions(), 0u);
  // The victim was attached first and took its step in frames 1, 2 and 3 before the callback ran,
  // at 1 unit a frame. The node attached after the killer has 2 units, from frames 1 and 2.
  EXPECT_NEAR(victim->getPositionX(), 3.0f, 1e-3);
  EXPECT_NEAR(keepLater->getPositionX(), 2.0f, 1e-3) << "its frame-3 step must not run";
  frames(5);
  EXPECT_NEAR(keepLater->getPositionX(), 2.0f, 1e-3);
  EXPECT_EQ(dir().actions().totalCount(), 0u);
}

TEST_F(Actions, ACallbackStoppingItsOwnNodesActionsEndsTheSequenceThere) {
  auto n = child();
  int after = 0;
  // The second callback takes no time and would normally run in the same step as the first, so the
  // sequence must notice that it was stopped between two members.
  n->runAction(Sequence::create({CallFunc::create([&] { n->stopAllActions(); }),
                                 CallFunc::create([&] { ++after; })}));
  // Attached later on the same node, this action is stopped before its turn comes in the first
  // frame, so it never adds to the count.
  n->runAction(RepeatForever::create(CallFunc::create([&] { ++after; })));
  frames(3);
  EXPECT_EQ(after, 0);
  EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(Actions, AStoppedActionLetsGoOfWhatItsCallbackHolds) {
  auto n = child();
  auto held = Node::create();
  WeakPtr<Node> weak = held;
  // The lambda captures the node by value. Once the test's pointer is reset below, the callback
  // inside the action is the last owner.
  n->runAction(Sequence::create({DelayTime::create(1), CallFunc::create([held] { held->setTag(1); })}));
  held.reset();
  frames(2);
  // Without this check, a node that was freed too early would make the later expiry look like a
  // success.
  ASSERT_FALSE(weak.expired());
  n->stopAllActions();  // between frames: released at once
  EXPECT_TRUE(weak.expired());

  // Stopped from inside the action phase: released by the end of that phase.
  auto held2 = Node::create();
  WeakPtr<Node> weak2 = held2;
  n->runAction(Sequence::create({DelayTime::create(1), CallFunc::create([held2] { held2->setTag(1); })}));
  held2.reset();
  auto stopper = child();
  // This action is stepped by the manager when it stops the other node's action, so the release
  // happens during the phase and not between frames.
  stopper->runAction(CallFunc::create([&] { n->stopAllActions(); }));
  frames(1);
  EXPECT_TRUE(weak2.expired());
}

// ---------------------------------------------------------------- tags and sharing

TEST_F(Actions, TagsFindAndStopTheFirstMatchingAction) {
  auto n = child();
  auto a = MoveBy::create(1, {10, 0});
  auto b = RotateBy::create(1, 10);
  a->setTag(101);
  b->setTag(101);
  n->runAction(a);
  n->runAction(b);
  // With two actions under one tag, the one attached first is found. Stopping by tag takes out
  // just that one, after which the other is found.
  EXPECT_EQ(n->getActionByTag(101), a);
  n->stopActionByTag(101);
  EXPECT_EQ(n->getActionByTag(101), b);
  EXPECT_EQ(n->getActionByTag(7), nullptr);
  EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
}

TEST_F(Actions, RunningAnAttachedActionOnASecondNodeRunsACopy) {
  auto n = child({0, 0}), m = child({0, 100});
  auto move = MoveBy::create(0.5, {20, 0});
  move->setTag(101);
  EXPECT_EQ(n->runAction(move), move);
  // One action object keeps the progress of a single node, so the second node gets its own. The
  // tag goes with the copy, and the caller must use the returned pointer to reach it.
  Ptr<Action> second = m->runAction(move);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, move);
  EXPECT_EQ(m->getActionByTag(101), second);
  frames(30);
  EXPECT_EQ(n->getPosition(), Vec2(20, 0));
  EXPECT_EQ(m->getPosition(), Vec2(20, 100));
  // Finished, it is detached and can run again as itself.
  EXPECT_FALSE(move->isAttached());
  EXPECT_EQ(n->runAction(move), move);
  EXPECT_EQ(framesUntilIdle(n), 30);
  // The move is relative and reads its start afresh on the second run, so it goes from 20 to 40.
  EXPECT_EQ(n->getPosition(), Vec2(40, 0));
}

// ---------------------------------------------------------------- end values

struct EndCase {
  const char* name;
  // Builds a new action each time it is called; the check then reads a node that started at (10,
  // 20), scale 2, rotation 30 and opacity 100.
  std::function<Ptr<Action>()> make;
  std::function<void(const Node&)> check;
};

TEST_F(Actions, EveryIntervalKindEndsExactlyOnItsEndValue) {
  // Durations that are not whole frames: the last step still lands exactly.
  const Seconds d = 0.3;
  // Relative kinds are checked against that start: ScaleBy 1.5 gives 2 * 1.5 = 3, and RotateBy 540
  // gives 570, with no wrap at 360. Most comparisons are exact, so an end value that is off by a
  // rounding error fails.
  const std::vector<EndCase> cases{
      {"MoveTo", [&] { return MoveTo::create(d, {7.3f, -2.9f}); },
       [](const Node& n) { EXPECT_EQ(n.getPosition(), Vec2(7.3f, -2.9f)); }},
      {"MoveBy", [&] { return MoveBy::create(d, {0.1f, 0.7f}); },
       [](const Node& n) { EXPECT_EQ(n.getPosition(), Vec2(10, 20) + Vec2(0.1f, 0.7f)); }},
      {"ScaleTo", [&] { return ScaleTo::create(d, 1.8f); },
       [](const Node& n) {
         EXPECT_EQ(n.getScaleX(), 1.8f);
         EXPECT_EQ(n.getScaleY(), 1.8f);
       }},
      {"ScaleTo xy", [&] { return ScaleTo::create(d, 0.3f, 1.7f); },
       [](const Node& n) {
         EXPECT_EQ(n.getScaleX(), 0.3f);
         EXPECT_EQ(n.getScaleY(), 1.7f);
       }},
      {"ScaleBy", [&] { return ScaleBy::create(d, 1.5f, 0.5f); },
       [](const Node& n) {
         EXPECT_EQ(n.getScaleX(), 3.0f);
         EXPECT_EQ(n.getScaleY(), 1.0f);
       }},
      {"RotateTo", [&] { return RotateTo::create(d, -45); },
       [](const Node& n) { EXPECT_EQ(n.getRotation(), -45.0f); }},
      {"RotateBy", [&] { return RotateBy::create(d, 540); },
       [](const Node& n) { EXPECT_EQ(n.getRotation(), 570.0f); }},
      {"FadeTo", [&] { return FadeTo::create(d, 171); },
       [](const Node& n) { EXPECT_EQ(n.getOpacity(), 171); }},
      {"FadeIn", [&] { return FadeIn::create(d); },
       [](const Node& n) { EXPECT_EQ(n.getOpacity(), 255); }},
      {"FadeOut", [&] { return FadeOut::create(d); },
       [](const Node& n) { EXPECT_EQ(n.getOpacity(), 0); }},
      {"Blink", [&] { return Blink::create(d, 4); },
       [](const Node& n) { EXPECT_TRUE(n.isVisible()); }},
      {"BezierTo", [&] { return BezierTo::create(d, {{0, 300}, {200, 300}, {3.3f, 4.4f}}); },
       [](const Node& n) { EXPECT_EQ(n.getPosition(), Vec2(3.3f, 4.4f)); }},
      {"BezierBy", [&] { return BezierBy::create(d, {{0, 300}, {200, 300}, {5, 5}}); },
       [](const Node& n) { EXPECT_EQ(n.getPosition(), Vec2(15, 25)); }},
      {"EaseExponentialIn", [&] { return EaseExponentialIn::create(MoveTo::create(d, {1.1f, 2.2f})); },
       [](const Node& n) { EXPECT_EQ(n.getPosition(), Vec2(1.1f, 2.2f)); }},
      {"EaseSineOut", [&] { return EaseSineOut::create(RotateTo::create(d, 33.3f)); },
       [](const Node& n) { EXPECT_EQ(n.getRotation(), 33.3f); }},
      {"eased Sequence",
       [&] {
         // The curve bends the time of the whole sequence, so both moves must still complete when
         // the eased time reaches 1.
         return EaseSineOut::create(
             Sequence::create({MoveBy::create(d / 2, {5, 0}), MoveBy::create(d / 2, {0, 5})}));
       },
       [](const Node& n) { EXPECT_EQ(n.getPosition(), Vec2(15, 25)); }},
      {"Sequence",
       [&] {
         return Sequence::create(
             {MoveTo::create(d / 3, {0, 0}), ScaleTo::create(d / 3, 4), FadeTo::create(d / 3, 9)});
       },
       [](const Node& n) {
         EXPECT_EQ(n.getPosition(), Vec2(0, 0));
         EXPECT_EQ(n.getScale(), 4.0f);
         EXPECT_EQ(n.getOpacity(), 9);
       }},
      {"Spawn", [&] { return Spawn::create({MoveTo::create(d, {1, 2}), RotateTo::create(d / 2, 10)}); },
       [](const Node& n) {
         // The turn lasts half as long as the move and must keep its end value until the spawn is
         // over.
         EXPECT_EQ(n.getPosition(), Vec2(1, 2));
         EXPECT_EQ(n.getRotation(), 10.0f);
       }},
      {"Repeat", [&] { return Repeat::create(RotateBy::create(d / 3, 10), 3); },
       [](const Node& n) { EXPECT_NEAR(n.getRotation(), 60.0f, 1e-4); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto n = child({10, 20});
    n->setScale(2.0f);
    n->setRotation(30);
    n->setOpacity(100);
    auto a = c.make();
    // Composites must add up to the same length: three members of d / 3 are 3 * 100 000 000 ns,
    // and a spawn takes its longest.
    EXPECT_EQ(a->getDurationNs(), toNanos(d));
    n->runAction(a);
    EXPECT_EQ(framesUntilIdle(n), framesFor(d));
    c.check(*n);
    // Its clone does the same from the same start.
    auto m = child({10, 20});
    m->setScale(2.0f);
    m->setRotation(30);
    m->setOpacity(100);
    // The clone is taken after the original has finished, so it must not inherit the progress or
    // the start values of that run.
    m->runAction(a->clone());
    EXPECT_EQ(framesUntilIdle(m), framesFor(d));
    c.check(*m);
  }
}

TEST_F(Actions, ZeroDurationActionsFinishInTheirFirstStep) {
  auto n = child();
  n->runAction(MoveTo::create(0, {5, 5}));
  // A sequence without members has no length; it has to finish like the others and not stay
  // attached.
  n->runAction(Sequence::create({}));
  n->runAction(Spawn::create({Place::create({1, 1}), FadeTo::create(0, 3)}));
  EXPECT_EQ(framesUntilIdle(n), 1);
  EXPECT_EQ(n->getPosition(), Vec2(1, 1));  // Place was attached later: it wins
  EXPECT_EQ(n->getOpacity(), 3);
}

TEST_F(Actions, FadeGoesFromTheOpacityAtItsStart) {
  auto n = child();
  n->setOpacity(100);
  n->runAction(FadeTo::create(0.5, 200));
  // 15 frames are half of 0.5 s, and halfway from 100 to 200 is 150. A fade that assumed full
  // opacity at its start would be near 227.
  frames(15);
  EXPECT_EQ(n->getOpacity(), 150);
}

// ---------------------------------------------------------------- blink and rotate

TEST_F(Actions, BlinkTogglesAndRestoresTheOriginalVisibility) {
  for (bool original : {true, false}) {
    SCOPED_TRACE(original);
    auto n = child();
    n->setVisible(original);
    n->runAction(Blink::create(0.5, 4));
    int changes = 0;
    bool last = original;
    // Four blinks in 0.5 s change the visibility every 0.0625 s, or 3.75 frames, so looking once
    // per frame misses no change.
    for (int i = 0; i < 30; ++i) {
      frames(1);
      if (n->isVisible() != last) ++changes;
      last = n->isVisible();
    }
    EXPECT_EQ(changes, 8);  // 4 times off and back
    EXPECT_EQ(n->isVisible(), original);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
  }
  // Stopped mid-blink, while toggled.
  auto n = child();
  n->runAction(Blink::create(1.0, 2));
  // Two blinks in 1 s keep the node toggled for the first 0.25 s, which is 15 frames, so frame 5
  // falls inside the hidden stretch.
  frames(5);
  ASSERT_FALSE(n->isVisible());
  n->stopAllActions();
  EXPECT_TRUE(n->isVisible());
  // Stopped inside a sequence, by the node's removal.
  auto m = child();
  m->runAction(Sequence::create({DelayTime::create(0.05), Blink::create(1.0, 2)}));
  // Three frames for the delay and five of the blink, so the removal hits a blink nested in a
  // sequence. It must still put the visibility back.
  frames(8);
  ASSERT_FALSE(m->isVisible());
  m->removeFromParent();
  EXPECT_TRUE(m->isVisible());
}

TEST_F(Actions, RotateToTakesTheShortWay) {
  struct Case {
    // Degrees. The halfway value shows the direction taken, which the end value cannot: from 350
    // to 10 the turn is +20, so halfway is 360 and not 180.
    float from, to, halfway;
  };
  const std::vector<Case> cases{
      {350, 10, 360},   // clockwise through 360
      {10, 350, 0},     // back through 0
      {0, 180, 90},     // half a turn is taken clockwise
      {0, -180, 90},    // -180 wraps to +180
      {90, -90 + 720, 180},
      {720, 0, 720},    // already there: no turn
      {30, 30.5f, 30.25f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
    auto n = child();
    n->setRotation(c.from);
    n->runAction(RotateTo::create(0.5, c.to));
    frames(15);
    EXPECT_NEAR(n->getRotation(), c.halfway, 1e-3);
    frames(15);
    // The last step writes the requested angle itself. From 350 to 10 the node turns towards 370
    // but ends at 10, and 720 to 0 stands still until then.
    EXPECT_EQ(n->getRotation(), c.to);
  }
  // Results lie above -180 and up to 180: 181 becomes 181 - 360 = -179, while -180 and -540 both
  // become 180, the clockwise half turn.
  EXPECT_EQ(RotateTo::shortestTurn(180), 180.0f);
  EXPECT_EQ(RotateTo::shortestTurn(-180), 180.0f);
  EXPECT_EQ(RotateTo::shortestTurn(181), -179.0f);
  EXPECT_EQ(RotateTo::shortestTurn(-540), 180.0f);
}

// ---------------------------------------------------------------- reverse

TEST_F(Actions, ReverseOfByActionsAndCompositesRunsBackToTheStart) {
  auto n = child({10, 10});
  n->setScale(2);
  auto forward = Sequence::create({MoveBy::create(0.2, {30, 0}), MoveBy::create(0.3, {0, 60}),
                                   RotateBy::create(0.1, 45), ScaleBy::create(0.1, 2)});
  auto back = forward->reverse();
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->getDurationNs(), forward->getDurationNs());
  n->runAction(Sequence::create({forward, back}));
  // The forward part adds up to 0.7 s, or 42 frames, and leaves the node at (10 + 30, 10 + 60).
  frames(framesFor(0.7));
  EXPECT_EQ(n->getPosition(), Vec2(40, 70));
  EXPECT_NEAR(n->getScale(), 4.0f, 1e-5);  // the reverse has had a few ns already
  frames(framesFor(0.2));  // the reverse runs its last member first: scale and turn back
  EXPECT_EQ(n->getScale(), 2.0f);
  EXPECT_EQ(n->getRotation(), 0.0f);
  EXPECT_NEAR(n->getPositionY(), 70.0f, 1e-4);
  framesUntilIdle(n);
  EXPECT_NEAR(n->getPositionX(), 10.0f, 1e-4);
  EXPECT_NEAR(n->getPositionY(), 10.0f, 1e-4);

  // A spawn's shorter member, reversed, ends with the spawn.
  auto s = child({0, 0});
  auto spawn = Spawn::create({MoveBy::create(0.5, {50, 0}), FadeOut::create(0.25)});
  s->runAction(Sequence::create({spawn, spawn->reverse()}));
  // That is frame 44, about 733 ms. The fade back may start at 750 ms, the spawn's 0.5 s plus the
  // 0.25 s by which its reversed fade is shorter.
  frames(framesFor(0.5) + framesFor(0.25) - 1);
  EXPECT_EQ(s->getOpacity(), 0) << "the fade back waits a quarter second";
  framesUntilIdle(s);
  EXPECT_EQ(s->getOpacity(), 255);
  EXPECT_NEAR(s->getPositionX(), 0.0f, 1e-4);
}

TEST_F(Actions, EveryReversibleKindRunForwardThenBackEndsWhereItStarted) {
  const Seconds d = 0.25;
  const std::vector<std::pair<const char*, std::function<Ptr<Action>()>>> kinds{
      {"MoveBy", [&] { return MoveBy::create(d, {30, -20}); }},
      {"ScaleBy", [&] { return ScaleBy::create(d, 2, 0.5f); }},
      {"RotateBy", [&] { return RotateBy::create(d, 540); }},
      {"FadeOut", [&] { return FadeOut::create(d); }},
      {"DelayTime", [&] { return DelayTime::create(d); }},
      {"Blink", [&] { return Blink::create(d, 3); }},
      {"BezierBy", [&] { return BezierBy::create(d, {{0, 100}, {50, 100}, {40, 10}}); }},
      {"Repeat", [&] { return Repeat::create(MoveBy::create(d / 2, {10, 5}), 2); }},
      {"Spawn", [&] { return Spawn::create({MoveBy::create(d, {7, 0}), FadeOut::create(d / 2)}); }},
      {"Sequence", [&] { return Sequence::create({MoveBy::create(d / 2, {0, 9}), CallFunc::create([] {})}); }},
      {"eased", [&] { return EaseExponentialIn::create(MoveBy::create(d, {-12, 3})); }},
  };
  for (const auto& [name, make] : kinds) {
    SCOPED_TRACE(name);
    auto forward = make();
    auto back = forward->reverse();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getDurationNs(), forward->getDurationNs());
    auto n = child({100, 100});
    // Scale and rotation start away from their defaults, so a reverse that merely reset them would
    // fail. Opacity stays at 255, because the reverse of FadeOut is a FadeIn, which ends at 255
    // whatever the value was before.
    n->setScale(1.5f);
    n->setRotation(10);
    n->runAction(Sequence::create({forward, back}));
    framesUntilIdle(n);
    EXPECT_NEAR(n->getPositionX(), 100.0f, 1e-3);
    EXPECT_NEAR(n->getPositionY(), 100.0f, 1e-3);
    EXPECT_NEAR(n->getScaleX(), 1.5f, 1e-5);
    EXPECT_NEAR(n->getScaleY(), 1.5f, 1e-5);
    EXPECT_NEAR(n->getRotation(), 10.0f, 1e-3);
    EXPECT_EQ(n->getOpacity(), 255);
    EXPECT_TRUE(n->isVisible());
  }
  // A forever body reverses into a forever body.
  auto rf = RepeatForever::create(MoveBy::create(d, {1, 0}))->reverse();
  // The type is checked because a reverse that ran the body back just once would also be non-null.
  ASSERT_NE(std::dynamic_pointer_cast<RepeatForever>(rf), nullptr);
  EXPECT_EQ(rf->getDurationNs(), kInfiniteNs);
}

TEST_F(Actions, ToActionsHaveNoReverseAndSayItOnce) {
  EXPECT_EQ(MoveTo::create(1, {})->reverse(), nullptr);
  EXPECT_EQ(MoveTo::create(1, {})->reverse(), nullptr);
  // Both calls above return null, but the message is logged for the first one alone.
  EXPECT_EQ(log_.count("MoveTo has no reverse"), 1u);
  EXPECT_EQ(ScaleTo::create(1, 2)->reverse(), nullptr);
  EXPECT_EQ(RotateTo::create(1, 2)->reverse(), nullptr);
  EXPECT_EQ(FadeTo::create(1, 2)->reverse(), nullptr);
  EXPECT_EQ(BezierTo::create(1, {})->reverse(), nullptr);
  // One member without a reverse leaves the whole sequence without one, even though the MoveBy
  // could be reversed.
  EXPECT_EQ(Sequence::create({MoveBy::create(1, {}), MoveTo::create(1, {})})->reverse(), nullptr);
  // The fades do have a reverse, unlike FadeTo, since each is the other's opposite with a fixed
  // end value.
  EXPECT_NE(std::dynamic_pointer_cast<FadeOut>(FadeIn::create(1)->reverse()), nullptr);
  EXPECT_NE(std::dynamic_pointer_cast<FadeIn>(FadeOut::create(1)->reverse()), nullptr);
  EXPECT_NE(std::dynamic_pointer_cast<Hide>(Show::create()->reverse()), nullptr);
}

// ---------------------------------------------------------------- easing

TEST_F(Actions, EasingCurves) {
  // Both wrappers can share this action because they are never run; the test just calls their
  // curves.
  auto inner = MoveBy::create(1, {});
  auto expIn = EaseExponentialIn::create(inner);
  auto sineOut = EaseSineOut::create(inner);
  struct Point {
    float t, expIn, sineOut;
  };
  // The exponential curve is 2 to the power 10 * (t - 1): t = 0.5 gives 2^-5 = 1/32 and t = 0.9
  // gives 1/2. At t = 0 it must be 0, not 2^-10, which the tolerance would reject. The sine curve
  // is sin(t * pi / 2).
  const std::vector<Point> points{
      {0.0f, 0.0f, 0.0f},
      {0.1f, std::pow(2.0f, -9.0f), std::sin(0.1f * 1.5707963f)},
      {0.5f, 1.0f / 32, 0.70710678f},
      {0.9f, 0.5f, std::sin(0.9f * 1.5707963f)},
      {1.0f, 1.0f, 1.0f},
  };
  for (const auto& p : points) {
    SCOPED_TRACE(p.t);
    EXPECT_NEAR(expIn->ease(p.t), p.expIn, 1e-6);
    EXPECT_NEAR(sineOut->ease(p.t), p.sineOut, 1e-6);
  }
  // Exactly 1, without a tolerance, because an eased action lands on its end value by way of this
  // result.
  EXPECT_EQ(expIn->ease(1.0f), 1.0f);
  EXPECT_EQ(sineOut->ease(1.0f), 1.0f);

  // Through a node: halfway through an exponential-in move is 1/32 of the way.
  auto n = child({0, 0});
  n->runAction(EaseExponentialIn::create(MoveTo::create(0.5, {320, 0})));
  frames(15);
  EXPECT_NEAR(n->getPositionX(), 10.0f, 1e-3);
  auto m = child({0, 0});
  m->runAction(EaseSineOut::create(MoveTo::create(0.5, {100, 0})));
  frames(15);
  EXPECT_NEAR(m->getPositionX(), 70.710678f, 1e-2);
}

TEST_F(Actions, DestroyingTheDirectorWithRunningActionsIsSafe) {
  {
    enginetest::TestApp other;  // its own context, with its own director
    auto scene = Scene::create();
    Director::get().runWithScene(scene);
    for (int i = 0; i < 20; ++i) {
      auto n = Node::create();
      scene->addChild(n);
      // The callback owns the node whose action holds it, so the teardown has to let go of both.
      // After 3 frames the delay of 0 has run out, while those from 0.1 s up are still pending.
      n->runAction(Sequence::create({DelayTime::create(0.1 * i), CallFunc::create([n] { n->setTag(1); })}));
    }
    other.step(3);
  }
  // Reaching this line is the result: the inner app has been destroyed with 19 sequences
  // unfinished, while the fixture's own app is still alive.
  SUCCEED();
}

}  // namespace
