/*
 * Builds one JSON document from the engine, the save store and the registry, lets a script path
 * pick a value out of it and compares that value with an expected one. Each section has a small
 * builder that reads live objects, and buildScriptState joins them. Blocks appear under the
 * numbers ScriptBlockIds has given out, so observe() must run before a state is built, or new
 * blocks show as 0. Sections whose object is absent are often null, and resolveScriptPath carries
 * such a null down to whatever the path asks below it, while a key that does not fit the state's
 * shape is reported with a reason.
 */
#include "GameScript/ScriptState.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <typeinfo>
#include <variant>

#include <engine/audio/Audio.h>
#include <engine/base/TypeName.h>
#include <engine/director/Director.h>
#include <engine/host/HostLog.h>
#include <engine/input/Menu.h>
#include <engine/res/Texture.h>
#include <engine/scene/ProgressBar.h>
#include <engine/scene/Scene.h>
#include <engine/scene/Sprite.h>
#include <engine/store/KeyValueStore.h>

#include "GameBlock/LBlockNode.h"
#include "GameCompent/GamePlayer.h"
#include "GameData/RoadOtherBlockInfo.h"
#include "GameScript/ScriptGuideState.h"
#include "GameScript/ScriptHudState.h"
#include "GameScript/ScriptStatePass.h"
#include "GameUtils/GameEnum.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/GameMaster.h"
#include "GameUtils/RoadGrid.h"
#include "Layers/BlockBagLayer.h"
#include "Layers/GameChoose.h"
#include "Layers/LoadingLayer.h"
#include "Layers/News.h"
#include "Layers/PlayerBlockLayer.h"
#include "Layers/ScrollMapLayer.h"

using nlohmann::ordered_json;

namespace {

// The visitor hands the held value straight to JSON, so an entry keeps its stored type: a stored
// number compares as a number and a stored text as text.
ordered_json storeState() {
  ordered_json out = ordered_json::object();
  for (const auto& [key, value] : engine::KeyValueStore::get().entries()) {
    // The key is captured as k = key because C++17 does not let a lambda capture a structured
    // binding directly.
    std::visit([&, k = key](const auto& v) { out[k] = v; }, value);
  }
  return out;
}

// The checks run from the most specific to the least, so a start screen with the loading screen
// over it reads as "loading". "none" covers both a game that is not booted and a director with no
// running scene.
std::string screenName(bool booted) {
  if (!booted) return "none";
  engine::Scene* scene = engine::Director::get().getRunningScene();
  if (!scene) return "none";
  // The loading screen lies over the screen it was opened from.
  if (scene->getChildByName("loading")) return "loading";
  // Every way home puts the start screen into a scene of its own.
  if (scene->getChildByName("start")) return "start";
  return scene->getName().empty() ? "unnamed" : scene->getName();
}

// The start screen of the running scene: its sound switch and the music button's
// picture, whether its buttons are shown, whether it has handed over to the loading
// screen and whether its content is still there; null without a start screen.
ordered_json startState() {
  engine::Scene* scene = engine::Director::get().getRunningScene();
  // The cast gives null for a missing child and also for a child of that name with another type,
  // so both read as no start screen.
  auto* choose = scene ? dynamic_cast<GameChoose*>(scene->getChildByName("start").get()) : nullptr;
  if (!choose) return nullptr;
  ordered_json start;
  start["music"] = choose->isMusicOn;
  const engine::Sprite* picture = choose->button_right_2 ? choose->button_right_2->getNormalImage() : nullptr;
  // A missing button, picture or texture gives an empty text. The key is there in any case, so a
  // path to it still resolves.
  start["musicButton"] = picture && picture->getTexture() ? picture->getTexture()->name() : "";
  start["buttons"] = choose->menu && choose->menu->isVisible();
  start["started"] = choose->istouch;
  // The content counts only while this start screen is its parent; a layer that is still
  // referenced but was detached reads false.
  start["content"] = choose->layeraaaa && choose->layeraaaa->getParent() == choose;
  return start;
}

// The loading screen over the running scene: pictures to load, completions so far and
// the bar's percentage; null without one.
ordered_json loadingState() {
  engine::Scene* scene = engine::Director::get().getRunningScene();
  auto* loading = scene ? dynamic_cast<LoadingLayer*>(scene->getChildByName("loading").get()) : nullptr;
  if (!loading) return nullptr;
  ordered_json out;
  out["total"] = loading->_mainpic;
  out["done"] = loading->_picnum;
  out["percent"] = loading->SliderBar ? loading->SliderBar->getPercentage() : 0.0f;
  return out;
}

ordered_json levelState() {
  const GameRegistry& reg = registry();
  ordered_json level;
  level["scene"] = reg.gameMainControlScene;
  level["level"] = reg.gameMainControlLevel;
  if (reg.gameMaster)
    level["gameType"] = reg.gameMaster->gameType;
  else
    level["gameType"] = nullptr;
  // Without a game master this is false, while gameType is null; the scene and level numbers come
  // from the registry itself and are written either way.
  level["touchEnabled"] = reg.gameMaster ? reg.gameMaster->m_isTouchEnable : false;
  return level;
}

ordered_json cellsOf(const LBlockNode& block) {
  // Starting from array() makes a block without cells give [] instead of null. The pairs go out as
  // r, then c, the same order devicesState uses, so a script can compare the two lists.
  ordered_json cells = ordered_json::array();
  for (const GridRC& rc : block.rc) cells.push_back({rc.r, rc.c});
  return cells;
}

ordered_json gridState(const ScriptBlockIds& ids) {
  // One entry per cell, with the outer key of the table as col and the inner one as row. A cell
  // path such as grid[3,5] searches for these two values, so the position in the list carries no
  // meaning.
  ordered_json grid = ordered_json::array();
  for (const auto& [col, column] : registry().RoadGridTable) {
    for (const auto& [row, cell] : column) {
      ordered_json c;
      c["col"] = col;
      c["row"] = row;
      // A cell a block was registered into keeps the record it was made with; what a
      // player sees there is the block, so its mass and material are the cell's.
      const LBlockNode* first = cell.GridSprite.empty() ? nullptr : cell.GridSprite.front().get();
      c["mass"] = first ? first->BlockMassType : cell.BlockMassType;
      // The type is the cell's own whether or not a block lies there; only mass and material
      // switch to the front block.
      c["type"] = cell.GridType;
      if (first)
        c["material"] = first->material;
      else if (cell.material)
        c["material"] = *cell.material;
      else
        c["material"] = nullptr;
      // "block" is the front entry alone, while "blocks" lists the numbers of all entries in their
      // order. An entry that observe() has not met gives 0.
      c["block"] = first ? ordered_json(ids.idOf(first)) : ordered_json(nullptr);
      ordered_json all = ordered_json::array();
      for (const auto& b : cell.GridSprite) all.push_back(ids.idOf(b.get()));
      c["blocks"] = all;
      // This key exists only for cells that have the value. On another cell a path to it names
      // nothing, and an expect then ends as wrong rather than failed.
      if (cell.AdditionalGridType) c["additionalType"] = *cell.AdditionalGridType;
      grid.push_back(std::move(c));
    }
  }
  return grid;
}

ordered_json blocksState(const ScriptBlockIds& ids) {
  ordered_json blocks = ordered_json::array();
  for (const auto& block : registry().RoadBlockTable) {
    // Empty slots are skipped, so a position in this list can differ from the index in
    // RoadBlockTable. The id is what follows a block from one state to the next.
    if (!block) continue;
    ordered_json b;
    b["id"] = ids.idOf(block.get());
    // The pointer is dereferenced so that typeid reports the derived class of the block and not
    // just the pointer type; the null check above has to come first.
    b["class"] = engine::demangledTypeName(typeid(*block));
    b["material"] = block->material;
    b["mass"] = block->BlockMassType;
    b["cells"] = cellsOf(*block);
    b["rotation"] = block->blockRotation;
    b["flip"] = block->isFlip.value_or(false);
    // The same test the settle verb applies: one running action is enough to count as moving.
    b["moving"] = block->getNumberOfRunningActions() > 0;
    blocks.push_back(std::move(b));
  }
  return blocks;
}

ordered_json roadState() {
  ordered_json road;
  // With no game master the road is an object all the same, not complete and with an empty route,
  // so road.route.count reads 0.
  const GameMaster* master = registry().gameMaster.get();
  road["complete"] = master ? master->AllGameRoadPass : false;
  ordered_json route = ordered_json::array();
  if (master)
    for (const engine::Vec2& p : master->AllGameRoadTabel) route.push_back({p.x, p.y});
  road["route"] = route;
  return road;
}

// The word for a device kind, as a script names it.
const char* deviceKind(int type) {
  using namespace BlockMassTypeEnum;
  // The device's type is looked up among the block mass types. A number outside this list becomes
  // "unknown" instead of ending the run, so such a device still shows in a dump.
  switch (type) {
    case Block_Water_Mass: return "tide";
    case Block_Spring_Mass: return "spring";
    case Block_Lever_Mass: return "lever";
    case Block_Pulley_Mass: return "pulley";
    case Block_Boom_Mass: return "apple";
    case Block_Mirror_Mass: return "mirror";
    case Block_rattan_Mass: return "vine";
    case Block_Balloon_Mass: return "balloons";
    case Block_Rescue_Mass: return "rescue";
    default: return "unknown";
  }
}

ordered_json walkerState() {
  const GamePlayer* walker = registry().gamePlayer.get();
  if (!walker) return nullptr;
  // "ready" is kept for each action type that is neither walk nor idle.
  const char* state = "ready";
  if (walker->runActionType == GamePlayerMoveTypeEnum::GamePlayer_Walk) state = "walk";
  if (walker->runActionType == GamePlayerMoveTypeEnum::GamePlayer_Idle) state = "idle";
  // Each inner pair starts with a text, so the JSON library turns this braced list into an object
  // and not into a list of pairs.
  return {{"x", walker->getPosition().x}, {"y", walker->getPosition().y}, {"state", state},
          {"walking", walker->isWalking()}, {"costume", walker->gamePlayerType}};
}

ordered_json devicesState() {
  ordered_json devices = ordered_json::array();
  for (const auto& [key, info] : registry().RoadOtherBlockTable) {
    if (!info) continue;
    // The cells the device holds in the grid, as [column, row].
    ordered_json cells = ordered_json::array();
    for (const auto& [r, rows] : info->gridInfo)
      for (const auto& [c, cell] : rows) cells.push_back({r, c});
    // The tray lists are read for every device without looking at its type; where they are empty
    // they add nothing.
    for (const auto* tray : {&info->leftLever, &info->rightLever})
      for (const GridRC& rc : *tray) cells.push_back({rc.r, rc.c});
    ordered_json device = {{"key", key}, {"type", info->type}, {"kind", deviceKind(info->type)}, {"cells", cells}};
    // Where a lever's trays stand (their steps) and a pulley's platforms (their rows).
    if (info->type == BlockMassTypeEnum::Block_Lever_Mass)
      device["tilt"] = {{"left", info->leftLeverIndex}, {"right", info->rightLeverIndex}};
    // "tilt" and "shift" are added only for their own kind of device, so a script should check the
    // kind before it follows a path into them.
    if (info->type == BlockMassTypeEnum::Block_Pulley_Mass) {
      // The row of a side is taken from its front part alone. A side without parts, or whose front
      // part has no rcTable, reads as null.
      auto row = [](const std::vector<gridInfo>& side) -> ordered_json {
        if (side.empty() || !side.front().rcTable) return nullptr;
        return side.front().rcTable->c;
      };
      device["shift"] = {{"left", row(info->leftPulley)}, {"right", row(info->rightPulley)}};
    }
    devices.push_back(std::move(device));
  }
  return devices;
}

ordered_json logState() {
  ordered_json sounds = ordered_json::array();
  ordered_json music = ordered_json::array();
  // Both lists are filtered from one log, so each keeps the order of its calls, but the order
  // between a sound and a piece of music is lost.
  for (const engine::AudioLogEntry& e : engine::Audio::get().log().entries()) {
    if (e.call == engine::AudioCall::PlayEffect) sounds.push_back(e.file);
    if (e.call == engine::AudioCall::PlayMusic) music.push_back(e.file);
  }
  ordered_json host = ordered_json::array();
  for (const engine::host::HostLogEntry& e : engine::host::HostLog::get().entries()) {
    // A call becomes one text with commas and no spaces: a method show with the arguments 1 and 2
    // reads show(1,2), and without arguments it reads show().
    std::string call = e.method + "(";
    for (size_t i = 0; i < e.args.size(); ++i) call += (i ? "," : "") + e.args[i];
    host.push_back(call + ")");
  }
  ordered_json log;
  log["sounds"] = sounds;
  log["music"] = music;
  log["host"] = host;
  return log;
}

// The level map of the running scene, or null when none shows.
ordered_json mapState() {
  engine::Scene* scene = engine::Director::get().getRunningScene();
  const auto* layer = scene ? dynamic_cast<const ScrollMapLayer*>(scene->getChildByName("map").get()) : nullptr;
  if (!layer || !layer->map) return nullptr;
  // Read once before the loop, so that every button is judged by the same count; a store without
  // the entry counts as 0.
  const int spirits = engine::KeyValueStore::get().getInt("jinglingNum", 0);
  ordered_json open = ordered_json::array();
  ordered_json buttons = ordered_json::array();
  // Buttons are numbered from 1 and the three lists are indexed by that number, so each must hold
  // at least kButtonCount + 1 elements. Element 0 is not reported.
  for (int i = 1; i <= ScrollMapLayer::kButtonCount; ++i) {
    if (layer->isPressable(i, spirits)) open.push_back(i);
    const LevelPoint& p = layer->levelpoint[static_cast<size_t>(i)];
    const auto& button = layer->button_list[static_cast<size_t>(i)];
    buttons.push_back({{"number", i},
                       {"scene", p.scene},
                       {"level", p.level},
                       {"picture", button ? button->pictureName() : ""},
                       {"marker", layer->marker_list[static_cast<size_t>(i)] != nullptr}});
  }
  ordered_json out;
  out["unlocked"] = layer->levelnum;
  out["open"] = open;
  // The screen point of the map picture's bottom-left corner, and its scale.
  out["x"] = layer->bgOrigin.x;
  out["y"] = layer->bgOrigin.y;
  out["scale"] = layer->map->getScale();
  out["pressed"] = layer->Id ? ordered_json(*layer->Id) : ordered_json(nullptr);
  out["alive"] = layer->_TouchSprite;
  out["news"] = layer->news ? ordered_json(layer->news->picId) : ordered_json(nullptr);
  out["buttons"] = buttons;
  return out;
}

bool isNumber(const nlohmann::json& v) { return v.is_number(); }

// Compares recursively, lists in order and objects whatever the order of their keys. The recursion
// gives a number deep inside a list the same tolerance as a bare one, which a plain JSON
// comparison would not do.
bool sameValue(const ordered_json& a, const nlohmann::json& b) {
  if (isNumber(a) && isNumber(b)) {
    // Counts (frames, cells, masses) compare exactly; a tolerance there would let frame
    // 1000000 pass for 1000001.
    if (!a.is_number_float() && !b.is_number_float()) return nlohmann::json(a) == b;
    double x = a.get<double>(), y = b.get<double>();
    // The tolerance grows with the larger value and does not shrink below 1e-6. For 2000 and
    // 2000.001 it is about 0.002, so they match; for 0 and 0.00001 it is 0.000001, so they differ.
    return std::fabs(x - y) <= 1e-6 * std::fmax(1.0, std::fmax(std::fabs(x), std::fabs(y)));
  }
  if (a.is_array() && b.is_array()) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (!sameValue(a[i], b[i])) return false;
    return true;
  }
  if (a.is_object() && b.is_object()) {
    // With equal sizes, finding each expected key in the actual object proves that the key sets
    // are equal. An extra key on either side therefore makes the objects differ.
    if (a.size() != b.size()) return false;
    for (auto it = b.begin(); it != b.end(); ++it) {
      auto found = a.find(it.key());
      if (found == a.end() || !sameValue(*found, it.value())) return false;
    }
    return true;
  }
  // The left side is converted because the two JSON types differ in how they hold their objects.
  // Values of different kinds, such as a text and a number, come out unequal.
  return nlohmann::json(a) == b;
}

}  // namespace

// ---------------------------------------------------------------- block numbers

int ScriptBlockIds::assign(const engine::Ptr<LBlockNode>& block) {
  auto it = ids_.find(block.get());
  // An address reused by a new block after the old one died is a new block.
  if (it != ids_.end() && !it->second.block.expired() && it->second.block.lock() == block) return it->second.id;
  // Numbers only go up and are not handed out again. If the block numbered 4 dies and a new one
  // takes its address while next_ is 9, the new one becomes 9 and 4 stays unused.
  int id = next_++;
  ids_[block.get()] = Entry{block, id};
  return id;
}

// ScriptSession::step calls this after each frame. Entries of dead blocks are dropped first, which
// keeps the map from growing over a long run. A block found in the road table and in several grid
// cells keeps the number from its first meeting.
void ScriptBlockIds::observe() {
  for (auto it = ids_.begin(); it != ids_.end();) {
    // erase returns the entry after the removed one, so the iterator is advanced by hand only when
    // nothing was removed.
    if (it->second.block.expired())
      it = ids_.erase(it);
    else
      ++it;
  }
  const GameRegistry& reg = registry();
  for (const auto& block : reg.RoadBlockTable)
    if (block) assign(block);
  for (const auto& column : reg.RoadGridTable)
    for (const auto& row : column.second)
      for (const auto& block : row.second.GridSprite)
        if (block) assign(block);
}

// The pointer serves only as a key and is not dereferenced, so null gives 0 as well. So does a
// block that has died but whose entry the next observe() has yet to remove.
int ScriptBlockIds::idOf(const LBlockNode* block) const {
  auto it = ids_.find(block);
  if (it == ids_.end() || it->second.block.expired()) return 0;
  return it->second.id;
}

// ---------------------------------------------------------------- the state

namespace {

// The bag's entries in arrival order: shape, material, the block's number in its level
// (null when it has none) and where the entry is ("bag", "hand" or "field").
ordered_json bagState() {
  const GameRegistry& reg = registry();
  ordered_json entries = ordered_json::array();
  // The same three keys come back without a bag layer, so bag.entries.count reads 0 instead of the
  // path naming nothing.
  if (!reg.blockbaglayer) return {{"entries", entries}, {"used", 0}, {"open", false}};
  const BlockBagLayer& bag = *reg.blockbaglayer;
  // Entries are walked by the bag's own indices, while the JSON list counts from 0: if first() is
  // 1, entry 1 stands at position 0 of the list.
  for (int i = bag._BlockData.first(); i <= bag._BlockData.last(); ++i) {
    const auto& entry = bag._BlockData[i];
    ordered_json e;
    e["shape"] = entry ? getBlockShapeWord(entry->BlockType.value_or(0)) : "";
    e["material"] = entry && entry->material ? *entry->material : "";
    e["index"] = entry && entry->blockIndex ? ordered_json(*entry->blockIndex) : ordered_json(nullptr);
    // An entry counts as taken only if it has a BagTable record and is no longer in the bag; one
    // without a record reads as "bag". A taken entry is in the hand while it is the bag's
    // _indexBlock and the field holds a touchNode, otherwise it is on the field.
    const bool taken = bag.BagTable.count(i) && !bag.isInBag(i);
    const bool inHand = taken && bag._indexBlock == i && reg.playerBlock && reg.playerBlock->touchNode;
    e["place"] = !taken ? "bag" : inHand ? "hand" : "field";
    entries.push_back(std::move(e));
  }
  return {{"entries", entries}, {"used", bag.getUseBlockNum()}, {"open", bag._isOpen}};
}

}  // namespace

ordered_json buildScriptState(const ScriptBlockIds& ids, bool booted) {
  engine::Director& d = engine::Director::get();
  // The ordered type keeps the order of insertion, so a dump lists its sections as they are
  // written here. No frame runs between the builders, so all sections describe the same moment.
  ordered_json s;
  s["screen"] = screenName(booted);
  s["frame"] = d.frameIndex();
  s["time"] = d.time();
  s["store"] = storeState();
  // Sections guarded by booted are null before the start and their builders are not called. The
  // others run before boot too, so each has to cope with an empty registry and no running scene.
  s["start"] = booted ? startState() : ordered_json(nullptr);
  s["loading"] = booted ? loadingState() : ordered_json(nullptr);
  s["level"] = levelState();
  s["grid"] = gridState(ids);
  s["blocks"] = blocksState(ids);
  s["bag"] = bagState();
  s["road"] = roadState();
  s["walker"] = walkerState();
  s["pass"] = booted ? buildPassState() : ordered_json(nullptr);
  s["music"] = buildMusicState();
  s["hud"] = buildHudState();
  s["tutorial"] = buildTutorialState();
  s["clues"] = buildCluesState();
  s["squashCard"] = buildSquashCardState();
  s["roadHint"] = buildRoadHintState();
  s["devices"] = devicesState();
  s["map"] = mapState();
  s["log"] = logState();
  return s;
}

// Follows the path with a pointer to the value reached so far. It ends with the value; with null
// for something that may come and go, such as an index past the end, an unlisted cell or anything
// under null; or with NamesNothing for a path that does not fit the state. With two blocks,
// blocks[9].mass gives null, while blocks.mass is an error because a list has no such key.
ScriptPathResult resolveScriptPath(const ordered_json& state, const ScriptPath& path) {
  ScriptPathResult r;
  const ordered_json* at = &state;
  std::string where;  // the path so far, for messages
  // Keys of the save store are the player's data, not the state's shape: a key that is
  // not held reads as null.
  bool inStore = false;
  for (const ScriptPathStep& step : path.steps) {
    if (at->is_null()) {
      r.value = nullptr;  // an absent entry has no parts: everything under it is absent too
      return r;
    }
    switch (step.kind) {
      case ScriptPathStep::Kind::Key: {
        // "count" is not stored in the state but worked out for lists. The number is put into
        // r.value and the walk goes on from there, so a further key after it is refused like one
        // on any other number.
        if (at->is_array() && step.key == "count") {
          r.value = at->size();
          at = &r.value;
          break;
        }
        if (!at->is_object()) {
          r.outcome = ScriptPathResult::Outcome::NamesNothing;
          r.why = "path '" + shownScriptText(path.text) + "' names nothing: " + (where.empty() ? "the state" : where) +
                  " has no key '" + step.key + "' (it is " + std::string(at->type_name()) + ")";
          return r;
        }
        auto it = at->find(step.key);
        if (it == at->end()) {
          if (inStore) {
            r.value = nullptr;
            return r;
          }
          // The message lists the keys that do exist, so a misspelt name can be corrected from the
          // output alone.
          std::string keys;
          for (auto k = at->begin(); k != at->end(); ++k) keys += (keys.empty() ? "" : ", ") + k.key();
          r.outcome = ScriptPathResult::Outcome::NamesNothing;
          r.why = "path '" + shownScriptText(path.text) + "' names nothing: " + (where.empty() ? "the state" : where) +
                  " has no key '" + step.key + "' (it has " + (keys.empty() ? "none" : keys) + ")";
          return r;
        }
        // True only for the key right under the top-level store, because where is still empty at
        // the first key; it must be set before where is extended. A miss in store.coins thus reads
        // as null, while level.coins is refused with the list of known keys.
        inStore = where.empty() && step.key == "store";
        at = &*it;
        where += (where.empty() ? "" : ".") + step.key;
        break;
      }
      case ScriptPathStep::Kind::Index: {
        if (!at->is_array()) {
          r.outcome = ScriptPathResult::Outcome::NamesNothing;
          r.why = "path '" + shownScriptText(path.text) + "' names nothing: " + where + " is not a list";
          return r;
        }
        // A list may be shorter than the script supposes at this moment, so an index past its end
        // is an answer and not an error.
        if (step.index >= static_cast<long long>(at->size())) {
          r.value = nullptr;
          return r;
        }
        at = &(*at)[static_cast<size_t>(step.index)];
        where += "[" + std::to_string(step.index) + "]";
        inStore = false;
        break;
      }
      case ScriptPathStep::Kind::Cell: {
        if (!at->is_array()) {
          r.outcome = ScriptPathResult::Outcome::NamesNothing;
          r.why = "path '" + shownScriptText(path.text) + "' names nothing: " + where + " is not a list of cells";
          return r;
        }
        const ordered_json* found = nullptr;
        for (const ordered_json& e : *at) {
          // is_object comes first because value() throws on anything else. An entry without col or
          // row yields the default -100000, so a list of other objects finds no match and the path
          // reads as null.
          if (e.is_object() && e.value("col", -100000) == step.col && e.value("row", -100000) == step.row) {
            found = &e;
            break;
          }
        }
        if (!found) {
          r.value = nullptr;
          return r;
        }
        at = found;
        where += "[" + std::to_string(step.col) + "," + std::to_string(step.row) + "]";
        inStore = false;
        break;
      }
    }
  }
  // After a count step at points to r.value itself. The JSON assignment takes its argument by
  // value, so the number is copied before it is overwritten.
  r.value = *at;
  return r;
}

// An operator that does not fit the kinds of the values gives false and no error, so null < 5
// simply does not hold. != is the exact opposite of ==, and is therefore true for values of
// different kinds.
bool compareScriptValues(const ordered_json& actual, const std::string& op, const nlohmann::json& expected) {
  if (op == "==") return sameValue(actual, expected);
  if (op == "!=") return !sameValue(actual, expected);
  if (op == "has") {
    if (actual.is_array()) {
      // Elements are compared by the rule of ==, so numbers in a list match within the same
      // tolerance.
      for (const ordered_json& e : actual)
        if (sameValue(e, expected)) return true;
      return false;
    }
    if (actual.is_string() && expected.is_string())
      return actual.get<std::string>().find(expected.get<std::string>()) != std::string::npos;
    if (actual.is_object() && expected.is_string()) return actual.contains(expected.get<std::string>());
    return false;
  }
  if (!isNumber(actual) || !isNumber(expected)) return false;
  double a = actual.get<double>(), e = expected.get<double>();
  if (op == "<") return a < e;
  // The sameValue part makes sure that whatever passes == also passes <= and >=:
  // 0.30000000000000004 <= 0.3 holds. < and > get no such allowance, so 0.30000000000000004 > 0.3
  // holds as well.
  if (op == "<=") return a <= e || sameValue(actual, expected);
  if (op == ">") return a > e;
  if (op == ">=") return a >= e || sameValue(actual, expected);
  return false;
}
