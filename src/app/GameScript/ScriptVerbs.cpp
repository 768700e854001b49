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
#include "GameData/GameDataTable.h"
#include "GameUtils/GameEnum.h"
#include "Layers/BlockBagLayer.h"
#include "Layers/GameMainTouch.h"
#include "Layers/PlayerBlockLayer.h"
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

namespace {

constexpr double kSlideWaitSeconds = 0.4;

void tapAt(ScriptSession& s, engine::Vec2 at) {
  s.app.touchDown(at);
  s.step(1);
  s.app.touchUp(at);
  s.step(1);
}

void waitSeconds(ScriptSession& s, double seconds) {
  const double frameSeconds = static_cast<double>(engine::Director::get().frameNs()) / 1e9;
  s.step(static_cast<long long>(std::ceil(seconds / frameSeconds)));
}

// Why the play scene's bag cannot be used now, or empty.
std::string noBagReason(const std::string& verb) {
  const GameRegistry& reg = registry();
  if (!reg.gameScene || !reg.blockbaglayer) return verb + ": no play scene with a bag runs";
  if (!reg.playerBlock) return verb + ": the play scene has no field";
  return {};
}

engine::Vec2 centreOf(const engine::Node& node) {
  const engine::Size size = node.getContentSize();
  return node.convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
}

// Opens the bag panel the way the player does: a tap on the bag button, then the slide.
std::string openBagByButton(ScriptSession& s, const std::string& verb) {
  const GameRegistry& reg = registry();
  BlockBagLayer& bag = *reg.blockbaglayer;
  if (bag._isOpen && bag.alllayer->getNumberOfRunningActions() == 0) return {};
  if (!bag._isOpen) {
    const auto& button = reg.gameScene->buttonbag;
    if (!button || !button->isVisible()) return verb + ": the bag is closed and its button is not shown";
    tapAt(s, centreOf(*button));
    if (!bag._isOpen) return verb + ": the bag button did not open the bag (the level is not in play)";
  }
  waitSeconds(s, kSlideWaitSeconds);
  return {};
}

std::string noHandReason(const std::string& verb) {
  const GameRegistry& reg = registry();
  if (!reg.playerBlock || !reg.playerBlock->touchNode || !reg.gameMMMMTouch)
    return verb + ": no block is in hand";
  return {};
}

}  // namespace

VerbOutcome verbBagTake(ScriptSession& s, const ScriptCommand& c) {
  if (VerbOutcome o = inPlace(s, c); o.exitCode) return o;
  if (std::string why = noBagReason("bag take"); !why.empty()) return VerbOutcome::failed(why);
  const GameRegistry& reg = registry();
  if (reg.playerBlock->touchNode) return VerbOutcome::failed("bag take: a block is in hand already");
  BlockBagLayer& bag = *reg.blockbaglayer;
  const int index = static_cast<int>(c.numbers[0]);
  if (!bag._BlockData.contains(index))
    return VerbOutcome::failed("bag take: the bag has no entry " + std::to_string(index) + " (it holds " +
                               std::to_string(bag._BlockData.getSize()) + ")");
  if (bag.BagTable.count(index) && !bag.isInBag(index))
    return VerbOutcome::failed("bag take: entry " + std::to_string(index) + " is not in the bag (it was used)");
  if (std::string why = openBagByButton(s, "bag take"); !why.empty()) return VerbOutcome::failed(why);
  auto picture = bag.BagTable.find(index);
  if (picture == bag.BagTable.end()) return VerbOutcome::failed("bag take: entry " + std::to_string(index) + " has no picture");
  // Scroll the strip until the picture stands inside it, as a finger would.
  const engine::Rect strip = bag._spritebg->getBoundingBox();
  const float y = bag._spritebg->getPosition().y;
  for (int tries = 0; tries < 20; ++tries) {
    const float x = picture->second->getPosition().x + bag.stripOffset();
    if (x >= strip.getMinX() + 1 && x <= strip.getMaxX() - 1) break;
    const float shift = x < strip.getMinX() ? strip.size.width / 2 : -strip.size.width / 2;
    const engine::Vec2 from{strip.getMinX() + strip.size.width / 2, y};
    s.app.touchDown(from);
    for (int i = 1; i <= 5; ++i) {
      s.step(1);
      s.app.touchMove(from + engine::Vec2{shift * static_cast<float>(i) / 5, 0});
    }
    s.app.touchUp(from + engine::Vec2{shift, 0});
    s.step(1);
  }
  tapAt(s, {picture->second->getPosition().x + bag.stripOffset(), picture->second->getPosition().y});
  if (!reg.playerBlock->touchNode || bag._indexBlock != index)
    return VerbOutcome::failed("bag take: the tap on entry " + std::to_string(index) + " took no block into the hand");
  return VerbOutcome::done();
}

VerbOutcome verbSteer(ScriptSession& s, const ScriptCommand& c) {
  if (VerbOutcome o = inPlace(s, c); o.exitCode) return o;
  if (std::string why = noHandReason("steer"); !why.empty()) return VerbOutcome::failed(why);
  const int col = static_cast<int>(c.numbers[0]);
  const int row = static_cast<int>(c.numbers[1]);
  const auto& field = registry().playerBlock;
  // One tap far from the block per cell, as a player steps it; a block that stops moving
  // has met an edge or a bound.
  for (int taps = 0; taps < 64; ++taps) {
    engine::Ptr<LBlockNode> block = field->touchNode;
    if (!block || block->rc.empty()) return VerbOutcome::failed("steer: the block left the hand");
    const GridRC at = block->rc.front();
    if (at.r == col && at.c == row) return VerbOutcome::done();
    const engine::Vec2 p = block->getPosition();
    engine::Vec2 toward = p;
    if (at.r != col) toward.x += at.r < col ? 300.f : -300.f;
    else toward.y += at.c < row ? 300.f : -300.f;
    tapAt(s, toward);
    if (block->rc.front() == at)
      return VerbOutcome::failed("steer: the block stops at column " + std::to_string(at.r) + ", row " +
                                 std::to_string(at.c));
  }
  return VerbOutcome::failed("steer: the block did not reach column " + std::to_string(col) + ", row " +
                             std::to_string(row));
}

VerbOutcome verbTurn(ScriptSession& s, const ScriptCommand& c) {
  if (VerbOutcome o = inPlace(s, c); o.exitCode) return o;
  if (std::string why = noHandReason("turn"); !why.empty()) return VerbOutcome::failed(why);
  const auto& steering = registry().gameMMMMTouch;
  if (!steering->xuanzhuansprite || !steering->_tishiLayer->isVisible())
    return VerbOutcome::failed("turn: the overlay's rotate sign is not shown");
  tapAt(s, centreOf(*steering->xuanzhuansprite));
  return VerbOutcome::done();
}

VerbOutcome verbConfirm(ScriptSession& s, const ScriptCommand& c) {
  if (VerbOutcome o = inPlace(s, c); o.exitCode) return o;
  if (std::string why = noHandReason("confirm"); !why.empty()) return VerbOutcome::failed(why);
  const auto& steering = registry().gameMMMMTouch;
  tapAt(s, centreOf(*steering->confirmButton));
  if (registry().playerBlock->touchNode)
    return VerbOutcome::failed("confirm: the block may not be dropped where it stands");
  return VerbOutcome::done();
}

VerbOutcome verbCancel(ScriptSession& s, const ScriptCommand& c) {
  if (VerbOutcome o = inPlace(s, c); o.exitCode) return o;
  if (std::string why = noHandReason("cancel"); !why.empty()) return VerbOutcome::failed(why);
  tapAt(s, centreOf(*registry().gameMMMMTouch->closeButton));
  if (registry().playerBlock->touchNode) return VerbOutcome::failed("cancel: the block stayed in hand");
  return VerbOutcome::done();
}

namespace {
VerbOutcome pressBagButton(ScriptSession& s, const std::string& verb, bool undo) {
  if (std::string why = noBagReason(verb); !why.empty()) return VerbOutcome::failed(why);
  if (registry().playerBlock->touchNode) return VerbOutcome::failed(verb + ": a block is in hand");
  if (std::string why = openBagByButton(s, verb); !why.empty()) return VerbOutcome::failed(why);
  BlockBagLayer& bag = *registry().blockbaglayer;
  const engine::Ptr<engine::MenuItemImage>& button = undo ? bag.button_return : bag.button_reset;
  if (!bag.menu->isVisible()) return VerbOutcome::failed(verb + ": the bag's menu is not shown");
  tapAt(s, centreOf(*button));
  return VerbOutcome::done();
}
}  // namespace

VerbOutcome verbUndo(ScriptSession& s, const ScriptCommand& c) {
  if (VerbOutcome o = inPlace(s, c); o.exitCode) return o;
  return pressBagButton(s, "undo", true);
}

VerbOutcome verbReset(ScriptSession& s, const ScriptCommand& c) {
  if (VerbOutcome o = inPlace(s, c); o.exitCode) return o;
  return pressBagButton(s, "reset", false);
}

VerbOutcome verbGive(ScriptSession& s, const ScriptCommand& c) {
  if (VerbOutcome o = inPlace(s, c); o.exitCode) return o;
  if (std::string why = noBagReason("give"); !why.empty()) return VerbOutcome::failed(why);
  int shape = 0;
  for (int t = 1; t <= 4; ++t)
    if (getBlockShapeWord(t) == c.text) shape = t;
  if (shape == 0) return VerbOutcome::wrong("give: unknown shape '" + shownScriptText(c.text) + "'");
  auto record = std::make_shared<GameDataTable>();
  if (auto sample = GameSample.find(shape); sample != GameSample.end()) *record = sample->second;
  record->BlockType = shape;
  record->material = c.text2;
  record->BlockMassType = c.numbers.empty() ? BlockMassTypeEnum::Block_Stone_Mass : static_cast<int>(c.numbers[0]);
  record->blockPicName = c.text + "_" + c.text2 + ".png";
  registry().blockbaglayer->addBagList(record);
  return VerbOutcome::done();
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
