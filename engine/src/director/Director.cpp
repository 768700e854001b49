#include "engine/director/Director.h"

#include "engine/Context.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Armature.h"
#include "engine/base/Log.h"
#include "engine/host/HostLog.h"
#include "engine/res/TextureCache.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace engine {

Director& Director::get() { return Context::current("Director").director(); }

Director* Director::instanceIfAny() {
  Context* c = Context::currentIfAny();
  return c ? c->directorIfAny() : nullptr;
}

void Director::shutDown() {
  // Scenes exit and clean up while the director is still the current one, so every
  // node drops its registrations properly.
  end();
  while (!release_.empty()) {
    auto v = std::move(release_);
    release_.clear();
  }
}

Director::Director() = default;
Director::~Director() = default;

// ---------------------------------------------------------------- screen

namespace {
// Whole design pixels, as the desktop computes them: 750 at 16:9 and 1000 at 4:3 for a
// width of 1334, so layout constants never fall on half pixels.
float fixedWidthHeight(float designWidth, Size frame) {
  double h = static_cast<double>(frame.height) * designWidth / frame.width;
  return static_cast<float>(std::floor(h + 1e-6));
}
}  // namespace

void Director::setFrameSize(Size s) {
  if (s.width <= 0 || s.height <= 0) return;
  frameSize_ = s;
  // The design size is read once by layout code at start-up: once a scene has run, a
  // new frame size (a window resize) only letterboxes.
  if (designFixed_) return;
  designSize_ = Size(designWidth_, fixedWidthHeight(designWidth_, frameSize_));
}

void Director::setDesignResolution(float w, float h, FitPolicy) {
  if (w <= 0 || designFixed_) return;
  designWidth_ = w;
  if (frameSize_.width > 0 && frameSize_.height > 0)
    designSize_ = Size(w, fixedWidthHeight(w, frameSize_));
  else
    designSize_ = Size(w, h);
}

// ---------------------------------------------------------------- scenes

void Director::runWithScene(Ptr<Scene> scene) {
  if (!scene) return;
  if (running_ || transitioning_) {
    replaceScene(std::move(scene));
    return;
  }
  running_ = std::move(scene);
  designFixed_ = true;
  static_cast<Node*>(running_.get())->enterTree();
}

void Director::replaceScene(Ptr<Scene> scene) { replaceScene(std::move(scene), Transition::none()); }

void Director::replaceScene(Ptr<Scene> scene, Transition t) {
  if (!scene) return;
  if (!running_ && !transitioning_) {
    runWithScene(std::move(scene));
    return;
  }
  pending_ = std::move(scene);
  pendingTransition_ = t;
  hasPending_ = true;
}

void Director::stopScene(Ptr<Scene> scene) {
  if (!scene) return;
  Node* n = scene.get();
  n->exitTree();
  n->cleanup();
  deferRelease(std::move(scene));
}

void Director::startScene(Ptr<Scene> scene, Transition t) {
  if (scene == running_) return;
  if (t.kind == Transition::Kind::None || t.durationNs <= 0) {
    Ptr<Scene> old = std::move(running_);
    running_ = scene;
    stopScene(std::move(old));
    static_cast<Node*>(scene.get())->enterTree();
    return;
  }
  // Claimed touches get cancelled; new ones are ignored until the end.
  touches_.cancelAll();
  touches_.setBlocked(true);
  outgoing_ = std::move(running_);
  running_ = scene;
  transition_ = t;
  transitioning_ = true;
  transitionElapsed_ = 0;
  static_cast<Node*>(scene.get())->enterTree();
}

void Director::finishTransition() {
  if (!transitioning_) return;
  transitioning_ = false;
  transitionElapsed_ = 0;
  touches_.setBlocked(false);
  Ptr<Scene> old = std::move(outgoing_);
  stopScene(std::move(old));
}

void Director::switchScenes(Nanos dt) {
  if (transitioning_) {
    transitionElapsed_ += dt;
    if (transitionElapsed_ >= transition_.durationNs) finishTransition();
  }
  if (hasPending_) {
    hasPending_ = false;
    Ptr<Scene> next = std::move(pending_);
    Transition t = pendingTransition_;
    // A replace during a fade ends that fade first.
    if (transitioning_) finishTransition();
    startScene(std::move(next), t);
  }
}

Scene* Director::sceneToDraw() const {
  if (transitioning_ && outgoing_ && transitionElapsed_ * 2 < transition_.durationNs) return outgoing_.get();
  return running_.get();
}

uint8_t Director::veilAlpha() const {
  if (!transitioning_ || transition_.durationNs <= 0) return 0;
  double half = static_cast<double>(transition_.durationNs) / 2;
  double e = static_cast<double>(transitionElapsed_);
  double a = e < half ? e / half : (static_cast<double>(transition_.durationNs) - e) / half;
  return static_cast<uint8_t>(std::clamp(a, 0.0, 1.0) * 255 + 0.5);
}

void Director::end() {
  hasPending_ = false;
  pending_.reset();
  touches_.dropAll();
  if (transitioning_) {
    transitioning_ = false;
    touches_.setBlocked(false);
    stopScene(std::move(outgoing_));
  }
  stopScene(std::move(running_));
}

// ---------------------------------------------------------------- frame

TextureCache& Director::textures() { return Context::current("TextureCache").textures(); }

void Director::wireEngineModules() {
  if (modulesWired_) return;
  modulesWired_ = true;
  // Host calls deferred to "the next frame" come first in it, as completions do
  // (the texture cache hooks itself in on its first asynchronous request).
  addPhaseHook(FramePhase::Completions, [this](Nanos) { host::runDeferredCalls(frame_); });
  addPhaseHook(FramePhase::Playback, [this](Nanos dt) { ArmatureAnimation::advanceAll(dt, frame_); });
}

uint64_t Director::addPhaseHook(FramePhase phase, PhaseHook fn) {
  uint64_t id = nextHookId_++;
  hooks_.push_back(Hook{id, phase, fn ? std::make_shared<PhaseHook>(std::move(fn)) : nullptr});
  return id;
}

void Director::removePhaseHook(uint64_t id) {
  for (auto& h : hooks_)
    if (h.id == id) h.fn.reset();
}

void Director::runHooks(FramePhase phase, Nanos dt) {
  phase_ = phase;
  if (hooks_.empty()) return;
  size_t n = hooks_.size();
  for (size_t i = 0; i < n && i < hooks_.size(); ++i) {
    if (hooks_[i].phase != phase || !hooks_[i].fn) continue;
    std::shared_ptr<PhaseHook> fn = hooks_[i].fn;  // a hook may remove itself
    (*fn)(dt);
  }
}

void Director::deferRelease(Ptr<Node> node) {
  if (node) release_.push_back(std::move(node));
}

void Director::runFrame() {
  if (inFrame_) {
    // A frame run from inside a frame's call-back would step everything twice over.
    Log::once("runFrame re-entered", "runFrame called from inside a frame; ignored");
    return;
  }
  inFrame_ = true;
  struct EndOfFrame {
    bool& flag;
    ~EndOfFrame() { flag = false; }
  } endOfFrame{inFrame_};
  ++frame_;
  nowNs_ += frameNs_;
  const Nanos dt = frameNs_;
  scheduler_.setCurrentFrame(frame_);

  runHooks(FramePhase::Completions, dt);
  runHooks(FramePhase::Input, dt);
  runHooks(FramePhase::Actions, dt);
  actions_.update(dt, frame_);
  runHooks(FramePhase::Playback, dt);
  runHooks(FramePhase::Updates, dt);
  scheduler_.runUpdates(dt);
  runHooks(FramePhase::Timers, dt);
  scheduler_.runTimers(dt);
  runHooks(FramePhase::Switch, dt);
  switchScenes(dt);
  phase_ = FramePhase::Release;
  hooks_.erase(std::remove_if(hooks_.begin(), hooks_.end(), [](const Hook& h) { return !h.fn; }), hooks_.end());
  while (!release_.empty()) {
    auto v = std::move(release_);
    release_.clear();
  }
  runHooks(FramePhase::Release, dt);
}

}  // namespace engine
