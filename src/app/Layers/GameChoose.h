#pragma once
// The start screen: its background, a catcher that keeps every touch from what lies
// below, the start-screen music and the start button, which continues the game at the
// furthest level reached through the loading screen.
#include <engine/scene/Layer.h>

namespace engine {
class Sprite;
}

class GameChoose : public engine::Layer {
 public:
  static engine::Ptr<GameChoose> create();

  // The start button ("button_start").
  engine::Ptr<engine::Sprite> button_start;
  // True once the start button has handed over to the loading screen; later presses
  // do nothing.
  bool istouch = false;

  // The start button's press: "curScene" and "curLevel" become "maxScene" and
  // "maxLevel" (defaults 1), flushed; the costume of that scene is loaded; then the
  // loading screen is laid over the start screen.
  void Confirm();

 protected:
  void initLayer();
};
