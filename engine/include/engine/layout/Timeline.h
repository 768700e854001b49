#pragma once
// A layout's timeline, run as an action on the root that LayoutLoader::load made.
// Frames are 1/60 s of simulated time, whatever the display rate. Position, scale,
// rotation and opacity go linearly between keys; visible and picture step. Before a
// track's first key the node keeps its layout value.
#include <memory>
#include <string>
#include <vector>

#include "engine/action/Action.h"
#include "engine/layout/LayoutLoader.h"

namespace engine {

class Timeline : public Action {
 public:
  static constexpr double kFramesPerSecond = 60;

  static Ptr<Timeline> create(std::shared_ptr<const TimelineDesc> desc);
  explicit Timeline(std::shared_ptr<const TimelineDesc> desc);

  // Plays from startFrame to endFrame, then starts over when looping, else stops
  // there and the action ends.
  void gotoFrameAndPlay(int startFrame, int endFrame, bool loop);
  // Plays from startFrame to the timeline's duration, looping.
  void gotoFrameAndPlay(int startFrame) { gotoFrameAndPlay(startFrame, duration(), true); }
  // Shows frame and holds it.
  void gotoFrameAndPause(int frame);
  int currentFrame() const;
  bool isPlaying() const { return playing_; }
  int startFrame() const { return start_; }
  int endFrame() const { return end_; }
  int duration() const { return desc_->duration; }
  const TimelineDesc& desc() const { return *desc_; }

  bool isDone() const override { return done_; }
  Ptr<Action> clone() const override;
  void startWithTarget(Node* target) override;
  void step(Nanos dt) override;
  void stop() override;

 private:
  double frameNow() const;
  void resolve();
  void apply(double frame);

  std::shared_ptr<const TimelineDesc> desc_;
  // Per track, resolved at start; weak because the application may remove a node of
  // the layout while the timeline runs.
  std::vector<WeakPtr<Node>> trackNodes_;
  int start_ = 0, end_ = 0;
  bool loop_ = false;
  bool playing_ = false;
  bool done_ = false;
  bool told_ = false;  // a goto call has set the frame
  Nanos time_ = 0;  // since start_
};

}  // namespace engine
