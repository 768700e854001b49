#pragma once
// The frame loop and the engine context: the running scene, time, the scheduler, the
// touch dispatcher and the action manager.
//
// A frame (runFrame) is a fixed step: now += dt, frameIndex += 1, then the phases
//   1 completions  2 input  3 actions  4 playback  5 updates  6 timers
//   7 scene switch  8 release  (9 draw belongs to the back end)
// Anything added during frame N (or between N and N+1) acts from frame N+1.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/action/ActionManager.h"
#include "engine/base/Time.h"
#include "engine/base/Types.h"
#include "engine/director/Transition.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/sched/Scheduler.h"

namespace engine {

class Node;
class Scene;
class TextureCache;

enum class FitPolicy { FixedWidth };

enum class FramePhase { Completions = 1, Input, Actions, Playback, Updates, Timers, Switch, Release };

class Director {
 public:
  // The current context's director (see engine/Context.h).
  static Director& get();
  // The current context's director, or nullptr when there is no context.
  static Director* instanceIfAny();

  // ---- screen ----
  // The frame (window) size in pixels; the design height follows it under FixedWidth
  // until the first scene runs. After that the design size stays (resizes letterbox).
  void setFrameSize(Size s);
  Size getFrameSize() const { return frameSize_; }
  // FixedWidth: the design width is w, the height is frame height × w / frame width.
  // h is the height used when no frame size is set.
  void setDesignResolution(float w, float h, FitPolicy p = FitPolicy::FixedWidth);
  Size getDesignSize() const { return designSize_; }
  Size getVisibleSize() const { return designSize_; }
  Vec2 getVisibleOrigin() const { return {0, 0}; }
  Size getWinSize() const { return designSize_; }

  // ---- scenes ----
  // The first scene enters at once; with a scene running it is replaceScene.
  void runWithScene(Ptr<Scene> scene);
  // Takes effect in the switch phase of the current frame (or of the next one, if
  // called between frames). With no scene running it runs at once as the first scene.
  void replaceScene(Ptr<Scene> scene);
  void replaceScene(Ptr<Scene> scene, Transition t);
  Scene* getRunningScene() const { return running_.get(); }
  Ptr<Scene> getRunningScenePtr() const { return running_; }
  // The scene leaving during a fade, else nullptr.
  Scene* getOutgoingScene() const { return outgoing_.get(); }
  bool isInTransition() const { return transitioning_; }
  // What to draw now: the scene, then a veil of veilColor() with alpha veilAlpha().
  Scene* sceneToDraw() const;
  Color3B veilColor() const { return transition_.color; }
  uint8_t veilAlpha() const;
  // Ends everything: exits and releases the scenes (the desktop's quit).
  void end();

  // ---- time ----
  // Index of the frame now running, or of the last one between frames (0 before any).
  uint64_t frameIndex() const { return frame_; }
  Seconds time() const { return toSeconds(nowNs_); }
  Nanos timeNs() const { return nowNs_; }
  Nanos frameNs() const { return frameNs_; }
  void setFrameNs(Nanos ns) { frameNs_ = ns > 0 ? ns : kDefaultFrameNs; }
  Seconds getAnimationInterval() const { return toSeconds(frameNs_); }
  bool isInFrame() const { return inFrame_; }
  FramePhase currentPhase() const { return phase_; }

  // Runs one whole frame.
  void runFrame();

  // ---- services ----
  Scheduler& scheduler() { return scheduler_; }
  TouchDispatcher& touches() { return touches_; }
  ActionManager& actions() { return actions_; }
  // The current context's texture cache.
  TextureCache& textures();

  // Work the other modules hook into the frame phases (async completions in phase 1,
  // armature playback in phase 4). Hooks run in registration order; the id removes one.
  using PhaseHook = std::function<void(Nanos dt)>;
  uint64_t addPhaseHook(FramePhase phase, PhaseHook fn);
  void removePhaseHook(uint64_t id);
  // Hooks the engine's own frame work into the phases: deferred host calls in the
  // completion phase, armature playback in the playback phase. The drivers (headless,
  // desktop) call it once per director; calling it again does nothing.
  void wireEngineModules();

  // Keeps a removed node alive until the release phase of this (or the next) frame.
  void deferRelease(Ptr<Node> node);
  size_t pendingReleaseCount() const { return release_.size(); }

  ~Director();

 private:
  friend class Context;
  Director();
  // Exits and releases the scenes; the context calls it before destroying the director.
  void shutDown();
  void runHooks(FramePhase phase, Nanos dt);
  void switchScenes(Nanos dt);
  void startScene(Ptr<Scene> scene, Transition t);
  void finishTransition();
  void stopScene(Ptr<Scene> scene);

  Size frameSize_{1334, 750};
  Size designSize_{1334, 750};
  float designWidth_ = 1334;
  bool designFixed_ = false;

  uint64_t frame_ = 0;
  Nanos nowNs_ = 0;
  Nanos frameNs_ = kDefaultFrameNs;
  bool inFrame_ = false;
  FramePhase phase_ = FramePhase::Release;

  Ptr<Scene> running_, outgoing_, pending_;
  bool hasPending_ = false;
  Transition pendingTransition_;
  Transition transition_;
  bool transitioning_ = false;
  Nanos transitionElapsed_ = 0;

  struct Hook {
    uint64_t id;
    FramePhase phase;
    // Shared, so that the frame can hold a hook through its call (a hook may remove
    // itself) without copying the function and what it captured.
    std::shared_ptr<PhaseHook> fn;
  };
  std::vector<Hook> hooks_;
  uint64_t nextHookId_ = 1;
  bool modulesWired_ = false;

  std::vector<Ptr<Node>> release_;

  // Declared last so they are destroyed first, while the fields above still exist.
  ActionManager actions_;
  Scheduler scheduler_;
  TouchDispatcher touches_;
};

}  // namespace engine
