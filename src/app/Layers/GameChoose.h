#pragma once
// The start screen, the first screen of the game and the one every way home leads to:
// a background across the full width, the start-screen music, and four buttons stacked
// in the bottom-right corner (FAQ, music on/off, level map, start). A touch catcher
// under the buttons keeps every touch from what lies below the screen.
// Its opener puts it into a new scene of its own and shows that scene; a start screen
// is never shown twice.
#include <engine/scene/Layer.h>

namespace engine {
class Menu;
class MenuItemImage;
}  // namespace engine

class GameChoose : public engine::Layer {
 public:
  // The scale of all four buttons.
  static constexpr float allscale = 0.75f;

  // Makes a start screen and builds it completely; the caller adds it to a new scene.
  static engine::Ptr<GameChoose> create();

  // The content layer, the screen's one child: background, menu and touch catcher.
  engine::Ptr<engine::Layer> layeraaaa;
  engine::Ptr<engine::Menu> menu;
  // The four buttons, named after themselves for scripts; only the music button's
  // pictures change.
  engine::Ptr<engine::MenuItemImage> button_tell;
  engine::Ptr<engine::MenuItemImage> button_right_2;
  engine::Ptr<engine::MenuItemImage> button_right_4;
  engine::Ptr<engine::MenuItemImage> button_start;
  // The sound switch as the screen shows it: the stored "musicState" when built,
  // flipped by each press of the music button.
  bool isMusicOn = true;
  // False when built, true once the start button has handed over to the loading screen.
  bool istouch = false;

  // The FAQ button: asks the host for its FAQ page; no click, nothing changes here.
  void goTellUs();
  // The music button: the click (heard only while the sound is on), then the sound is
  // switched, the music paused or resumed, "musicState" written without a flush and
  // the button shows what its next press will do.
  void right_2();
  // The level map button: the click, then the level map replaces this screen's scene
  // at once; the music goes on.
  void right_4();
  // The start button: the click; then, once per screen, the menu is hidden, "curScene"
  // and "curLevel" become "maxScene" and "maxLevel" (defaults 1) and are flushed, the
  // costume of that scene is loaded in place of the other, the content layer is
  // removed 2 s later, and the loading screen is laid over the screen.
  void Confirm();

 protected:
  void initLayer();

 private:
  // The music button's pictures for the switch: "closemusic" while the sound is on,
  // "openmusic" while it is off.
  void showMusicPictures();
};
