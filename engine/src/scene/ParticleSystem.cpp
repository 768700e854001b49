/*
 * Emits, moves and draws particles for one emitter. Settings begin as a default coloured from the
 * name and are then overlaid by a JSON description, so whatever the JSON leaves out keeps its
 * default. Time reaches the emitter either through an update scheduled on entering or, with that
 * mode off, from the gaps between draws. Both ways end in short fixed steps that emit, age, move
 * and drop particles. Random numbers come from a per-emitter generator seeded from context
 * settings, the name and the creation count.
 */
#include "engine/scene/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/Context.h"
#include "engine/base/Log.h"
#include "engine/res/FileUtils.h"
#include "engine/res/Placeholder.h"
#include "engine/res/TextureCache.h"
#include "engine/scene/DrawContext.h"

namespace engine {

namespace {
// One per engine context: an app made after (or inside) another seeds its emitters
// from its own settings, whatever the other one did.
struct ParticleState {
  uint64_t baseSeed = 0x5eedULL;
  // Emitters made since the base seed was last set; it goes into each new emitter's seed.
  uint64_t made = 0;
  bool everyFrame = false;
};

ParticleState& state() { return Context::current("ParticleSystem").moduleState<ParticleState>(); }

// One shared texture, built on first use. draw compares pointers against it, so it has to stay the
// same object on every call.
Ptr<Texture> softDot() {
  static Ptr<Texture> dot = [] {
    PlaceholderSpec s;
    s.name = "<soft dot>";
    s.style = "dot";
    s.size = Size(32, 32);
    return Texture::placeholder(s);
  }();
  return dot;
}

// Swaps the extension for the JSON suffix: "fx/fire.plist" becomes "fx/fire.particle.json". A dot
// inside a folder name is not an extension, so "a.b/fire" becomes "a.b/fire.particle.json". A name
// that already has the suffix comes back unchanged.
std::string aliasOf(std::string_view name) {
  std::string s(name);
  const std::string suffix = ".particle.json";
  if (s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0) return s;
  size_t dot = s.find_last_of('.'), slash = s.find_last_of('/');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) s.resize(dot);
  return s + suffix;
}

// Needs at least three elements, all numbers, or the whole fallback is used; a missing fourth
// gives alpha 1. Values are not clamped here, because emitOne clamps after adding the variance.
Color4F colorOf(const nlohmann::json& j, Color4F fallback) {
  if (!j.is_array() || j.size() < 3) return fallback;
  for (const auto& v : j)
    if (!v.is_number()) return fallback;
  return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() > 3 ? j[3].get<float>() : 1.0f};
}

Vec2 vecOf(const nlohmann::json& j, Vec2 fallback) {
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return fallback;
  return {j[0].get<float>(), j[1].get<float>()};
}

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// The colour a stand-in picture is known by: its name's colour, as its icon is painted.
Color4B standInColour(const std::string& picture) {
  std::string_view n = picture;
  if (size_t slash = n.find_last_of("/\\"); slash != std::string_view::npos) n.remove_prefix(slash + 1);
  // The dot > 0 test keeps a name such as ".png" from being cut down to nothing.
  if (size_t dot = n.find_last_of('.'); dot != std::string_view::npos && dot > 0) n = n.substr(0, dot);
  return PlaceholderPainter::hashedColor(n);
}
}  // namespace

// Restarting the count as well makes the same emitters, created in the same order, get the same
// seeds again.
void ParticleSystem::setBaseSeed(uint64_t seed) {
  state().baseSeed = seed;
  state().made = 0;
}

// Set this before emitters enter: onEnter checks it once to schedule the update, while draw checks
// it on each call.
void ParticleSystem::setSimulateEveryFrame(bool on) { state().everyFrame = on; }
bool ParticleSystem::simulatesEveryFrame() { return state().everyFrame; }

void ParticleSystem::onEnter() {
  Node::onEnter();
  if (simulatesEveryFrame()) scheduleUpdate([this](Seconds dt) { simulate(dt); });
}

Ptr<ParticleSystem> ParticleSystem::createDefault(std::string_view name) {
  auto p = std::make_shared<ParticleSystem>();
  p->description_ = std::string(name);
  ParticleState& st = state();
  // The running count keeps two emitters of the same name from playing identical particles.
  p->random_.reseed(st.baseSeed ^ fnv1a(name) ^ (++st.made * 0x9e3779b97f4a7c15ULL));
  p->texture_ = softDot();
  Color4B c = PlaceholderPainter::hashedColor(name, 120, 255);
  // Start and end share one colour and differ in alpha alone, so a default particle fades out over
  // its life.
  p->startColor_ = {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1.0f};
  p->endColor_ = {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 0.0f};
  return p;
}

// Does not fail on a missing or unsupported description: it logs once for that name and returns
// the default emitter.
Ptr<ParticleSystem> ParticleSystem::create(std::string_view description) {
  auto p = createDefault(description);
  std::string alias = aliasOf(description);
  if (auto text = FileUtils::get().readText(alias)) {
    p->applyJson(*text);
  } else if (alias != description && FileUtils::get().isFileExist(description)) {
    Log::once("particles-unsupported:" + std::string(description),
              "particles \"" + std::string(description) + "\": unsupported format (no " + alias +
                  "); default emitter used");
  } else {
    Log::once("particles-missing:" + std::string(description),
              "missing particles \"" + std::string(description) + "\": default emitter used");
  }
  return p;
}

// Parsing runs with exceptions off, so malformed text is caught by the is_discarded test before
// any setting has been touched.
void ParticleSystem::applyJson(const std::string& text) {
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    Log::once("particles-bad:" + description_, "particles \"" + description_ + "\" are not valid JSON; default emitter used");
    return;
  }
  fromFile_ = true;
  // A missing key or a value that is not a number keeps the current setting.
  auto num = [&](const char* key, float fallback) {
    auto it = j.find(key);
    return it != j.end() && it->is_number() ? it->get<float>() : fallback;
  };
  total_ = std::max(0, static_cast<int>(num("totalParticles", static_cast<float>(total_))));
  life_ = std::max(0.0f, num("life", life_));
  lifeVar_ = num("lifeVar", lifeVar_);
  // Must come after total_ and life_, which supply its default: 100 particles living 2 seconds
  // give 50 per second, just enough to keep the emitter full.
  rate_ = std::max(0.0f, num("emissionRate", life_ > 0 ? total_ / life_ : static_cast<float>(total_)));
  // A negative duration means emission has no end; see the test in step.
  duration_ = num("duration", static_cast<float>(duration_));
  speed_ = num("speed", speed_);
  speedVar_ = num("speedVar", speedVar_);
  angle_ = num("angle", angle_);
  angleVar_ = num("angleVar", angleVar_);
  gravity_ = vecOf(j.value("gravity", nlohmann::json()), gravity_);
  posVar_ = vecOf(j.value("posVar", nlohmann::json()), posVar_);
  startColor_ = colorOf(j.value("startColor", nlohmann::json()), startColor_);
  startColorVar_ = colorOf(j.value("startColorVar", nlohmann::json()), startColorVar_);
  endColor_ = colorOf(j.value("endColor", nlohmann::json()), endColor_);
  endColorVar_ = colorOf(j.value("endColorVar", nlohmann::json()), endColorVar_);
  startSize_ = num("startSize", startSize_);
  startSizeVar_ = num("startSizeVar", startSizeVar_);
  endSize_ = num("endSize", endSize_);
  endSizeVar_ = num("endSizeVar", endSizeVar_);
  std::string tex = j.value("texture", "");
  if (!tex.empty()) setTexture(tex);
  if (j.value("blend", "normal") == "additive") blend_ = BlendFunc::additive();
  std::string pt = j.value("positionType", "free");
  // Any unrecognised position type falls back to Free.
  positionType_ = pt == "relative" ? PositionType::Relative : pt == "grouped" ? PositionType::Grouped : PositionType::Free;
}

void ParticleSystem::setTexture(std::string_view picture) {
  texture_ = picture.empty() ? softDot() : TextureCache::get().addImage(picture);
}

void ParticleSystem::setTexture(Ptr<Texture> texture) { texture_ = texture ? std::move(texture) : softDot(); }

void ParticleSystem::setTotalParticles(int n) {
  total_ = std::max(0, n);
  // New particles are appended, so shrinking drops the youngest ones.
  if (particles_.size() > static_cast<size_t>(total_)) particles_.resize(static_cast<size_t>(total_));
}

// The random generator is not reseeded, so a restarted emitter carries on with its sequence
// instead of repeating the first run.
void ParticleSystem::resetSystem() {
  active_ = true;
  removalAsked_ = false;
  elapsed_ = 0;
  emitCounter_ = 0;
  particles_.clear();
}

// Stops emission only; particles already alive keep moving until their life runs out.
void ParticleSystem::stopSystem() {
  active_ = false;
  elapsed_ = duration_;
  emitCounter_ = 0;
}

void ParticleSystem::emitOne(const Affine& world) {
  // Gives a value between -v and v and draws a random number even when v is 0. Adding, removing or
  // reordering these calls changes every later particle for a given seed.
  auto var = [this](float v) { return static_cast<float>(random_.real(-1.0, 1.0)) * v; };
  Particle p;
  Vec2 local(var(posVar_.x), var(posVar_.y));
  float a = (angle_ + var(angleVar_)) * kPi / 180.0f;
  float sp = speed_ + var(speedVar_);
  p.vel = Vec2(std::cos(a) * sp, std::sin(a) * sp);
  // Free particles are placed in world space at birth, so moving the node later does not drag them
  // along. The others stay in node space and draw applies the node's transform.
  p.pos = positionType_ == PositionType::Free ? world.apply(local) : local;
  p.life = std::max(0.0f, life_ + var(lifeVar_));
  p.age = 0;
  auto col = [&](Color4F c, Color4F v) {
    return Color4F{clamp01(c.r + var(v.r)), clamp01(c.g + var(v.g)), clamp01(c.b + var(v.b)), clamp01(c.a + var(v.a))};
  };
  p.c0 = col(startColor_, startColorVar_);
  p.c1 = col(endColor_, endColorVar_);
  p.s0 = std::max(0.0f, startSize_ + var(startSizeVar_));
  // A negative end size means the particle keeps its start size.
  p.s1 = endSize_ < 0 ? p.s0 : std::max(0.0f, endSize_ + var(endSizeVar_));
  particles_.push_back(p);
}

void ParticleSystem::simulate(Seconds dtSeconds, const Affine& world) {
  // Fixed small steps, so a long advance looks like the same time drawn frame by frame.
  constexpr double kStep = 1.0 / 60.0;
  double left = std::max(0.0, dtSeconds);
  // An advance of 0.04 s runs as two steps of 1/60 s and one of about 0.0067 s. The threshold
  // discards rounding residue that would otherwise cost an extra, almost empty step.
  while (left > 1e-9) {
    double dt = std::min(kStep, left);
    left -= dt;
    step(static_cast<float>(dt), world);
  }
}

void ParticleSystem::step(float dt, const Affine& world) {
  if (active_ && rate_ > 0) {
    // Fractions carry over between steps: at 50 per second a 1/60 s step adds 0.83, so the first
    // step emits nothing and the second emits one and keeps 0.67.
    emitCounter_ += dt * rate_;
    while (emitCounter_ >= 1.0 && particles_.size() < static_cast<size_t>(total_)) {
      emitOne(world);
      emitCounter_ -= 1.0;
    }
    // While the emitter is full the counter may save up one particle at most, so freed places are
    // not filled in a burst.
    if (particles_.size() >= static_cast<size_t>(total_)) emitCounter_ = std::min(emitCounter_, 1.0);
    elapsed_ += dt;
    if (duration_ >= 0 && elapsed_ >= duration_) active_ = false;
  }
  // Particles emitted in this step are aged and moved too. Velocity changes before position, so
  // gravity already counts in the same step.
  for (auto& p : particles_) {
    p.age += dt;
    p.vel += gravity_ * dt;
    p.pos += p.vel * dt;
  }
  particles_.erase(std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.age >= p.life; }),
                   particles_.end());
  if (!active_ && particles_.empty() && autoRemove_ && getParent() && !removalAsked_) {
    // Not now: this may run inside the drawing walk, which must not see the tree change.
    removalAsked_ = true;
    scheduleOnce("particles-auto-remove", [this](Seconds) { removeFromParent(); }, 0);
  }
}

// Const for callers, yet it advances the simulation when no scheduled update does. The order
// matters: simulate first, then draw what is left alive.
void ParticleSystem::draw(DrawContext& ctx, const Affine& world, uint8_t opacity) const {
  auto* self = const_cast<ParticleSystem*>(this);
  Nanos now = ctx.time();
  if (simulatesEveryFrame()) {
    // The frame loop moves them; drawing only shows them.
  } else if (!everDrawn_) {
    // The first time it is seen, show the emitter as if it had been running a while.
    everDrawn_ = true;
    self->simulate(std::min(1.0, static_cast<double>(life_ + std::max(0.0f, lifeVar_))), world);
  } else if (now > lastDrawTime_) {
    // Large gaps (a pause, a long headless run between snapshots) are capped.
    self->simulate(std::min(1.0, toSeconds(now - lastDrawTime_)), world);
  }
  // Recorded before the early returns, so time spent fully transparent is not simulated a second
  // time later.
  lastDrawTime_ = now;
  if (!texture_ || particles_.empty() || opacity == 0) return;
  // A picture that is only a stand-in would show as a crowd of tiny labelled cards:
  // its particles are soft dots in the stand-in's colour instead.
  const Texture* shown = texture_.get();
  Color3B nodeColor = ctx.color();
  if (texture_->isPlaceholder() && texture_ != softDot()) {
    Color4B c = standInColour(texture_->name());
    shown = softDot().get();
    // Channels multiply on a 0 to 255 scale: 128 times 128 gives 64.
    nodeColor = Color3B{static_cast<uint8_t>(nodeColor.r * c.r / 255), static_cast<uint8_t>(nodeColor.g * c.g / 255),
                        static_cast<uint8_t>(nodeColor.b * c.b / 255)};
  }
  Size ts = shown->size();
  if (ts.width <= 0 || ts.height <= 0) return;
  for (const auto& p : particles_) {
    // A zero life would divide by zero, so such a particle counts as finished.
    float t = p.life > 0 ? std::clamp(p.age / p.life, 0.0f, 1.0f) : 1.0f;
    float size = p.s0 + (p.s1 - p.s0) * t;
    if (size <= 0) continue;
    Color4F c{p.c0.r + (p.c1.r - p.c0.r) * t, p.c0.g + (p.c1.g - p.c0.g) * t, p.c0.b + (p.c1.b - p.c0.b) * t,
              p.c0.a + (p.c1.a - p.c0.a) * t};
    TextureQuad q;
    q.texture = shown;
    q.source = Rect(Vec2(0, 0), ts);
    q.size = Size(size, size);
    // The quad starts at its corner, so half the size is taken off to centre it on the particle.
    Affine at = Affine::translate(p.pos.x - size / 2, p.pos.y - size / 2);
    q.world = positionType_ == PositionType::Free ? at : world * at;
    // Clamps, scales and rounds: 0.5 of 255 becomes 128. Node colour scales the colour channels
    // and opacity scales alpha.
    auto ch = [](float v, uint8_t m) { return static_cast<uint8_t>(std::lround(clamp01(v) * m)); };
    q.tint = Color4B{ch(c.r, nodeColor.r), ch(c.g, nodeColor.g), ch(c.b, nodeColor.b), ch(c.a, opacity)};
    q.blend = blend_;
    ctx.drawQuad(q);
  }
}

}  // namespace engine
