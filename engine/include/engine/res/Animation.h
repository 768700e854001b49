#pragma once
// A frame animation: frames shown for delayPerUnit each, played `loops` times. A cached
// animation is shared and mutable; an Animate takes its timing when it is created.
#include <string_view>
#include <vector>

#include "engine/base/Time.h"
#include "engine/base/Types.h"
#include "engine/res/SpriteFrame.h"

namespace engine {

class Animation {
 public:
  static Ptr<Animation> create();
  static Ptr<Animation> create(std::vector<Ptr<SpriteFrame>> frames, Seconds delayPerUnit = 0,
                               unsigned loops = 1);

  void addSpriteFrame(Ptr<SpriteFrame> frame);
  // Adds the whole picture of that name (a placeholder when there is no file).
  void addSpriteFrameWithFile(std::string_view picture);
  const std::vector<Ptr<SpriteFrame>>& getFrames() const { return frames_; }
  void setFrames(std::vector<Ptr<SpriteFrame>> frames) { frames_ = std::move(frames); }

  void setDelayPerUnit(Seconds d) { delay_ = d < 0 ? 0 : d; }
  Seconds getDelayPerUnit() const { return delay_; }
  // Whether the frame the sprite showed before comes back at the end (and on stop).
  void setRestoreOriginalFrame(bool r) { restore_ = r; }
  bool getRestoreOriginalFrame() const { return restore_; }
  // At least 1.
  void setLoops(unsigned n) { loops_ = n == 0 ? 1 : n; }
  unsigned getLoops() const { return loops_; }
  // frames x delay x loops.
  Seconds getDuration() const;

  Ptr<Animation> clone() const;

 private:
  std::vector<Ptr<SpriteFrame>> frames_;
  Seconds delay_ = 0;
  unsigned loops_ = 1;
  bool restore_ = false;
};

}  // namespace engine
