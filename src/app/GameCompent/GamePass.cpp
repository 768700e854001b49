// The level pass of the walker: run once per level when the walker has reached the last
// route point. It counts the pass, clears what the next level must not inherit, and then
// either shows an end picture or stores the progress and hands over to the next level.
#include <memory>
#include <string>

#include <engine/action/Instant.h>
#include <engine/action/Interval.h>
#include <engine/director/Director.h>
#include <engine/director/Transition.h>
#include <engine/audio/Audio.h>
#include <engine/input/Menu.h>
#include <engine/input/Touch.h>
#include <engine/scene/Layer.h>
#include <engine/scene/Scene.h>
#include <engine/scene/Sprite.h>
#include <engine/store/KeyValueStore.h>

#include "GameCompent/GamePlayer.h"
#include "GameUtils/GameEnum.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/LayerManager.h"
#include "GameUtils/SDKManager.h"
#include "Layers/BlockBagLayer.h"
#include "Layers/GameOptionLayer.h"
#include "Layers/GamePassEffectLayer.h"
#include "Layers/TestRoadLineLayer.h"
#include "scenes/GameScene.h"

namespace {

constexpr engine::ZOrder kEndPictureZOrder = 999999999999LL;
constexpr double kFadeToStart = 1.5;
constexpr double kCemeteryDelay = 2.0;
constexpr double kMusicFade = 2.0;

enum EndPicture { kCemetery = 1, kChristmas = 2, kGameEnd = 3 };

int levelsOfScene(int scene) {
  if (scene == 3 || scene == 5) return 2;
  return 5;
}

}  // namespace

void GamePlayer::GamePass() {
  GameRegistry& reg = registry();
  auto& store = engine::KeyValueStore::get();
  const auto scene = reg.gameScene;

  SDKManager::CreateEvent("Level_" + std::to_string(store.getInt("curScene", reg.gameMainControlScene)) + "_" +
                          std::to_string(store.getInt("curLevel", reg.gameMainControlLevel)));
  if (scene) scene->_guideLooperLine.clear();
  store.setInt("isfullpass", store.getInt("isfullpass", 0) + 1);
  store.flush();
  if (scene) {
    if (scene->_FindSprite) scene->_FindSprite->setVisible(false);
    scene->_FindSpriteVisible = false;
  }
  if (reg.oplayer) reg.oplayer->_PowerTable.clear();
  if (scene) {
    scene->CluesTable = {};
    scene->SpecialTishi = {};
  }
  if (reg.blockbaglayer) {
    // Scene 500 carries the blocks found and not yet placed into its next level.
    if (reg.gameMainControlScene == 500)
      reg.blockbaglayer->reCreateTheBlockData();
    else
      reg.blockbaglayer->resetAllData();
  }
  if (reg.oplayer) reg.oplayer->resetTheLayer();
  reg.SpecialBlockTable.clear();
  reg.RoadSpecialAllBlockTable.clear();
  if (scene) {
    scene->JiguanPicture = {};
    scene->SpecialControl = {};
    scene->SpecialBeControl = {};
    // The pass light of this walk fades its background particle; a road hint under the
    // same tag has none and goes at once.
    if (auto effect = scene->getChildByTag(LayerTagEnum::pgEffectTag)) {
      if (auto pass = std::dynamic_pointer_cast<GamePassEffectLayer>(effect))
        pass->removeFadeOut();
      else
        effect->removeFromParent();
    }
    for (const auto& grown : scene->specialShengZhangTable)
      if (grown) grown->removeFromParent();
    scene->specialShengZhangTable = {};
  }
  if (reg.testRoadLineLayer) reg.testRoadLineLayer->clearData();

  if (reg.gameMainControlScene == 1000 && reg.gameMainControlLevel == 3) {
    showEndPicture(kCemetery);
    return;
  }
  if (reg.gameMainControlScene == 500 && reg.gameMainControlLevel == 3) {
    showEndPicture(kChristmas);
    return;
  }

  ++reg.gameMainControlLevel;
  if (reg.gameMainControlLevel > levelsOfScene(reg.gameMainControlScene)) {
    reg.gameMainControlLevel = 1;
    ++reg.gameMainControlScene;
    store.setInt("curScene", store.getInt("curScene", 1) + 1);
    store.flush();
  }
  store.setInt("curLevel", reg.gameMainControlLevel);
  store.flush();

  const int curScene = store.getInt("curScene", 1);
  const int curLevel = store.getInt("curLevel", 1);
  const int maxScene = store.getInt("maxScene", 1);
  const int maxLevel = store.getInt("maxLevel", 1);
  if (scene && scene->_fengsprite) {
    if (curScene == 1) {
      scene->_fengsprite->setVisible(true);
    } else {
      scene->_fengsprite->removeFromParent();
      scene->_fengsprite = nullptr;
    }
  }
  if (curScene > maxScene && curScene != 1000 && curScene != 500) {
    store.setInt("maxScene", curScene);
    store.setInt("maxLevel", 1);
    store.flush();
  } else if (curScene == maxScene && curLevel > maxLevel) {
    store.setInt("maxLevel", curLevel);
    store.flush();
  }
  if (curScene == 8) {
    store.setInt("maxScene", 7);
    store.setInt("maxLevel", 5);
    store.flush();
    showEndPicture(kGameEnd);
    return;
  }

  // The strips lead on to the next level; the walking strip is the one that acts.
  if (scene) {
    const List<engine::Ptr<GameBGLayer>> strips = scene->bgTabel;
    for (int i = strips.first(); i <= strips.last(); ++i)
      if (strips[i]) strips[i]->removeAndAddData();
  }
  // No pass leads into level 1-1, the one level without a pause button.
  if (reg.oplayer && reg.oplayer->button_right) reg.oplayer->button_right->setVisible(true);
}

void GamePlayer::showEndPicture(int kind) {
  const auto scene = registry().gameScene;
  if (!scene) return;
  const engine::Size size = engine::Director::get().getVisibleSize();
  const engine::Vec2 centre{size.width / 2, size.height / 2};

  auto layer = engine::Layer::create();
  scene->addChild(layer, kEndPictureZOrder);
  scene->pauseAll();
  stopAction();
  auto bg = engine::Sprite::create("againBg.png");
  bg->setPosition(centre);
  layer->addChild(bg);
  const float bgTop = centre.y + bg->getContentSize().height / 2;

  auto listener = engine::TouchListenerOneByOne::create();
  listener->swallow = true;
  std::weak_ptr<GamePlayer> weakSelf = std::static_pointer_cast<GamePlayer>(shared_from_this());
  std::weak_ptr<engine::Node> weakScene = scene;

  if (kind == kCemetery) {
    auto pic = engine::Sprite::create("CemetetyFinal.png");
    pic->setPosition(centre);
    layer->addChild(pic);
    auto started = std::make_shared<bool>(false);
    listener->onBegan = [started, weakScene](engine::Touch&) {
      if (*started) return true;
      auto s = weakScene.lock();
      if (!s) return true;
      *started = true;
      auto holder = engine::Sprite::create();
      s->addChild(holder);
      holder->runAction(engine::Sequence::create(
          {engine::DelayTime::create(kCemeteryDelay), engine::CallFunc::create([] { openStartScreen(kFadeToStart); })}));
      return true;
    };
  } else if (kind == kChristmas) {
    auto pic = engine::Sprite::create("ChirsFinal.png");
    pic->setAnchorPoint({0.5f, 1.0f});
    pic->setPosition({centre.x, bgTop - 54});
    layer->addChild(pic);
    listener->onBegan = [](engine::Touch&) { return true; };
    auto button = engine::MenuItemImage::create("backMain_normal.png", "backMain_select.png",
                                                [](engine::MenuItem&) { openStartScreen(kFadeToStart); });
    button->setPosition({centre.x, bgTop - 410});
    auto menu = engine::Menu::create({button});
    menu->setPosition({0, 0});
    layer->addChild(menu, 1);
  } else {
    auto pic = engine::Sprite::create("FinalLayer.png");
    pic->setPosition(centre);
    layer->addChild(pic);
    listener->onBegan = [weakSelf](engine::Touch&) {
      auto self = weakSelf.lock();
      if (!self || self->musicChangeID != 0) return true;
      auto elapsed = std::make_shared<double>(0);
      // The fade outlives the play scene it began on: it keeps its own id.
      auto id = std::make_shared<engine::TimerId>(0);
      auto& sched = engine::Director::get().scheduler();
      *id = sched.scheduleUpdate(
          [weakSelf, elapsed, id](engine::Seconds dt) {
            *elapsed += static_cast<double>(dt);
            const double volume = 1.0 - *elapsed / kMusicFade;
            engine::Audio::get().setMusicVolume(static_cast<float>(volume > 0 ? volume : 0));
            if (volume > 0 || *id == 0) return;
            engine::Director::get().scheduler().unschedule(*id);
            *id = 0;
            if (auto player = weakSelf.lock()) player->musicChangeID = 0;
            // The volume belongs to the music channel: the faded track goes and the full
            // volume comes back, or the start screen's music would play unheard.
            engine::Audio::get().stopMusic();
            engine::Audio::get().setMusicVolume(1);
            openStartScreen(kFadeToStart);
          },
          0);
      self->musicChangeID = *id;
      return true;
    };
  }
  layer->addTouchListener(listener);
}
