/*
 * Plays keyframed tracks on a target node and the nodes found by name from it. Each step adds the
 * elapsed nanoseconds to a clock, turns that into a fractional frame and writes every track's
 * value at that frame to its node. The description is shared between clones, while the clock, the
 * frame range and the resolved nodes belong to one timeline. Nodes are looked up at start and held
 * weakly, so a node that has gone is passed over. A goto call made before there is a target is
 * remembered and shown at start.
 */
#include "engine/layout/Timeline.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"
#include "layout/LayoutApply.h"

namespace engine {

namespace {
// Rounds the whole count once instead of summing rounded frames, so a long range is off by at most
// half a nanosecond.
Nanos framesToNanos(int frames) {
  return static_cast<Nanos>(std::llround(frames * 1e9 / Timeline::kFramesPerSecond));
}

// The last key at or before frame, or nullptr before the first key.
const TimelineKey* keyAtOrBefore(const std::vector<TimelineKey>& keys, double frame, size_t& index) {
  const TimelineKey* found = nullptr;
  for (size_t i = 0; i < keys.size(); ++i) {
    // Needs the keys sorted by frame, since the scan ends at the first later one. Of several keys
    // on one frame the last wins, and index stays untouched when none is found.
    if (keys[i].frame > frame) break;
    found = &keys[i];
    index = i;
  }
  return found;
}

float lerp(float a, float b, double t) { return static_cast<float>(a + (b - a) * t); }
}  // namespace

Ptr<Timeline> Timeline::create(std::shared_ptr<const TimelineDesc> desc) {
  return std::make_shared<Timeline>(std::move(desc));
}

Timeline::Timeline(std::shared_ptr<const TimelineDesc> desc)
    : Action(0), desc_(desc ? std::move(desc) : std::make_shared<const TimelineDesc>()) {
  durationNs_ = framesToNanos(std::max(0, desc_->duration));
  end_ = std::max(0, desc_->duration);
}

Ptr<Action> Timeline::clone() const {
  // The resolved nodes are not copied, because the clone may be started on another target.
  auto t = std::make_shared<Timeline>(desc_);
  t->start_ = start_;
  t->end_ = end_;
  t->loop_ = loop_;
  t->playing_ = playing_;
  t->told_ = told_;
  t->time_ = time_;
  t->setTag(getTag());
  return t;
}

void Timeline::gotoFrameAndPlay(int startFrame, int endFrame, bool loop) {
  start_ = std::max(0, startFrame);
  end_ = std::max(start_, endFrame);
  loop_ = loop;
  playing_ = true;
  done_ = false;
  told_ = true;
  time_ = 0;
  if (target_) apply(start_);
}

void Timeline::gotoFrameAndPause(int frame) {
  start_ = std::max(0, frame);
  // currentFrame is capped by end_, so pausing at 50 with an end of 40 must move the end to 50.
  if (end_ < start_) end_ = start_;
  playing_ = false;
  told_ = true;
  time_ = 0;
  if (target_) apply(start_);
}

double Timeline::frameNow() const {
  return start_ + static_cast<double>(time_) * kFramesPerSecond / 1e9;
}

int Timeline::currentFrame() const {
  // A hair of slack: 30 frames of 16 666 667 ns are frame 30, not 30.0000006.
  return std::min(end_, static_cast<int>(std::floor(frameNow() + 1e-6)));
}

void Timeline::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  resolve();
  // Only a timeline told where to start shows that frame at once.
  if (told_) apply(frameNow());
}

void Timeline::resolve() {
  trackNodes_.clear();
  for (const auto& tr : desc_->tracks) {
    WeakPtr<Node> n;
    if (target_) {
      if (target_->getName() == tr.node) n = target_->weak_from_this();
      else n = target_->findByName(tr.node);
    }
    // Pushed even when nothing was found, to keep trackNodes_[i] in step with tracks[i].
    trackNodes_.push_back(n);
  }
}

void Timeline::step(Nanos dt) {
  if (!playing_ || done_ || !target_) return;
  time_ += dt < 0 ? 0 : dt;
  Nanos period = framesToNanos(end_ - start_);
  if (time_ >= period) {
    if (loop_) {
      // Keeps the overshoot: a clock of 520 ms in a 500 ms range goes on from 20 ms. An empty
      // range would divide by zero.
      time_ = period > 0 ? time_ % period : 0;
    } else {
      time_ = period;
      playing_ = false;
      done_ = true;
    }
  }
  apply(frameNow());
}

void Timeline::stop() {
  trackNodes_.clear();
  Action::stop();
}

void Timeline::apply(double frame) {
  // The counts differ after stop() has cleared the list.
  if (trackNodes_.size() != desc_->tracks.size()) resolve();
  for (size_t i = 0; i < desc_->tracks.size(); ++i) {
    Ptr<Node> n = trackNodes_[i].lock();
    const TimelineTrack& tr = desc_->tracks[i];
    if (!n || tr.keys.empty()) continue;
    size_t k = 0;
    const TimelineKey* a = keyAtOrBefore(tr.keys, frame, k);
    if (!a) continue;
    const TimelineKey* b = k + 1 < tr.keys.size() ? &tr.keys[k + 1] : nullptr;
    double t = 0;
    // Frame 15 between keys at 10 and 20 gives 0.5. Past the last key b is null and the value of a
    // holds.
    if (b && b->frame > a->frame) t = (frame - a->frame) / (b->frame - a->frame);
    switch (tr.property) {
      case TimelineProperty::Position:
        n->setPosition(b ? Vec2(lerp(a->x, b->x, t), lerp(a->y, b->y, t)) : Vec2(a->x, a->y));
        break;
      case TimelineProperty::Scale:
        n->setScaleX(b ? lerp(a->x, b->x, t) : a->x);
        n->setScaleY(b ? lerp(a->y, b->y, t) : a->y);
        break;
      case TimelineProperty::Rotation:
        n->setRotation(b ? lerp(a->x, b->x, t) : a->x);
        break;
      case TimelineProperty::Opacity: {
        float o = b ? lerp(a->x, b->x, t) : a->x;
        n->setOpacity(static_cast<uint8_t>(std::clamp(std::lround(o), 0L, 255L)));
        break;
      }
      case TimelineProperty::Visible:
        n->setVisible(a->flag);
        break;
      case TimelineProperty::Picture:
        layout_detail::setPicture(*n, a->text);
        break;
    }
  }
}

}  // namespace engine
