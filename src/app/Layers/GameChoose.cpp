#include "Layers/GameChoose.h"

#include <memory>

#include <engine/action/Instant.h>
#include <engine/action/Interval.h>
#include <engine/audio/Audio.h>
#include <engine/director/Director.h>
#include <engine/input/Menu.h>
#include <engine/input/Touch.h>
#include <engine/scene/Scene.h>
#include <engine/scene/Sprite.h>
#include <engine/store/KeyValueStore.h>

#include "GameUtils/LayerManager.h"
#include "GameUtils/MusicManager.h"
#include "GameUtils/SDKManager.h"

namespace {
constexpr float kBottomMargin = 20;
constexpr float kButtonGap = 10;
// The platform counts every volume of 1 and above as full.
constexpr float kFullVolume = 100;
// The start screen's content stays under the loading screen this long after a start.
constexpr double kContentRemovalSeconds = 2.0;
// Every music picture is taken as this rectangle at its origin.
const engine::Rect kMusicPictureRect(0, 0, 375, 177);
}  // namespace

engine::Ptr<GameChoose> GameChoose::create() {
  auto layer = std::make_shared<GameChoose>();
  layer->initLayer();
  return layer;
}

void GameChoose::initLayer() {
  setName("start");
  // A start screen reached after a music fade-out plays at full volume again.
  engine::Audio::get().setMusicVolume(kFullVolume);

  layeraaaa = engine::Layer::create();
  addChild(layeraaaa);

  MusicManager::playBGMusic(EnumMusicType::xisai_sound, true);

  const engine::Size size = engine::Director::get().getVisibleSize();
  auto background = engine::Sprite::create("chosebg.jpg");
  const float width = background->getContentSize().width;
  if (width > 0) background->setScale(size.width / width);
  background->setPosition(size.width / 2, size.height / 2);
  layeraaaa->addChild(background);

  menu = engine::Menu::create();
  layeraaaa->addChild(menu);
  // Added to the content layer itself, the catcher is offered each touch after the
  // menu above it; whatever the buttons leave, it claims and swallows.
  auto catcher = engine::TouchListenerOneByOne::create();
  catcher->swallow = true;
  catcher->onBegan = [](engine::Touch&) { return true; };
  layeraaaa->addTouchListener(catcher);

  isMusicOn = engine::KeyValueStore::get().getBool("musicState", true);
  std::weak_ptr<GameChoose> weak = std::static_pointer_cast<GameChoose>(shared_from_this());
  auto handler = [weak](void (GameChoose::*press)()) {
    return [weak, press](engine::MenuItem&) {
      if (auto self = weak.lock()) ((*self).*press)();
    };
  };
  button_tell = engine::MenuItemImage::create("tellus_normal.png", "tellus_select.png", handler(&GameChoose::goTellUs));
  button_right_2 = engine::MenuItemImage::create("closemusic_normal.png", "closemusic_select.png",
                                                 handler(&GameChoose::right_2));
  showMusicPictures();
  button_right_4 =
      engine::MenuItemImage::create("choose_normal.png", "choose_select.png", handler(&GameChoose::right_4));
  button_start = engine::MenuItemImage::create("start_normal.png", "start_select.png", handler(&GameChoose::Confirm));

  // Bottom to top, centred on one vertical line; the FAQ button's right edge lies on the
  // screen's right edge, and 10 px lie between the scaled edges of neighbours.
  float centreX = 0;
  float belowTop = 0;
  bool first = true;
  for (const auto& [button, name] : {std::pair{button_tell, "button_tell"}, {button_right_2, "button_right_2"},
                                     {button_right_4, "button_right_4"}, {button_start, "button_start"}}) {
    button->setName(name);
    button->setScale(allscale);
    const engine::Size own = button->getContentSize();
    float centreY;
    if (first) {
      centreX = size.width - allscale * own.width / 2;
      centreY = kBottomMargin + allscale * own.height / 2;
      first = false;
    } else {
      centreY = belowTop + kButtonGap + allscale * own.height / 2;
    }
    button->setPosition(centreX, centreY);
    belowTop = centreY + allscale * own.height / 2;
    menu->addItem(button);
  }
}

void GameChoose::showMusicPictures() {
  const char* normal = isMusicOn ? "closemusic_normal.png" : "openmusic_normal.png";
  const char* selected = isMusicOn ? "closemusic_select.png" : "openmusic_select.png";
  button_right_2->setNormalImage(engine::Sprite::create(normal, kMusicPictureRect));
  button_right_2->setSelectedImage(engine::Sprite::create(selected, kMusicPictureRect));
}

void GameChoose::goTellUs() { SDKManager::OpenFaq(); }

void GameChoose::right_2() {
  // Played before the switch: heard when the press turns the sound off, not when on.
  MusicManager::playSound(EnumMusicType::button_sound);
  isMusicOn = !isMusicOn;
  if (isMusicOn)
    engine::Audio::get().resumeMusic();
  else
    engine::Audio::get().pauseMusic();
  // Every later reader sees it at once; the next flush, at the latest the start
  // button's, keeps it.
  engine::KeyValueStore::get().setBool("musicState", isMusicOn);
  showMusicPictures();
}

void GameChoose::right_4() {
  MusicManager::playSound(EnumMusicType::button_sound);
  openLevelMap();
}

void GameChoose::Confirm() {
  MusicManager::playSound(EnumMusicType::button_sound);
  if (istouch) return;
  // No touch reaches a hidden menu's buttons.
  menu->setVisible(false);

  auto& store = engine::KeyValueStore::get();
  const int scene = store.getInt("maxScene", 1);
  store.setInt("curScene", scene);
  store.setInt("curLevel", store.getInt("maxLevel", 1));
  store.flush();
  loadCostumeForScene(scene);

  // The timer belongs to the scene, not to this screen: the emptied screen stays in the
  // scene under the loading screen until the hand-over replaces the whole scene.
  if (engine::Scene* running = engine::Director::get().getRunningScene()) {
    auto blank = engine::Node::create();
    running->addChild(blank);
    std::weak_ptr<engine::Layer> content = layeraaaa;
    blank->runAction(engine::Sequence::create({engine::DelayTime::create(kContentRemovalSeconds),
                                               engine::CallFunc::create([content] {
                                                 if (auto layer = content.lock()) layer->removeFromParent();
                                               })}));
  }
  openTheLogoEndLayer();
  istouch = true;
}
