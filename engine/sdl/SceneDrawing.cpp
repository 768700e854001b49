/*
 * Draws the director's current scene, and any fade veil over it, onto whichever RenderDevice it is
 * given. A live frame and a screenshot share that path: the screenshot replays it into an
 * offscreen image and writes the result as a PNG, and the headless app's snapshot hook leads to
 * the same function.
 */
#include "engine/backend/RenderDevice.h"
#include "engine/director/Director.h"
#include "engine/scene/DrawContext.h"
#include "engine/scene/Scene.h"
#include "engine/headless/HeadlessApp.h"
#include "engine/sdl/SdlImage.h"
#include "engine/sdl/Snapshot.h"

namespace engine::sdl {

void drawScene(const Scene& scene, RenderDevice& device) {
  device.clear(Color4B{0, 0, 0, 255});
  DrawContext ctx(device);
  if (Director* d = Director::instanceIfAny()) ctx.setTime(d->timeNs());
  ctx.drawTree(scene);
}

void drawRunningScene(RenderDevice& device) {
  Director* d = Director::instanceIfAny();
  Scene* s = d ? d->sceneToDraw() : nullptr;
  if (s)
    drawScene(*s, device);
  else
    device.clear(Color4B{0, 0, 0, 255});
  // A fade's veil lies over the whole design area.
  if (d && d->veilAlpha() > 0) {
    Size t = device.targetSize();
    Color3B c = d->veilColor();
    device.fillPolygon({{0, 0}, {t.width, 0}, {t.width, t.height}, {0, t.height}},
                       Color4B{c.r, c.g, c.b, d->veilAlpha()}, BlendFunc::normal());
  }
}

bool screenshotRunningScene(const std::filesystem::path& file) {
  Size s = Director::get().getDesignSize();
  // The design size is cut to whole pixels, so a width of 640.5 gives a picture 640 pixels wide.
  Image img = renderOffscreen(static_cast<int>(s.width), static_cast<int>(s.height),
                              [](RenderDevice& d) { drawRunningScene(d); });
  return writePng(img, file);
}

void installHeadlessSnapshotter() {
  headless::HeadlessApp::setSnapshotter(
      [](const std::filesystem::path& f) { return screenshotRunningScene(f); });
}

}  // namespace engine::sdl
