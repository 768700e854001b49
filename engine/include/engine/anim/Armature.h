#pragma once
// A skeletal armature node and its movement playback. Playback is not an action:
// stopAllActions leaves it alone. It advances in the frame's playback phase, only
// while the armature is in the running scene, and raises its movement events there.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/anim/ArmatureDataManager.h"
#include "engine/scene/Node.h"

namespace engine {

class Armature;
class Texture;

enum class MovementEvent { Start, Complete, LoopComplete };

class ArmatureAnimation {
 public:
  using Callback = std::function<void(Armature&, MovementEvent, const std::string&)>;

  explicit ArmatureAnimation(Armature& owner) : owner_(owner) {}

  // loop: -1 the data's default, 0 once, 1 (or more) looped. blendFrames is accepted
  // and ignored (no cross-fade). The movement starts from 0; it first advances in the
  // frame after the call, so a call-back may call play at once.
  void play(std::string_view movement, int blendFrames = -1, int loop = -1);
  // Ends the movement without an event.
  void stop();
  void pause();
  void resume();
  const std::string& currentMovement() const { return movement_.name; }
  // A movement is on and not paused (a once-played one stops being played at Complete).
  bool isPlaying() const { return playing_ && !paused_; }
  bool isPaused() const { return playing_ && paused_; }
  bool isLooping() const { return movement_.loop; }
  // Time into the current loop of the movement.
  Seconds elapsed() const { return toSeconds(elapsed_); }
  Seconds movementDuration() const { return toSeconds(movement_.duration); }
  void setMovementEventCallback(Callback cb) { callback_ = std::move(cb); }

  // The playback phase of frame `frame`: every live armature in the running scene
  // advances by dt in order of creation. Armatures made or played during this phase
  // first advance in the next frame.
  static void advanceAll(Nanos dt, uint64_t frame);
  // Live armatures (tests).
  static size_t liveCount();

 private:
  friend class Armature;
  void advance(Nanos dt, uint64_t frame);
  // False when the call-back started, stopped or paused a movement: the caller must
  // stop working on the old one.
  bool raise(MovementEvent e);

  Armature& owner_;
  MovementData movement_;
  bool playing_ = false;
  bool paused_ = false;
  bool startPending_ = false;
  Nanos elapsed_ = 0;
  uint64_t playFrame_ = 0;
  uint64_t generation_ = 0;
  Callback callback_;
};

class Armature : public Node {
 public:
  // Never null: missing data gives a placeholder armature (a labelled capsule).
  static Ptr<Armature> create(std::string_view armatureName);

  explicit Armature(std::shared_ptr<const ArmatureData> data);
  ArmatureAnimation& getAnimation() { return animation_; }
  const ArmatureAnimation& getAnimation() const { return animation_; }
  const std::string& getArmatureName() const { return data_->name; }
  // The data set the armature was made from (kept even if that set is unloaded).
  const std::string& dataSetName() const { return data_->dataSet; }
  const ArmatureData& data() const { return *data_; }
  bool isPlaceholder() const { return data_->placeholder; }

  void draw(DrawContext& ctx, const Affine& world, uint8_t opacity) const override;

 protected:
  // Removal ends the movement and lets go of the call-back, which often holds the
  // armature's owner: otherwise the two would keep each other alive.
  void onCleanup() override;

 private:
  std::shared_ptr<const ArmatureData> data_;
  ArmatureAnimation animation_;
  mutable std::string labelText_;
  mutable Ptr<Texture> labelTexture_;
};

}  // namespace engine
