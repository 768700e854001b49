/*
 * Plays the game at random and checks after each event that its tables, counters and save still
 * agree. A Monkey picks an event, plays it through the script session, then asks the breach
 * functions for a fault text: empty means agreement, and the first other text ends the run as
 * failed, with seed and event number. Tutorial blocks and two frame marks are remembered between
 * events, so the checks depend on being run in step with them.
 */
#include "GameScript/ScriptMonkey.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <sstream>
#include <vector>

#include <engine/director/Director.h>
#include <engine/headless/HeadlessApp.h>
#include <engine/input/Menu.h>
#include <engine/input/TouchDispatcher.h>
#include <engine/scene/Scene.h>
#include <engine/store/KeyValueStore.h>

#include "GameBlock/LBlockGrid.h"
#include "GameData/LevelCatalogue.h"
#include "GameBlock/LBlockNode.h"
#include "GameScript/ScriptHudState.h"
#include "GameUtils/GameEnum.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/GameMaster.h"
#include "GameUtils/RoadGrid.h"
#include "Layers/BlockBagLayer.h"
#include "Layers/GameOptionLayer.h"
#include "Layers/PlayerBlockLayer.h"
#include "scenes/GameScene.h"

namespace {

// The save is written and read back every this many events (and after the last): a
// flush syncs the disk, too slow for every event of a long run.
constexpr long long kMonkeyStoreCheckEvents = 250;

std::string monkeyCellText(int r, int c) { return "(" + std::to_string(r) + ", " + std::to_string(c) + ")"; }

bool monkeyInTable(const List<engine::Ptr<LBlockNode>>& table, const LBlockNode* block) {
  for (int i = table.first(); i <= table.last(); ++i)
    if (table[i].get() == block) return true;
  return false;
}

// Compares the two records of where blocks stand in both directions: first that each listed block
// is held by the cells it covers, then that each block held by a cell is listed and covers that
// cell. One direction alone would miss a block left behind in the other record.
std::string gridBreach(const GameRegistry& reg, const std::vector<const LBlockNode*>& tutorialOwn) {
  const auto& table = reg.RoadBlockTable;
  for (int i = table.first(); i <= table.last(); ++i) {
    const LBlockNode* block = table[i].get();
    if (!block) return "RoadBlockTable holds an empty entry at " + std::to_string(i);
    for (int k = i + 1; k <= table.last(); ++k)
      if (table[k].get() == block) return "RoadBlockTable lists block " + std::to_string(i) + " twice";
    // A block without cells would pass the cell loop below unnoticed, so it is reported here.
    if (block->rc.empty()) return "block " + std::to_string(i) + " of RoadBlockTable covers no cell";
    // A block sinking into water has given its cells up; it stays listed, so that what
    // waits for moving blocks waits for it, until its sink ends and takes it away.
    if (block->moveType == BlockMoveTypeEnum::Block_Submerged && block->getNumberOfRunningActions() > 0) continue;
    for (const GridRC& rc : block->rc) {
      const RoadGridCell* cell = findRoadGridCell(reg.RoadGridTable, rc.r, rc.c);
      // A cell missing from the grid counts the same as one that does not hold the block. Blocks
      // are compared by identity, not by shape or place.
      const bool there = cell && std::any_of(cell->GridSprite.begin(), cell->GridSprite.end(),
                                             [&](const auto& b) { return b.get() == block; });
      if (!there)
        return "block " + std::to_string(i) + " of RoadBlockTable covers cell " + monkeyCellText(rc.r, rc.c) +
               " but that grid cell does not hold it";
    }
  }
  for (const auto& [r, column] : reg.RoadGridTable) {
    for (const auto& [c, cell] : column) {
      const GridSpriteList& blocks = cell.GridSprite;
      for (const auto& block : blocks) {
        if (!block) return "grid cell " + monkeyCellText(r, c) + " holds an empty entry";
        // The terrain's own cells hold the terrain block of the level, which no move
        // ever takes and RoadBlockTable does not list.
        const bool terrain = dynamic_cast<const LBlockGrid*>(block.get()) != nullptr;
        const bool tutorials =
            std::find(tutorialOwn.begin(), tutorialOwn.end(), block.get()) != tutorialOwn.end();
        if (!terrain && !tutorials && !monkeyInTable(table, block.get()))
          return "grid cell " + monkeyCellText(r, c) + " holds a block that RoadBlockTable does not list";
        // halfIn gives no value when the block does not cover the cell. The pair check below
        // dereferences its result, which this return makes possible.
        if (!halfIn(*block, GridRC{r, c}))
          return "grid cell " + monkeyCellText(r, c) + " holds a block whose cells do not include it";
      }
      if (blocks.size() > 2)
        return "grid cell " + monkeyCellText(r, c) + " holds " + std::to_string(blocks.size()) + " blocks";
      // Two blocks may share a cell only as two halves that complete each other. The identity test
      // comes first, so that a doubled entry gets its own message and not one about shapes.
      if (blocks.size() == 2) {
        if (blocks[0] == blocks[1]) return "grid cell " + monkeyCellText(r, c) + " holds one block twice";
        const int a = *halfIn(*blocks[0], GridRC{r, c});
        const int b = *halfIn(*blocks[1], GridRC{r, c});
        if (!areComplementary(a, b))
          return "grid cell " + monkeyCellText(r, c) + " holds two blocks that are no complementary halves (shapes " +
                 std::to_string(a) + " and " + std::to_string(b) + ")";
      }
    }
  }
  return {};
}

// Checks that the bag's own count of used entries equals the blocks that left it: those in the
// control record, those the tutorial dropped and one still in hand. With 3 recorded, 1 tutorial
// drop and one in hand, the bag must count 5.
std::string bagBreach(const GameRegistry& reg, int tutorialDrops) {
  if (!reg.blockbaglayer) return {};
  // Once the road is complete the bag is made over for the next level.
  if (reg.gameMaster && reg.gameMaster->AllGameRoadPass) return {};
  const BlockBagLayer& bag = *reg.blockbaglayer;
  int taken = bag._lastControlTable.getSize() + tutorialDrops;
  // The block in hand counts only when its index names an entry of BagTable that isInBag does not
  // report as still in the bag.
  const bool inHand = reg.playerBlock && reg.playerBlock->touchNode && bag._indexBlock &&
                      bag.BagTable.count(*bag._indexBlock) && !bag.isInBag(*bag._indexBlock);
  if (inHand) ++taken;
  const int used = bag.getUseBlockNum();
  if (used != taken)
    return "the bag counts " + std::to_string(used) + " entries used, but " + std::to_string(taken) +
           " were taken and not given back (" + std::to_string(bag._lastControlTable.getSize()) + " on the field, " +
           std::to_string(tutorialDrops) + " dropped by the tutorial" +
           (inHand ? ", one in hand)" : ")");
  return {};
}

std::string hudBreach(const GameRegistry& reg) {
  // Besides guarding the pointers, the option layer test ensures that buildHudState below gives
  // the counter as a string; without that layer it is null and could not be read as one.
  if (!reg.oplayer || !reg.blockbaglayer || !reg.gameMaster) return {};
  if (reg.gameMaster->gameType != EnumGameRunType::Game_THROUGHBLOCK) return {};
  const GameOptionLayer& hud = *reg.oplayer;
  if (hud.rowKind() != GameOptionLayer::RowKind::Found && hud.rowKind() != GameOptionLayer::RowKind::Christmas)
    return {};
  const int found = hud.blockshiwei * 10 + hud.blockgewei;
  const int total = hud._maxblocknum;
  // Every find counted puts its entry into the bag, and copies of one block count once:
  // the count can exceed neither. (The bag may hold more: entries carried over from the
  // scene's earlier levels.)
  const int entries = reg.blockbaglayer->_BlockData.getSize();
  if (found > entries)
    return "the HUD counts " + std::to_string(found) + " blocks found, but the bag holds " + std::to_string(entries);
  // Only the Found row is bound by the total. A Christmas row is still held to the bag's entries
  // above and to the pictures below.
  if (hud.rowKind() == GameOptionLayer::RowKind::Found && found > total)
    return "the HUD counts " + std::to_string(found) + " blocks found of " + std::to_string(total);
  // The expected text has one tens digit and one units digit for each number, so it can be
  // compared only below 100.
  if (found < 100 && total < 100) {
    // 7 found of 12 must read "0 7 / 1 2", the spacing buildHudState puts between pictures.
    auto digits = [](int n) { return std::to_string(n / 10) + " " + std::to_string(n % 10); };
    const std::string shown = digits(found) + " / " + digits(total);
    const std::string counter = buildHudState()["counter"].get<std::string>();
    // This matches at the start only, so the row may carry further pictures after the total.
    if (counter.rfind(shown, 0) != 0)
      return "the HUD shows '" + counter + "' for " + std::to_string(found) + " of " + std::to_string(total) +
             " blocks found";
  }
  return {};
}

// ---- what the screen offers a finger ----------------------------------------------------

struct MonkeyTarget {
  engine::Vec2 at;
  int weight = 1;
};

// The left and bottom edges belong to the screen, the right and top ones do not.
bool monkeyOnScreen(engine::Vec2 p) {
  const engine::Size size = engine::Director::get().getVisibleSize();
  return p.x >= 0 && p.y >= 0 && p.x < size.width && p.y < size.height;
}

// The middle of the content box is converted from the node's own space, so the transforms of the
// node and its parents are taken into account.
engine::Vec2 monkeyCentre(const engine::Node& node) {
  const engine::Size size = node.getContentSize();
  return node.convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
}

// Menu items, named nodes (the buttons, touchables and pictures the game looks up) and
// the block in hand weigh more than the rest of the scenery.
void collectTargets(const engine::Node& node, std::vector<MonkeyTarget>& out) {
  // A hidden node hides its whole subtree, so its children are not visited.
  if (!node.isVisible()) return;
  int weight = 0;
  if (const auto* item = dynamic_cast<const engine::MenuItem*>(&node)) {
    // A disabled item keeps weight 0 even if it has a name, since the name test belongs to the
    // other branch. Its children are still visited below.
    if (item->isEnabled()) weight = 8;
  } else if (!node.getName().empty()) {
    weight = 3;
  } else if (node.getContentSize().width > 0 && node.getContentSize().height > 0) {
    weight = 1;
  }
  if (weight > 0) {
    const engine::Vec2 at = monkeyCentre(node);
    if (monkeyOnScreen(at)) out.push_back({at, weight});
  }
  for (const auto& child : node.getChildren()) collectTargets(*child, out);
}

// Walks the tree as collectTargets does, but keeps the nodes themselves and gives them no weight.
// A disabled menu item with a name is included here.
void collectNamed(const engine::Node& node, std::vector<const engine::Node*>& out) {
  if (!node.isVisible()) return;
  if (!node.getName().empty() && monkeyOnScreen(monkeyCentre(node))) out.push_back(&node);
  for (const auto& child : node.getChildren()) collectNamed(*child, out);
}

// The catalogue's levels the save has opened: every level of a scene before the
// furthest one reached, and in that scene those up to the furthest level.
std::vector<std::pair<int, int>> reachableLevels() {
  // A save without these keys counts as having reached level 1 of scene 1.
  const engine::KeyValueStore& store = engine::KeyValueStore::get();
  const int maxScene = store.getInt("maxScene", 1), maxLevel = store.getInt("maxLevel", 1);
  std::vector<std::pair<int, int>> out;
  for (const std::string& key : levelCatalogueKeys()) {
    int scene = 0, level = 0;
    if (std::sscanf(key.c_str(), "%d_%d", &scene, &level) != 2) continue;
    // The level is compared only within the furthest scene. With scene 3 and level 2 reached, 2_7
    // is open, 3_2 is open and 3_3 is not.
    if (scene < maxScene || (scene == maxScene && level <= maxLevel)) out.emplace_back(scene, level);
  }
  return out;
}

// Holds the session by reference, so the session must outlive it. Its random choices come from one
// generator started with the seed, and as many of them depend on what the screen shows, repeating
// a run needs the same starting state as well as the same seed.
class Monkey {
 public:
  Monkey(ScriptSession& s, uint64_t seed) : s_(s), seed_(seed), random_(seed) {}

  VerbOutcome run(long long events) {
    for (long long n = 1; n <= events; ++n) {
      // An event that ends the tutorial may be the one that made its last drop.
      tutorialRan_ = guidelayer.lock() != nullptr;
      const std::string what = playOne();
      std::string why = breach();
      // The save is looked at only when the field checks found nothing. A run of 600 events checks
      // it after events 250, 500 and 600.
      if (why.empty() && (n % kMonkeyStoreCheckEvents == 0 || n == events)) why = monkeyStoreBreach();
      if (!why.empty()) {
        std::ostringstream m;
        m << "monkey: seed " << seed_ << ", event " << n << " (" << what << "): " << why;
        return VerbOutcome::failed(m.str());
      }
    }
    return VerbOutcome::done();
  }

 private:
  double uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random_); }
  // Both ends are included, and lo must not exceed hi.
  int whole(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }

  engine::Vec2 anyPoint() {
    const engine::Size size = engine::Director::get().getVisibleSize();
    return {static_cast<float>(uniform(0, size.width)), static_cast<float>(uniform(0, size.height))};
  }

  // Draws a point from what is on the screen now, in proportion to weight. With nothing to aim at
  // it falls back to anyPoint, so a caller gets a point on an empty screen too.
  engine::Vec2 aimedPoint() {
    std::vector<MonkeyTarget> targets;
    if (engine::Scene* scene = engine::Director::get().getRunningScene()) collectTargets(*scene, targets);
    const GameRegistry& reg = registry();
    if (reg.playerBlock && reg.playerBlock->touchNode && reg.playerBlock->touchNode->getParent()) {
      const auto& hand = reg.playerBlock->touchNode;
      // A position is given in the parent's space, so the parent does the conversion; this is why
      // the condition above asks for one.
      const engine::Vec2 at = hand->getParent()->convertToWorldSpace(hand->getPosition());
      if (monkeyOnScreen(at)) targets.push_back({at, 12});
    }
    int total = 0;
    for (const auto& t : targets) total += t.weight;
    if (total == 0) return anyPoint();
    // Each target owns as many numbers as its weight. With weights 8, 3 and 1 the draw is 0 to 11:
    // a 9 passes the first target, becomes 1 and falls within the second.
    int pick = whole(0, total - 1);
    for (const auto& t : targets) {
      if (pick < t.weight) return t.at;
      pick -= t.weight;
    }
    return targets.back().at;
  }

  std::string pointText(const char* verb, engine::Vec2 p) {
    std::ostringstream m;
    m << verb << " " << std::lround(p.x) << " " << std::lround(p.y);
    return m.str();
  }

  // One event; returns it as a script line would read.
  std::string playOne() {
    // Off the play scene (the start screen, the map) a player picks a level now and then;
    // a play scene is left only by its own buttons.
    const GameRegistry& reg = registry();
    // About one event in ten goes to a level here. The draw is made only off the play scene, and
    // with no reachable level the event goes on to the gestures below.
    if (!(reg.gameScene && reg.gameScene->isRunning()) && whole(0, 9) == 0) {
      const std::vector<std::pair<int, int>> levels = reachableLevels();
      if (!levels.empty()) {
        const auto& [scene, level] = levels[static_cast<size_t>(whole(0, static_cast<int>(levels.size()) - 1))];
        ScriptCommand c;
        c.verb = "level";
        c.numbers = {static_cast<double>(scene), static_cast<double>(level)};
        verbLevel(s_, c);
        return "level " + std::to_string(scene) + " " + std::to_string(level);
      }
    }
    // The bounds below share out the hundred: 40 taps, 15 drags, 5 pinches, 9 taps by name, 6
    // waits and 25 player verbs.
    const int roll = whole(0, 99);
    if (roll < 40) {
      // Of the 40 taps, 32 are aimed and 8 land anywhere, so bare places are touched too.
      const engine::Vec2 p = roll < 32 ? aimedPoint() : anyPoint();
      s_.app.touchDown(p);
      // The finger stays down for one to three frames, so the game runs between the press and the
      // release.
      s_.step(whole(1, 3));
      s_.app.touchUp(p);
      return pointText("tap", p);
    }
    if (roll < 55) {
      const engine::Vec2 from = aimedPoint();
      const engine::Vec2 to = whole(0, 1) ? aimedPoint() : anyPoint();
      const int steps = whole(1, 20);
      dragGesture(s_, from, to, steps);
      return pointText("drag", from) + pointText("", to) + " " + std::to_string(steps);
    }
    if (roll < 60) {
      const engine::Vec2 centre = aimedPoint();
      const float from = static_cast<float>(uniform(20, 600)), to = static_cast<float>(uniform(20, 600));
      const int steps = whole(1, 15);
      pinchGesture(s_, centre, from, to, steps);
      return pointText("pinch", centre) + " " + std::to_string(std::lround(from)) + " " +
             std::to_string(std::lround(to)) + " " + std::to_string(steps);
    }
    if (roll < 69) {
      // A named node picked among the named ones alone, so that a screen's few buttons
      // are not lost among its scenery.
      std::vector<const engine::Node*> named;
      if (engine::Scene* scene = engine::Director::get().getRunningScene()) collectNamed(*scene, named);
      // With no named node on the screen the event becomes a wait, as a roll below 69 is also
      // below 75.
      if (!named.empty()) {
        const engine::Node* node = named[static_cast<size_t>(whole(0, static_cast<int>(named.size()) - 1))];
        ScriptCommand c;
        c.verb = "tap";
        c.atName = true;
        // The name is copied before the tap is played, and the node is not used afterwards, since
        // the tap may change the scene and remove it.
        c.text = node->getName();
        verbTap(s_, c);
        return "tap @" + c.text;
      }
    }
    if (roll < 75) {
      // Nine waits in ten last 1 to 40 frames; the tenth lasts 60 to 600, which gives longer
      // actions time to end before the next event.
      const int frames = whole(0, 9) == 0 ? whole(60, 600) : whole(1, 40);
      s_.step(frames);
      return "frames " + std::to_string(frames);
    }
    return playerVerb();
  }

  // A verb of the player with random arguments; one that cannot be done now is just a
  // careless player's try.
  std::string playerVerb() {
    ScriptCommand c;
    // Of nine equal cases, confirm has two. Undo has one and three quarters of another, which
    // leaves reset one time in 36, so that a level's progress is seldom thrown away.
    switch (whole(0, 8)) {
      case 0: c.verb = "bag take"; c.numbers = {static_cast<double>(whole(0, 12))}; break;
      case 1:
        c.verb = "steer";
        // The column comes first, then the row. The lower limit of 1 keeps the range valid when
        // the grid has no columns or rows.
        c.numbers = {static_cast<double>(whole(1, std::max(1, gridColumnCount()))),
                     static_cast<double>(whole(1, std::max(1, gridRowCount())))};
        break;
      case 2: c.verb = "turn"; break;
      case 3: case 4: c.verb = "confirm"; break;
      case 5: c.verb = "cancel"; break;
      case 6: c.verb = "undo"; break;
      case 7: c.verb = whole(0, 3) == 0 ? "reset" : "undo"; break;
      default: c.verb = "map"; break;
    }
    // The outcome is dropped on purpose: a refused verb is no failure, and only the checks after
    // the event decide. The names chosen above must be ones findScriptVerb knows.
    findScriptVerb(c.verb)(s_, c);
    std::string text = c.verb;
    // The arguments are whole numbers kept as doubles; the cast makes 3 read as "3" and not
    // "3.000000".
    for (double v : c.numbers) text += " " + std::to_string(static_cast<long long>(v));
    return text;
  }

  // The tutorial drops its blocks itself, outside RoadBlockTable and the undo record:
  // what it drops while it runs stays its own.
  std::vector<const LBlockNode*> tutorialBlocks() {
    // Looking both before and after the event covers one that ends the tutorial and one that
    // starts it. In that time an unlisted block that is not terrain is taken as the tutorial's; at
    // other times it is not adopted, and gridBreach reports it.
    if (tutorialRan_ || guidelayer.lock()) {
      const GameRegistry& reg = registry();
      for (const auto& [r, column] : reg.RoadGridTable)
        for (const auto& [c, cell] : column)
          for (const auto& block : cell.GridSprite)
            if (block && !dynamic_cast<const LBlockGrid*>(block.get()) &&
                !monkeyInTable(reg.RoadBlockTable, block.get()) &&
                std::none_of(tutorialOwn_.begin(), tutorialOwn_.end(),
                             [&](const auto& weak) { return weak.lock() == block; }))
              tutorialOwn_.push_back(block);
    }
    // Those still standing in the grid: a new level's grid holds none of them.
    std::vector<const LBlockNode*> standing;
    for (const auto& weak : tutorialOwn_) {
      auto block = weak.lock();
      if (!block || block->rc.empty()) continue;
      // The first cell is enough to tell whether the block still stands in the current grid; the
      // rest of its cells are not looked at here.
      const RoadGridCell* cell = findRoadGridCell(registry().RoadGridTable, block->rc[0].r, block->rc[0].c);
      if (cell && std::any_of(cell->GridSprite.begin(), cell->GridSprite.end(),
                              [&](const auto& b) { return b == block; }))
        standing.push_back(block.get());
    }
    return standing;
  }

  // Checks the field first, then two waits that could leave the game stuck. Each wait is measured
  // from the last check at which the game was seen to be in order, so the marks must be brought up
  // to date after every event.
  std::string breach() {
    if (std::string why = monkeyFieldBreach(tutorialBlocks()); !why.empty()) return why;
    const engine::Director& director = engine::Director::get();
    const uint64_t frame = director.frameIndex();
    const double frameSeconds = static_cast<double>(director.frameNs()) / 1e9;
    const GameRegistry& reg = registry();
    const bool touchOff = reg.gameScene && reg.gameMaster && !reg.gameMaster->m_isTouchEnable;
    // While touch is on the mark follows the current frame; once it is off the mark stands still
    // and the difference grows. At 60 frames a second, a mark of 1200 at frame 1500 means 5
    // seconds.
    if (!touchOff) touchOffSince_ = frame;
    if (static_cast<double>(frame - touchOffSince_) * frameSeconds > kMonkeyTouchOffSeconds)
      return "touch has been off for more than " + std::to_string(static_cast<int>(kMonkeyTouchOffSeconds)) + " s";
    if (!director.isInTransition()) transitionSince_ = frame;
    if (static_cast<double>(frame - transitionSince_) * frameSeconds > kMonkeyScreenStuckSeconds)
      return "a scene transition has run for more than " + std::to_string(static_cast<int>(kMonkeyScreenStuckSeconds)) +
             " s";
    return {};
  }

  ScriptSession& s_;
  uint64_t seed_;
  std::mt19937_64 random_;
  // Weak pointers, so that remembering a block does not keep it alive after the game has dropped
  // it.
  std::vector<engine::WeakPtr<LBlockNode>> tutorialOwn_;
  bool tutorialRan_ = false;
  uint64_t touchOffSince_ = 0;
  uint64_t transitionSince_ = 0;
};

}  // namespace

// Runs the grid, bag and HUD checks in that order and returns the first fault. The size of
// tutorialOwn also serves as the number of tutorial drops in the bag's sum, so the list should
// hold just the blocks still standing.
std::string monkeyFieldBreach(const std::vector<const LBlockNode*>& tutorialOwn) {
  const GameRegistry& reg = registry();
  if (std::string why = gridBreach(reg, tutorialOwn); !why.empty()) return why;
  if (std::string why = bagBreach(reg, static_cast<int>(tutorialOwn.size())); !why.empty()) return why;
  return hudBreach(reg);
}

std::string monkeyStoreBreach() {
  engine::KeyValueStore& store = engine::KeyValueStore::get();
  // A store without a file has nothing to read back, so it passes.
  if (!store.isFileBacked()) return {};
  engine::FlushResult flushed = store.flush();
  if (!flushed.ok()) return "the save was not written: " + flushed.error;
  // A second store is opened on the same folder, so the comparison is with what reached the disk
  // and not with the values in memory.
  std::unique_ptr<engine::KeyValueStore> copy = engine::KeyValueStore::makeFile(store.saveFolder());
  const auto outcome = copy->loadReport().outcome;
  if (outcome != engine::StoreLoadReport::Outcome::Loaded)
    return "the save just written does not load" +
           (copy->loadReport().reason.empty() ? std::string() : ": " + copy->loadReport().reason);
  // The comparison goes one way: each entry in memory must be in the copy, but a key found only in
  // the copy is not reported.
  for (const auto& [key, value] : store.entries()) {
    // Numbers that are not finite are passed over. NaN, for one, is unequal even to itself and
    // would be reported however it was saved.
    if (const double* d = std::get_if<double>(&value); d && !std::isfinite(*d)) continue;
    auto it = copy->entries().find(key);
    if (it == copy->entries().end()) return "the save read back lacks the key '" + key + "'";
    if (it->second != value) return "the save read back holds another value under '" + key + "'";
  }
  return {};
}

// Each call makes a new Monkey, so no tutorial blocks or frame marks carry over from an earlier
// run.
VerbOutcome runMonkey(ScriptSession& s, long long events, uint64_t seed) { return Monkey(s, seed).run(events); }
