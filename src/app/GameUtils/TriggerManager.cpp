// The trigger dispatcher and the steps its reactions share.
#include "GameUtils/TriggerManager.h"

#include <map>
#include <memory>
#include <set>
#include <utility>

#include <engine/action/Instant.h>
#include <engine/action/Interval.h>
#include <engine/base/Log.h>
#include <engine/scene/Node.h>
#include <engine/scene/ParticleSystem.h>

#include "GameData/TouchCatalogue.h"
#include "GameUtils/GameAU.h"
#include "GameUtils/GameEnum.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/Manager.h"
#include "Layers/GameBGLayer.h"
#include "Layers/PlayerBlockLayer.h"
#include "scenes/GameScene.h"

bool TouchManagerChooseType(const engine::Ptr<engine::Node>& node, engine::Vec2 point) {
  if (!node) return false;
  const TouchInfo* info = node->extra<TouchInfo>();
  if (!info || !info->isAction) return false;
  // A record without a tigger is handled as NORMAL_MODE, which has no case below and so ends in
  // the default growth.
  switch (info->tigger.value_or(TouchAppearEnum::NORMAL_MODE)) {
    case TouchAppearEnum::ACTION_AND_TOUCH_AGAIN:
      // Runs nothing: the node stays a touchable that never gives its block.
      break;
    case TouchAppearEnum::ACTION_AND_MOVE_TOUCH_AGAIN: createNodeMoveTouchSprite(node); break;
    case TouchAppearEnum::ACTION_MOUNTAIN_TOUCH: createMoveTouchSprite(node); break;
    case TouchAppearEnum::ACTION_CLOUD_TOUCH: createCloudRainAndNodeData(node); break;
    case TouchAppearEnum::ACTION_GROW_TREE_TOUCH: createTreeNode(node, point); break;
    case TouchAppearEnum::ACTION_AND_MOVE_TOUCH_AGAIN_21: createNodeMoveTouchSprite_21(node); break;
    case TouchAppearEnum::TOUCH_MOVE_AND_ACTION_TOUCH_21: createTouchMoveAndSpriteTouch(node); break;
    case TouchAppearEnum::TOUCH_ACTION_AND_ALLMOVE_TOUCH_22: createActionAllMoveTouch(node); break;
    case TouchAppearEnum::TOUCH_AND_MOVE_TOUCH_23: createTouchShipAndMove_23(node); break;
    case TouchAppearEnum::TOUCH_MOVE_AND_MOVE_TOUCH_23: createShipDownAndTouch_23(node); break;
    case TouchAppearEnum::TOUCH_MOVE_AND_TOUCH_23: createTouchMoveAndSpriteTouch_23(node); break;
    case TouchAppearEnum::TOUCH_AND_MOVE_TOUCH_24: createTouchAndcreateMoveTouch(node); break;
    case TouchAppearEnum::TOUCH_AND_TWO_TOUCH_24: createTouchAndTouchOtherTouch_24(node); break;
    case TouchAppearEnum::TOUCH_MOVE_AND_ACTION_TOUCH_25: createTouchMoveAndSpriteTouch_25(node); break;
    case TouchAppearEnum::TOUCH_MOVE_DOWN_OR_UP_FROM_TWO: createUpDownSpriteFromTwo(node); break;
    case TouchAppearEnum::TOUCH_CLOUD_AND_FOUR_TREE: createFourTree_19(node); break;
    default:
      // Absent, 1, 3, 4, 6 and every value without a reaction of its own.
      LeavActionAndCreateBlock(node, point);
      break;
  }
  // True says that the node was a trigger, not that anything was made: the reactions return
  // nothing, so one that stopped for want of a record looks the same here.
  return true;
}

namespace {
// The map is a function-local static, built at the first call, so it exists whenever a table is
// installed or looked up.
std::map<std::string, TouchLevelTable, std::less<>>& installedTables() {
  static std::map<std::string, TouchLevelTable, std::less<>> tables;
  return tables;
}
}  // namespace

void installReactionTable(const std::string& levelKey, TouchLevelTable table) {
  // Replaces a table already installed under this key as a whole, so record pointers that lookup
  // gave out from the old one must not be used afterwards.
  installedTables()[levelKey] = std::move(table);
}

void removeReactionTables() { installedTables().clear(); }

namespace trigger {

// An installed table hides the catalogue's table for its level completely. If "6_4" is installed
// with one record, any other key of that level gives null, even where the catalogue has it.
const TouchInfo* lookup(const std::string& levelKey, const std::string& key) {
  auto installed = installedTables().find(levelKey);
  const TouchLevelTable* table =
      installed != installedTables().end() ? &installed->second : returnTouchTable(levelKey);
  if (!table) return nullptr;
  auto it = table->find(key);
  return it != table->end() ? &it->second : nullptr;
}

// Adds one level of parent, and for x only: a node at x 100 in a strip at x 640 gives 740, with
// its y unchanged. A node without a parent keeps its own x.
engine::Vec2 pointOf(const engine::Node& node) {
  const float parentX = node.getParent() ? node.getParent()->getPositionX() : 0.0f;
  return {node.getPositionX() + parentX, node.getPositionY()};
}

void withdraw(const engine::Ptr<engine::Node>& node) {
  if (const auto& scene = registry().gameScene) scene->TouchSpriteTable.removeObj(node);
}

void giveOwnBlock(const engine::Node& node, engine::Vec2 from) {
  // Built before the field is looked up, so a cloud starts its tip even when there is no field to
  // fly the block.
  const GameDataTable record = BlockDataTransferFromNode(node);
  // The field of the moment: a reset or an undo may have replaced the one of the tap.
  const auto& field = registry().playerBlock;
  if (!field) {
    missing("own block", "no field to fly the block of " + node.getName());
    return;
  }
  field->createMoveJingLingFly(record, from);
  field->createBlockActionToBag(record.blockPicName, from);
}

// The level comes from the node's own record, not from the level in play. A node that carries no
// record and a key that its table lacks both end in the same warning and null.
const TouchInfo* recordOf(const engine::Node& node, const std::string& key, const char* what) {
  const TouchInfo* info = node.extra<TouchInfo>();
  if (const TouchInfo* record = info ? lookup(touchLevelKey(info->curScene, info->curLevel), key) : nullptr)
    return record;
  missing(what, "no record " + key + " for " + node.getName());
  return nullptr;
}

const TouchInfo* ownRecord(const engine::Node& node, const char* what) {
  return recordOf(node, node.getName(), what);
}

void giveRecord(engine::Node& sprite, const TouchInfo& record) {
  // Each sprite gets its own copy, so counters that a reaction writes on one node reach neither
  // the level table nor another sprite.
  sprite.setExtra(std::make_shared<TouchInfo>(record));
}

engine::Ptr<engine::Node> findSibling(const engine::Node& node, const std::string& name) {
  const engine::Node* parent = node.getParent();
  if (!parent) return nullptr;
  for (const auto& child : parent->getChildren())
    if (child->getName() == name) return child;
  return nullptr;
}

// Without a field the sprite is left unregistered and no warning is logged; addTouchable does the
// same without a scene.
void addTappable(const engine::Ptr<engine::Node>& sprite) {
  if (const auto& field = registry().playerBlock) field->zengjiaTable.pushlast(sprite);
}

void addTouchable(const engine::Ptr<engine::Node>& sprite) {
  if (const auto& scene = registry().gameScene) scene->TouchSpriteTable.pushlast(sprite);
}

engine::Ptr<engine::Action> frames(const std::string& stem, int count, bool loop) {
  return GameAU::GameBlockAnimate(stem + "_%d.png", count, 0.1, loop, false);
}

void setRain(bool shown) {
  if (const auto& scene = registry().gameScene)
    if (scene->_emitter) scene->_emitter->setVisible(shown);
}

// The raw pointer does not keep the strip alive, so use it at once and do not store it in a
// delayed action.
engine::Node* strip(int index) {
  const auto& scene = registry().gameScene;
  if (!scene) return nullptr;
  return scene->bgTabel.get(index).get();
}

void frameGrowth(const engine::Ptr<engine::Node>& sprite, const std::string& stem, int count) {
  // The callback holds the sprite weakly because the sprite runs the action that owns the
  // callback; a strong pointer would tie them in a cycle. If the sprite is gone when the frames
  // end, nothing is registered.
  engine::WeakPtr<engine::Node> weak = sprite;
  // With 12 frames at 0.1 s the sprite becomes tappable after about 1.2 s. The field is looked up
  // only then, so the sprite goes to the field current at that moment.
  sprite->runAction(engine::Sequence::create({frames(stem, count, false), engine::CallFunc::create([weak] {
                                                if (auto grown = weak.lock()) addTappable(grown);
                                              })}));
}

void scaleUpGrowth(const engine::Ptr<engine::Node>& sprite, engine::Vec2 base, engine::Node& parent,
                   std::function<void(const engine::Ptr<engine::Node>&)> grown) {
  // The bottom-middle anchor must be set before the scaling starts: it keeps the foot of the
  // sprite on the base point while it grows upwards.
  sprite->setAnchorPoint({0.5f, 0.0f});
  sprite->setPosition(base);
  sprite->setScale(0);
  parent.addChild(sprite, 0);
  engine::WeakPtr<engine::Node> weak = sprite;
  // The end step runs 1.6 s after the start (0.3 s of scaling and 1.3 s of rest), long after this
  // function has returned, so grown is captured by value.
  sprite->runAction(engine::Sequence::create(
      {engine::ScaleTo::create(0.3, 1), engine::DelayTime::create(1.3), engine::CallFunc::create([weak, grown] {
         auto g = weak.lock();
         if (!g) return;
         g->setAnchorPoint({0.5f, 0.5f});
         // Moving the anchor from the bottom edge to the centre would drop the picture by half its
         // height, so y is raised by as much: with base y 100 and height 200, the node ends at y
         // 200 and the picture stays put. This counts on the scale having reached 1, since the
         // content size is unscaled.
         g->setPosition({g->getPositionX(), g->getPositionY() + g->getContentSize().height / 2});
         // An empty function is allowed; the sprite then just stays where it grew.
         if (grown) grown(g);
       })}));
}

void missing(const char* what, const std::string& detail) {
  // A faulty node stays where it is and may be tapped again: it is reported once.
  static std::set<std::string> reported;
  std::string line = std::string("scenery reaction (") + what + "): " + detail + "; nothing is made";
  // The whole line is the key, so the same fault on a node of another name is still logged. The
  // set is not emptied here, so a repeat stays silent for the rest of the run.
  if (reported.insert(line).second) engine::Log::warn(line);
}

}  // namespace trigger
