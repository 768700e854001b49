// The tap-again chains: scenery that asks for several taps, or whose tap makes new
// touchables that go on with the story.
#include <engine/action/Instant.h>
#include <engine/action/Interval.h>
#include <engine/scene/Node.h>
#include <engine/scene/Sprite.h>

#include "GameUtils/GameAU.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/TriggerManager.h"
#include "Layers/GameBGLayer.h"
#include "scenes/GameScene.h"

using namespace trigger;

namespace {
constexpr float kStep = 80;  // one cell
constexpr float kMountainBlockBelow = 90;
constexpr engine::Seconds kSinkSeconds = 5;

// A node that is not a Sprite keeps its look; the caller's tap still counts.
void showPicture(engine::Node& node, const std::string& picture) {
  if (auto* sprite = dynamic_cast<engine::Sprite*>(&node)) sprite->setTexture(picture);
}
}  // namespace

// Each tap raises the count kept in the node's TouchInfo and shows the picture with that number,
// until the count reaches MaxNum and a block sprite takes over. With MaxNum 3, taps 1 and 2 show
// "_1" and "_2"; tap 3 shows "_3", withdraws the hill and brings in the block.
void createMoveTouchSprite(const engine::Ptr<engine::Node>& node) {
  const char* what = "worn hill";
  TouchInfo* info = node->extra<TouchInfo>();
  engine::Node* parent = node->getParent();
  if (!info->ScActionName || !parent) {
    missing(what, node->getName() + " names no pictures or is on no screen");
    return;
  }
  // An empty TouchNum means no tap so far, so counting starts at 1. An empty MaxNum is read as 0,
  // which makes the very first tap give way.
  const int taps = info->TouchNum ? *info->TouchNum + 1 : 1;
  const bool givesWay = taps >= info->MaxNum.value_or(0);
  // The block under the hill needs the hill's own record; without it the hill never gives way.
  const TouchInfo* own = givesWay ? ownRecord(*node, what) : nullptr;
  if (givesWay && !own) return;
  // Stored after the record check, so a last tap that finds no record changes neither the count
  // nor the picture.
  info->TouchNum = taps;
  showPicture(*node, GameAU::numberedName(*info->ScActionName + "_%d.png", taps));
  if (!givesWay) return;
  withdraw(node);
  auto block = engine::Sprite::create("upmountainblock.png");
  giveRecord(*block, *own);
  // The block sits 90 below the hill's position: a hill at y 300 puts it at y 210.
  block->setPosition({node->getPositionX(), node->getPositionY() - kMountainBlockBelow});
  parent->addChild(block, 0);
  addTappable(block);
}

// Works in two phases on the same node. While istouchSprite is false a tap gives the node's own
// block; after that each tap moves the node one step towards its end height, and a tap on arrival
// hands the touch over to the partner.
void createUpDownSpriteFromTwo(const engine::Ptr<engine::Node>& node) {
  const char* what = "stepper";
  TouchInfo* info = node->extra<TouchInfo>();
  if (info->istouchSprite == false) {
    info->istouchSprite = true;
    // The flag is set first and taken back while blocks remain. With TouchBlockNum 3 the first two
    // taps lower it to 2 and 1 and reset the flag; the third leaves 1 and the flag true, so three
    // taps give blocks and the fourth starts the moving.
    if (info->TouchBlockNum && *info->TouchBlockNum > 1) {
      *info->TouchBlockNum -= 1;
      info->istouchSprite = false;
    }
    giveOwnBlock(*node, pointOf(*node));
    return;
  }
  const std::string* partnerName = nth(info->OtherName, 0);
  // OtherTouchNode and otherTouchNode, as read by the ship below, are two different fields of
  // TouchInfo; mixing them up picks another list of keys.
  const std::string* key = nth(info->OtherTouchNode, 0);
  auto partner = partnerName ? findSibling(*node, *partnerName) : nullptr;
  if (!partner || !key || !info->endpoint || !info->movetype) {
    missing(what, node->getName() + " lacks a partner, its record, an end height or a direction");
    return;
  }
  float direction = 0;
  bool arrived = false;
  if (*info->movetype == "Down") {
    direction = -1;
    arrived = node->getPositionY() <= info->endpoint->y;
  } else if (*info->movetype == "Up") {
    direction = 1;
    arrived = node->getPositionY() >= info->endpoint->y;
  } else {
    return;
  }
  // Arrival is tested before the step, so the tap that reaches the end height does not hand over
  // yet; the next one does. Going down from y 300 to an end of 140, the taps give 220 and 140, and
  // the third tap withdraws the node. An end between two steps is overshot by less than one step.
  if (arrived) {
    const TouchInfo* record = recordOf(*node, *key, what);
    if (!record) return;
    withdraw(node);
    giveRecord(*partner, *record);
    addTouchable(partner);
    return;
  }
  node->setPositionY(node->getPositionY() + direction * kStep);
  // The partner has its own direction, so it can move against the node like a counterweight.
  // Without "Up" or "Down" here it stays where it is.
  const std::string partnerMove = info->otherMoveType.value_or("");
  if (partnerMove == "Down") partner->setPositionY(partner->getPositionY() - kStep);
  if (partnerMove == "Up") partner->setPositionY(partner->getPositionY() + kStep);
}

// The first half of a two-step chain: the tapped node gives its block and stays in place, while a
// new crab rises in front of the player with the record for the next tap. Everything that can fail
// is looked up before withdraw, so a faulty record leaves the node touchable.
void createTouchShipAndMove_23(const engine::Ptr<engine::Node>& node) {
  const char* what = "wreck and crab";
  const TouchInfo* info = node->extra<TouchInfo>();
  engine::Node* parent = node->getParent();
  const std::string* key = nth(info->otherTouchNode, 0);
  if (!parent || !key || !info->ScActionName) {
    missing(what, node->getName() + " lacks a screen, the crab's record or its pictures");
    return;
  }
  const TouchInfo* record = recordOf(*node, *key, what);
  if (!record) return;
  withdraw(node);
  giveOwnBlock(*node, pointOf(*node));
  auto crab = engine::Sprite::create(*info->ScActionName + "_1.png");
  giveRecord(*crab, *record);
  // The crab shares the wreck's name, because createShipDownAndTouch_23 finds what must sink by
  // that name.
  crab->setName(kWreckName);
  crab->setPosition({node->getPositionX(), 0});
  parent->addChild(crab, 0);
  addTouchable(crab);
  // The rise and the looping frames run side by side. From y 0 the crab climbs half the node's
  // height, 100 for a node 200 high.
  crab->runAction(engine::MoveBy::create(kSinkSeconds, {0, node->getContentSize().height / 2}));
  crab->runAction(frames(*info->ScActionName, info->ScNum.value_or(1), true));
}

// Sinks the tapped node together with its siblings of the wreck's name, and when the node is down
// gives another sibling its record and makes it tappable.
void createShipDownAndTouch_23(const engine::Ptr<engine::Node>& node) {
  const char* what = "crab sinks the wreck";
  const TouchInfo* info = node->extra<TouchInfo>();
  engine::Node* parent = node->getParent();
  if (!parent) {
    missing(what, node->getName() + " is on no screen");
    return;
  }
  withdraw(node);
  giveOwnBlock(*node, pointOf(*node));
  // Half a height below zero: a node 200 high ends at y -100.
  const engine::Vec2 bottom{node->getPositionX(), -node->getContentSize().height / 2};
  // Every node of the wreck's name sinks with it (the crab among them).
  for (const auto& child : std::vector<engine::Ptr<engine::Node>>(parent->getChildren())) {
    // The tapped node is passed over because it gets the same move below, with the hand-over
    // attached to its end.
    if (child == node || child->getName() != kWreckName) continue;
    child->runAction(engine::MoveTo::create(kSinkSeconds, bottom));
  }
  // The callback runs after the sinking, so it takes copies of the two names and a weak pointer; a
  // strong one would let the node's own action keep the node alive.
  engine::WeakPtr<engine::Node> weak = node;
  const std::string freed = info->AnOtherScName.value_or("");
  const std::string freedKey = info->AnOtherTouchNode.value_or("");
  node->runAction(engine::Sequence::create({engine::MoveTo::create(kSinkSeconds, bottom),
                                            engine::CallFunc::create([weak, freed, freedKey, what] {
                                              auto crab = weak.lock();
                                              if (!crab) return;
                                              auto creature = findSibling(*crab, freed);
                                              const TouchInfo* record =
                                                  creature ? recordOf(*crab, freedKey, what) : nullptr;
                                              if (!creature) missing(what, "no sibling " + freed + " to free");
                                              if (!record) return;
                                              giveRecord(*creature, *record);
                                              addTappable(creature);
                                            })}));
}

// One tap wakes three others: a sibling named first in OtherTouchName, and nodes with the second
// and third names on the far background strip. Names and records are paired by index, and all
// three records must be found before the node is withdrawn.
void createTouchAndTouchOtherTouch_24(const engine::Ptr<engine::Node>& node) {
  const char* what = "sink and wake";
  const TouchInfo* info = node->extra<TouchInfo>();
  const std::string* keys[3] = {nth(info->OtherTouchNode, 0), nth(info->OtherTouchNode, 1),
                                nth(info->OtherTouchNode, 2)};
  const auto& names = info->OtherTouchName;
  if (!names || names->size() < 3 || !keys[0] || !keys[1] || !keys[2]) {
    missing(what, node->getName() + " lacks three names and three records");
    return;
  }
  const TouchInfo* records[3] = {};
  for (int i = 0; i < 3; ++i)
    if (!(records[i] = recordOf(*node, *keys[i], what))) return;
  withdraw(node);
  const engine::Vec2 p = pointOf(*node);
  node->runAction(engine::MoveBy::create(kSinkSeconds, {0, -node->getContentSize().height}));
  giveOwnBlock(*node, p);
  if (auto sibling = findSibling(*node, (*names)[0])) {
    giveRecord(*sibling, *records[0]);
    addTappable(sibling);
  } else {
    missing(what, "no sibling " + (*names)[0] + " of " + node->getName());
  }
  const auto& scene = registry().gameScene;
  auto far = scene ? scene->bgTabel.get(0) : nullptr;
  if (!far) {
    missing(what, "no far background strip");
    return;
  }
  // All screens of the strip are searched and the loop does not stop at a match, so several nodes
  // of one name each get the record.
  for (const auto& screen : far->gameBGTabel) {
    if (!screen) continue;
    for (const auto& child : screen->getChildren()) {
      const TouchInfo* record = child->getName() == (*names)[1]   ? records[1]
                                : child->getName() == (*names)[2] ? records[2]
                                                                  : nullptr;
      if (!record) continue;
      giveRecord(*child, *record);
      addTouchable(child);
    }
  }
}
