// One headless frame over a busy tree: 2,000 nodes, 500 running actions, 50 timers.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/action/Interval.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/headless/HeadlessApp.h"
#include "engine/input/Touch.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

// Reaches the Director through the current context, so the caller must have its app built first.
// Actions go to the first nodes made, so their number is capped by nodes.
void buildBusyScene(int nodes, int actions, int timers) {
  // The fixed seed gives the same tree on each run, which keeps timings comparable.
  RandomStream rng(7);
  auto scene = Scene::create();
  Director::get().runWithScene(scene);
  std::vector<Node*> all{scene.get()};
  for (int i = 0; i < nodes; ++i) {
    auto n = Node::create();
    n->setContentSize({40, 40});
    n->setPosition(Vec2(static_cast<float>(rng.range(0, 1334)), static_cast<float>(rng.range(0, 750))));
    // Shallow and wide like a game screen: most nodes hang near the top.
    Node* parent = all[static_cast<size_t>(rng.range(0, std::min<int64_t>(static_cast<int64_t>(all.size()) - 1, 60)))];
    parent->addChild(n, rng.range(-2, 5));
    all.push_back(n.get());
    if (i < actions) {
      // One pass lasts 1.25 s; the two moves cancel out, while the rotation gains 30 degrees per
      // pass.
      n->runAction(RepeatForever::create(Sequence::create(
          {MoveBy::create(0.5, Vec2(10, 0)), RotateBy::create(0.25, 30), MoveBy::create(0.5, Vec2(-10, 0))})));
    }
    // With 2,000 nodes this gives 50 listeners, on nodes 0, 40, up to 1960.
    if (i % 40 == 0) {
      auto l = TouchListenerOneByOne::create();
      l->onBegan = [](Touch&) { return false; };
      n->addTouchListener(l);
    }
  }
  for (int t = 0; t < timers; ++t) {
    // Intervals cycle through 0, 0.05, 0.1, 0.15 and 0.2 s.
    Director::get().scheduler().schedule([](Seconds) {}, (t % 5) * 0.05);
  }
}

void BM_HeadlessFrame(benchmark::State& state) {
  headless::HeadlessApp app;
  buildBusyScene(2000, 500, 50);
  // Untimed: actions first step in the frame after they are added, so their start-up stays outside
  // the measurement.
  app.step(2);
  for (auto _ : state) {
    app.step(1);
  }
  // One item is one frame, so the reported item rate reads as frames per second.
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HeadlessFrame);

void BM_TouchBeganOverBusyTree(benchmark::State& state) {
  headless::HeadlessApp app;
  buildBusyScene(2000, 0, 0);
  app.step(1);
  for (auto _ : state) {
    // Each down is paired with an up, so no touch is carried into the next iteration.
    app.touchDown({600, 300});
    app.touchUp({600, 300});
  }
}
BENCHMARK(BM_TouchBeganOverBusyTree);

}  // namespace
