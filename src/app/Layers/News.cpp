/*
 * Shows one picture in the bottom-right corner and swaps it on a repeating scheduler timer:
 * initLayer starts the timer, each tick runs nextPicture, and onExit stops it. The timer and the
 * fade callback hold weak references, so neither keeps the banner or its sprite alive.
 */
#include "Layers/News.h"

#include <memory>
#include <string>

#include <engine/action/Instant.h>
#include <engine/action/Interval.h>
#include <engine/director/Director.h>
#include <engine/sched/Scheduler.h>
#include <engine/scene/Sprite.h>

namespace {
constexpr engine::Seconds kChangeSeconds = 3.0;
constexpr engine::Seconds kFadeSeconds = 0.5;

std::string newsPicture(int id) { return "news_" + std::to_string(id) + ".png"; }
}  // namespace

engine::Ptr<News> News::create(int picnum) {
  auto layer = std::make_shared<News>();
  layer->initLayer(picnum);
  return layer;
}

void News::initLayer(int picnum) {
  setName("news");
  // A count below 1 is raised to 1, so the ids stay within 1 to newsnum.
  newsnum = picnum < 1 ? 1 : picnum;
  picId = 1;
  const engine::Size size = engine::Director::get().getVisibleSize();
  picture = engine::Sprite::create(newsPicture(picId));
  picture->setName("newsPicture");
  const engine::Size pic = picture->getContentSize();
  picture->setPosition(size.width - pic.width / 2, pic.height / 2);
  addChild(picture);

  std::weak_ptr<News> weak = std::static_pointer_cast<News>(shared_from_this());
  timerId = engine::Director::get().scheduler().schedule(
      [weak](engine::Seconds) {
        if (auto self = weak.lock()) self->nextPicture();
      },
      kChangeSeconds);
}

void News::onExit() {
  engine::Director::get().scheduler().unschedule(timerId);
  timerId = 0;
  engine::Layer::onExit();
}

void News::nextPicture() {
  // With newsnum 3 the ids run 1, 2, 3, 1; with newsnum 1 the same picture fades out and in again.
  picId = picId >= newsnum ? 1 : picId + 1;
  const int shown = picId;
  std::weak_ptr<engine::Sprite> weakPicture = picture;
  // Ends a fade still under way, so that two sequences never work on the opacity together.
  picture->stopAllActions();
  picture->runAction(engine::Sequence::create({
      engine::FadeOut::create(kFadeSeconds),
      engine::CallFunc::create([weakPicture, shown] {
        // The new picture keeps the first one's centre.
        if (auto p = weakPicture.lock()) p->setTexture(newsPicture(shown));
      }),
      engine::FadeIn::create(kFadeSeconds),
  }));
}
