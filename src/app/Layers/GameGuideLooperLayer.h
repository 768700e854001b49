#pragma once
// The road hint of levels 1-2 and 1-3: a light that runs, again and again, from 100 px
// left of the screen at the height of its start point through the hint's points at 800
// px a second and out past the right edge, as the pass light runs. A run that ends with
// the road complete removes the layer; in level 1-2 a hint picture stands beside the
// road for the layer's life. The bag adds it to the play scene at z 20 with the pass
// effect's tag.
#include <vector>

#include <engine/scene/Layer.h>
#include <engine/scene/ParticleSystem.h>
#include <engine/scene/Sprite.h>

class GameGuideLooperLayer : public engine::Layer {
 public:
  // Makes the layer and starts its first run.
  static engine::Ptr<GameGuideLooperLayer> create(const std::vector<engine::Vec2>& pointList, engine::Vec2 startPoint);

  // One run: reads the stored level's hint record, makes the light and the hint picture
  // when they are missing, and sends the light along the points.
  void addEffect();
  // Removes the layer at once: the road hint has no background particle to fade.
  void removeFadeOut();
  // The number of runs started so far.
  int runs() const { return runs_; }

  float moveSpeed = 800;
  engine::Ptr<engine::ParticleSystem> moveParticle;  // made at the first run, reused
  engine::Ptr<engine::Sprite> _showSprite;           // made once when the record asks for one

 private:
  void runEnded();
  std::vector<engine::Vec2> pointList_;
  engine::Vec2 startPoint_;
  int runs_ = 0;
};
