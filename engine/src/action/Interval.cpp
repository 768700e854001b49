/*
 * Actions that take time, and the composites that combine them. ActionInterval::step() adds up
 * time and calls update(t) with progress from 0 to 1; the simple actions note the node's state in
 * startWithTarget() and compute each new value from that state and t. Sequence, Spawn, Repeat and
 * RepeatForever instead override step() and share the time out to their members through
 * stepMember(). A member may stop its composite from within, so composites set their own fields
 * before calling a member and check target_ afterwards.
 */
#include "engine/action/Interval.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

namespace {
template <class T, class... A> Ptr<T> make(A&&... a) {
  return std::make_shared<T>(std::forward<A>(a)...);
}

// In float arithmetic t = 1 need not give exactly b, which is why the update() methods set the end
// value themselves once t reaches 1.
float lerp(float a, float b, float t) { return a + (b - a) * t; }

// Time in [0, d] for progress t, for composites driven through update(t) by an ease.
Nanos timeAt(float t, Nanos d) {
  if (t >= 1.0f || d == kInfiniteNs) return d;
  if (t <= 0.0f) return 0;
  // Rounds to the nearest nanosecond: t = 0.5 of 3 ns gives 2. The min keeps a product rounded up
  // in double from passing d.
  return std::min(d, static_cast<Nanos>(std::llround(static_cast<double>(t) * static_cast<double>(d))));
}
}  // namespace

// ---------------------------------------------------------------- ActionInterval

void ActionInterval::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  // Rewinding here lets one object run many times; Repeat starts the same member anew for each
  // pass.
  elapsed_ = 0;
  done_ = false;
}

void ActionInterval::step(Nanos dt) {
  if (done_ || !target_) return;
  // A negative dt counts as 0, so time does not run backwards.
  elapsed_ = addNs(elapsed_, std::max<Nanos>(dt, 0));
  if (elapsed_ >= durationNs_) {
    done_ = true;
    // The last update gets exactly 1, however far the step overshot, so the action lands on its
    // end value.
    update(1.0f);
  } else {
    update(progress());
  }
}

float ActionInterval::progress() const {
  // A zero duration counts as complete, which also avoids dividing by zero.
  if (durationNs_ <= 0 || elapsed_ >= durationNs_) return 1.0f;
  // Divided in double because a float holds about 24 bits exactly, while one second is already
  // 1,000,000,000 ns.
  return static_cast<float>(static_cast<double>(elapsed_) / static_cast<double>(durationNs_));
}

// ---------------------------------------------------------------- move

Ptr<MoveTo> MoveTo::create(Seconds d, Vec2 p) { return make<MoveTo>(durationNs(d), p); }
Ptr<Action> MoveTo::clone() const { return tagged(make<MoveTo>(durationNs_, end_)); }
// The end point is absolute and the start is known only once the action runs, so there is nothing
// to build a reverse from.
Ptr<Action> MoveTo::reverse() const { return noReverse("MoveTo"); }
void MoveTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // Read at start and not at creation, so that in a Sequence the move begins where the member
  // before it left the node.
  start_ = target->getPosition();
}
void MoveTo::update(float t) {
  target_->setPosition(t >= 1.0f ? end_ : Vec2(lerp(start_.x, end_.x, t), lerp(start_.y, end_.y, t)));
}

Ptr<MoveBy> MoveBy::create(Seconds d, Vec2 delta) { return make<MoveBy>(durationNs(d), delta); }
Ptr<Action> MoveBy::clone() const { return tagged(make<MoveBy>(durationNs_, delta_)); }
Ptr<Action> MoveBy::reverse() const { return tagged(make<MoveBy>(durationNs_, -delta_)); }
void MoveBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getPosition();
}
void MoveBy::update(float t) {
  // Computed from start_ and not from the current position, so rounding does not build up over
  // frames; a position set by other code meanwhile is overwritten. From x = 10 with delta 20, t =
  // 0.25 gives 15.
  target_->setPosition(t >= 1.0f ? start_ + delta_ : start_ + delta_ * t);
}

// ---------------------------------------------------------------- scale

Ptr<ScaleTo> ScaleTo::create(Seconds d, float s) { return make<ScaleTo>(durationNs(d), s, s); }
Ptr<ScaleTo> ScaleTo::create(Seconds d, float sx, float sy) {
  return make<ScaleTo>(durationNs(d), sx, sy);
}
Ptr<Action> ScaleTo::clone() const { return tagged(make<ScaleTo>(durationNs_, endX_, endY_)); }
Ptr<Action> ScaleTo::reverse() const { return noReverse("ScaleTo"); }
void ScaleTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  startX_ = target->getScaleX();
  startY_ = target->getScaleY();
}
void ScaleTo::update(float t) {
  if (t >= 1.0f)
    target_->setScale(endX_, endY_);
  else
    target_->setScale(lerp(startX_, endX_, t), lerp(startY_, endY_, t));
}

Ptr<ScaleBy> ScaleBy::create(Seconds d, float s) { return make<ScaleBy>(durationNs(d), s, s); }
Ptr<ScaleBy> ScaleBy::create(Seconds d, float sx, float sy) {
  return make<ScaleBy>(durationNs(d), sx, sy);
}
Ptr<Action> ScaleBy::clone() const { return tagged(make<ScaleBy>(durationNs_, byX_, byY_)); }
Ptr<Action> ScaleBy::reverse() const {
  // A factor of 0 cannot be undone; keep 0 rather than produce an infinity.
  float rx = byX_ != 0 ? 1.0f / byX_ : 0.0f, ry = byY_ != 0 ? 1.0f / byY_ : 0.0f;
  // Factors 4 and 0 become 0.25 and 0.
  return tagged(make<ScaleBy>(durationNs_, rx, ry));
}
void ScaleBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  startX_ = target->getScaleX();
  startY_ = target->getScaleY();
}
void ScaleBy::update(float t) {
  // The factor applies to the scale found at start: 2 scaled by 3 ends at 6 and passes 4 at t =
  // 0.5.
  float ex = startX_ * byX_, ey = startY_ * byY_;
  if (t >= 1.0f)
    target_->setScale(ex, ey);
  else
    target_->setScale(lerp(startX_, ex, t), lerp(startY_, ey, t));
}

// ---------------------------------------------------------------- rotate

float RotateTo::shortestTurn(float diff) {
  float d = std::fmod(diff, 360.0f);  // (-360, 360)
  // Brings the difference into (-180, 180]: 340 becomes -20, -340 becomes 20, and a half turn of
  // -180 becomes 180.
  if (d > 180.0f) d -= 360.0f;
  if (d <= -180.0f) d += 360.0f;
  return d;
}

Ptr<RotateTo> RotateTo::create(Seconds d, float deg) { return make<RotateTo>(durationNs(d), deg); }
Ptr<Action> RotateTo::clone() const { return tagged(make<RotateTo>(durationNs_, end_)); }
Ptr<Action> RotateTo::reverse() const { return noReverse("RotateTo"); }
void RotateTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getRotation();
  // From 350 to 10 the raw difference is -340, so the node turns forward by 20.
  diff_ = shortestTurn(end_ - start_);
}
void RotateTo::update(float t) {
  // The end sets end_ itself: in the 350 to 10 case start_ + diff_ would leave 370, the same
  // direction but another number.
  target_->setRotation(t >= 1.0f ? end_ : start_ + diff_ * t);
}

Ptr<RotateBy> RotateBy::create(Seconds d, float deg) { return make<RotateBy>(durationNs(d), deg); }
Ptr<Action> RotateBy::clone() const { return tagged(make<RotateBy>(durationNs_, by_)); }
Ptr<Action> RotateBy::reverse() const { return tagged(make<RotateBy>(durationNs_, -by_)); }
void RotateBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getRotation();
}
// The angle is not reduced to a shortest turn, so by_ = 720 makes two full turns.
void RotateBy::update(float t) { target_->setRotation(t >= 1.0f ? start_ + by_ : start_ + by_ * t); }

// ---------------------------------------------------------------- fade

Ptr<FadeTo> FadeTo::create(Seconds d, uint8_t o) { return make<FadeTo>(durationNs(d), o); }
Ptr<Action> FadeTo::clone() const { return tagged(make<FadeTo>(durationNs_, end_)); }
Ptr<Action> FadeTo::reverse() const { return noReverse("FadeTo"); }
void FadeTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getOpacity();
}
void FadeTo::update(float t) {
  if (t >= 1.0f) {
    target_->setOpacity(end_);
    return;
  }
  float v = lerp(static_cast<float>(start_), static_cast<float>(end_), t);
  // Rounded, then clamped before the narrowing cast, which would wrap a value outside 0 to 255.
  // Halfway from 0 to 255 is 127.5, giving 128.
  target_->setOpacity(static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)));
}

Ptr<FadeIn> FadeIn::create(Seconds d) { return make<FadeIn>(durationNs(d)); }
Ptr<Action> FadeIn::clone() const { return tagged(make<FadeIn>(durationNs_)); }
Ptr<Action> FadeIn::reverse() const { return tagged(make<FadeOut>(durationNs_)); }

Ptr<FadeOut> FadeOut::create(Seconds d) { return make<FadeOut>(durationNs(d)); }
Ptr<Action> FadeOut::clone() const { return tagged(make<FadeOut>(durationNs_)); }
Ptr<Action> FadeOut::reverse() const { return tagged(make<FadeIn>(durationNs_)); }

// ---------------------------------------------------------------- blink

Ptr<Blink> Blink::create(Seconds d, unsigned times) { return make<Blink>(durationNs(d), times); }
Ptr<Action> Blink::clone() const { return tagged(make<Blink>(durationNs_, times_)); }
// A blink ends with the visibility it began with, so there is no change to undo and a copy serves
// as the reverse.
Ptr<Action> Blink::reverse() const { return clone(); }
void Blink::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  original_ = target->isVisible();
  started_ = true;
}
void Blink::update(float t) {
  // With no blinks to show, the slice below would divide by zero.
  if (t >= 1.0f || times_ == 0) {
    target_->setVisible(original_);
    return;
  }
  float slice = 1.0f / static_cast<float>(times_);
  float m = std::fmod(t, slice);
  // Each slice starts with the opposite visibility and ends with the original. With times_ = 2 a
  // slice is 0.5: t = 0.1 is flipped, t = 0.3 is original, t = 0.6 is flipped again.
  target_->setVisible(m < slice / 2 ? !original_ : original_);
}
void Blink::stop() {
  // Must come before the base stop, while target_ is still set. Without it, a blink stopped in a
  // flipped half would leave the node that way; started_ keeps a second stop from writing again.
  if (started_ && target_) target_->setVisible(original_);
  started_ = false;
  ActionInterval::stop();
}

// ---------------------------------------------------------------- Bézier

namespace {
// Cubic Bernstein weights; the weight of the start point is left out because that point is zero.
// At t = 0.5 the weights are 0.375, 0.375 and 0.125.
Vec2 cubic(Vec2 c1, Vec2 c2, Vec2 e, float t) {  // from (0, 0)
  float u = 1.0f - t;
  float b1 = 3 * u * u * t, b2 = 3 * u * t * t, b3 = t * t * t;
  return {b1 * c1.x + b2 * c2.x + b3 * e.x, b1 * c1.y + b2 * c2.y + b3 * e.y};
}
}  // namespace

Ptr<BezierBy> BezierBy::create(Seconds d, const BezierConfig& c) {
  return make<BezierBy>(durationNs(d), c);
}
Ptr<Action> BezierBy::clone() const { return tagged(make<BezierBy>(durationNs_, config_)); }
Ptr<Action> BezierBy::reverse() const {
  // The same curve run from its end back to its start.
  BezierConfig r{config_.control2 - config_.endPosition, config_.control1 - config_.endPosition,
                 -config_.endPosition};
  // Points are offsets from the start, so they are rebased on the old end and the controls swap.
  // Controls (1, 2) and (3, 2) with end (4, 0) become (-1, 2), (-3, 2) and (-4, 0).
  return tagged(make<BezierBy>(durationNs_, r));
}
void BezierBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getPosition();
  // Working copies, so that BezierTo can replace them with converted values while config_ stays as
  // given for clone() and reverse().
  c1_ = config_.control1;
  c2_ = config_.control2;
  end_ = config_.endPosition;
  final_ = start_ + end_;
}
void BezierBy::update(float t) {
  target_->setPosition(t >= 1.0f ? final_ : start_ + cubic(c1_, c2_, end_, t));
}

Ptr<BezierTo> BezierTo::create(Seconds d, const BezierConfig& c) {
  return make<BezierTo>(durationNs(d), c);
}
Ptr<Action> BezierTo::clone() const { return tagged(make<BezierTo>(durationNs_, config_)); }
Ptr<Action> BezierTo::reverse() const { return noReverse("BezierTo"); }
// The base call must come first because it reads start_. The absolute points then become offsets
// from it, and the inherited update() works unchanged. final_ takes the given end directly, free
// of the rounding in subtracting and adding start_.
void BezierTo::startWithTarget(Node* target) {
  BezierBy::startWithTarget(target);
  c1_ = config_.control1 - start_;
  c2_ = config_.control2 - start_;
  end_ = config_.endPosition - start_;
  final_ = config_.endPosition;
}

// ---------------------------------------------------------------- delay

Ptr<DelayTime> DelayTime::create(Seconds d) { return make<DelayTime>(durationNs(d)); }
Ptr<Action> DelayTime::clone() const { return tagged(make<DelayTime>(durationNs_)); }
Ptr<Action> DelayTime::reverse() const { return clone(); }

// ---------------------------------------------------------------- Sequence

namespace {
std::vector<Ptr<Action>> withoutNulls(std::vector<Ptr<Action>> v) {
  // The composites call their members without null checks, so nulls have to go before the list is
  // stored.
  v.erase(std::remove(v.begin(), v.end(), nullptr), v.end());
  return v;
}
// Members hold the state of their run, so a copied composite needs members of its own.
std::vector<Ptr<Action>> cloneAll(const std::vector<Ptr<Action>>& v) {
  std::vector<Ptr<Action>> out;
  out.reserve(v.size());
  for (const auto& a : v) out.push_back(a->clone());
  return out;
}
Nanos sumOf(const std::vector<Ptr<Action>>& v) {
  Nanos s = 0;
  for (const auto& a : v) s = addNs(s, a->getDurationNs());
  return s;
}
Nanos maxOf(const std::vector<Ptr<Action>>& v) {
  Nanos m = 0;
  for (const auto& a : v) m = std::max(m, a->getDurationNs());
  return m;
}
}  // namespace

namespace {

// How one member of a composite came out of its share of a step.
enum class MemberStep {
  Waiting,   // not started: there is no time yet for a member that takes time
  Running,   // took its share and is not done
  Finished,  // done, and stopped
  Halted,    // the composite itself was stopped from inside the member
};

// The one way Sequence, Repeat, RepeatForever and Spawn step a member: it starts when
// there is time to give it (or it takes none), so it reads its start state in the frame
// in which it first moves; it gets what is left of `remaining` up to its own end; once
// done it stops. `owner` is the composite's target: a call-back or RemoveSelf inside
// the member may stop the composite, which clears it, and then nothing more is done.
MemberStep stepMember(Action& member, Node* const& owner, bool& started, Nanos& given, Nanos& remaining) {
  // Time the member can still take; 0 for an instant action, which therefore runs even when no
  // time is left.
  Nanos room = member.getDurationNs() - given;
  if (!started) {
    if (remaining == 0 && room > 0) return MemberStep::Waiting;
    // Set before the call: if starting the member stops the composite, the composite's stop() sees
    // the member as started and stops it too.
    started = true;
    member.startWithTarget(owner);
    // owner refers to the composite's own target_, so this reads its value after the call and not
    // the one passed in.
    if (!owner) return MemberStep::Halted;
  }
  Nanos give = std::min(remaining, room);
  given += give;
  remaining -= give;
  member.step(give);
  if (!owner) return MemberStep::Halted;
  if (!member.isDone()) return MemberStep::Running;
  // Cleared before stop(), so that a composite stopped from inside that call does not stop the
  // member again.
  started = false;
  member.stop();
  return owner ? MemberStep::Finished : MemberStep::Halted;
}

}  // namespace

Sequence::Sequence(std::vector<Ptr<Action>> actions)
    : ActionInterval(0), actions_(withoutNulls(std::move(actions))) {
  // Summed only now because the base is built before actions_ has been filled and filtered.
  durationNs_ = sumOf(actions_);
}
Ptr<Sequence> Sequence::create(std::vector<Ptr<Action>> actions) {
  return make<Sequence>(std::move(actions));
}
Ptr<Action> Sequence::clone() const { return tagged(make<Sequence>(cloneAll(actions_))); }
// Reverses each member and their order. One member without a reverse makes the whole result null
// rather than a partial sequence.
Ptr<Action> Sequence::reverse() const {
  std::vector<Ptr<Action>> r;
  r.reserve(actions_.size());
  for (auto it = actions_.rbegin(); it != actions_.rend(); ++it) {
    Ptr<Action> a = (*it)->reverse();
    if (!a) return noReverse("Sequence with a member that has no reverse");
    r.push_back(std::move(a));
  }
  return tagged(make<Sequence>(std::move(r)));
}

void Sequence::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  index_ = 0;
  given_ = 0;
  currentStarted_ = false;
}

// Time left over by one member goes to the next in the same step. With members of 10, 0 and 20 ns
// and dt = 15, the first takes 10, the instant one runs, and the third starts with 5.
void Sequence::step(Nanos dt) {
  if (done_ || !target_) return;
  dt = std::max<Nanos>(dt, 0);
  elapsed_ = addNs(elapsed_, dt);
  Nanos remaining = dt;
  while (index_ < actions_.size()) {
    MemberStep r = stepMember(*actions_[index_], target_, currentStarted_, given_, remaining);
    if (r == MemberStep::Halted) return;
    if (r != MemberStep::Finished) break;
    ++index_;
    given_ = 0;
  }
  // An empty sequence gets here at once and is done on its first step.
  if (index_ >= actions_.size()) done_ = true;
}

// Turns progress into a time and steps by the difference: at 30 of 100 ns, t = 0.5 steps by 20.
// Members only move forward; a t that maps to an earlier time does nothing.
void Sequence::update(float t) {
  Nanos to = timeAt(t, durationNs_);
  if (to > elapsed_) step(to - elapsed_);
}

void Sequence::stop() {
  // Noted before the fields are cleared. The composite is marked stopped first, so code run by the
  // member's stop() that reaches this method again finds no running member.
  bool memberRunning = currentStarted_ && index_ < actions_.size();
  currentStarted_ = false;
  ActionInterval::stop();
  if (memberRunning) actions_[index_]->stop();
}

// ---------------------------------------------------------------- Spawn

Spawn::Spawn(std::vector<Ptr<Action>> actions)
    : ActionInterval(0), actions_(withoutNulls(std::move(actions))) {
  // A spawn lasts as long as its longest member.
  durationNs_ = maxOf(actions_);
  state_.resize(actions_.size());
}
Ptr<Spawn> Spawn::create(std::vector<Ptr<Action>> actions) {
  return make<Spawn>(std::move(actions));
}
Ptr<Action> Spawn::clone() const { return tagged(make<Spawn>(cloneAll(actions_))); }
Ptr<Action> Spawn::reverse() const {
  // Run backwards, a shorter member has to end with the spawn, so it waits first.
  std::vector<Ptr<Action>> r;
  r.reserve(actions_.size());
  for (const auto& a : actions_) {
    Ptr<Action> rev = a->reverse();
    if (!rev) return noReverse("Spawn with a member that has no reverse");
    // With members of 3 and 1 ns, the reverse of the second waits 2 and then runs for 1, ending
    // together with the first.
    Nanos wait = durationNs_ - a->getDurationNs();
    if (wait > 0) rev = make<Sequence>(std::vector<Ptr<Action>>{make<DelayTime>(wait), rev});
    r.push_back(std::move(rev));
  }
  return tagged(make<Spawn>(std::move(r)));
}

void Spawn::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  for (auto& m : state_) m = Member{};
  for (size_t i = 0; i < actions_.size(); ++i) {
    // Members start here together, before any is stepped, so each reads the node before another
    // has moved it. The flag goes up first so that stop() reaches a member whose start stops the
    // spawn.
    state_[i].started = true;
    actions_[i]->startWithTarget(target);
    if (!target_) return;
  }
}

void Spawn::step(Nanos dt) {
  if (done_ || !target_) return;
  dt = std::max<Nanos>(dt, 0);
  elapsed_ = addNs(elapsed_, dt);
  bool all = true;
  for (size_t i = 0; i < actions_.size(); ++i) {
    Member& m = state_[i];
    // stepMember() clears started when a member finishes, so without this check the member would
    // be started again on the next step.
    if (m.finished) continue;
    Nanos share = dt;  // every member gets the whole step
    MemberStep r = stepMember(*actions_[i], target_, m.started, m.given, share);
    if (r == MemberStep::Halted) return;
    if (r == MemberStep::Finished)
      m.finished = true;
    else
      all = false;
  }
  // Holds only if no member is still waiting or running; an empty spawn is done on its first step.
  if (all) done_ = true;
}

void Spawn::update(float t) {
  Nanos to = timeAt(t, durationNs_);
  if (to > elapsed_) step(to - elapsed_);
}

void Spawn::stop() {
  ActionInterval::stop();
  for (size_t i = 0; i < actions_.size(); ++i) {
    Member& m = state_[i];
    if (m.started && !m.finished) {
      // Marked before the call, so that a nested stop() skips this member.
      m.finished = true;
      actions_[i]->stop();
    }
  }
}

// ---------------------------------------------------------------- Repeat

Repeat::Repeat(Ptr<Action> action, unsigned times)
    : ActionInterval(0), inner_(std::move(action)), times_(inner_ ? times : 0) {
  // A null action has times_ = 0, so step() finishes without touching inner_.
  durationNs_ = inner_ ? mulNs(inner_->getDurationNs(), times_) : 0;
}
Ptr<Repeat> Repeat::create(Ptr<Action> action, unsigned times) {
  return make<Repeat>(std::move(action), times);
}
Ptr<Action> Repeat::clone() const {
  return tagged(make<Repeat>(inner_ ? inner_->clone() : nullptr, times_));
}
Ptr<Action> Repeat::reverse() const {
  if (!inner_) return clone();
  Ptr<Action> r = inner_->reverse();
  if (!r) return noReverse("Repeat of an action that has no reverse");
  return tagged(make<Repeat>(std::move(r), times_));
}

void Repeat::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  passes_ = 0;
  given_ = 0;
  innerStarted_ = false;
}

// Runs as many passes as dt covers: an inner action of 10 ns with dt = 25 completes two passes and
// gets 5 ns into the third. An inner action of zero length makes all its passes in one step.
void Repeat::step(Nanos dt) {
  if (done_ || !target_) return;
  dt = std::max<Nanos>(dt, 0);
  elapsed_ = addNs(elapsed_, dt);
  Nanos remaining = dt;
  while (passes_ < times_) {
    MemberStep r = stepMember(*inner_, target_, innerStarted_, given_, remaining);
    if (r == MemberStep::Halted) return;
    if (r != MemberStep::Finished) break;
    ++passes_;
    // Each pass counts its share of time from zero again.
    given_ = 0;
  }
  if (passes_ >= times_) done_ = true;
}

void Repeat::update(float t) {
  Nanos to = timeAt(t, durationNs_);
  if (to > elapsed_) step(to - elapsed_);
}

void Repeat::stop() {
  // Same order as in Sequence::stop(): note, clear, stop the base, then stop the inner action.
  bool running = innerStarted_;
  innerStarted_ = false;
  ActionInterval::stop();
  if (running) inner_->stop();
}

// ---------------------------------------------------------------- RepeatForever

RepeatForever::RepeatForever(Ptr<Action> action)
    : ActionInterval(kInfiniteNs), inner_(std::move(action)) {}
Ptr<RepeatForever> RepeatForever::create(Ptr<Action> action) {
  return make<RepeatForever>(std::move(action));
}
Ptr<Action> RepeatForever::clone() const {
  return tagged(make<RepeatForever>(inner_ ? inner_->clone() : nullptr));
}
Ptr<Action> RepeatForever::reverse() const {
  if (!inner_) return clone();
  Ptr<Action> r = inner_->reverse();
  if (!r) return noReverse("RepeatForever of an action that has no reverse");
  return tagged(make<RepeatForever>(std::move(r)));
}

void RepeatForever::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  given_ = 0;
  innerStarted_ = false;
}

// Passes follow each other within a step, with leftover time carried over, so the loop does not
// drift with the frame rate. done_ is not set here: the action goes on until it is stopped.
void RepeatForever::step(Nanos dt) {
  if (!target_ || !inner_) return;
  dt = std::max<Nanos>(dt, 0);
  elapsed_ = addNs(elapsed_, dt);
  Nanos remaining = dt;
  bool zeroPass = false;
  for (;;) {
    // A pass that took no time ends this step: a zero-length body runs once a frame.
    if (zeroPass && !innerStarted_) break;
    MemberStep r = stepMember(*inner_, target_, innerStarted_, given_, remaining);
    if (r == MemberStep::Halted) return;
    if (r != MemberStep::Finished) break;
    // Tested before the reset below, since given_ still holds the time this pass took. Without the
    // flag a zero-length body would finish again and again and the loop would not end.
    if (given_ == 0) zeroPass = true;
    given_ = 0;
  }
}

void RepeatForever::stop() {
  // Between passes the inner action has already been stopped by stepMember(), so only one in
  // mid-pass is stopped here.
  bool running = innerStarted_;
  innerStarted_ = false;
  ActionInterval::stop();
  if (running) inner_->stop();
}

}  // namespace engine
