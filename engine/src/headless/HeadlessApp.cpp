/*
 * Drives the engine frame by frame from code: the constructor sets up a context with repeatable
 * settings, step() runs director frames, and the touch methods feed the director's dispatcher
 * directly. Gestures run frames between their touches, so they also move simulated time on. The
 * log sink, the fixed wall clock and the random stream are process-wide; they are saved on
 * construction and put back on destruction, so nested apps must end in reverse order of creation.
 */
#include "engine/headless/HeadlessApp.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/Context.h"
#include "engine/anim/ArmatureDataManager.h"
#include "engine/audio/Audio.h"
#include "engine/base/Clock.h"
#include "engine/base/TypeName.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/host/HostLog.h"
#include "engine/host/PimVideo.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/res/AnimationCache.h"
#include "engine/res/FileUtils.h"
#include "engine/res/Placeholder.h"
#include "engine/res/SpriteFrameCache.h"
#include "engine/res/TextureCache.h"
#include "engine/scene/Node.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/store/KeyValueStore.h"

namespace engine::headless {

// The initializers save the outer globals before the body replaces them. The body relies on
// context_ being in place, because Director::get() and the host's shake seeds are looked up
// through the current context.
HeadlessApp::HeadlessApp(HeadlessConfig config)
    : config_(std::move(config)),
      outer_{&Log::sink(), Clock::fixedWallSeconds(), Random::stream()},
      console_(4096, config_.echoLog),
      context_(std::make_unique<Context>(config_.settings)) {
  Log::setSink(&console_);
  Clock::setFixedWallSeconds(config_.wallClockSeconds);
  Random::seed(config_.seed);
  if (!config_.resourceRoot.empty()) FileUtils::get().setResourceRoot(config_.resourceRoot);
  // A test never writes into the user's real save folder by accident.
  if (config_.store == StoreKind::File && !config_.saveDir.empty()) {
    KeyValueStore::openFile(config_.saveDir);
  } else {
    if (config_.store == StoreKind::File) Log::warn("headless file store without a save folder: kept in memory");
    // Reached quietly for the other store kinds, and with a warning for a file store that has no
    // folder.
    KeyValueStore::useMemory();
  }
  TextureCache::get().setAsyncLatencyFrames(config_.asyncLatencyFrames);
  host::PimVideo::setVideoSeconds(config_.videoSeconds);
  host::setShakeSeed(config_.seed);
  ParticleSystem::setBaseSeed(config_.seed);
  ParticleSystem::setSimulateEveryFrame(config_.simulateParticles);
  Director& d = Director::get();
  d.wireEngineModules();
  d.setFrameNs(config_.frameNs);
  d.setFrameSize(config_.design);
  // The frame size is set first, so the height is computed from it and the height passed here goes
  // unused: a 1334 by 750 design gives floor(750 * 1334 / 1334) = 750. Both calls must precede the
  // first scene, which fixes the design size.
  d.setDesignResolution(config_.design.width, config_.design.height, FitPolicy::FixedWidth);
}

// The context goes first, so whatever its teardown logs or draws at random still uses this app's
// sink and stream, not the restored ones.
HeadlessApp::~HeadlessApp() {
  context_.reset();
  Random::stream() = outer_.random;
  Clock::setFixedWallSeconds(outer_.wallClock);
  Log::setSink(outer_.sink);
}

// ---------------------------------------------------------------- time

void HeadlessApp::step(int frames) {
  for (int i = 0; i < frames; ++i) Director::get().runFrame();
}

void HeadlessApp::advance(Seconds s) {
  if (s <= 0) return;
  Nanos ns = toNanos(s);
  Nanos f = Director::get().frameNs();
  // Rounds up to whole frames: 50 ms at 20 ms a frame runs 3 frames, so 60 ms pass.
  step(static_cast<int>((ns + f - 1) / f));
}

// Tests the predicate before the first frame and again after each one. A limit worth 3 frames
// allows 4 tests and 3 steps, and a limit of 0 tests once without running a frame.
bool HeadlessApp::runUntil(const std::function<bool()>& pred, Seconds limit) {
  Nanos f = Director::get().frameNs();
  int64_t maxFrames = (toNanos(limit) + f - 1) / f;
  for (int64_t i = 0; i <= maxFrames; ++i) {
    if (pred()) return true;
    if (i == maxFrames) break;
    step();
  }
  return false;
}

uint64_t HeadlessApp::frameIndex() const { return Director::get().frameIndex(); }
Seconds HeadlessApp::time() const { return Director::get().time(); }

// ---------------------------------------------------------------- touches

void HeadlessApp::touchDown(Vec2 p, int id) { Director::get().touches().began(id, p); }
void HeadlessApp::touchMove(Vec2 p, int id) { Director::get().touches().moved(id, p); }
void HeadlessApp::touchUp(Vec2 p, int id) { Director::get().touches().ended(id, p); }
void HeadlessApp::touchCancel(int id) { Director::get().touches().cancelled(id); }

// The release comes after the last held frame and no frame follows it, so effects that need one
// wait for the caller's next step. With holdFrames 0 both touches fall between the same two
// frames.
void HeadlessApp::tap(Vec2 p, int holdFrames) {
  touchDown(p);
  step(holdFrames);
  touchUp(p);
}

// Each move follows its frames: from x = 0 to 100 in 4 steps, the finger goes to 25, 50, 75 and
// 100. The release comes straight after the last move.
void HeadlessApp::drag(Vec2 from, Vec2 to, int steps, int framesPerStep) {
  touchDown(from);
  for (int i = 1; i <= steps; ++i) {
    step(framesPerStep);
    float t = static_cast<float>(i) / static_cast<float>(steps);
    touchMove(from + (to - from) * t);
  }
  touchUp(to);
}

// Fingers 0 and 1 sit level, half the distance to either side of the centre, and go to the
// dispatcher as a pair in one call. From 100 to 200 in 4 steps the distances are 125, 150, 175 and
// 200.
void HeadlessApp::pinch(Vec2 centre, float fromDistance, float toDistance, int steps) {
  auto at = [&](float d) {
    return std::vector<std::pair<int, Vec2>>{{0, centre - Vec2(d / 2, 0)}, {1, centre + Vec2(d / 2, 0)}};
  };
  TouchDispatcher& t = Director::get().touches();
  t.beganMany(at(fromDistance));
  // Lives outside the loop so that the release uses the last distance, or the starting one when
  // steps is 0.
  float d = fromDistance;
  for (int i = 1; i <= steps; ++i) {
    step();
    d = fromDistance + (toDistance - fromDistance) * static_cast<float>(i) / static_cast<float>(steps);
    t.movedMany(at(d));
  }
  t.endedMany(at(d));
}

// ---------------------------------------------------------------- services

const AudioLog& HeadlessApp::audio() const { return Audio::get().log(); }
const host::HostLog& HeadlessApp::host() const { return host::HostLog::get(); }

KeyValueStore& HeadlessApp::store() { return KeyValueStore::get(); }

namespace {
// One snapshot function serves the whole process and outlives any single app; until one is set,
// snapshotPng() returns false.
HeadlessApp::Snapshotter& snapshotter() {
  static HeadlessApp::Snapshotter s;
  return s;
}
}  // namespace

void HeadlessApp::setSnapshotter(Snapshotter s) { snapshotter() = std::move(s); }

bool HeadlessApp::snapshotPng(const std::filesystem::path& file) const {
  return snapshotter() ? snapshotter()(file) : false;
}

// ---------------------------------------------------------------- inspection

namespace {
// typeid on a reference to a polymorphic node gives its dynamic type. Only a leading "engine::" (8
// characters) is cut, so "engine::host::PimVideo" becomes "host::PimVideo".
std::string className(const Node& n) {
  std::string s = demangledTypeName(typeid(n));
  if (s.rfind("engine::", 0) == 0) s = s.substr(8);
  return s;
}

// Writes a node before its children, indented two spaces per level. Names and user data are
// appended to the string directly, so their length is not bound by buf.
void dumpRec(const Node& n, int depth, std::string& out) {
  char buf[256];
  std::snprintf(buf, sizeof buf, " tag=%d pos=(%g,%g) size=(%g,%g) z=%lld%s%s", n.getTag(),
                static_cast<double>(n.getPositionX()), static_cast<double>(n.getPositionY()),
                static_cast<double>(n.getContentSize().width), static_cast<double>(n.getContentSize().height),
                static_cast<long long>(n.getLocalZOrder()), n.isVisible() ? "" : " hidden",
                n.isRunning() ? "" : " not-running");
  out.append(static_cast<size_t>(depth) * 2, ' ');
  out += className(n);
  if (!n.getName().empty()) out += " \"" + n.getName() + "\"";
  out += buf;
  if (n.userData()) out += " userData=\"" + *n.userData() + "\"";
  out += '\n';
  for (auto& c : n.getChildren()) dumpRec(*c, depth + 1, out);
}

// Collects matches parent first. The pointers do not own their nodes, so they hold only while the
// nodes live.
void findRec(Node& n, const std::function<bool(const Node&)>& pred, std::vector<Node*>& out) {
  if (pred(n)) out.push_back(&n);
  for (auto& c : n.getChildren()) findRec(*c, pred, out);
}
}  // namespace

std::string HeadlessApp::dumpTree(const Node* from) const {
  std::string out;
  Director& d = Director::get();
  if (from) {
    dumpRec(*from, 0, out);
  } else {
    // During a transition two scenes are alive; the outgoing one is listed first.
    if (d.getOutgoingScene()) dumpRec(*d.getOutgoingScene(), 0, out);
    if (d.getRunningScene()) dumpRec(*d.getRunningScene(), 0, out);
  }
  return out;
}

std::vector<Node*> HeadlessApp::findAll(const std::function<bool(const Node&)>& pred) const {
  std::vector<Node*> out;
  Director& d = Director::get();
  if (d.getOutgoingScene()) findRec(*d.getOutgoingScene(), pred, out);
  if (d.getRunningScene()) findRec(*d.getRunningScene(), pred, out);
  return out;
}

}  // namespace engine::headless
