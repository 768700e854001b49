// A seeded, bounded random program of tree changes, actions, timers, updates and
// touches, checking the invariants the game leans on: no call-back of a removed node
// runs, no listener of a removed node is offered a touch, timer ids are never reused,
// and nothing outlives the tree. Run under the sanitizer build too.
#include <gtest/gtest.h>

#include <memory>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/action/Instant.h"
#include "engine/action/Interval.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/headless/HeadlessApp.h"
#include "engine/input/Touch.h"
#include "engine/scene/Scene.h"

using namespace engine;
using engine::headless::HeadlessApp;

namespace {

struct Program {
  explicit Program(uint64_t seed) : rng(seed) {}

  RandomStream rng;
  std::vector<Ptr<Node>> pool;
  std::vector<int> gen;  // bumped each time a node is cleaned up by a removal
  int violations = 0;
  std::vector<std::string> what;
  int callbacks = 0;
  std::set<TimerId> ids;
  TimerId lastId = 0;
  std::vector<TimerId> live;
  Ptr<Scene> scene;
  int scenesMade = 0;

  int pick(size_t n) { return static_cast<int>(rng.range(0, static_cast<int64_t>(n) - 1)); }
  bool coin(int percent = 50) { return rng.range(0, 99) < percent; }

  bool inTree(Node* n) const {
    while (n->getParent()) n = n->getParent();
    return n == scene.get();
  }

  void fault(const std::string& s) {
    ++violations;
    if (what.size() < 10) what.push_back(s);
  }

  // The guard every call-back runs: its node must be running and not cleaned up since
  // the call-back was registered.
  std::function<void()> guard(int i, const char* kind) {
    int g = gen[static_cast<size_t>(i)];
    return [this, i, g, kind] {
      ++callbacks;
      const auto& n = pool[static_cast<size_t>(i)];
      if (gen[static_cast<size_t>(i)] != g) fault(std::string(kind) + " of a removed node ran");
      else if (!n->isRunning()) fault(std::string(kind) + " of a node that is not running ran");
    };
  }

  // A scene whose exit counts as the removal of every node in it, and which becomes the
  // tree new nodes join once it enters.
  Ptr<Scene> makeScene() {
    ++scenesMade;
    auto sc = Scene::create();
    Scene* raw = sc.get();
    sc->setOnEnter([this, raw] { scene = std::static_pointer_cast<Scene>(raw->self()); });
    sc->setOnExit([this, raw] {
      for (size_t i = 0; i < pool.size(); ++i) {
        Node* r = pool[i].get();
        while (r->getParent()) r = r->getParent();
        if (r == raw) ++gen[i];
      }
    });
    return sc;
  }

  void removeSubtree(Node& n, Cleanup c) {
    if (c == Cleanup::Yes) {
      for (size_t i = 0; i < pool.size(); ++i) {
        for (Node* p = pool[i].get(); p; p = p->getParent()) {
          if (p == &n) {
            ++gen[i];
            break;
          }
        }
      }
    }
    n.removeFromParent(c);
  }

  void newTimerId(TimerId id) {
    if (id == 0 || id <= lastId || !ids.insert(id).second) fault("timer id reused or out of order");
    lastId = id;
    live.push_back(id);
  }

  void op(HeadlessApp& app) {
    Scheduler& sched = Director::get().scheduler();
    int i = pool.empty() ? -1 : pick(pool.size());
    switch (rng.range(0, 13)) {
      case 0:
      case 1: {  // add a node, new or a detached one, under a node of the tree
        Ptr<Node> n;
        if (pool.size() < 80 || i < 0) {
          n = Node::create();
          n->setContentSize({50, 50});
          pool.push_back(n);
          gen.push_back(0);
        } else {
          n = pool[static_cast<size_t>(i)];
          if (n->getParent()) return;
        }
        Node* parent = scene.get();
        if (!pool.empty() && coin(70)) {
          Node* cand = pool[static_cast<size_t>(pick(pool.size()))].get();
          bool cycle = false;
          for (Node* p = cand; p; p = p->getParent()) cycle |= p == n.get();
          if (!cycle && inTree(cand)) parent = cand;
        }
        parent->addChild(n, rng.range(-3, 3));
        n->setPosition(Vec2(static_cast<float>(rng.range(0, 600)), static_cast<float>(rng.range(0, 400))));
        break;
      }
      case 2: {
        if (i < 0 || !pool[static_cast<size_t>(i)]->getParent()) return;
        removeSubtree(*pool[static_cast<size_t>(i)], coin(80) ? Cleanup::Yes : Cleanup::No);
        break;
      }
      case 3: {
        if (i < 0) return;
        auto g = guard(i, "action");
        std::vector<Ptr<Action>> steps{DelayTime::create(rng.uniform() * 0.2), CallFunc::create(g)};
        if (coin(15)) {
          // Removing itself from inside its own call-back.
          steps.push_back(CallFunc::create([this, i] {
            if (pool[static_cast<size_t>(i)]->getParent()) removeSubtree(*pool[static_cast<size_t>(i)], Cleanup::Yes);
          }));
          steps.push_back(CallFunc::create(guard(i, "action after removal")));
        }
        pool[static_cast<size_t>(i)]->runAction(Sequence::create(steps));
        break;
      }
      case 4: {
        if (i < 0) return;
        auto g = guard(i, "node timer");
        const Seconds intervals[] = {0, 0.05, 0.1};
        pool[static_cast<size_t>(i)]->schedule("k" + std::to_string(rng.range(0, 2)), [g](Seconds) { g(); },
                                               intervals[rng.range(0, 2)]);
        break;
      }
      case 5: {
        if (i < 0) return;
        auto g = guard(i, "update");
        pool[static_cast<size_t>(i)]->scheduleUpdate([g](Seconds) { g(); }, static_cast<int>(rng.range(-2, 2)));
        break;
      }
      case 6: {  // a global timer that changes the tree from inside the timer phase
        TimerId id = sched.schedule(
            [this](Seconds) {
              if (!pool.empty() && coin(30)) {
                auto& n = pool[static_cast<size_t>(pick(pool.size()))];
                if (n->getParent()) removeSubtree(*n, Cleanup::Yes);
              }
            },
            rng.uniform() * 0.1);
        newTimerId(id);
        break;
      }
      case 7: {
        if (!live.empty()) {
          size_t k = static_cast<size_t>(pick(live.size()));
          sched.unschedule(live[k]);
          live.erase(live.begin() + static_cast<std::ptrdiff_t>(k));
        }
        newTimerId(sched.scheduleOnce([] {}, 0));
        break;
      }
      case 8: {
        if (i < 0) return;
        auto g = guard(i, "touch listener");
        auto l = TouchListenerOneByOne::create();
        bool claim = coin(60);
        l->swallow = coin(30);
        l->onBegan = [g, claim](Touch&) { g(); return claim; };
        l->onMoved = [g](Touch&) { g(); };
        l->onEnded = [g](Touch&) { g(); };
        pool[static_cast<size_t>(i)]->addTouchListener(l);
        break;
      }
      case 9: {
        int id = static_cast<int>(rng.range(0, 2));
        Vec2 p(static_cast<float>(rng.range(0, 600)), static_cast<float>(rng.range(0, 400)));
        switch (rng.range(0, 3)) {
          case 0: app.touchDown(p, id); break;
          case 1: app.touchMove(p, id); break;
          case 2: app.touchUp(p, id); break;
          default: app.touchCancel(id); break;
        }
        break;
      }
      case 10: {
        if (i < 0) return;
        pool[static_cast<size_t>(i)]->setLocalZOrder(rng.range(-3, 3));
        pool[static_cast<size_t>(i)]->setVisible(coin(80));
        break;
      }
      case 11: {  // now and then a new scene, immediate or faded
        if (!coin(15)) return;
        Director::get().replaceScene(makeScene(),
                                     coin(30) ? Transition::fade(rng.uniform() * 0.3) : Transition::none());
        break;
      }
      default:
        app.step(static_cast<int>(rng.range(1, 3)));
        break;
    }
  }
};

class RandomProgram : public ::testing::TestWithParam<uint64_t> {};

TEST_P(RandomProgram, KeepsTheInvariants) {
  int64_t base = Node::liveCount();
  {
    Program prog(GetParam());
    auto app = std::make_unique<HeadlessApp>();
    Director::get().runWithScene(prog.makeScene());
    for (int k = 0; k < 4000; ++k) prog.op(*app);
    app->step(40);  // any fade has ended
    EXPECT_EQ(prog.violations, 0) << ::testing::PrintToString(prog.what);
    EXPECT_GT(prog.callbacks, 100);
    EXPECT_GT(prog.scenesMade, 3);

    // Take everything down: nothing may stay registered or alive.
    for (size_t i = 0; i < prog.pool.size(); ++i)
      if (prog.pool[i]->getParent()) prog.removeSubtree(*prog.pool[i], Cleanup::Yes);
    for (auto& n : prog.pool) n->cleanup();  // detached without cleanup: drop their work too
    app->step(5);
    EXPECT_EQ(prog.violations, 0) << ::testing::PrintToString(prog.what);
    EXPECT_EQ(Director::get().actions().totalCount(), 0u);
    EXPECT_EQ(Director::get().touches().listenerCount(), 0u);
    EXPECT_EQ(Director::get().scheduler().updateCount(), 0u);
    prog.pool.clear();
    prog.scene->setOnExit(nullptr);
    prog.scene.reset();
    app.reset();
    EXPECT_EQ(Node::liveCount(), base);
  }
  EXPECT_EQ(Node::liveCount(), base);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomProgram, ::testing::Values(1u, 2u, 3u, 17u, 2024u, 99991u));

}  // namespace
