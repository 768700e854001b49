// The level hint of level 1-4 and the plants of the coral level.
#include <memory>

#include <engine/action/Instant.h>
#include <engine/action/Interval.h>
#include <engine/director/Director.h>
#include <engine/input/Touch.h>
#include <engine/scene/Layer.h>
#include <engine/scene/Sprite.h>
#include <engine/store/KeyValueStore.h>

#include "GameData/TouchCatalogue.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/Manager.h"
#include "GameUtils/TriggerManager.h"
#include "Layers/PlayerBlockLayer.h"
#include "scenes/GameScene.h"

using namespace trigger;

namespace {
constexpr engine::ZOrder kHintZOrder = 1001;
constexpr float kStarGlobalOrder = 20;

// Builds a layer over the scene with a sparkling star, then a hint picture, and waits for one
// touch that sends the block flying and removes the layer. A null record is allowed: the hint
// still shows, and the touch reports the missing record.
void createLevelHint(const TouchInfo* record) {
  const auto& scene = registry().gameScene;
  if (!scene) return;
  const engine::Size screen = engine::Director::get().getVisibleSize();
  auto layer = engine::Layer::create();
  layer->setName("LevelHint");
  scene->addChild(layer, kHintZOrder);

  auto star = engine::Sprite::create("StarShine_1.png");
  star->setPosition({screen.width / 2, screen.height * 3 / 4});
  star->setGlobalZOrder(kStarGlobalOrder);
  layer->addChild(star);
  // Shown once the star has sparkled its four rounds; until then a touch gives nothing.
  auto shown = std::make_shared<bool>(false);
  // A bare pointer, since the star belongs to the layer and a strong one in its action would make
  // the layer own itself.
  engine::Layer* hintLayer = layer.get();
  star->runAction(engine::Sequence::create(
      {engine::Repeat::create(frames("StarShine", 10, false), 4), engine::CallFunc::create([hintLayer, screen, shown] {
         auto picture = engine::Sprite::create("tishi1_4.png");
         picture->setName("tishi1_4");
         picture->setPosition({screen.width / 4, screen.height / 2});
         picture->setOpacity(0);
         hintLayer->addChild(picture);
         picture->runAction(engine::FadeIn::create(1.5));
         *shown = true;
       })}));

  std::optional<TouchInfo> block;
  // The record is copied, so the listener does not depend on the catalogue's entry when the touch
  // comes.
  if (record) block = *record;
  const engine::Vec2 from = star->getPosition();
  auto listener = engine::TouchListenerOneByOne::create();
  // Touches are swallowed from the start, also while the star still sparkles and they have no
  // effect.
  listener->swallow = true;
  engine::WeakPtr<engine::Layer> weak = layer;
  listener->onBegan = [weak, shown, block, from](engine::Touch&) {
    if (!*shown) return true;
    auto self = weak.lock();
    // A layer already taken off its parent gives no second block.
    if (!self || !self->getParent()) return true;
    if (block) {
      const GameDataTable data = BlockDataTransferFromData(*block);
      if (const auto& field = registry().playerBlock) field->flyFoundBlock(data, from, data.isFlip.value_or(false));
    } else {
      missing("level hint", "no record Touch1_4_1");
    }
    // Reached with or without a record, so the hint cannot stay and block the scene.
    self->removeFromParent();
    return true;
  };
  layer->addTouchListener(listener);
}
}  // namespace

void TishiManager(int scene, int level) {
  if (scene != 1 || level != 4) return;
  createLevelHint(lookup("1_4", "Touch1_4_1"));
}

// Puts the level's nine plants on the parent. The stored scene and level are used, with the
// registry's values where the store has none. One incomplete record among the nine stops the whole
// set before any plant appears.
void SpecialLevel_28(engine::Node* parent) {
  const char* what = "coral plants";
  if (!parent) return;
  const int scene = engine::KeyValueStore::get().getInt("curScene", registry().gameMainControlScene);
  const int level = engine::KeyValueStore::get().getInt("curLevel", registry().gameMainControlLevel);
  const TouchInfo* records[9] = {};
  for (int n = 1; n <= 9; ++n) {
    const TouchInfo* r = lookup(touchLevelKey(scene, level), touchRecordKey(scene, level, n));
    if (!r || !r->ScActionName || !r->endpoint) {
      missing(what, "record " + touchRecordKey(scene, level, n) + " is missing or lacks a picture or place");
      return;
    }
    records[n - 1] = r;
  }
  // For records 1 to 4 ScActionName is a stem: "_1.png" is added for the first picture and
  // growOver plays the rest.
  for (int n = 1; n <= 4; ++n) {
    const TouchInfo& r = *records[n - 1];
    auto plant = engine::Sprite::create(*r.ScActionName + "_1.png");
    giveRecord(*plant, r);
    plant->setPosition(*r.endpoint);
    parent->addChild(plant, 0);
    growOver(plant, *r.ScActionName, r.ScNum.value_or(1));
  }
  // For records 5 to 9 ScActionName is the full picture name. These plants grow by scaling, become
  // tappable when grown, and are listed in specialShengZhangTable.
  for (int n = 5; n <= 9; ++n) {
    const TouchInfo& r = *records[n - 1];
    auto plant = engine::Sprite::create(*r.ScActionName);
    giveRecord(*plant, r);
    if (const auto& scn = registry().gameScene) scn->specialShengZhangTable.pushlast(plant);
    scaleUpGrowth(plant, *r.endpoint, *parent, [](const auto& grown) {
      addTappable(grown);
      setRain(false);
    });
  }
}
