#pragma once
// The scripted reactions of the scenery. A touchable whose record has isAction set is a
// trigger: a tap on it runs the reaction its record's `tigger` names instead of giving
// its block, and the reaction makes new block sources appear in the scenery (growths,
// swimmers, hand-overs, tap-again chains). The module keeps no state: everything a
// reaction needs is on the tapped node (its copy of its record, and the counters some
// reactions write there), in the level's touchable table and in the lists of the play
// scene and the field, where reactions register what they make.
//
// Every reaction first checks that the records, nodes and strips it names exist; a
// reaction that lacks one does nothing and logs it, so a data error never reaches an
// absent node.
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <engine/base/Types.h>

#include "GameData/TouchCatalogue.h"
#include "GameData/TouchInfo.h"

namespace engine {
class Action;
class Node;
class Layer;
}  // namespace engine

// The dispatcher: false (and nothing changed) when the node carries no record or its
// record is no trigger; otherwise runs the reaction of its `tigger` and gives true (also
// for kind 2, which runs nothing).
bool TouchManagerChooseType(const engine::Ptr<engine::Node>& node, engine::Vec2 point);

// ---- growths (TriggerManagerGrowth.cpp) ----
// The default growth: a leaf or flower grows over the node and then gives its block.
void LeavActionAndCreateBlock(const engine::Ptr<engine::Node>& node, engine::Vec2 point);
// Kind 8: rain, and two growths on strips.
void createCloudRainAndNodeData(const engine::Ptr<engine::Node>& node);
// Kind 222: one block at the tap, rain, and four trees on strips.
void createFourTree_19(const engine::Ptr<engine::Node>& node);
// Kind 9: one block from the tap point, and trees of the node's picture on its screen.
void createTreeNode(const engine::Ptr<engine::Node>& node, engine::Vec2 point);

// ---- moving scenery (TriggerManagerMoving.cpp) ----
void createNodeMoveTouchSprite(const engine::Ptr<engine::Node>& node);      // kind 5
void createNodeMoveTouchSprite_21(const engine::Ptr<engine::Node>& node);   // kind 10
void createActionAllMoveTouch(const engine::Ptr<engine::Node>& node);       // kind 12
void createTouchAndcreateMoveTouch(const engine::Ptr<engine::Node>& node);  // kind 16
void createTouchMoveAndSpriteTouch(const engine::Ptr<engine::Node>& node);     // kind 11
void createTouchMoveAndSpriteTouch_23(const engine::Ptr<engine::Node>& node);  // kind 15
void createTouchMoveAndSpriteTouch_25(const engine::Ptr<engine::Node>& node);  // kind 18

// ---- tap-again chains (TriggerManagerChains.cpp) ----
void createMoveTouchSprite(const engine::Ptr<engine::Node>& node);             // kind 7
void createUpDownSpriteFromTwo(const engine::Ptr<engine::Node>& node);         // kind 19
void createTouchShipAndMove_23(const engine::Ptr<engine::Node>& node);         // kind 13
void createShipDownAndTouch_23(const engine::Ptr<engine::Node>& node);         // kind 14
void createTouchAndTouchOtherTouch_24(const engine::Ptr<engine::Node>& node);  // kind 17

// The name the wreck of level 6-4 has and its crab is given; the crab sinks every node
// of this name.
inline constexpr const char* kWreckName = "Touch6_4_1";

// ---- the level hint of 1-4 and the coral level (TriggerManagerHint.cpp) ----
// At the start of level 1-4: a star sparkles for 4 s, then a hint picture fades in; the
// hint swallows every touch meanwhile, and the first touch after the picture appeared
// gives record "Touch1_4_1"'s block from the star and removes the hint. Other levels:
// nothing.
void TishiManager(int scene, int level);
// The coral level's nine plants on the stone's screen, from records 1 to 9 of the stored
// level: four frame growths and five scale-up growths, each a block source once grown.
void SpecialLevel_28(engine::Node* parent);

// The level tables the reactions and the hint read their records from: the catalogue's,
// or one installed here in its place for a level key ("6_4"). The tests install small
// levels of their own this way; removeReactionTables() goes back to the catalogue.
void installReactionTable(const std::string& levelKey, TouchLevelTable table);
void removeReactionTables();

// The shared steps of the reactions, for the reactions' own files.
namespace trigger {
// Record `key` of the level table of `levelKey` (installed or the catalogue's), or null.
const TouchInfo* lookup(const std::string& levelKey, const std::string& key);
// The node's place in the play scene: its x plus its parent's x, and its y.
engine::Vec2 pointOf(const engine::Node& node);
// Takes the node out of the play scene's touchables (its first entry).
void withdraw(const engine::Ptr<engine::Node>& node);
// The node's block into the bag: both flights from `from`, the picture unflipped.
void giveOwnBlock(const engine::Node& node, engine::Vec2 from);
// The record `key` of the table of the node's own level, or null (logged, naming `what`).
const TouchInfo* recordOf(const engine::Node& node, const std::string& key, const char* what);
// The record under the node's own name in its level's table, or null (logged).
const TouchInfo* ownRecord(const engine::Node& node, const char* what);
// Puts a copy of the record on a sprite.
void giveRecord(engine::Node& sprite, const TouchInfo& record);
// The first child of the node's parent (in child order, the node included) named `name`,
// or null.
engine::Ptr<engine::Node> findSibling(const engine::Node& node, const std::string& name);
// Registers a sprite: a tappable of the current field, or a touchable of the play scene.
void addTappable(const engine::Ptr<engine::Node>& sprite);
void addTouchable(const engine::Ptr<engine::Node>& sprite);
// The frame sequence of a stem, 0.1 s a frame, once (the last frame kept) or forever.
engine::Ptr<engine::Action> frames(const std::string& stem, int count, bool loop);
// Shows or hides the play scene's rain.
void setRain(bool shown);
// The strip of the play scene at an index of its strip list, or null.
engine::Node* strip(int index);
// The frame growth of a sprite made from "<stem>_1.png": its frames once, then a tappable.
void frameGrowth(const engine::Ptr<engine::Node>& sprite, const std::string& stem, int count);
// The scale-up growth: the sprite added to `parent` with the middle of its bottom edge at
// `base`, scaled up from 0 in 0.3 s, 1.3 s of rest, then re-anchored at its centre
// without moving and handed to `grown`.
void scaleUpGrowth(const engine::Ptr<engine::Node>& sprite, engine::Vec2 base, engine::Node& parent,
                   std::function<void(const engine::Ptr<engine::Node>&)> grown);
// The growth over a node of the default growth and the coral plants: a frame growth, or
// for "Flowgrow" its frames and then a firefly that flies in beside it in 2 s, after
// which the flower is a tappable.
void growOver(const engine::Ptr<engine::Node>& sprite, const std::string& stem, int count);
// The i-th (from 0) value of a field that holds one value or a list; the one value
// stands for every index. Null past the list's end or when the field is absent.
template <class T>
const T* nth(const std::optional<std::variant<T, std::vector<T>>>& field, size_t i) {
  if (!field) return nullptr;
  if (const T* one = std::get_if<T>(&*field)) return one;
  const auto& list = std::get<std::vector<T>>(*field);
  return i < list.size() ? &list[i] : nullptr;
}
// A warning that a reaction left its work undone.
void missing(const char* what, const std::string& detail);
}  // namespace trigger
