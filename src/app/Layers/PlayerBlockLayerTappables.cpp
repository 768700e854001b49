// The special tappables of the scenery: lamps and their switches, swaying scenery, the
// tappables that reactions added, the magic stone and the gift boxes.
#include <memory>
#include <string>

#include <engine/action/Instant.h>
#include <engine/action/Interval.h>
#include <engine/host/PIMShake.h>
#include <engine/scene/ParticleSystem.h>
#include <engine/scene/Sprite.h>
#include <engine/store/KeyValueStore.h>

#include "GameData/TouchCatalogue.h"
#include "GameData/TouchInfo.h"
#include "GameUtils/DirectorUtils.h"
#include "GameUtils/GameAU.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/Manager.h"
#include "GameUtils/MusicManager.h"
#include "GameUtils/TriggerManager.h"
#include "Layers/PlayerBlockLayer.h"
#include "scenes/GameScene.h"

namespace {

using NodeList = List<engine::Ptr<engine::Node>>;

// A lamp switch's state: untouched (no value), its lamp lit (false) or dark (true).
struct LampSwitchState : engine::NodeExtra {
  std::optional<bool> isOpen;
};
// A lamp's record with whether its switch has lit it.
struct LampInfo : TouchInfo {
  // Copying the plain record keeps its fields when this object takes its place as the lamp's
  // extra.
  explicit LampInfo(const TouchInfo& record) : TouchInfo(record) {}
  bool isLight = false;
};

// The screen's shake and the coral's sinking share this length, so both end together.
constexpr engine::Seconds kQuakeSeconds = 5;
constexpr float kQuakeStrength = 25;

// The hit rectangle centred on the node's place in the play scene (its x plus its
// screen's x, its y), with or without the node's scale.
bool hit(const engine::Node& node, engine::Vec2 p, bool scaled) {
  const engine::Vec2 c = trigger::pointOf(node);
  // With a width of 80, a scale of 0.5 and a centre at x 200, the scaled test accepts 180 to 220
  // and the unscaled one 160 to 240. The edges count as hits.
  const float w = node.getContentSize().width * (scaled ? node.getScaleX() : 1.0f);
  const float h = node.getContentSize().height * (scaled ? node.getScaleY() : 1.0f);
  return p.x >= c.x - w / 2 && p.x <= c.x + w / 2 && p.y >= c.y - h / 2 && p.y <= c.y + h / 2;
}

// The first live node of a list under the point that `takes` accepts, or null.
template <class Pred>
engine::Ptr<engine::Node> firstUnder(const NodeList& list, engine::Vec2 p, bool scaled, Pred takes) {
  // List order decides between overlapping nodes, not drawing order. The result is an owning
  // pointer, so callers can take the node off its list and still read its record.
  for (const auto& node : list) {
    // A node whose screen has gone answers no tap.
    if (!node || !node->isRunning()) continue;
    if (hit(*node, p, scaled) && takes(*node)) return node;
  }
  return nullptr;
}

engine::Ptr<engine::Node> firstUnder(const NodeList& list, engine::Vec2 p, bool scaled) {
  return firstUnder(list, p, scaled, [](const engine::Node&) { return true; });
}

// Every "from" in a name becomes "to".
std::string renamed(std::string name, const std::string& from, const std::string& to) {
  // The search resumes behind the inserted text, so a replacement that contains the searched word
  // is not replaced again.
  for (size_t at = name.find(from); at != std::string::npos; at = name.find(from, at + to.size()))
    name.replace(at, from.size(), to);
  return name;
}

engine::Ptr<engine::Node> firstNamed(const NodeList& list, const std::string& name) {
  for (const auto& node : list)
    if (node && node->getName() == name) return node;
  return nullptr;
}

void showPicture(engine::Node& node, const std::string& picture) {
  if (auto* sprite = dynamic_cast<engine::Sprite*>(&node)) sprite->setTexture(picture);
}

// The stored scene and level decide; the registry's values serve only when the store has none.
bool tappableOfStoredLevel(const TouchInfo& info) {
  const auto& store = engine::KeyValueStore::get();
  return info.curScene == store.getInt("curScene", registry().gameMainControlScene) &&
         info.curLevel == store.getInt("curLevel", registry().gameMainControlLevel);
}

}  // namespace

// Toggles a switch and its lamp together. The lamp gives no block here: it only becomes ready for
// TouchTheLight, which needs the mark set below.
bool PlayerBlockLayer::TouchTheControlLight(engine::Vec2 point) {
  const auto& scene = registry().gameScene;
  if (!scene) return false;
  const engine::Ptr<engine::Node> lamp_switch = firstUnder(scene->LightControl, point, false);
  if (!lamp_switch) return false;
  MusicManager::playSound("stree_light_sound.mp3");
  auto* state = lamp_switch->extra<LampSwitchState>();
  if (!state) {
    lamp_switch->setExtra(std::make_shared<LampSwitchState>());
    state = lamp_switch->extra<LampSwitchState>();
  }
  // An empty optional is unequal to false, so an untouched switch lights its lamp. Successive taps
  // go from no value to false (lit), then to true (dark), then to false again.
  const bool lightIt = state->isOpen != false;
  showPicture(*lamp_switch, lightIt ? "frontlight_1.png" : "frontlight_2.png");
  state->isOpen = !lightIt;
  // Switch and lamp are paired by name alone: a switch called "Control3" belongs to the lamp
  // "Light3".
  if (engine::Ptr<engine::Node> lamp =
          firstNamed(scene->TouchLight, renamed(lamp_switch->getName(), "Control", "Light"))) {
    if (const TouchInfo* info = lamp->extra<TouchInfo>()) {
      auto* lit = dynamic_cast<LampInfo*>(lamp->extra<TouchInfo>());
      if (!lit) {
        // The copy is complete before the old extra is replaced. The old pointer may dangle
        // afterwards, so the record is fetched again.
        lamp->setExtra(std::make_shared<LampInfo>(*info));
        lit = dynamic_cast<LampInfo*>(lamp->extra<TouchInfo>());
      }
      lit->isLight = lightIt;
    }
    showPicture(*lamp, lightIt ? "guandeng_2.png" : "guandeng_1.png");
  }
  return true;
}

bool PlayerBlockLayer::TouchTheLight(engine::Vec2 point) {
  const auto& scene = registry().gameScene;
  if (!scene) return false;
  // A lamp whose switch was never used still carries a plain record, so the cast fails and the tap
  // passes on. A lamp switched off again fails the last test.
  const engine::Ptr<engine::Node> lamp = firstUnder(scene->TouchLight, point, false, [](const engine::Node& n) {
    const auto* info = dynamic_cast<const LampInfo*>(n.extra<TouchInfo>());
    return info && tappableOfStoredLevel(*info) && info->isLight;
  });
  if (!lamp) return false;
  // Lamp and switch leave their lists together, so the lamp gives its block once and its switch
  // can no longer toggle it.
  scene->TouchLight.removeObj(lamp);
  scene->LightControl.removeObj(firstNamed(scene->LightControl, renamed(lamp->getName(), "Light", "Control")));
  flyFoundBlock(*lamp->extra<TouchInfo>(), point);
  return true;
}

bool PlayerBlockLayer::isTouchYaoHuangSprite(engine::Vec2 point) {
  const auto& scene = registry().gameScene;
  if (!scene) return false;
  const engine::Ptr<engine::Node> node = firstUnder(scene->TouchYaohuang, point, true);
  if (!node) return false;
  yaohuangSprite(dynamic_cast<engine::Sprite*>(node.get()));
  return true;
}

bool PlayerBlockLayer::isTouchZengjiaSprite(engine::Vec2 point) {
  const engine::Ptr<engine::Node> node = firstUnder(zengjiaTable, point, false, [](const engine::Node& n) {
    // Nodes without a record are passed over here, which the dereference further down relies on.
    return n.extra<TouchInfo>() != nullptr;
  });
  if (!node) return false;
  // Leaving the list first means a second tap cannot collect the same block again.
  zengjiaTable.removeObj(node);
  flyFoundBlock(*node->extra<TouchInfo>(), point);
  return true;
}

bool PlayerBlockLayer::TouchMagicStone(engine::Vec2 point) {
  const auto& scene = registry().gameScene;
  if (!scene) return false;
  // A stone without a coral beside it only leaves its list; the next stone is tried.
  while (const engine::Ptr<engine::Node> stone = firstUnder(scene->MagicTable, point, true)) {
    // Removal comes before the coral check: it shortens the list on each turn, so the loop ends,
    // and a stone sets off the quake only once.
    scene->MagicTable.removeObj(stone);
    engine::Node* screen = stone->getParent();
    engine::Ptr<engine::Node> coral = trigger::findSibling(*stone, "shanhu");
    if (!screen || !coral) continue;
    MusicManager::playSound("earthquake_sound_28.mp3");
    // The screen owns the action that holds this call-back, so an owning pointer here would keep
    // the screen alive through its own action.
    engine::WeakPtr<engine::Node> weakScreen = screen->shared_from_this();
    screen->runAction(engine::Sequence::create(
        {engine::host::PIMShake::create(kQuakeSeconds, kQuakeStrength), engine::CallFunc::create([weakScreen] {
           trigger::setRain(false);
           MusicManager::playSound("growtree_28.mp3");
           if (auto s = weakScreen.lock()) SpecialLevel_28(s.get());
         })}));
    // The coral sinks by half its height, so one 120 high goes down 60 during the quake.
    coral->runAction(engine::MoveBy::create(kQuakeSeconds, {0, -coral->getContentSize().height / 2}));
    // The rain starts now, although the call-back that stops it stands earlier in the code: that
    // one waits for the shake to end.
    trigger::setRain(true);
    return true;
  }
  return false;
}

bool PlayerBlockLayer::isTouchChrisSprite(engine::Vec2 point) {
  const auto& scene = registry().gameScene;
  if (!scene) return false;
  const engine::Ptr<engine::Node> box = firstUnder(scene->ChirsTable, point, true);
  if (!box) return false;
  // While one box is opening, a tap on another reports no hit, and the dispatch goes on to its
  // later sources.
  if (_ChirsTouch) return false;
  const TouchInfo* info = box->extra<TouchInfo>();
  // This check comes before the lock and the removal, so a box without a record or opening name
  // stays listed and blocks no other box.
  if (!info || !info->ScActionName) {
    trigger::missing("gift box", box->getName() + " carries no record or opening");
    return false;
  }
  _ChirsTouch = true;
  scene->ChirsTable.removeObj(box);
  engine::WeakPtr<PlayerBlockLayer> self = std::static_pointer_cast<PlayerBlockLayer>(shared_from_this());
  engine::WeakPtr<engine::Node> weakBox = box;
  box->runAction(engine::Sequence::create(
      {GameAU::GameBlockAnimate("hezi_" + *info->ScActionName + "_%d.png", info->ScNum.value_or(1), 0.05, false, false),
       engine::CallFunc::create([self, weakBox] {
         // The field may have been replaced during the opening. The lock is released on the tapped
         // field, if it still lives, and on the current one, which then receives the find.
         if (auto field = self.lock()) field->_ChirsTouch = false;
         const auto& current = registry().playerBlock;
         if (current) current->_ChirsTouch = false;
         auto opened = weakBox.lock();
         if (!opened || !current) return;
         // The record is read only after the opening has played, so the sparkle and the picture
         // start from the opened box.
         const GameDataTable record = BlockDataTransferFromNode(*opened);
         current->createMoveJingLingFly(record, opened->getPosition());
         current->createBlockActionToBag(record.blockPicName, opened->getPosition(), record.isFlip.value_or(false));
       })}));
  // The firework shares the box's parent, so the box's position fits unchanged. It starts as an
  // empty sprite, waits 0.15 seconds, plays and removes itself, independent of the box's own
  // sequence.
  if (engine::Node* parent = box->getParent()) {
    auto firework = engine::Sprite::create();
    firework->setPosition(box->getPosition());
    parent->addChild(firework);
    firework->runAction(engine::Sequence::create({engine::DelayTime::create(0.15),
                                                  GameAU::GameBlockAnimate("yanhua_%d.png", 14, 0.05, false, true),
                                                  engine::RemoveSelf::create()}));
  }
  return true;
}
