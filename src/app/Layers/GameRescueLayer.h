#pragma once
// The caged light ball of level 7-5: when the rescue vine under the cage bursts the cage
// blinks and goes, and the ball flies off the right edge of the screen; once it is gone
// the rules object knows the spirit was freed (isRescueJl).
#include <engine/scene/Layer.h>

class GameRescueLayer : public engine::Layer {
 public:
  static engine::Ptr<GameRescueLayer> create();

  engine::Ptr<engine::Node> guangqiu;
  engine::Ptr<engine::Node> cageFace;
  engine::Ptr<engine::Node> cageback;
  engine::Ptr<engine::Node> cageshine;

  // Opens the cage and lets the ball fly; a second call changes nothing.
  void rescueGuangQiu();

 private:
  bool opening_ = false;
};
