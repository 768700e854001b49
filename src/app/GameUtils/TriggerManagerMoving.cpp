// The moving scenery: lighthouses and boats, swimmers, new movers and hand-overs.
#include <engine/action/Instant.h>
#include <engine/action/Interval.h>
#include <engine/director/Director.h>
#include <engine/scene/Node.h>
#include <engine/scene/Sprite.h>

#include "GameUtils/MusicManager.h"
#include "GameUtils/TriggerManager.h"

using namespace trigger;

namespace {

// The bottom edge of the boats and the urchin on their screen.
constexpr float kSwimmerBottom = 290;
// The height of the octopuses' centres.
constexpr float kOctopusY = 300;
// Covered in 10 seconds, to the left or to the right depending on the side the swimmer comes from.
constexpr float kOctopusTravel = 444;

float screenWidth() { return engine::Director::get().getVisibleSize().width; }

// The lighthouse glow behind the node, bottom edges lined up, blinking five times in
// every 5 s.
void lighthouseGlow(const engine::Node& node, const std::string& picture) {
  engine::Node* parent = node.getParent();
  auto glow = engine::Sprite::create(picture);
  // For positions at the centre and no scaling, a node at y 300 and 200 high has its bottom at
  // 200. A glow 260 high is put at 300 + 130 - 100 = 330, whose bottom is 200 as well.
  const float y = node.getPositionY() + glow->getContentSize().height / 2 - node.getContentSize().height / 2;
  glow->setPosition({node.getPositionX(), y});
  parent->addChild(glow, -1);
  glow->runAction(engine::RepeatForever::create(engine::Blink::create(5, 5)));
}

// A swimmer: mirrored, looping its frames, a tappable at once, moving by `by` in `seconds`.
engine::Ptr<engine::Sprite> swimmer(engine::Node& parent, const std::string& stem, int count,
                                    const TouchInfo& record, engine::Vec2 at, engine::Vec2 by,
                                    engine::Seconds seconds) {
  auto sprite = engine::Sprite::create(stem + "_1.png");
  sprite->setFlippedX(true);
  sprite->runAction(frames(stem, count, true));
  giveRecord(*sprite, record);
  sprite->setPosition(at);
  parent.addChild(sprite, 0);
  addTappable(sprite);
  sprite->runAction(engine::MoveBy::create(seconds, by));
  return sprite;
}

// A boat's place: at the node's x with its bottom edge on the swimmers' line.
engine::Vec2 onSwimmerLine(const engine::Node& node, const std::string& stem) {
  // This sprite is made just to read the height of the first picture and is dropped at once. A
  // picture 100 high gives y 340.
  const float h = engine::Sprite::create(stem + "_1.png")->getContentSize().height;
  return {node.getPositionX(), kSwimmerBottom + h / 2};
}

// Kinds 11, 15 and 18: the node moves off and a sibling becomes a tappable with `record`.
void moveAndHandOver(const engine::Ptr<engine::Node>& node, const TouchInfo& record, const char* sound,
                     const char* what) {
  const TouchInfo* info = node->extra<TouchInfo>();
  if (!info->mubiaoend || !info->ScActionName) {
    missing(what, node->getName() + " names no travel or sibling");
    return;
  }
  withdraw(node);
  if (sound) MusicManager::playSound(sound);
  // The x of mubiaoend counts to the left, so it is negated while y is kept: {300, 20} moves the
  // node 300 left and 20 up in 8 seconds.
  node->runAction(engine::MoveBy::create(8, {-info->mubiaoend->x, info->mubiaoend->y}));
  if (auto sibling = findSibling(*node, *info->ScActionName)) {
    giveRecord(*sibling, record);
    addTappable(sibling);
  } else {
    missing(what, "no sibling " + *info->ScActionName + " of " + node->getName());
  }
}

}  // namespace

// The tapped lighthouse stays, gets a blinking glow behind it and sends out a boat that carries
// the lighthouse's own record. No block is given here; it is left to the boat's tap.
void createNodeMoveTouchSprite(const engine::Ptr<engine::Node>& node) {
  const TouchInfo* info = node->extra<TouchInfo>();
  const TouchInfo* own = ownRecord(*node, "lighthouse and boat");
  engine::Node* parent = node->getParent();
  // MubiaoName, the glow picture, is a different field from the mubiaoName that the rain growths
  // read.
  if (!own || !parent || !info->MubiaoName || !info->ScActionName || !info->mubiaoend) {
    if (own) missing("lighthouse and boat", node->getName() + " lacks a screen, glow, boat or travel");
    return;
  }
  MusicManager::playSound("ship_sound.mp3");
  withdraw(node);
  lighthouseGlow(*node, *info->MubiaoName);
  swimmer(*parent, *info->ScActionName, info->ScNum.value_or(1), *own, onSwimmerLine(*node, *info->ScActionName),
          {-info->mubiaoend->x, info->mubiaoend->y}, 20);
}

// Unlike the version above, the lighthouse gives its own block at once, and the boat and the
// urchin take the first and second records of otherTouchNode. Both records are found before
// anything changes.
void createNodeMoveTouchSprite_21(const engine::Ptr<engine::Node>& node) {
  const char* what = "lighthouse, boat and urchin";
  const TouchInfo* info = node->extra<TouchInfo>();
  engine::Node* parent = node->getParent();
  const std::string* boatKey = nth(info->otherTouchNode, 0);
  const std::string* urchinKey = nth(info->otherTouchNode, 1);
  if (!parent || !info->MubiaoName || !info->ScActionName || !info->OtherScName || !info->mubiaoend ||
      !boatKey || !urchinKey) {
    missing(what, node->getName() + " lacks a screen, glow, boat, urchin or travel");
    return;
  }
  const TouchInfo* boat = recordOf(*node, *boatKey, what);
  const TouchInfo* urchin = recordOf(*node, *urchinKey, what);
  if (!boat || !urchin) return;
  MusicManager::playSound("ship_sound.mp3");
  withdraw(node);
  giveOwnBlock(*node, pointOf(*node));
  lighthouseGlow(*node, *info->MubiaoName);
  // Both swimmers share one travel but cover different parts of its x; y is not divided. With x
  // 600 the boat goes 200 left in 10 seconds and the urchin 120 left in 20, so they drift apart.
  const engine::Vec2 end = *info->mubiaoend;
  swimmer(*parent, *info->ScActionName, info->ScNum.value_or(1), *boat, onSwimmerLine(*node, *info->ScActionName),
          {-end.x / 3, end.y}, 10);
  swimmer(*parent, *info->OtherScName, info->OtherScNum.value_or(1), *urchin,
          onSwimmerLine(*node, *info->OtherScName), {-end.x / 5, end.y}, 20);
}

// The tapped whale swims off under a spout, otherNum swimmers come in with records of their own,
// and the whale's own record passes to the sibling named by AnOtherScName.
void createActionAllMoveTouch(const engine::Ptr<engine::Node>& node) {
  const char* what = "spout and swimmers";
  const TouchInfo* info = node->extra<TouchInfo>();
  engine::Node* parent = node->getParent();
  const TouchInfo* own = ownRecord(*node, what);
  if (!own) return;
  const int count = info->otherNum.value_or(0);
  // Collected in full before the first change, in the order of the swimmers, so that index i later
  // fits both the record and the picture name.
  std::vector<const TouchInfo*> records;
  for (int i = 0; i < count; ++i) {
    const std::string* key = nth(info->otherTouchNode, static_cast<size_t>(i));
    const std::string* stem = nth(info->OtherName, static_cast<size_t>(i));
    if (!key || !stem) {
      missing(what, node->getName() + ": swimmer " + std::to_string(i + 1) + " without record or picture");
      return;
    }
    records.push_back(recordOf(*node, *key, what));
    if (!records.back()) return;
  }
  if (!parent || !info->MubiaoName || !info->ScActionName) {
    missing(what, node->getName() + " lacks a screen or spout");
    return;
  }
  withdraw(node);
  auto spout = engine::Sprite::create(*info->MubiaoName);
  const engine::Size whale = node->getContentSize();
  const engine::Size s = spout->getContentSize();
  // The spout is a child of the whale and so moves with it. For an unscaled whale of 400 by 200
  // and a spout of 50 by 80 the place is {140 + 50, 184 + 80} = {190, 264}.
  spout->setPosition({whale.width * node->getScaleX() * 0.35f + s.width, whale.height * node->getScaleY() * 0.92f + s.height});
  node->addChild(spout, 1);
  spout->runAction(frames(*info->ScActionName, info->ScNum.value_or(1), true));
  const float width = screenWidth();
  // Two thirds of the screen to the left: 640 on a screen 960 wide.
  node->runAction(engine::MoveBy::create(8, {-width * 2 / 3, 0}));
  for (int i = 0; i < count; ++i) {
    const std::string& stem = *nth(info->OtherName, static_cast<size_t>(i));
    const float w = engine::Sprite::create(stem + "_1.png")->getContentSize().width;
    // The first swimmer enters from the right, the later ones from the left. On a screen 960 wide,
    // with a picture 100 wide, the first goes from x 1010 to 566 and the others from -50 to 394;
    // half a width outside the edge hides them at the start.
    const bool fromRight = i == 0;
    const engine::Vec2 at{fromRight ? width + w / 2 : -w / 2, kOctopusY};
    swimmer(*parent, stem, info->OtherScNum.value_or(1), *records[static_cast<size_t>(i)], at,
            {fromRight ? -kOctopusTravel : kOctopusTravel, 0}, 10);
  }
  // The sibling is optional. Without a name for it the reaction ends here, with no message.
  if (!info->AnOtherScName) return;
  if (auto sibling = findSibling(*node, *info->AnOtherScName)) {
    giveRecord(*sibling, *own);
    addTappable(sibling);
  } else {
    missing(what, "no sibling " + *info->AnOtherScName + " of " + node->getName());
  }
}

// The tapped node gives its block and stays, while a new sprite with the first record of
// OtherTouchNode appears and travels for 2 seconds.
void createTouchAndcreateMoveTouch(const engine::Ptr<engine::Node>& node) {
  const char* what = "new mover";
  const TouchInfo* info = node->extra<TouchInfo>();
  engine::Node* parent = node->getParent();
  const std::string* key = nth(info->OtherTouchNode, 0);
  const engine::Vec2* start = nth(info->mubiaopoint, 0);
  if (!parent || !key || !start || !info->endpoint || !info->ScActionName) {
    missing(what, node->getName() + " lacks a screen, record, start, travel or picture");
    return;
  }
  const TouchInfo* record = recordOf(*node, *key, what);
  if (!record) return;
  withdraw(node);
  giveOwnBlock(*node, pointOf(*node));
  auto mover = engine::Sprite::create(*info->ScActionName + "_1.png");
  mover->runAction(frames(*info->ScActionName, info->ScNum.value_or(1), true));
  giveRecord(*mover, *record);
  addTouchable(mover);
  // Takes x from the recorded start but y from the tapped node; the y of mubiaopoint is not used.
  mover->setPosition({start->x, node->getPositionY()});
  parent->addChild(mover, 0);
  // The x of endpoint is a distance here, not a place: start 100 and endpoint 250 end at x 350.
  // Its y is ignored.
  mover->runAction(engine::MoveBy::create(2, {info->endpoint->x, 0}));
}

// Hands the node's own record to the sibling, without a sound. If there is no own record the node
// is left untouched.
void createTouchMoveAndSpriteTouch(const engine::Ptr<engine::Node>& node) {
  if (const TouchInfo* own = ownRecord(*node, "move and hand over"))
    moveAndHandOver(node, *own, nullptr, "move and hand over");
}

void createTouchMoveAndSpriteTouch_23(const engine::Ptr<engine::Node>& node) {
  if (const TouchInfo* own = ownRecord(*node, "move and hand over"))
    moveAndHandOver(node, *own, "stone_move_sound.mp3", "move and hand over");
}

// Hands over the record named by TouchName instead of the node's own, so the sibling can react
// differently from the node it follows.
void createTouchMoveAndSpriteTouch_25(const engine::Ptr<engine::Node>& node) {
  const char* what = "move and hand over another record";
  const TouchInfo* info = node->extra<TouchInfo>();
  if (!info->TouchName) {
    missing(what, node->getName() + " names no record to hand over");
    return;
  }
  if (const TouchInfo* record = recordOf(*node, *info->TouchName, what)) moveAndHandOver(node, *record, nullptr, what);
}
