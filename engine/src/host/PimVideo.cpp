/*
 * Shows a timed card in place of a video and reports its end. getInstance() hands out the
 * context's card until it is shown; showTheMainLayer() notes the start time, arms a node timer
 * and, if skipping is on, adds a touch listener. finish() hides the card and, in a later frame,
 * calls the global named in the engine settings.
 */
#include "engine/host/PimVideo.h"

#include "engine/Context.h"
#include "engine/base/Log.h"
#include "engine/host/HostLog.h"
#include "engine/input/Touch.h"
#include "host/EngineHooks.h"
#include "host/HostState.h"
#include "ui/MediaDrawing.h"

#include <algorithm>

namespace engine::host {

namespace {
struct CurrentVideo {
  WeakPtr<PimVideo> card;
};
WeakPtr<PimVideo>& current() { return Context::current("PimVideo").moduleState<CurrentVideo>().card; }
}  // namespace

Ptr<PimVideo> PimVideo::getInstance() {
  HostLog::get().record("PimVideo", "getInstance");
  // A card is reused only until it is shown. The context holds it weakly, so the caller must keep
  // it or add it to a scene.
  if (auto v = current().lock(); v && !v->shown_) return v;
  auto v = std::make_shared<PimVideo>();
  v->setName("PimVideo");
  v->setContentSize(hooks::visibleSize());
  v->setAnchorPoint({0, 0});
  current() = v;
  return v;
}

void PimVideo::showTheMainLayer() {
  HostLog::get().record("PimVideo", "showTheMainLayer");
  if (shown_) return;
  shown_ = true;
  startedAt_ = hooks::currentTime();
  WeakPtr<Node> weak = shared_from_this();
  // Read once here: changing the setting later neither adds nor removes the listener of a card
  // already showing.
  if (isSkippable()) {
    // Swallows every touch while it shows, as a full-screen video would.
    auto l = TouchListenerOneByOne::create();
    l->swallow = true;
    l->onBegan = [weak](Touch&) {
      auto n = weak.lock();
      return n && static_cast<PimVideo&>(*n).isShowing();
    };
    l->onEnded = [weak](Touch&) {
      if (auto n = weak.lock()) static_cast<PimVideo&>(*n).skip();
    };
    addTouchListener(l);
  }
  // A node timer: cancelled with the card and paused while it is not running.
  scheduleOnce(
      "PimVideo.end",
      [weak](Seconds) {
        if (auto n = weak.lock()) static_cast<PimVideo&>(*n).finish();
      },
      videoSeconds());
}

void PimVideo::finish() {
  // Lets the end through once, and only for a card that was shown.
  if (!shown_ || ended_) return;
  ended_ = true;
  // Drops the timer when the end came before it fired.
  unschedule("PimVideo.end");
  setVisible(false);
  WeakPtr<Node> weak = shared_from_this();
  deferToNextFrame([weak] {
    auto n = weak.lock();
    // By now the card may be gone or out of the running tree; then the end is neither logged nor
    // passed on.
    if (!n || !n->isRunning()) return;
    HostLog::get().record("PimVideo", "ended");
    const std::string& end = hooks::settings().videoEndGlobal;
    if (end.empty())
      Log::once("video-end-missing", "no video end global was given to the engine: the video's end calls nothing");
    else
      callGlobal(end);
  });
}

// A negative length becomes 0, which draw() shows as a full bar.
void PimVideo::setVideoSeconds(Seconds s) { detail::state().videoSeconds = s < 0 ? 0 : s; }
Seconds PimVideo::videoSeconds() { return detail::state().videoSeconds; }
void PimVideo::setSkippable(bool on) { detail::state().videoSkippable = on; }
bool PimVideo::isSkippable() { return detail::state().videoSkippable; }

// A dark card with a caption and a bar that fills over the video's length.
void PimVideo::draw(DrawContext& ctx, const Affine& world, uint8_t opacity) const {
  Size s = getContentSize();
  auto rect = [&](float x0, float y0, float x1, float y1, Color4B c) {
    ctx.fillPolygon(media::toWorld(world, {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}), media::withOpacity(c, opacity));
  };
  rect(0, 0, s.width, s.height, {18, 18, 26, 255});
  double len = videoSeconds();
  // Started at 10 s with a length of 0.5 s, the bar is (10.2 - 10) / 0.5 = 0.4 full at 10.2 s. A
  // zero length is handled apart to avoid dividing by it.
  double done = !shown_ ? 0 : len <= 0 ? 1 : std::clamp((toSeconds(ctx.time()) - startedAt_) / len, 0.0, 1.0);
  float x0 = s.width * 0.2f, x1 = s.width * 0.8f, y0 = s.height * 0.2f, y1 = y0 + 12;
  rect(x0, y0, x1, y1, {70, 70, 90, 255});
  rect(x0, y0, x0 + (x1 - x0) * static_cast<float>(done), y1, {220, 220, 240, 255});
  media::drawLabel(ctx, world, "pre-level video", {s.width / 2, s.height / 2}, 32, opacity, labelText_,
                   labelTexture_);
}

}  // namespace engine::host
