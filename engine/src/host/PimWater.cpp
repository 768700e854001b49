#include "engine/host/PimWater.h"

#include <cmath>
#include <cstdio>

#include "engine/Context.h"
#include "engine/base/Log.h"
#include "engine/host/HostLog.h"
#include "host/EngineHooks.h"
#include "ui/MediaDrawing.h"

namespace engine::host {

namespace {
std::string num(float v) {
  char b[32];
  std::snprintf(b, sizeof b, "%g", v);
  return b;
}
}  // namespace

float PimWater::columnWidth() {
  float unit = hooks::settings().waterUnit;
  if (unit <= 0) Log::once("water-unit-missing", "no water unit was given to the engine: water has no size");
  return unit > 0 ? unit : 0.0f;
}

// 1.4 units of y scale per column: unit / 1.4, written so that it is exact in floats.
float PimWater::heightUnit() { return columnWidth() * 5.0f / 7.0f; }

Ptr<PimWater> PimWater::create() {
  auto w = std::make_shared<PimWater>();
  w->setAnchorPoint({0.5f, 0.0f});
  HostLog::get().record("PimWater", "create");
  return w;
}

void PimWater::setWaterPosition(Vec2 p) {
  setPosition(p);
  HostLog::get().record("PimWater", "setWaterPosition", {num(p.x), num(p.y)});
}

void PimWater::setWaterScale(float sx, float sy) {
  sx_ = sx;
  sy_ = sy;
  setContentSize({sx * columnWidth(), sy * heightUnit()});
  HostLog::get().record("PimWater", "setWaterScale", {num(sx), num(sy)});
}

// Translucent blue with a gentle travelling wave on its top edge, driven by the
// drawing time so it costs nothing in frames that are not drawn.
void PimWater::draw(DrawContext& ctx, const Affine& world, uint8_t opacity) const {
  Size s = getContentSize();
  if (s.width <= 0 || s.height <= 0) return;
  double t = toSeconds(ctx.time());
  const int steps = std::max(2, static_cast<int>(s.width / 10));
  std::vector<Vec2> pts;
  pts.emplace_back(0, 0);
  pts.emplace_back(s.width, 0);
  for (int i = steps; i >= 0; --i) {
    float x = s.width * i / steps;
    float wave = static_cast<float>(std::sin(x / 37.0 + t * 2.2) * 2.5 + std::sin(x / 13.0 - t * 3.1) * 1.0);
    pts.emplace_back(x, std::max(0.0f, s.height - 4 + wave));
  }
  ctx.fillPolygon(media::toWorld(world, pts), media::withOpacity({40, 120, 215, 150}, opacity));
  ctx.fillPolygon(media::toWorld(world, {{0, 0}, {s.width, 0}, {s.width, s.height * 0.35f}, {0, s.height * 0.35f}}),
                  media::withOpacity({20, 70, 160, 70}, opacity));
}

}  // namespace engine::host
