// The growth reactions: scenery that grows new block sources.
#include <optional>
#include <variant>
#include <vector>

#include <engine/action/Instant.h>
#include <engine/action/Interval.h>
#include <engine/scene/Node.h>
#include <engine/scene/Sprite.h>

#include "GameUtils/GameGlobals.h"
#include "GameUtils/MusicManager.h"
#include "GameUtils/TriggerManager.h"
#include "scenes/GameScene.h"

using namespace trigger;

namespace {

// A growth that must not outlive its level.
void registerForPass(const engine::Ptr<engine::Node>& sprite) {
  if (const auto& scene = registry().gameScene) scene->specialShengZhangTable.pushlast(sprite);
}

}  // namespace

// The flower's growth ends when its firefly has flown in beside it.
static void flowerFirefly(const engine::Ptr<engine::Node>& flower) {
  engine::Node* parent = flower->getParent();
  if (!parent) return;
  auto firefly = engine::Sprite::create("flyyinhuocong.png");
  const engine::Vec2 at = flower->getPosition();
  firefly->setPosition({at.x + 200, at.y});
  parent->addChild(firefly, 0);
  auto glow = engine::Sprite::create("flyyinhuocong.png");
  // The glow is a child placed at the firefly's own centre, so it travels along while it fades in
  // and out in a round of two seconds.
  glow->setPosition({firefly->getContentSize().width / 2, firefly->getContentSize().height / 2});
  firefly->addChild(glow);
  glow->runAction(engine::RepeatForever::create(
      engine::Sequence::create({engine::FadeIn::create(1), engine::FadeOut::create(1)})));
  // The firefly starts 200 to the right and stops half its width right of the flower's x, a
  // quarter of the flower's height up. With the flower at {300, 200} and 120 high, and a firefly
  // 40 wide, it flies from {500, 200} to {320, 230}.
  const engine::Vec2 end{at.x + firefly->getContentSize().width / 2, at.y + flower->getContentSize().height / 4};
  engine::WeakPtr<engine::Node> weak = flower;
  // The flower becomes tappable after the two seconds of flight. The weak pointer lets the flower
  // go in the meantime; the callback then does nothing.
  firefly->runAction(engine::Sequence::create({engine::MoveTo::create(2, end), engine::CallFunc::create([weak] {
                                                 if (auto f = weak.lock()) addTappable(f);
                                               })}));
}

// The growth over a node, shared by the default growth and the coral plants: a frame
// growth, or for "Flowgrow" its frames and then the firefly.
void trigger::growOver(const engine::Ptr<engine::Node>& sprite, const std::string& stem, int count) {
  // The frames play once and flowerFirefly follows in the same sequence, so the caller must have
  // put the sprite on its parent before the frames end.
  if (stem == "Flowgrow") {
    engine::WeakPtr<engine::Node> weak = sprite;
    sprite->runAction(engine::Sequence::create({frames(stem, count, false), engine::CallFunc::create([weak] {
                                                  if (auto f = weak.lock()) flowerFirefly(f);
                                                })}));
  } else {
    frameGrowth(sprite, stem, count);
  }
}

// Replaces the tapped node with a growth at the same position that carries the node's own record.
// The point passed in is not used. The record, parent and picture are checked before withdraw, so
// a failed tap leaves the node as it was.
void LeavActionAndCreateBlock(const engine::Ptr<engine::Node>& node, engine::Vec2) {
  const TouchInfo* info = node->extra<TouchInfo>();
  const TouchInfo* own = ownRecord(*node, "default growth");
  engine::Node* parent = node->getParent();
  if (!own) return;
  if (!parent || !info->ScActionName) {
    missing("default growth", node->getName() + " is on no screen or names no growth picture");
    return;
  }
  withdraw(node);
  const std::string stem = *info->ScActionName;
  auto growth = engine::Sprite::create(stem + "_1.png");
  MusicManager::playSound("grow_tree_sound.mp3");
  giveRecord(*growth, *own);
  growth->setPosition(node->getPosition());
  parent->addChild(growth, 0);
  growOver(growth, stem, info->ScNum.value_or(1));
}

// Grows two sprites from one tap. The first takes the node's own record, and the second takes the
// record named by the first key of otherTouchNode, which also describes its own picture, point and
// strip.
void createCloudRainAndNodeData(const engine::Ptr<engine::Node>& node) {
  const TouchInfo* info = node->extra<TouchInfo>();
  const TouchInfo* own = ownRecord(*node, "rain and two growths");
  const std::string* otherKey = own ? nth(info->otherTouchNode, 0) : nullptr;
  const TouchInfo* other = otherKey ? recordOf(*node, *otherKey, "rain and two growths") : nullptr;
  // Covers a missing own record, key or second record; the message here is for the missing key
  // alone.
  if (!other) {
    if (own && !otherKey) missing("rain and two growths", node->getName() + " names no second record");
    return;
  }
  struct Growth {
    const TouchInfo* record;
    const TouchInfo* place;  // whose picture, point and strip
  };
  // The first growth reads its place from the node's live info and its new record from own; for
  // the second both are the same record.
  const Growth growths[2] = {{own, info}, {other, other}};
  // Every growth's strip and point must be there before anything starts.
  for (const Growth& g : growths) {
    const engine::Vec2* at = nth(g.place->mubiaopoint, 0);
    const int* tag = nth(g.place->NodeTag, 0);
    if (!at || !tag || !strip(*tag) || !g.place->mubiaoName) {
      missing("rain and two growths", node->getName() + ": a growth without picture, point or strip");
      return;
    }
  }
  setRain(true);
  MusicManager::playSound("rain_sound.mp3");
  withdraw(node);
  for (const Growth& g : growths) {
    auto sprite = engine::Sprite::create(*g.place->mubiaoName);
    giveRecord(*sprite, *g.record);
    registerForPass(sprite);
    const engine::Vec2 at = *nth(g.place->mubiaopoint, 0);
    // The point handed on lies half the sprite's height below the recorded one: a point at y 300
    // and a sprite 200 high give y 200.
    const float h = sprite->getContentSize().height;
    scaleUpGrowth(sprite, {at.x, at.y - h / 2}, *strip(*nth(g.place->NodeTag, 0)), [](const auto& grown) {
      // Both growths run this at their end, so the first to finish already calls setRain(false).
      addTappable(grown);
      setRain(false);
    });
  }
}

// Like the two growths above, but with four trees that share one picture, mubiaoName. Record key,
// point and strip tag of a tree are the entries of the same index in three lists, so the lists
// must stay in step.
void createFourTree_19(const engine::Ptr<engine::Node>& node) {
  const TouchInfo* info = node->extra<TouchInfo>();
  const TouchInfo* trees[4] = {};
  // Nothing is started in this loop. A fault at the fourth tree must not leave three growing under
  // a rain that has begun.
  for (size_t i = 0; i < 4; ++i) {
    const std::string* key = nth(info->otherTouchNode, i);
    const engine::Vec2* at = nth(info->mubiaopoint, i);
    const int* tag = nth(info->NodeTag, i);
    if (!key || !at || !tag || !strip(*tag) || !info->mubiaoName) {
      missing("rain and four trees", node->getName() + ": tree " + std::to_string(i + 1) +
                                         " without record, point or strip");
      return;
    }
    trees[i] = recordOf(*node, *key, "rain and four trees");
    if (!trees[i]) return;
  }
  const engine::Vec2 p = pointOf(*node);
  MusicManager::playSound("rain_sound.mp3");
  // The tapped node gives its own block at once; the trees become tappable later, when each has
  // grown.
  giveOwnBlock(*node, p);
  setRain(true);
  withdraw(node);
  MusicManager::playSound("grow_tree_sound.mp3");
  for (size_t i = 0; i < 4; ++i) {
    auto sprite = engine::Sprite::create(*info->mubiaoName);
    giveRecord(*sprite, *trees[i]);
    registerForPass(sprite);
    const engine::Vec2 at = *nth(info->mubiaopoint, i);
    const float h = sprite->getContentSize().height;
    scaleUpGrowth(sprite, {at.x, at.y - h / 2}, *strip(*nth(info->NodeTag, i)), [](const auto& grown) {
      addTappable(grown);
      setRain(false);
    });
  }
}

// Grows copies of the tapped picture on the node's own parent, as many as treenum says. An empty,
// zero or negative treenum grows none, yet the tap still gives the node's block at the point
// passed in.
void createTreeNode(const engine::Ptr<engine::Node>& node, engine::Vec2 point) {
  const TouchInfo* info = node->extra<TouchInfo>();
  engine::Node* parent = node->getParent();
  auto* picture = dynamic_cast<engine::Sprite*>(node.get());
  const int count = info->treenum.value_or(0);
  std::vector<const TouchInfo*> records(static_cast<size_t>(count > 0 ? count : 0), nullptr);
  if (!parent || !picture) {
    missing("grove", node->getName() + " is no picture on a screen");
    return;
  }
  for (size_t i = 0; i < records.size(); ++i) {
    const std::string* key = nth(info->otherTouchNode, i);
    if (!key || !nth(info->mubiaopoint, i)) {
      missing("grove", node->getName() + ": tree " + std::to_string(i + 1) + " without key or point");
      return;
    }
    // "NoTouch" leaves the record null on purpose: that tree grows as mere scenery. It still needs
    // a point, as the check above runs first.
    if (*key == "NoTouch") continue;
    records[i] = recordOf(*node, *key, "grove");
    if (!records[i]) return;
  }
  withdraw(node);
  giveOwnBlock(*node, point);
  MusicManager::playSound("grow_tree_sound.mp3");
  MusicManager::playSound("grow_tree_sound.mp3");
  for (size_t i = 0; i < records.size(); ++i) {
    // The trees take the texture the node shows now, which is why the node must be a Sprite.
    auto tree = engine::Sprite::createWithTexture(picture->getTexture());
    if (records[i]) giveRecord(*tree, *records[i]);
    const TouchInfo* record = records[i];
    const engine::Vec2 at = *nth(info->mubiaopoint, i);
    const float h = tree->getContentSize().height;
    // The callback keeps the bare record pointer until the tree has grown, so the record must live
    // at least that long. Its isAction decides which of the two kinds of touch the tree gets.
    scaleUpGrowth(tree, {at.x, at.y - h / 2}, *parent, [record](const auto& grown) {
      if (!record) return;  // scenery only
      if (record->isAction)
        addTouchable(grown);
      else
        addTappable(grown);
    });
  }
}
