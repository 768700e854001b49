#pragma once
// The electric emitter at the left end of a power line: a tap on it, while the level is
// in play, sends one bolt along the line, 0.8 of the line's width in 1.5 s; it refuses to
// fire while its bolt flies. The balloons of level 4-3 and the birds of level 4-5 test the
// bolt every frame, and the first one it meets takes it.
//
// Node name, for whoever drives the emitter by touch: its picture "powerEmitter".
#include <optional>

#include <engine/base/Types.h>
#include <engine/scene/Node.h>

namespace engine {
class Sprite;
}

class DianliuSprite : public engine::Node {
 public:
  // Made on the power-line node `at`: the emitter's picture stands on the line's
  // top-left corner, in the coordinates of the line's parent, to which it is added.
  static engine::Ptr<DianliuSprite> create(const engine::Node& at);

  // The emitter picture; the balloons and birds read its position and size.
  engine::Ptr<engine::Sprite> _sprite;
  // The bolt in flight, or nothing.
  engine::Ptr<engine::Sprite> _dianliu;
  // A bolt is in flight and the emitter refuses to fire.
  bool _isfashe = false;

  // The emitter picture's box in the coordinates of the emitter's parent (the screen of
  // the line).
  engine::Rect emitterBox() const;
  // The bolt's box in the play scene's coordinates, or nothing while no bolt flies.
  std::optional<engine::Rect> boltBox() const;
  // The bolt has hit: it goes at once and the emitter can fire again.
  void stopBolt();

 protected:
  void initWithLine(const engine::Node& line);

 private:
  bool onTouchBegan(engine::Vec2 location);
  void fire();

  float lineWidth_ = 0;
};

// The emitter of the play scene (the last one made), or null; its screen's leaving
// takes it out of the play scene's lists.
DianliuSprite* currentPowerBall();
// A node's unscaled box in the play scene's coordinates.
engine::Rect worldBoxOf(const engine::Node& node);
