#pragma once
// The deterministic driver for tests: no window, no sound device, no threads. The
// clock, the random seed and the frame step are fixed; touches are injected in design
// coordinates and dispatched at once, between frames. The app owns the engine
// context (every engine service), made with the app and destroyed with it, so each
// test starts clean.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Context.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/Time.h"
#include "engine/base/Types.h"

namespace engine {
class AudioLog;
class KeyValueStore;
class Node;
namespace host {
class HostLog;
}
}  // namespace engine

namespace engine::headless {

enum class StoreKind { Memory, File };

struct HeadlessConfig {
  Size design{1334, 750};
  int64_t frameNs = 16'666'667;
  uint64_t seed = 1;
  int64_t wallClockSeconds = 1'700'000'000;
  std::filesystem::path resourceRoot;  // empty: no resource root is set
  int asyncLatencyFrames = 1;
  Seconds videoSeconds = 0.5;
  bool simulateParticles = false;
  StoreKind store = StoreKind::Memory;
  std::filesystem::path saveDir;  // for StoreKind::File; empty: memory (never the real save)
  bool echoLog = false;           // also print log lines to stderr
  EngineSettings settings;        // what the application tells the engine about itself
};

class HeadlessApp {
 public:
  explicit HeadlessApp(HeadlessConfig config = {});
  ~HeadlessApp();
  HeadlessApp(const HeadlessApp&) = delete;
  HeadlessApp& operator=(const HeadlessApp&) = delete;

  const HeadlessConfig& config() const { return config_; }
  // The engine context this app made; current while the app lives.
  Context& context() { return *context_; }

  // ---- time ----
  void step(int frames = 1);
  // Whole frames: ceil(s / frame).
  void advance(Seconds s);
  // Steps until pred holds (checked before each frame); false on time-out.
  bool runUntil(const std::function<bool()>& pred, Seconds limit);
  uint64_t frameIndex() const;
  Seconds time() const;

  // ---- touches (design coordinates, y up; dispatched at once) ----
  void touchDown(Vec2 p, int id = 0);
  void touchMove(Vec2 p, int id = 0);
  void touchUp(Vec2 p, int id = 0);
  void touchCancel(int id = 0);
  // Down, holdFrames frames, up at the same place.
  void tap(Vec2 p, int holdFrames = 0);
  // Down at from, then steps moves (framesPerStep frames before each), up at to.
  void drag(Vec2 from, Vec2 to, int steps, int framesPerStep = 1);
  // Two touches (ids 0 and 1) on a horizontal line through centre, their distance going
  // from fromDistance to toDistance in steps events of one frame each; both moves of a
  // step come in one event.
  void pinch(Vec2 centre, float fromDistance, float toDistance, int steps);

  // ---- services ----
  const LogSink& console() const { return console_; }
  LogSink& console() { return console_; }
  KeyValueStore& store();
  // Every audio call and every host-service call so far.
  const AudioLog& audio() const;
  const host::HostLog& host() const;

  // ---- inspection ----
  // One line per node: indentation, class, name, tag, position, size, z, flags.
  std::string dumpTree(const Node* from = nullptr) const;
  // Depth-first, insertion order, over the running scene (the leaving one too).
  std::vector<Node*> findAll(const std::function<bool(const Node&)>& pred) const;
  // Draws what the director shows now into a PNG at design size. Needs the desktop
  // back end to install a snapshotter (engine_core draws no files); false without one.
  bool snapshotPng(const std::filesystem::path& file) const;
  using Snapshotter = std::function<bool(const std::filesystem::path&)>;
  static void setSnapshotter(Snapshotter s);

 private:
  // What the app replaces outside its context (the log sink, the wall clock, the
  // game's random stream), given back when it ends: an app made inside another leaves
  // the outer one as it found it.
  struct Outer {
    LogSink* sink;
    std::optional<int64_t> wallClock;
    RandomStream random;
  };

  HeadlessConfig config_;
  Outer outer_;
  LogSink console_;
  std::unique_ptr<Context> context_;
};

}  // namespace engine::headless
