#pragma once
// The pass light: a particle that enters at the left edge at the walker's start height,
// runs through every point of the route at 800 px/s and leaves past the right edge. The
// walker stands while it runs; its end lets the walker go. After a perfect pass a
// background particle themed by the scene joins it and fades away at the level pass.
#include <vector>

#include <engine/base/Types.h>
#include <engine/scene/Layer.h>

namespace engine {
class ParticleSystem;
}

class GamePassEffectLayer : public engine::Layer {
 public:
  static engine::Ptr<GamePassEffectLayer> create(const std::vector<engine::Vec2>& pointList,
                                                 engine::Vec2 startPoint, bool isShowBGParticle);

  double moveSpeed = 800;
  engine::Ptr<engine::ParticleSystem> moveParticle;
  engine::Ptr<engine::ParticleSystem> passBGParticle;
  bool isShowBGParticle = false;

  // The background particle of the stored scene and level.
  void addEffect();
  // Ends the effect: fades the background particle, or removes the layer at once when
  // there is none.
  void removeFadeOut();

  // The particle description, the replacement texture ("" for its own) and the scale
  // of the background particle of a scene and level.
  struct BackgroundChoice {
    const char* description;
    const char* texture;
    float scale;
  };
  static BackgroundChoice backgroundFor(int scene, int level);
  // Seconds the pass light takes along a route entering at height `startY`.
  static double runSeconds(const std::vector<engine::Vec2>& pointList, float startY, double speed = 800);

 private:
  void startLight(const std::vector<engine::Vec2>& pointList, engine::Vec2 startPoint);
  // The pass light has run (or had nowhere to run): the walker may go.
  void lightEnded();
};
