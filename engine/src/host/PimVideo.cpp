#include "engine/host/PimVideo.h"

#include "engine/host/HostLog.h"
#include "host/EngineHooks.h"
#include "host/HostState.h"

namespace engine::host {

namespace {
WeakPtr<PimVideo>& current() {
  static WeakPtr<PimVideo> v;
  return v;
}
}  // namespace

Ptr<PimVideo> PimVideo::getInstance() {
  HostLog::get().record("PimVideo", "getInstance");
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
  // A node timer: cancelled with the card and paused while it is not running.
  scheduleOnce(
      "PimVideo.end",
      [weak](Seconds) {
        if (auto n = weak.lock()) static_cast<PimVideo&>(*n).finish();
      },
      videoSeconds());
}

void PimVideo::finish() {
  if (ended_) return;
  ended_ = true;
  setVisible(false);
  WeakPtr<Node> weak = shared_from_this();
  deferToNextFrame([weak] {
    auto n = weak.lock();
    if (!n || !n->isRunning()) return;
    HostLog::get().record("PimVideo", "ended");
    callGlobal(kEndGlobal);
  });
}

void PimVideo::setVideoSeconds(Seconds s) { detail::state().videoSeconds = s < 0 ? 0 : s; }
Seconds PimVideo::videoSeconds() { return detail::state().videoSeconds; }

void PimVideo::draw(DrawContext&, const Affine&, uint8_t) const {}

}  // namespace engine::host
