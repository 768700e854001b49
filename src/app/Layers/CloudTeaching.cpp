/*
 * Runs the cloud tip as a chain of callbacks: the triangle's end starts the cloud, the cloud's end
 * sets canClose, and from then on a touch unloads both armatures and removes the layer.
 * isFirstCloud decides through a stored flag whether the tip is built at all. The callbacks hold
 * the tip weakly, so they do not prolong its life.
 */
#include "Layers/CloudTeaching.h"

#include <memory>

#include <engine/anim/ArmatureDataManager.h>
#include <engine/audio/Audio.h>
#include <engine/director/Director.h>
#include <engine/input/Touch.h>
#include <engine/res/TextureCache.h>
#include <engine/scene/Sprite.h>
#include <engine/store/KeyValueStore.h>

#include "GameUtils/GameGlobals.h"
#include "scenes/GameScene.h"

namespace {
constexpr engine::ZOrder kTipZOrder = 1001;
constexpr float kPictureLift = 155;
constexpr float kCloudLeftOfCentre = 120;
}  // namespace

// initTip calls shared_from_this, which needs an owning shared_ptr to exist, so the setup runs
// after make_shared and not in a constructor.
engine::Ptr<CloudTeaching> CloudTeaching::create() {
  auto tip = std::make_shared<CloudTeaching>();
  tip->initTip();
  return tip;
}

void CloudTeaching::initTip() {
  const engine::Size size = engine::Director::get().getVisibleSize();
  auto picture = engine::Sprite::create("tishi_bg.png");
  // With a centre anchor the lower edge lies 155 below the screen centre at any height: a picture
  // 400 high has its centre at 200 - 155 = 45 and its edge at 45 - 200 = -155.
  picture->setPosition(size.width / 2, size.height / 2 + picture->getContentSize().height / 2 - kPictureLift);
  addChild(picture);

  auto& armatures = engine::ArmatureDataManager::get();
  armatures.addArmatureFileInfo("Triangle0.png", "Triangle0.plist", "Triangle.ExportJson");
  triangle = engine::Armature::create("Triangle");
  triangle->setPosition(size.width / 2, size.height / 2);
  addChild(triangle);
  armatures.addArmatureFileInfo("CloudTutorial0.png", "CloudTutorial0.plist", "CloudTutorial.ExportJson");
  cloud = engine::Armature::create("cloudNewAnimation");
  cloud->setPosition(size.width / 2 - kCloudLeftOfCentre, size.height / 2);
  cloud->setVisible(false);
  addChild(cloud);

  engine::WeakPtr<CloudTeaching> weak = std::static_pointer_cast<CloudTeaching>(shared_from_this());
  triangle->getAnimation().setMovementEventCallback(
      [weak](engine::Armature&, engine::MovementEvent e, const std::string& movement) {
        auto self = weak.lock();
        if (!self || e != engine::MovementEvent::Complete || movement != "Animation1") return;
        self->triangle->setVisible(false);
        self->cloud->setVisible(true);
        self->cloud->getAnimation().play("Animation1", -1, 0);
      });
  cloud->getAnimation().setMovementEventCallback(
      [weak](engine::Armature&, engine::MovementEvent e, const std::string& movement) {
        auto self = weak.lock();
        if (self && e == engine::MovementEvent::Complete && movement == "Animation1") self->canClose = true;
      });
  triangle->getAnimation().play("Animation1", -1, 0);

  auto listener = engine::TouchListenerOneByOne::create();
  listener->swallow = true;
  listener->onBegan = [weak](engine::Touch&) {
    // The strong reference keeps the tip alive until the handler returns, even if removeFromParent
    // drops its last other owner.
    auto self = weak.lock();
    if (!self || !self->canClose) return true;
    auto& data = engine::ArmatureDataManager::get();
    data.removeArmatureFileInfo("Triangle.ExportJson");
    data.removeArmatureFileInfo("CloudTutorial.ExportJson");
    engine::TextureCache::get().removeTextureForKey("Triangle0.png");
    engine::TextureCache::get().removeTextureForKey("CloudTutorial0.png");
    self->removeFromParent();
    return true;
  };
  addTouchListener(listener);
}

void isFirstCloud() {
  auto& store = engine::KeyValueStore::get();
  if (!store.getBool("isFirstCloud", true)) return;
  // Checked before the flag is written, so a call without a play scene does not use up the one
  // showing.
  const auto& scene = registry().gameScene;
  if (!scene) return;
  engine::Audio::get().playEffect("tishi.mp3");
  store.setBool("isFirstCloud", false);
  store.flush();
  scene->addChild(CloudTeaching::create(), kTipZOrder);
}
