#include "engine/host/PimWater.h"

#include <cstdio>

#include "engine/host/HostLog.h"

namespace engine::host {

namespace {
std::string num(float v) {
  char b[32];
  std::snprintf(b, sizeof b, "%g", v);
  return b;
}
}  // namespace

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
  setContentSize({sx * kColumnWidth, sy * kHeightUnit});
  HostLog::get().record("PimWater", "setWaterScale", {num(sx), num(sy)});
}

void PimWater::draw(DrawContext&, const Affine&, uint8_t) const {}

}  // namespace engine::host
