#pragma once
// A particle emitter. A description requested as "X.plist" is read from our own JSON
// alias "X.particle.json" (found through the search folders); a missing one gives the
// default soft-dot emitter (30 particles, life 1 s, forever), logged once. Fields, all
// optional:
//   {"totalParticles": 30, "emissionRate": 30, "duration": -1,
//    "life": 1, "lifeVar": 0, "speed": 60, "speedVar": 20, "angle": 90, "angleVar": 180,
//    "gravity": [0, 0], "posVar": [0, 0],
//    "startColor": [r, g, b, a], "startColorVar": [...], "endColor": [...], "endColorVar": [...],
//    "startSize": 24, "startSizeVar": 0, "endSize": 8, "endSizeVar": 0,
//    "texture": "dot.png", "blend": "normal" | "additive", "positionType": "free" | "relative" | "grouped"}
// Colours are 0..1 floats; angles in degrees counter-clockwise from +x; duration -1 is
// forever. Without an "emissionRate" it is totalParticles / life.
//
// Particles are simulated only while drawn (the desktop, or a headless snapshot), up to
// the drawing context's time, with a random stream of their own so the game's draws
// never shift. Rules never read particles; their parameters work headless too.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/backend/RenderDevice.h"
#include "engine/base/Random.h"
#include "engine/res/Texture.h"
#include "engine/scene/Node.h"

namespace engine {

class ParticleSystem : public Node {
 public:
  enum class PositionType { Free, Relative, Grouped };

  static Ptr<ParticleSystem> create(std::string_view description);  // never null
  // The default soft-dot emitter, tinted by a colour made from `name`.
  static Ptr<ParticleSystem> createDefault(std::string_view name = "particles");
  // Seeds every emitter the current engine context makes from now on (headless runs
  // fix it from their config).
  static void setBaseSeed(uint64_t seed);
  // Of the current engine context. Off (the default): particles move only while drawn.
  // On: every emitter that enters the running scene steps in the per-frame updates
  // instead, drawn or not (headless runs that want to watch particles).
  static void setSimulateEveryFrame(bool on);
  static bool simulatesEveryFrame();

  const std::string& description() const { return description_; }
  bool loadedFromFile() const { return fromFile_; }

  void setTexture(std::string_view picture);
  void setTexture(Ptr<Texture> texture);
  const Ptr<Texture>& getTexture() const { return texture_; }

  void setTotalParticles(int n);
  int getTotalParticles() const { return total_; }
  void setEmissionRate(float perSecond) { rate_ = std::max(0.0f, perSecond); }
  float getEmissionRate() const { return rate_; }
  void setLife(float s) { life_ = std::max(0.0f, s); }
  float getLife() const { return life_; }
  void setLifeVar(float s) { lifeVar_ = s; }
  float getLifeVar() const { return lifeVar_; }
  void setSpeed(float v) { speed_ = v; }
  float getSpeed() const { return speed_; }
  void setSpeedVar(float v) { speedVar_ = v; }
  void setAngle(float deg) { angle_ = deg; }
  float getAngle() const { return angle_; }
  void setAngleVar(float deg) { angleVar_ = deg; }
  void setGravity(Vec2 g) { gravity_ = g; }
  Vec2 getGravity() const { return gravity_; }
  void setPosVar(Vec2 v) { posVar_ = v; }
  Vec2 getPosVar() const { return posVar_; }

  Color4F getStartColor() const { return startColor_; }
  void setStartColor(Color4F c) { startColor_ = c; }
  Color4F getStartColorVar() const { return startColorVar_; }
  void setStartColorVar(Color4F c) { startColorVar_ = c; }
  Color4F getEndColor() const { return endColor_; }
  void setEndColor(Color4F c) { endColor_ = c; }
  Color4F getEndColorVar() const { return endColorVar_; }
  void setEndColorVar(Color4F c) { endColorVar_ = c; }
  void setStartSize(float s) { startSize_ = s; }
  float getStartSize() const { return startSize_; }
  void setStartSizeVar(float s) { startSizeVar_ = s; }
  float getStartSizeVar() const { return startSizeVar_; }
  void setEndSize(float s) { endSize_ = s; }
  float getEndSize() const { return endSize_; }
  void setEndSizeVar(float s) { endSizeVar_ = s; }
  float getEndSizeVar() const { return endSizeVar_; }

  // Seconds; -1 is forever.
  void setDuration(Seconds d) { duration_ = d; }
  Seconds getDuration() const { return duration_; }
  void setBlendFunc(BlendFunc b) { blend_ = b; }
  BlendFunc getBlendFunc() const { return blend_; }
  void setPositionType(PositionType t) { positionType_ = t; }
  PositionType getPositionType() const { return positionType_; }
  // Leaves its parent (in a later timer phase) once finished and empty.
  void setAutoRemoveOnFinish(bool b) { autoRemove_ = b; }

  // Starts emitting again from time 0 with no live particles.
  void resetSystem();
  // Stops emitting; live particles finish their lives.
  void stopSystem();
  // Emitting (stopSystem or the end of a finite duration ends it).
  bool isActive() const { return active_; }
  size_t particleCount() const { return particles_.size(); }

  // Advances the simulation by dt seconds (drawing does this up to the frame's time).
  // `world` is the emitter's world transform, where free particles are left behind.
  void simulate(Seconds dt, const Affine& world);
  void simulate(Seconds dt) { simulate(dt, nodeToWorldTransform()); }

  void draw(DrawContext& ctx, const Affine& world, uint8_t opacity) const override;
  void onEnter() override;

 private:
  struct Particle {
    Vec2 pos;  // local (relative, grouped) or world (free)
    Vec2 vel;
    float life, age;
    Color4F c0, c1;
    float s0, s1;
  };
  void applyJson(const std::string& text);
  void emitOne(const Affine& world);
  void step(float dt, const Affine& world);

  std::string description_;
  bool fromFile_ = false;
  Ptr<Texture> texture_;
  int total_ = 30;
  float rate_ = 30;
  float life_ = 1, lifeVar_ = 0;
  float speed_ = 60, speedVar_ = 20;
  float angle_ = 90, angleVar_ = 180;
  Vec2 gravity_, posVar_;
  Color4F startColor_{1, 1, 1, 1}, startColorVar_{0, 0, 0, 0};
  Color4F endColor_{1, 1, 1, 0}, endColorVar_{0, 0, 0, 0};
  float startSize_ = 24, startSizeVar_ = 4, endSize_ = 8, endSizeVar_ = 0;
  Seconds duration_ = -1;
  BlendFunc blend_ = BlendFunc::normal();
  PositionType positionType_ = PositionType::Free;
  bool autoRemove_ = false;
  bool removalAsked_ = false;

  bool active_ = true;
  double elapsed_ = 0;
  double emitCounter_ = 0;
  std::vector<Particle> particles_;
  RandomStream random_;
  mutable bool everDrawn_ = false;
  mutable Nanos lastDrawTime_ = 0;
};

}  // namespace engine
