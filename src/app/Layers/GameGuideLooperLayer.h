#pragma once
// The road hint of levels 1-2 and 1-3: a glow that runs along the road to build, from
// 100 px left of the screen at the height of its start point through the hint's points
// at 800 px a second, again and again until the road is through; then it removes itself.
#include <vector>

#include <engine/scene/Layer.h>
#include <engine/scene/ParticleSystem.h>

class GameGuideLooperLayer : public engine::Layer {
 public:
  static engine::Ptr<GameGuideLooperLayer> create(const std::vector<engine::Vec2>& pointList, engine::Vec2 startPoint);

  engine::Ptr<engine::ParticleSystem> _particle;

 protected:
  void initHint(const std::vector<engine::Vec2>& pointList, engine::Vec2 startPoint);

 private:
  // The run's points, the start first, and where the glow is on it.
  std::vector<engine::Vec2> path_;
  size_t next_ = 1;
  float length_ = 0;  // of one run through the points
};
