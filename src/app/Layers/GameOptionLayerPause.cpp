// The HUD's pause button and the pause menu it opens. The menu stops nothing: timers,
// the walker and every action go on beneath it; it only covers the screen and takes the
// touches that reach it.
#include <memory>
#include <string>

#include <engine/audio/Audio.h>
#include <engine/director/Director.h>
#include <engine/director/Transition.h>
#include <engine/input/Menu.h>
#include <engine/input/Touch.h>
#include <engine/scene/Scene.h>
#include <engine/scene/Sprite.h>
#include <engine/store/KeyValueStore.h>

#include "GameUtils/GameGlobals.h"
#include "GameUtils/LayerManager.h"
#include "GameUtils/MusicManager.h"
#include "Layers/Atlas.h"
#include "Layers/GameOptionLayer.h"
#include "scenes/GameScene.h"

namespace {

// Level with the tutorial's pointer and below its veil at 999998, both children of the same scene,
// so an open tutorial still covers this menu.
constexpr engine::ZOrder kPauseZOrder = 100001;
constexpr float kEdgeMargin = 10;
constexpr float kMenuScale = 0.75f;
constexpr float kMenuGap = 20;
constexpr engine::Seconds kHomeFade = 1.5;
// The music pictures are taken from their files at this size.
constexpr engine::Rect kMusicPictureRect{0, 0, 375, 177};

// Both values default to 1, so an empty store counts as the first level. The store is read at
// every call and nothing is remembered.
bool inFirstLevel() {
  auto& store = engine::KeyValueStore::get();
  return store.getInt("curScene", 1) == 1 && store.getInt("curLevel", 1) == 1;
}

// The pictures show what a tap will do, not the present state: while sound is on the item wears
// the "closemusic" pair.
void setMusicPictures(engine::MenuItemImage& item, bool soundOn) {
  const char* normal = soundOn ? "closemusic_normal.png" : "openmusic_normal.png";
  const char* pressed = soundOn ? "closemusic_select.png" : "openmusic_select.png";
  item.setNormalImage(engine::Sprite::create(normal, kMusicPictureRect));
  item.setSelectedImage(engine::Sprite::create(pressed, kMusicPictureRect));
}

// The content size ignores the node's scale, so the column below is stacked with the size as
// drawn: 177 high at 0.75 counts as 132.75.
engine::Size scaledSize(const engine::Node& node) {
  const engine::Size s = node.getContentSize();
  return {s.width * node.getScaleX(), s.height * node.getScaleY()};
}

}  // namespace

void GameOptionLayer::initLayer() {
  const engine::Size screen = engine::Director::get().getVisibleSize();
  // The button lives under this layer, so a callback holding the layer strongly would keep both
  // alive for ever.
  engine::WeakPtr<GameOptionLayer> weak = std::static_pointer_cast<GameOptionLayer>(shared_from_this());
  button_right = engine::MenuItemImage::create("pause_normal.png", "pause_select.png", [weak](engine::MenuItem&) {
    MusicManager::playSound(EnumMusicType::button_sound);
    auto self = weak.lock();
    // Visibility was settled when the button was built; the stored level is asked again at the
    // tap, after the click has sounded.
    if (!self || inFirstLevel()) return;
    // Hidden for as long as the menu is open, so a second menu cannot be opened from it;
    // resumeGame shows it again.
    self->button_right->setVisible(false);
    self->openThePauseLayer();
  });
  button_right->setName("pauseButton");
  const engine::Size size = button_right->getContentSize();
  // The position is the button's centre. A 100 by 80 picture on a 1334 by 750 screen goes to
  // (1274, 700), ten pixels clear of both edges.
  button_right->setPosition(screen.width - size.width / 2 - kEdgeMargin, screen.height - size.height / 2 - kEdgeMargin);
  button_right->setVisible(!inFirstLevel());
  addChild(engine::Menu::create({button_right}), 2);
}

void GameOptionLayer::openThePauseLayer() {
  const auto& scene = registry().gameScene;
  if (!scene) return;
  const engine::Size screen = engine::Director::get().getVisibleSize();
  engine::WeakPtr<GameOptionLayer> weak = std::static_pointer_cast<GameOptionLayer>(shared_from_this());
  // Turns a member function into a menu callback. The menu hangs under the play scene, not under
  // this layer, so each callback looks the layer up weakly and does nothing once it has gone.
  auto act = [weak](void (GameOptionLayer::*handler)()) {
    return [weak, handler](engine::MenuItem&) {
      if (auto self = weak.lock()) (self.get()->*handler)();
    };
  };

  pauseLayer = engine::Layer::create();
  pauseLayer->setName("pauseMenu");
  scene->addChild(pauseLayer, kPauseZOrder);

  auto resume = engine::MenuItemImage::create("Opstart_normal.png", "Opstart_select.png", act(&GameOptionLayer::resumeGame));
  resume->setName("resumeButton");
  resume->setPosition(0, 0);

  button_right_2 = engine::MenuItemImage::create("closemusic_normal.png", "closemusic_select.png",
                                                 act(&GameOptionLayer::switchMusic));
  button_right_2->setName("musicButton");
  // The item is created with the "closemusic" pair whatever the state; this swaps in the pair that
  // fits before it is first drawn.
  setMusicPictures(*button_right_2, scene->musicState);
  button_right_2->setScale(kMenuScale);
  // The menu's origin is the screen's centre.
  const engine::Size music = scaledSize(*button_right_2);
  // Puts the right edge of the music button on the screen's right edge. With a picture 375 wide
  // and a screen of 1334 that is 667 - 140.625 = 526.375 from the centre.
  const float column = screen.width / 2 - music.width / 2;
  // The column is stacked from the bottom upwards, each button measured from the top of the one
  // below. On a screen 750 high with a picture 177 high the top is -375 + 20 + 132.75 = -222.25,
  // and the centre half a button lower.
  const float musicTop = -screen.height / 2 + kMenuGap + music.height;
  button_right_2->setPosition(column, musicTop - music.height / 2);

  auto home = engine::MenuItemImage::create("return_normal.png", "return_select.png", act(&GameOptionLayer::goHome));
  home->setName("homeButton");
  home->setScale(kMenuScale);
  const engine::Size homeSize = scaledSize(*home);
  const float homeTop = musicTop + kMenuGap + homeSize.height;
  home->setPosition(column, homeTop - homeSize.height / 2);

  auto book = engine::MenuItemImage::create("Pokedex_normal.png", "Pokedex_select.png",
                                            act(&GameOptionLayer::openBookFromMenu));
  book->setName("bookButton");
  book->setScale(kMenuScale);
  const engine::Size bookSize = scaledSize(*book);
  book->setPosition(column, homeTop + kMenuGap + bookSize.height / 2);

  auto menu = engine::Menu::create({resume, button_right_2, home, book});
  menu->setPosition(screen.width / 2, screen.height / 2);
  pauseLayer->addChild(menu);

  // Nothing beneath the menu takes a touch while it is open.
  auto listener = engine::TouchListenerOneByOne::create();
  listener->swallow = true;
  listener->onBegan = [](engine::Touch&) { return true; };
  pauseLayer->addTouchListener(listener);
}

void GameOptionLayer::resumeGame() {
  MusicManager::playSound(EnumMusicType::button_sound);
  if (pauseLayer) pauseLayer->removeFromParent();
  pauseLayer = nullptr;
  if (button_right) button_right->setVisible(true);
}

// The scene's flag is the state in use and the store its saved copy: both change here together,
// and the flush writes it out at once. The click sounds only when switching off. Music is paused,
// not stopped, which is what lets resumeMusic take it up again.
void GameOptionLayer::switchMusic() {
  const auto& scene = registry().gameScene;
  if (!scene || !button_right_2) return;
  auto& audio = engine::Audio::get();
  if (scene->musicState) {
    MusicManager::playSound(EnumMusicType::button_sound);
    audio.pauseMusic();
    scene->musicState = false;
  } else {
    audio.resumeMusic();
    scene->musicState = true;
  }
  setMusicPictures(*button_right_2, scene->musicState);
  auto& store = engine::KeyValueStore::get();
  store.setBool("musicState", scene->musicState);
  store.flush();
}

void GameOptionLayer::goHome() {
  // A second press during the fade would replace the start screen it is bringing.
  if (leaving_) return;
  // Nothing in this file clears the flag, so one HUD goes home at most once.
  leaving_ = true;
  MusicManager::playSound(EnumMusicType::button_sound);
  openStartScreen(kHomeFade);
}

void GameOptionLayer::openBookFromMenu() {
  MusicManager::playSound(EnumMusicType::button_sound);
  // As a child of the menu layer the book goes away with it when the game resumes.
  if (pauseLayer) pauseLayer->addChild(Atlas::create(), 1);
}
