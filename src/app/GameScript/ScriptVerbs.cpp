/*
 * Carries out script commands on the headless game: findScriptVerb turns a verb into its function,
 * which receives the session and the command and answers done, failed or wrong. Most verbs first
 * ask inPlace whether they may run before or after boot. Those for the bag buttons and the block
 * in hand send touches to points on the screen, and nearly all of them then look at the registry
 * to see whether the game reacted. Time moves here through ScriptSession::step, which also numbers
 * new blocks after each frame; stepping the app directly would skip that. expect and dump read the
 * state the session builds.
 */
#include "GameScript/ScriptVerbs.h"

#include "GameScript/ScriptMonkey.h"

#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>

#include <engine/director/Director.h>
#include <engine/headless/HeadlessApp.h>
#include <engine/input/TouchDispatcher.h>
#include <engine/scene/Scene.h>
#include <engine/store/KeyValueStore.h>

#include <engine/host/PimVideo.h>
#include <engine/scene/Layer.h>

#include "GameBlock/LBlockNode.h"
#include "GameCompent/GetBlockByNote.h"
#include "GameData/GameDataTable.h"
#include "GameUtils/DirectorUtils.h"
#include "GameUtils/GameEnum.h"
#include "Layers/BlockBagLayer.h"
#include "Layers/GameMainTouch.h"
#include "Layers/PlayerBlockLayer.h"
#include "GameData/LevelCatalogue.h"
#include "GameUtils/LayerManager.h"
#include "scenes/GameScene.h"
#include "GameBoot.h"
#include "GameUtils/GameEnum.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/GameMaster.h"
#include "GameUtils/GamePulleyUtils.h"
#include "GameUtils/RoadGrid.h"
#include "Layers/BlockBagLayer.h"
#include "Layers/GameMainTouch.h"
#include "Layers/PlayerBlockLayer.h"

namespace {

// Seconds of game time, not of the clock on the wall, since the limit is turned into frames: at
// 1/60 s a frame, 30 s are about 1800 frames. It limits settle when no number is given, and the
// start of a level.
constexpr double kDefaultSettleSeconds = 30;

// A parsed script has its commands in order already; this holds for callers that run
// commands one by one.
VerbOutcome inPlace(const ScriptSession& s, const ScriptCommand& c) {
  // An empty reason means the verb may run. A misplaced verb is wrong and not failed, because the
  // mistake lies in the script and not in the game.
  std::string why = misplacedScriptCommand(c.verb, s.booted);
  return why.empty() ? VerbOutcome::done() : VerbOutcome::wrong(why);
}

// The command must hold at least first + 2 numbers. A drag, for example, keeps its start at 0, its
// end at 2 and its number of steps at 4.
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
  // The first reason found is returned, so the order below decides which one a script sees.
  // Without a game master only a scene transition can keep things from being at rest.
  if (engine::Director::get().isInTransition()) return "a scene transition is running";
  const GameRegistry& reg = registry();
  if (!reg.gameMaster) return {};
  if (!reg.gameMaster->m_isTouchEnable) return "touch is disabled (m_isTouchEnable is false)";
  int moving = 0;
  // Only blocks in RoadBlockTable count. An action on any other node does not hold settle up.
  for (const auto& block : reg.RoadBlockTable)
    if (block && block->getNumberOfRunningActions() > 0) ++moving;
  if (moving > 0) return std::to_string(moving) + " block(s) of the road still run an action";
  if (GamePulleyUtils::waterStepWaiting()) return "a tide step waits for moving blocks";
  return {};
}

// ---- the block in hand, reached as the player reaches it: by touches -------------------

// A touch that begins this close to the block in hand drags it; a tap must begin farther.
constexpr float kTapDistance = 151;

engine::Vec2 worldCentre(const engine::Node& node) {
  // The centre is worked out in the node's own space and then converted, so it stays right
  // wherever the node's parents stand.
  const engine::Size size = node.getContentSize();
  return node.convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
}

bool inBox(const engine::Ptr<engine::Sprite>& sprite, engine::Vec2 world) {
  if (!sprite || !sprite->getParent()) return false;
  // A bounding box is given in the space of the parent, so the point has to be converted by the
  // parent and not by the sprite.
  return sprite->getBoundingBox().containsPoint(sprite->getParent()->convertToNodeSpace(world));
}

std::string cellText(const GridRC& rc) { return "(" + std::to_string(rc.r) + ", " + std::to_string(rc.c) + ")"; }

// The steering layer with its overlay shown and the block in hand, or why there is none.
struct Hand {
  // Set together with block when all checks pass; otherwise both stay null and why says the
  // reason. It is a plain pointer, so the layer must be kept alive elsewhere.
  GameMainTouch* steer = nullptr;
  // Shared ownership lets a verb go on reading the block after a tap has taken it out of the hand.
  engine::Ptr<LBlockNode> block;
  std::string why;
};

// The checks build on one another: layer, then block, then overlay. lacking completes the message,
// as in "confirm: the game has no drop overlay". A block with an empty cell list is refused too,
// because referenceCell reads its first cell.
Hand blockInHand(const std::string& verb, const char* lacking) {
  Hand h;
  const GameRegistry& reg = registry();
  if (!reg.gameMMMMTouch || !reg.gameMMMMTouch->getParent()) {
    h.why = verb + ": the game has " + lacking + " (no steering layer in the running scene)";
    return h;
  }
  if (!reg.playerBlock || !reg.playerBlock->touchNode || reg.playerBlock->touchNode->rc.empty()) {
    h.why = verb + ": the game has " + lacking + " (no block is in hand; take one from the bag first)";
    return h;
  }
  if (!reg.gameMMMMTouch->_tishiLayer || !reg.gameMMMMTouch->_tishiLayer->isVisible()) {
    h.why = verb + ": the block in hand has no overlay showing";
    return h;
  }
  h.steer = reg.gameMMMMTouch.get();
  h.block = reg.playerBlock->touchNode;
  return h;
}

// The cell the steering bounds measure: the second cell of a two-cell block, else its one.
GridRC referenceCell(const LBlockNode& block) { return block.rc.size() >= 2 ? block.rc[1] : block.rc[0]; }

bool onScreen(engine::Vec2 p) {
  const engine::Size size = engine::Director::get().getVisibleSize();
  // The far edges are excluded: on a screen 640 wide, x may be 0 but not 640.
  return p.x >= 0 && p.y >= 0 && p.x < size.width && p.y < size.height;
}

// A point a player may tap to step the block in hand one cell that way: far enough from
// the block to be a tap, on the screen, off the overlay's buttons and rotate sign, and
// nearer the wanted axis than the other. None when the screen has no such point.
std::optional<engine::Vec2> stepTapPoint(const Hand& h, int dr, int dc) {
  // The steering compares the touch with the block's own position, unconverted (its
  // screen stands at the origin while the level is in play); so does this, also while
  // a landing shakes the play scene for a moment.
  const engine::Vec2 at = h.block->getPosition();
  // One of dr and dc is expected to be zero; if both were set, the sideways step would win.
  const bool horizontal = dr != 0;
  const float sign = static_cast<float>(horizontal ? dr : dc);
  // The search begins at 107, which is 151 divided by the square root of 2, rounded up. Nearer
  // than that, no point that leans to the wanted axis can be 151 away. It moves outwards by 10 and
  // gives up beyond 700.
  for (float along = std::ceil(kTapDistance / std::sqrt(2.0f)); along <= 700; along += 10) {
    for (float side = 0; side <= along; side += 10) {
      for (float lean : {side, -side}) {
        const float dx = horizontal ? sign * along : lean;
        const float dy = horizontal ? lean : sign * along;
        // The steering steps sideways only when the tap lies farther sideways than up or down.
        if (horizontal ? !(std::fabs(dx) > std::fabs(dy)) : !(std::fabs(dy) >= std::fabs(dx))) continue;
        // For a step to the right, the row at 107 offers at most (107, 100), only 146.5 away. In
        // the next row (117, 90) is 147.6 away and still too near, so (117, 100), at 153.9, is the
        // first point accepted if it is on the screen and clear of the buttons.
        if (std::hypot(dx, dy) < kTapDistance) continue;
        const engine::Vec2 p = at + engine::Vec2(dx, dy);
        if (!onScreen(p) || inBox(h.steer->confirmButton, p) || inBox(h.steer->closeButton, p) ||
            inBox(h.steer->xuanzhuansprite, p))
          continue;
        return p;
      }
    }
  }
  return std::nullopt;
}

// One frame runs with the finger down. None runs after it lifts, so a caller that checks the game
// at once sees only what the touch itself changed; effects of the next tick need another step.
void tapAt(ScriptSession& s, engine::Vec2 p) {
  s.app.touchDown(p);
  s.step(1);
  s.app.touchUp(p);
}

// Taps an overlay button at its centre, as a player would; why not, when it cannot be.
std::string tapButton(ScriptSession& s, const std::string& verb, const engine::Ptr<engine::Sprite>& button,
                      const char* name) {
  // An empty result means that the touch was sent, not that the button reacted. The callers check
  // the block in hand afterwards for that.
  if (!button || !button->getParent()) return verb + ": the overlay has no " + name;
  const engine::Vec2 p = worldCentre(*button);
  if (!onScreen(p)) return verb + ": the " + std::string(name) + " lies off the screen";
  tapAt(s, p);
  return {};
}

std::string shortJson(const nlohmann::json& v) {
  // With the replace handler, bytes that are not UTF-8 become replacement characters; the default
  // handler would throw. The cut at 400 keeps the message short when an expect names a whole
  // section.
  std::string s = v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  if (s.size() > 400) s = s.substr(0, 400) + "...";
  return s;
}

}  // namespace

// ---------------------------------------------------------------- session

void ScriptSession::step(long long frames) {
  // Observing inside the loop, and not once after it, makes the numbers independent of how a wait
  // is divided: frames 10 numbers blocks just as ten times frames 1 does.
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
  // Closing flushes what is still buffered, and the stream's condition is read only after that. A
  // write that fails late is thus reported like a file that could not be opened.
  out.close();
  return static_cast<bool>(out);
}

// "bag take" is a single key, so both words must arrive joined by one space. An unknown verb gives
// null, which the caller has to test before calling.
ScriptVerb findScriptVerb(const std::string& verb) {
  static const std::map<std::string, ScriptVerb> verbs{
      {"store", verbStore},     {"boot", verbBoot},       {"level", verbLevel},
      {"wait", verbWait},       {"frames", verbFrames},   {"settle", verbSettle},
      {"tap", verbTap},         {"drag", verbDrag},       {"bag take", verbBagTake},
      {"steer", verbSteer},     {"turn", verbTurn},       {"confirm", verbConfirm},
      {"cancel", verbCancel},   {"undo", verbUndo},       {"reset", verbReset},
      {"give", verbGive},       {"buy", verbBuy},         {"expect", verbExpect},   {"dump", verbDump},
      {"screenshot", verbScreenshot}, {"pinch", verbPinch},   {"map", verbMap},
      {"monkey", verbMonkey},
  };
  auto it = verbs.find(verb);
  return it == verbs.end() ? nullptr : it->second;
}

// ---------------------------------------------------------------- set-up and time

VerbOutcome verbStore(ScriptSession& s, const ScriptCommand& c) {
  if (VerbOutcome o = inPlace(s, c); o.exitCode) return o;
  engine::KeyValueStore& store = engine::KeyValueStore::get();
  const nlohmann::json& v = c.value;
  // The kind of the JSON value picks the type in the store: true is stored as a bool, 1 as an int,
  // 1.0 as a double. Whatever is left is read as a text, and that throws for null, a list or an
  // object, so the command must not hold one.
  if (v.is_boolean()) {
    store.setBool(c.text, v.get<bool>());
  } else if (v.is_number_integer() || v.is_number_unsigned()) {
    // Unsigned values are tested as such, because a very large one would turn negative when read
    // as int64_t. 2147483647 is accepted, 2147483648 and -2147483649 are refused.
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
  // From here on inPlace and buildScriptState treat the game as started.
  s.booted = true;
  // The first frame puts the first screen on: the director starts its scene there.
  s.step(1);
  return VerbOutcome::done();
}

VerbOutcome verbWait(ScriptSession& s, const ScriptCommand& c) {
  if (VerbOutcome o = inPlace(s, c); o.exitCode) return o;
  double frameSeconds = static_cast<double>(engine::Director::get().frameNs()) / 1e9;
  // Rounded up to whole frames: at 1/60 s a frame, 0.11 s are 6.6 frames and become 7. Taking off
  // 1e-9 keeps a quotient that lands a hair above a whole number, such as 30.0000000001, from
  // costing another frame.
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
  // The test comes before the step, so a field already at rest costs no frame, and the state after
  // the last allowed frame is still judged. With a limit of 0 the field is tested once and nothing
  // is stepped.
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
    // A player can reach only what the screen shows.
    if (!onScreen(at)) return VerbOutcome::failed("tap: the node '" + shownScriptText(c.text) + "' lies off the screen");
  } else {
    // A point written in the script is used as it stands; only a named node has to lie on the
    // screen.
    at = point(c, 0);
  }
  s.app.touchDown(at);
  s.step(1);
  // The finger lifts where it went down. If the node moved during the frame between, it is not
  // followed.
  s.app.touchUp(at);
  return VerbOutcome::done();
}

// Each move comes after a frame: from x 0 to 100 in 4 steps the finger is at 25, 50, 75 and 100,
// one place per frame, and then lifts with no further frame. steps should be at least 1, since
// with 0 the finger would go down at from and up at to with no move between.
void dragGesture(ScriptSession& s, engine::Vec2 from, engine::Vec2 to, int steps) {
  s.app.touchDown(from);
  for (int i = 1; i <= steps; ++i) {
    s.step(1);
    float t = static_cast<float>(i) / static_cast<float>(steps);
    s.app.touchMove(from + (to - from) * t);
  }
  s.app.touchUp(to);
}

VerbOutcome verbDrag(ScriptSession& s, const ScriptCommand& c) {
  if (VerbOutcome o = inPlace(s, c); o.exitCode) return o;
  dragGesture(s, point(c, 0), point(c, 2), static_cast<int>(c.numbers[4]));
  return VerbOutcome::done();
}

// Two fingers lie level with the centre, each half the distance away. From 200 to 100 in 2 steps
// the distance is 150 and then 100, so the fingers stand 75 and then 50 from the centre. The
// dispatcher is called directly because both fingers have to go out in one call.
void pinchGesture(ScriptSession& s, engine::Vec2 centre, float from, float to, int steps) {
  auto fingers = [&](float d) {
    return std::vector<std::pair<int, engine::Vec2>>{{0, centre - engine::Vec2(d / 2, 0)},
                                                     {1, centre + engine::Vec2(d / 2, 0)}};
  };
  engine::TouchDispatcher& touches = engine::Director::get().touches();
  touches.beganMany(fingers(from));
  float d = from;
  for (int i = 1; i <= steps; ++i) {
    s.step(1);
    d = from + (to - from) * static_cast<float>(i) / static_cast<float>(steps);
    touches.movedMany(fingers(d));
  }
  // d still holds the last distance sent, so the fingers lift exactly where they last were.
  touches.endedMany(fingers(d));
}

VerbOutcome verbPinch(ScriptSession& s, const ScriptCommand& c) {
  if (VerbOutcome o = inPlace(s, c); o.exitCode) return o;
  pinchGesture(s, point(c, 0), static_cast<float>(c.numbers[2]), static_cast<float>(c.numbers[3]),
               static_cast<int>(c.numbers[4]));
  return VerbOutcome::done();
}

// ---------------------------------------------------------------- the player's verbs

VerbOutcome verbMap(ScriptSession& s, const ScriptCommand& c) {
  if (VerbOutcome o = inPlace(s, c); o.exitCode) return o;
  engine::Scene* running = engine::Director::get().getRunningScene();
  if (!running || !running->getChildByName("start") || engine::Director::get().isInTransition())
    return VerbOutcome::failed("map: the level map opens from the start screen, which is not showing");
  // As the start screen's map button: the map replaces the running scene at once, in
  // the next frame.
  openLevelMap();
  // Without this frame the next command would still find the start screen running.
  s.step(1);
  return VerbOutcome::done();
}

VerbOutcome verbLevel(ScriptSession& s, const ScriptCommand& c) {
  if (VerbOutcome o = inPlace(s, c); o.exitCode) return o;
  const int scene = static_cast<int>(c.numbers[0]);
  const int level = static_cast<int>(c.numbers[1]);
  // The catalogue is keyed by text, scene 2 level 3 as 2_3. An unknown level is wrong, as the
  // script asks for something that is not there, while a known level that does not start is
  // failed.
  if (!returnLevelTable(std::to_string(scene) + "_" + std::to_string(level)))
    return VerbOutcome::wrong("level: the catalogue has no level " + std::to_string(scene) + "-" +
                              std::to_string(level));
  engine::Scene* running = engine::Director::get().getRunningScene();
  if (!running) return VerbOutcome::failed("level: no scene runs to lay the pre-level video on");
  // The level map's way into play: the level is stored, the costume of its scene is
  // loaded, and the host's video, once ended, calls the game's entry into play.
  startLevelVideo(scene, level);

  const double frameSeconds = static_cast<double>(engine::Director::get().frameNs()) / 1e9;
  const long long maxFrames = static_cast<long long>(std::ceil(kDefaultSettleSeconds / frameSeconds));
  // The verb drives the game itself until the level can be played, so the script needs no settle
  // of its own after it.
  for (long long i = 0; i < maxFrames; ++i) {
    s.step(1);
    const engine::Director& director = engine::Director::get();
    // Fetched anew after each frame, because the running scene is replaced on the way into play
    // and the pointer taken before the loop belongs to the earlier one.
    engine::Scene* now = director.getRunningScene();
    const GameRegistry& reg = registry();
    // The level has started once the walking strip has stopped the scroll on it: the
    // rules tick runs the block phase and the field takes touches.
    if (!director.isInTransition() && now && now->getName() == "play" &&
        static_cast<engine::Scene*>(reg.gameScene.get()) == now && reg.gameMaster &&
        reg.gameMaster->gameType == EnumGameRunType::Game_THROUGHBLOCK && reg.gameMaster->m_isTouchEnable)
      return VerbOutcome::done();
  }
  return VerbOutcome::failed("level: level " + std::to_string(scene) + "-" + std::to_string(level) +
                             " did not start within " + std::to_string(static_cast<int>(kDefaultSettleSeconds)) +
                             " s");
}

namespace {

// About 24 frames at 1/60 s each, given to the bag panel's slide before anything on it is aimed
// at.
constexpr double kSlideWaitSeconds = 0.4;

void waitSeconds(ScriptSession& s, double seconds) {
  const double frameSeconds = static_cast<double>(engine::Director::get().frameNs()) / 1e9;
  s.step(static_cast<long long>(std::ceil(seconds / frameSeconds)));
}

// Why the play scene's bag cannot be used now, or empty.
std::string noBagReason(const std::string& verb) {
  // Once this returns an empty text, the callers use gameScene, blockbaglayer and playerBlock
  // without testing them again, so it has to come first.
  const GameRegistry& reg = registry();
  if (!reg.gameScene || !reg.blockbaglayer) return verb + ": no play scene with a bag runs";
  if (!reg.playerBlock) return verb + ": the play scene has no field";
  return {};
}

// Opens the bag panel the way the player does: a tap on the bag button, then the slide.
std::string openBagByButton(ScriptSession& s, const std::string& verb) {
  const GameRegistry& reg = registry();
  BlockBagLayer& bag = *reg.blockbaglayer;
  // A bag that is open and at rest needs nothing. One that is open but still sliding skips the
  // tap, which could close it again, and only waits. The wait matters because callers read
  // positions on the panel straight afterwards.
  if (bag._isOpen && bag.alllayer->getNumberOfRunningActions() == 0) return {};
  if (!bag._isOpen) {
    const auto& button = reg.gameScene->buttonbag;
    if (!button || !button->isVisible()) return verb + ": the bag is closed and its button is not shown";
    tapAt(s, worldCentre(*button));
    // The flag is read right after the touch with no frame between, so the button has to set it
    // within the touch and not at the end of the slide.
    if (!bag._isOpen) return verb + ": the bag button did not open the bag (the level is not in play)";
  }
  waitSeconds(s, kSlideWaitSeconds);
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
  // An entry without a BagTable record passes here, just as bagState reports it as in the bag. The
  // lookup after the bag has opened decides whether there is a picture to tap.
  if (bag.BagTable.count(index) && !bag.isInBag(index))
    return VerbOutcome::failed("bag take: entry " + std::to_string(index) + " is not in the bag (it was used)");
  if (std::string why = openBagByButton(s, "bag take"); !why.empty()) return VerbOutcome::failed(why);
  auto picture = bag.BagTable.find(index);
  if (picture == bag.BagTable.end()) return VerbOutcome::failed("bag take: entry " + std::to_string(index) + " has no picture");
  // Scroll the strip until the picture stands inside it, as a finger would.
  const engine::Rect strip = bag._spritebg->getBoundingBox();
  const float y = bag._spritebg->getPosition().y;
  for (int tries = 0; tries < 20; ++tries) {
    // The picture's own x does not change with scrolling; adding the strip's offset gives the
    // place where it shows. It is worked out again on each try, and 20 tries bound the loop.
    const float x = picture->second->getPosition().x + bag.stripOffset();
    if (x >= strip.getMinX() + 1 && x <= strip.getMaxX() - 1) break;
    // The finger pulls towards the strip, so a picture on the right needs a negative shift. With a
    // strip from 100 to 500 and a picture at 800, each drag is -200; if the strip follows the
    // finger one to one, the picture stands at 600 and then at 400, which is inside.
    const float shift = x < strip.getMinX() ? strip.size.width / 2 : -strip.size.width / 2;
    // From the middle, a drag of half the width ends at the edge of the strip and not beyond it.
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
  // A block in hand is not proof enough, as the tap could have met a neighbouring picture;
  // _indexBlock has to name the entry that was asked for.
  if (!reg.playerBlock->touchNode || bag._indexBlock != index)
    return VerbOutcome::failed("bag take: the tap on entry " + std::to_string(index) + " took no block into the hand");
  return VerbOutcome::done();
}

VerbOutcome verbSteer(ScriptSession& s, const ScriptCommand& c) {
  if (VerbOutcome o = inPlace(s, c); o.exitCode) return o;
  Hand h = blockInHand("steer", "no block in hand");
  if (!h.block) return VerbOutcome::failed(h.why);
  // The first number is held against the columns and the second against the rows, both counted
  // from 1.
  const GridRC target{static_cast<int>(c.numbers[0]), static_cast<int>(c.numbers[1])};
  if (target.r < 1 || target.r > gridColumnCount() || target.c < 1 || target.c > gridRowCount())
    return VerbOutcome::failed("steer: the cell " + cellText(target) + " lies off the grid (columns 1 to " +
                               std::to_string(gridColumnCount()) + ", rows 1 to " + std::to_string(gridRowCount()) +
                               ")");
  // One tap per cell, and never more taps than the grid has cells across and up.
  for (int taps = 0; taps <= gridColumnCount() + gridRowCount(); ++taps) {
    const GridRC ref = referenceCell(*h.block);
    if (ref == target) return VerbOutcome::done();
    // Columns are settled before rows, since dc stays 0 as long as dr is set. From (2, 3) to (4,
    // 4) the taps go right, right and then up.
    const int dr = ref.r == target.r ? 0 : (target.r > ref.r ? 1 : -1);
    const int dc = dr != 0 ? 0 : (target.c > ref.c ? 1 : -1);
    const char* way = dr > 0 ? "right" : dr < 0 ? "left" : dc > 0 ? "up" : "down";
    std::optional<engine::Vec2> p = stepTapPoint(h, dr, dc);
    if (!p) return VerbOutcome::failed(std::string("steer: no point of the screen to tap to move the block ") + way);
    tapAt(s, *p);
    // The registry is read again because a tap may end the hold on the block. Comparing with
    // h.block also notices another block in its place.
    if (registry().playerBlock == nullptr || registry().playerBlock->touchNode != h.block)
      return VerbOutcome::failed("steer: the block left the hand while it was steered");
    const GridRC now = referenceCell(*h.block);
    // A tap that leaves the reference cell where it was means the block has met a bound; going on
    // would only repeat the same tap. No frame runs between the lift and this reading, so the
    // steering must change the cells within the touch.
    if (now == ref) {
      const std::string what = dr != 0 ? "its columns end at column " + std::to_string(ref.r)
                                       : "the grid ends at row " + std::to_string(ref.c);
      return VerbOutcome::failed(std::string("steer: the block in hand goes no further ") + way + " than " +
                                 cellText(ref) + " (" + what + "), short of " + cellText(target));
    }
  }
  return VerbOutcome::failed("steer: the block in hand did not reach " + cellText(target));
}

VerbOutcome verbTurn(ScriptSession& s, const ScriptCommand& c) {
  if (VerbOutcome o = inPlace(s, c); o.exitCode) return o;
  Hand h = blockInHand("turn", "no block in hand");
  if (!h.block) return VerbOutcome::failed(h.why);
  const int before = h.block->blockRotation;
  // A tap on the rotate sign, which stands on the block.
  if (std::string why = tapButton(s, "turn", h.steer->xuanzhuansprite, "rotate sign"); !why.empty())
    return VerbOutcome::failed(why);
  // An unchanged rotation is accepted for a square, whose turning makes no difference to the cells
  // it fills.
  if (h.block->BlockType != BlockTypeEnum::Block_Square && h.block->blockRotation == before)
    return VerbOutcome::failed("turn: the block in hand did not turn");
  return VerbOutcome::done();
}

VerbOutcome verbConfirm(ScriptSession& s, const ScriptCommand& c) {
  if (VerbOutcome o = inPlace(s, c); o.exitCode) return o;
  Hand h = blockInHand("confirm", "no drop overlay");
  if (!h.block) return VerbOutcome::failed(h.why);
  // Kept from before the tap. It does not stop the verb from tapping; it only chooses the wording
  // if the block stays in hand.
  const bool allowed = h.steer->_isTouchConfirm;
  if (std::string why = tapButton(s, "confirm", h.steer->confirmButton, "confirm button"); !why.empty())
    return VerbOutcome::failed(why);
  // Success is read from the hand: the drop went through if the block is no longer the field's
  // touchNode. A field that has gone altogether counts as success too.
  if (registry().playerBlock && registry().playerBlock->touchNode == h.block)
    return VerbOutcome::failed("confirm: the block in hand may not be dropped at " + cellText(h.block->rc.front()) +
                               (allowed ? " (a cell under it has been taken since its last step)"
                                        : " (its cells are taken; the confirm button shows its error picture)"));
  return VerbOutcome::done();
}

VerbOutcome verbCancel(ScriptSession& s, const ScriptCommand& c) {
  if (VerbOutcome o = inPlace(s, c); o.exitCode) return o;
  Hand h = blockInHand("cancel", "no drop overlay");
  if (!h.block) return VerbOutcome::failed(h.why);
  if (std::string why = tapButton(s, "cancel", h.steer->closeButton, "close button"); !why.empty())
    return VerbOutcome::failed(why);
  if (registry().playerBlock && registry().playerBlock->touchNode == h.block)
    return VerbOutcome::failed("cancel: the block is still in hand after the close button");
  return VerbOutcome::done();
}

namespace {
VerbOutcome pressBagButton(ScriptSession& s, const std::string& verb, bool undo) {
  // This has to come before the next line, which uses playerBlock without a test.
  if (std::string why = noBagReason(verb); !why.empty()) return VerbOutcome::failed(why);
  if (registry().playerBlock->touchNode) return VerbOutcome::failed(verb + ": a block is in hand");
  if (std::string why = openBagByButton(s, verb); !why.empty()) return VerbOutcome::failed(why);
  BlockBagLayer& bag = *registry().blockbaglayer;
  const engine::Ptr<engine::MenuItemImage>& button = undo ? bag.button_return : bag.button_reset;
  if (!bag.menu->isVisible()) return VerbOutcome::failed(verb + ": the bag's menu is not shown");
  // The verb ends with the tap and reports nothing about its effect, so a script that depends on
  // the result should expect it.
  tapAt(s, worldCentre(*button));
  return VerbOutcome::done();
}
}  // namespace

VerbOutcome verbUndo(ScriptSession& s, const ScriptCommand& c) {
  if (VerbOutcome o = inPlace(s, c); o.exitCode) return o;
  const GameRegistry& reg = registry();
  // Unlike reset, undo does not open the bag by itself. The button must already be showing, and
  // each condition that prevents this has its own message.
  if (!reg.blockbaglayer || !reg.blockbaglayer->menu)
    return VerbOutcome::failed("undo: the game has no undo button (no bag in the running scene)");
  if (reg.playerBlock && reg.playerBlock->touchNode)
    return VerbOutcome::failed("undo: a block is in hand, and the steering takes every touch; confirm or cancel it first");
  if (reg.gameMaster && reg.gameMaster->AllGameRoadPass)
    return VerbOutcome::failed("undo: the road is complete; the undo button takes no touches");
  // The number of snapshots is the measure of success: if it is the same after the tap, nothing
  // was undone. With none at all the verb stops before it touches anything.
  const size_t snapshots = reg.RoadAllGridTable.size();
  if (snapshots == 0) return VerbOutcome::failed("undo: there is no confirmed drop to undo");
  // Scenes from 1000 upwards take this way; a store without the entry counts as scene 1.
  if (engine::KeyValueStore::get().getInt("curScene", 1) >= 1000) {
    // The cemetery has no bag: its undo button is the one the bag has elsewhere.
    const auto& button = reg.gameScene ? reg.gameScene->buttonbag : nullptr;
    if (!button || !button->isVisible()) return VerbOutcome::failed("undo: the cemetery's undo button is not shown");
    tapAt(s, worldCentre(*button));
    if (registry().RoadAllGridTable.size() == snapshots)
      return VerbOutcome::failed("undo: the undo button undid nothing (the level in play has no record)");
    return VerbOutcome::done();
  }
  engine::Node* button = reg.blockbaglayer->menu->getChildByName("undoButton").get();
  engine::Scene* scene = engine::Director::get().getRunningScene();
  // The search starts at the scene, so a hidden parent makes the button count as hidden. Comparing
  // pointers makes sure that the node found is this bag's button and not another of the same name.
  if (!button || !scene || findVisibleNamed(*scene, "undoButton") != button)
    return VerbOutcome::failed("undo: the bag's undo button is not showing (the bag is closed or still sliding open)");
  const engine::Vec2 p = worldCentre(*button);
  if (!onScreen(p)) return VerbOutcome::failed("undo: the bag's undo button lies off the screen");
  tapAt(s, p);
  if (registry().RoadAllGridTable.size() == snapshots)
    return VerbOutcome::failed("undo: the undo button undid nothing (the level in play has no record)");
  return VerbOutcome::done();
}

VerbOutcome verbReset(ScriptSession& s, const ScriptCommand& c) {
  if (VerbOutcome o = inPlace(s, c); o.exitCode) return o;
  return pressBagButton(s, "reset", false);
}

VerbOutcome verbGive(ScriptSession& s, const ScriptCommand& c) {
  if (VerbOutcome o = inPlace(s, c); o.exitCode) return o;
  if (std::string why = noBagReason("give"); !why.empty()) return VerbOutcome::failed(why);
  int shape = 0;
  // getBlockShapeWord turns a number into its word, so trying 1 to 4 inverts it. A word that
  // matches none leaves shape at 0.
  for (int t = 1; t <= 4; ++t)
    if (getBlockShapeWord(t) == c.text) shape = t;
  if (shape == 0) return VerbOutcome::wrong("give: unknown shape '" + shownScriptText(c.text) + "'");
  auto record = std::make_shared<GameDataTable>();
  // The sample is copied into the new record, so fields not set below keep the sample's values and
  // the sample itself stays as it was. A shape without a sample starts from a default record.
  if (auto sample = GameSample.find(shape); sample != GameSample.end()) *record = sample->second;
  record->BlockType = shape;
  record->material = c.text2;
  record->BlockMassType = c.numbers.empty() ? BlockMassTypeEnum::Block_Stone_Mass : static_cast<int>(c.numbers[0]);
  // The picture's name is built from the two words: shape x and material y give x_y.png.
  record->blockPicName = c.text + "_" + c.text2 + ".png";
  // The record goes straight into the bag, without a touch and without a frame.
  registry().blockbaglayer->addBagList(record);
  return VerbOutcome::done();
}

// The note pillars of the running scene, or null.
static GetBlockByNote* findNotePillarsIn(engine::Node& n) {
  // Unlike findVisibleNamed, this goes by class and also searches hidden branches; the first match
  // in depth-first order is returned.
  if (auto* pillars = dynamic_cast<GetBlockByNote*>(&n)) return pillars;
  for (const auto& child : n.getChildren())
    if (GetBlockByNote* found = findNotePillarsIn(*child)) return found;
  return nullptr;
}

// Plays the melody that stands for the wanted shape, one tap per note, and waits until the block
// is in the hand. The checks come first, so no note is played while another block is held or the
// level is not in play.
VerbOutcome verbBuy(ScriptSession& s, const ScriptCommand& c) {
  if (VerbOutcome o = inPlace(s, c); o.exitCode) return o;
  if (std::string why = noBagReason("buy"); !why.empty()) return VerbOutcome::failed(why);
  auto& store = engine::KeyValueStore::get();
  if (store.getInt("curScene", 1) != 1000)
    return VerbOutcome::failed("buy: only the cemetery's note pillars sell blocks");
  const GameRegistry& reg = registry();
  if (reg.playerBlock->touchNode) return VerbOutcome::failed("buy: a block is in hand already");
  if (!reg.gameMaster || reg.gameMaster->gameType != EnumGameRunType::Game_THROUGHBLOCK)
    return VerbOutcome::failed("buy: the level is not in play");
  int shape = 0;
  for (int t = 1; t <= 4; ++t)
    if (getBlockShapeWord(t) == c.text) shape = t;
  GetBlockByNote* pillars = reg.gameScene ? findNotePillarsIn(*reg.gameScene) : nullptr;
  if (!pillars) return VerbOutcome::failed("buy: no note pillars in the running scene");
  const GetBlockByNote::Melody* melody = nullptr;
  // A melody with no flip value counts as unflipped, and the first match is used. The pointer
  // leads into touchdata, so that list must not change while the notes are played.
  for (const GetBlockByNote::Melody& m : pillars->touchdata)
    if (m.shape == shape && !m.flip.value_or(false)) {
      melody = &m;
      break;
    }
  if (!melody) return VerbOutcome::failed("buy: no melody sells a " + shownScriptText(c.text));
  // The pillars re-arm half a second after a melody.
  for (int frame = 0; frame < 60 && !pillars->istouch; ++frame) s.step(1);
  // Read before the first note, so a failure message shows what there was to pay with and not what
  // was left.
  const int energy = store.getInt("energyNum", 0);
  for (int note : melody->notes) {
    // Pillars are looked up note by note, so if one is missing the verb ends with the earlier
    // notes already played.
    auto rune = pillars->pillars_table.find(note);
    if (rune == pillars->pillars_table.end() || !rune->second) return VerbOutcome::failed("buy: a pillar is missing");
    const engine::Vec2 p = worldCentre(*rune->second);
    if (!onScreen(p)) return VerbOutcome::failed("buy: a note pillar lies off the screen");
    tapAt(s, p);
  }
  // The block gathers for a second and a half under a shield.
  for (int frame = 0; frame < 120 && !reg.playerBlock->touchNode; ++frame) s.step(1);
  // The wait above ends after 120 frames, 2 s at 1/60 s each, which leaves half a second beyond
  // the time the block takes to gather.
  if (!reg.playerBlock->touchNode)
    return VerbOutcome::failed("buy: the note pillars sold no " + shownScriptText(c.text) + " (energy " +
                               std::to_string(energy) + ", price " + std::to_string(melody->cost) + ")");
  return VerbOutcome::done();
}

// ---------------------------------------------------------------- checks and output

VerbOutcome verbMonkey(ScriptSession& s, const ScriptCommand& c) {
  if (VerbOutcome o = inPlace(s, c); o.exitCode) return o;
  return runMonkey(s, static_cast<long long>(c.numbers[0]), static_cast<uint64_t>(c.numbers[1]));
}

// The state is built once, so the comparison and the message speak of the same values. A path that
// does not fit the state is wrong, an error of the script; a value that does not match is failed.
VerbOutcome verbExpect(ScriptSession& s, const ScriptCommand& c) {
  nlohmann::ordered_json state = s.state();
  ScriptPathResult at = resolveScriptPath(state, c.path);
  if (at.outcome == ScriptPathResult::Outcome::NamesNothing) return VerbOutcome::wrong("expect: " + at.why);
  if (!compareScriptValues(at.value, c.text2, c.value))
    return VerbOutcome::failed("expect failed: " + shownScriptText(c.path.text) + " " + c.text2 + " " +
                               shortJson(c.value) + "; actual " + shortJson(at.value));
  // Reached only when the comparison held, so the counter leaves out expects that failed.
  ++s.expectsHeld;
  return VerbOutcome::done();
}

// No frame is stepped, so a dump between two commands does not shift the timing of the run.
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
