#include "GameScript/ScriptVerbs.h"

#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include <engine/director/Director.h>
#include <engine/headless/HeadlessApp.h>
#include <engine/scene/Scene.h>
#include <engine/store/KeyValueStore.h>

#include <engine/host/PimVideo.h>
#include <engine/scene/Layer.h>

#include "GameBlock/LBlockNode.h"
#include "GameData/LevelCatalogue.h"
#include "GameUtils/LayerManager.h"
#include "scenes/GameScene.h"
#include "GameBoot.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/GameMaster.h"

namespace {

constexpr double kDefaultSettleSeconds = 30;

// A parsed script has its commands in order already; this holds for callers that run
// commands one by one.
VerbOutcome inPlace(const ScriptSession& s, const ScriptCommand& c) {
  std::string why = misplacedScriptCommand(c.verb, s.booted);
  return why.empty() ? VerbOutcome::done() : VerbOutcome::wrong(why);
}

engine::Vec2 point(const ScriptCommand& c, size_t first) {
  return engine::Vec2(static_cast<float>(c.numbers[first]), static_cast<float>(c.numbers[first + 1]));
}

// The first node of that name in the tree, depth first in child order, skipping
// hidden branches (a hidden parent hides its children).
const engine::Node* findVisibleNamed(const engine::Node& n, const std::string& name) {
  if (!n.isVisible()) return nullptr;
  if (n.getName() == name) return &n;
  for (const auto& child : n.getChildren())
    if (const engine::Node* found = findVisibleNamed(*child, name)) return found;
  return nullptr;
}

// Why the field is not at rest, or empty when it is.
std::string unsettledReason() {
  if (engine::Director::get().isInTransition()) return "a scene transition is running";
  const GameRegistry& reg = registry();
  if (!reg.gameMaster) return {};
  if (!reg.gameMaster->m_isTouchEnable) return "touch is disabled (m_isTouchEnable is false)";
  int moving = 0;
  for (const auto& block : reg.RoadBlockTable)
    if (block && block->getNumberOfRunningActions() > 0) ++moving;
  if (moving > 0) return std::to_string(moving) + " block(s) of the road still run an action";
  return {};
}

std::string shortJson(const nlohmann::json& v) {
  std::string s = v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  if (s.size() > 400) s = s.substr(0, 400) + "...";
  return s;
}

}  // namespace

// ---------------------------------------------------------------- session

void ScriptSession::step(long long frames) {
  for (long long i = 0; i < frames; ++i) {
    app.step();
    ids.observe();
  }
}

nlohmann::ordered_json ScriptSession::state() const { return buildScriptState(ids, booted); }

bool writeScriptState(const nlohmann::ordered_json& state, const std::filesystem::path& file) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  // A save written by another program may hold texts that are no UTF-8; they are shown
  // with replacement characters rather than ending the run.
  out << state.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
  out.close();
  return static_cast<bool>(out);
}

ScriptVerb findScriptVerb(const std::string& verb) {
  static const std::map<std::string, ScriptVerb> verbs{
      {"store", verbStore},     {"boot", verbBoot},       {"level", verbLevel},
      {"wait", verbWait},       {"frames", verbFrames},   {"settle", verbSettle},
      {"tap", verbTap},         {"drag", verbDrag},       {"bag take", verbBagTake},
      {"steer", verbSteer},     {"turn", verbTurn},       {"confirm", verbConfirm},
      {"cancel", verbCancel},   {"undo", verbUndo},       {"reset", verbReset},
      {"give", verbGive},       {"expect", verbExpect},   {"dump", verbDump},
      {"screenshot", verbScreenshot},
  };
  auto it = verbs.find(verb);
  return it == verbs.end() ? nullptr : it->second;
}

// ---------------------------------------------------------------- set-up and time

VerbOutcome verbStore(ScriptSession& s, const ScriptCommand& c) {
  if (VerbOutcome o = inPlace(s, c); o.exitCode) return o;
  engine::KeyValueStore& store = engine::KeyValueStore::get();
  const nlohmann::json& v = c.value;
  if (v.is_boolean()) {
    store.setBool(c.text, v.get<bool>());
  } else if (v.is_number_integer() || v.is_number_unsigned()) {
    if (v.is_number_unsigned() ? v.get<uint64_t>() > 2147483647ull
                               : (v.get<int64_t>() > 2147483647ll || v.get<int64_t>() < -2147483648ll))
      return VerbOutcome::wrong("store: " + v.dump() + " does not fit a store integer");
    store.setInt(c.text, static_cast<int>(v.get<int64_t>()));
  } else if (v.is_number_float()) {
    store.setDouble(c.text, v.get<double>());
  } else {
    store.setString(c.text, v.get<std::string>());
  }
  return VerbOutcome::done();
}

VerbOutcome verbBoot(ScriptSession& s, const ScriptCommand& c) {
  if (VerbOutcome o = inPlace(s, c); o.exitCode) return o;
  bootGame();
  s.booted = true;
  // The first frame puts the first screen on: the director starts its scene there.
  s.step(1);
  return VerbOutcome::done();
}

VerbOutcome verbWait(ScriptSession& s, const ScriptCommand& c) {
  if (VerbOutcome o = inPlace(s, c); o.exitCode) return o;
  double frameSeconds = static_cast<double>(engine::Director::get().frameNs()) / 1e9;
  s.step(static_cast<long long>(std::ceil(c.numbers[0] / frameSeconds - 1e-9)));
  return VerbOutcome::done();
}

VerbOutcome verbFrames(ScriptSession& s, const ScriptCommand& c) {
  if (VerbOutcome o = inPlace(s, c); o.exitCode) return o;
  s.step(static_cast<long long>(c.numbers[0]));
  return VerbOutcome::done();
}

VerbOutcome verbSettle(ScriptSession& s, const ScriptCommand& c) {
  if (VerbOutcome o = inPlace(s, c); o.exitCode) return o;
  double limit = c.numbers.empty() ? kDefaultSettleSeconds : c.numbers[0];
  double frameSeconds = static_cast<double>(engine::Director::get().frameNs()) / 1e9;
  long long maxFrames = static_cast<long long>(std::ceil(limit / frameSeconds - 1e-9));
  for (long long i = 0;; ++i) {
    std::string why = unsettledReason();
    if (why.empty()) return VerbOutcome::done();
    if (i >= maxFrames) {
      std::ostringstream m;
      m << "settle: not at rest after " << limit << " s: " << why;
      return VerbOutcome::failed(m.str());
    }
    s.step(1);
  }
}

// ---------------------------------------------------------------- touches

VerbOutcome verbTap(ScriptSession& s, const ScriptCommand& c) {
  if (VerbOutcome o = inPlace(s, c); o.exitCode) return o;
  engine::Vec2 at;
  if (c.atName) {
    engine::Scene* scene = engine::Director::get().getRunningScene();
    const engine::Node* node = scene ? findVisibleNamed(*scene, c.text) : nullptr;
    if (!node)
      return VerbOutcome::failed("tap: no visible node named '" + shownScriptText(c.text) + "' in the running scene");
    engine::Size size = node->getContentSize();
    at = node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
  } else {
    at = point(c, 0);
  }
  s.app.touchDown(at);
  s.step(1);
  s.app.touchUp(at);
  return VerbOutcome::done();
}

VerbOutcome verbDrag(ScriptSession& s, const ScriptCommand& c) {
  if (VerbOutcome o = inPlace(s, c); o.exitCode) return o;
  engine::Vec2 from = point(c, 0), to = point(c, 2);
  int steps = static_cast<int>(c.numbers[4]);
  s.app.touchDown(from);
  for (int i = 1; i <= steps; ++i) {
    s.step(1);
    float t = static_cast<float>(i) / static_cast<float>(steps);
    s.app.touchMove(from + (to - from) * t);
  }
  s.app.touchUp(to);
  return VerbOutcome::done();
}

// ---------------------------------------------------------------- the player's verbs

VerbOutcome verbLevel(ScriptSession& s, const ScriptCommand& c) {
  if (VerbOutcome o = inPlace(s, c); o.exitCode) return o;
  const int scene = static_cast<int>(c.numbers[0]);
  const int level = static_cast<int>(c.numbers[1]);
  if (!returnLevelTable(std::to_string(scene) + "_" + std::to_string(level)))
    return VerbOutcome::wrong("level: the catalogue has no level " + std::to_string(scene) + "-" +
                              std::to_string(level));
  engine::Scene* running = engine::Director::get().getRunningScene();
  if (!running) return VerbOutcome::failed("level: no scene runs to lay the pre-level video on");
  // The level map's way into play: the level is stored, the costume of its scene is
  // loaded, and the host's video, once ended, calls the game's entry into play.
  engine::KeyValueStore& store = engine::KeyValueStore::get();
  store.setInt("curScene", scene);
  store.setInt("curLevel", level);
  store.flush();
  loadCostumeForScene(scene);
  auto cover = engine::Layer::create();
  running->addChild(cover);
  auto video = engine::host::PimVideo::getInstance();
  cover->addChild(video);
  video->showTheMainLayer();

  const double frameSeconds = static_cast<double>(engine::Director::get().frameNs()) / 1e9;
  const long long maxFrames = static_cast<long long>(std::ceil(kDefaultSettleSeconds / frameSeconds));
  for (long long i = 0; i < maxFrames; ++i) {
    s.step(1);
    const engine::Director& director = engine::Director::get();
    engine::Scene* now = director.getRunningScene();
    if (!director.isInTransition() && now && now->getName() == "play" && static_cast<engine::Scene*>(registry().gameScene.get()) == now)
      return VerbOutcome::done();
  }
  return VerbOutcome::failed("level: the play scene did not start running within " +
                             std::to_string(static_cast<int>(kDefaultSettleSeconds)) + " s");
}

VerbOutcome verbBagTake(ScriptSession& s, const ScriptCommand& c) {
  if (VerbOutcome o = inPlace(s, c); o.exitCode) return o;
  return VerbOutcome::failed("bag take: the game has no bag to take a block from");
}

VerbOutcome verbSteer(ScriptSession& s, const ScriptCommand& c) {
  if (VerbOutcome o = inPlace(s, c); o.exitCode) return o;
  return VerbOutcome::failed("steer: the game has no block in hand to steer");
}

VerbOutcome verbTurn(ScriptSession& s, const ScriptCommand& c) {
  if (VerbOutcome o = inPlace(s, c); o.exitCode) return o;
  return VerbOutcome::failed("turn: the game has no block in hand to turn");
}

VerbOutcome verbConfirm(ScriptSession& s, const ScriptCommand& c) {
  if (VerbOutcome o = inPlace(s, c); o.exitCode) return o;
  return VerbOutcome::failed("confirm: the game has no drop overlay to confirm");
}

VerbOutcome verbCancel(ScriptSession& s, const ScriptCommand& c) {
  if (VerbOutcome o = inPlace(s, c); o.exitCode) return o;
  return VerbOutcome::failed("cancel: the game has no drop overlay to cancel");
}

VerbOutcome verbUndo(ScriptSession& s, const ScriptCommand& c) {
  if (VerbOutcome o = inPlace(s, c); o.exitCode) return o;
  return VerbOutcome::failed("undo: the game has no undo button to press");
}

VerbOutcome verbReset(ScriptSession& s, const ScriptCommand& c) {
  if (VerbOutcome o = inPlace(s, c); o.exitCode) return o;
  return VerbOutcome::failed("reset: the game has no reset button to press");
}

VerbOutcome verbGive(ScriptSession& s, const ScriptCommand& c) {
  if (VerbOutcome o = inPlace(s, c); o.exitCode) return o;
  return VerbOutcome::failed("give: the game has no bag to add a block to (no addBagList)");
}

// ---------------------------------------------------------------- checks and output

VerbOutcome verbExpect(ScriptSession& s, const ScriptCommand& c) {
  nlohmann::ordered_json state = s.state();
  ScriptPathResult at = resolveScriptPath(state, c.path);
  if (at.outcome == ScriptPathResult::Outcome::NamesNothing) return VerbOutcome::wrong("expect: " + at.why);
  if (!compareScriptValues(at.value, c.text2, c.value))
    return VerbOutcome::failed("expect failed: " + shownScriptText(c.path.text) + " " + c.text2 + " " +
                               shortJson(c.value) + "; actual " + shortJson(at.value));
  ++s.expectsHeld;
  return VerbOutcome::done();
}

VerbOutcome verbDump(ScriptSession& s, const ScriptCommand& c) {
  if (!writeScriptState(s.state(), c.text))
    return VerbOutcome::wrong("dump: cannot write '" + shownScriptText(c.text) + "'");
  return VerbOutcome::done();
}

VerbOutcome verbScreenshot(ScriptSession& s, const ScriptCommand& c) {
  if (VerbOutcome o = inPlace(s, c); o.exitCode) return o;
  if (!s.app.snapshotPng(c.text))
    return VerbOutcome::wrong("screenshot: no PNG written to '" + shownScriptText(c.text) +
                              "' (the file cannot be written, or this build draws no snapshots)");
  return VerbOutcome::done();
}
