#include "GameCompent/GameLronChain.h"

#include <algorithm>
#include <memory>

#include <engine/action/Instant.h>
#include <engine/action/Interval.h>

namespace {

constexpr int kSlideTag = 201;
constexpr int kFirstSlideFrame = 2;
constexpr int kLastSlideFrame = 9;
constexpr engine::Seconds kSlideFrameTime = 0.2;

}  // namespace

engine::Ptr<GameLronChain> GameLronChain::create(const std::string& pic, float length, bool isHorizontal) {
  auto chain = std::make_shared<GameLronChain>();
  chain->pic_ = pic;
  chain->setTexture(pic);
  const engine::Size size = chain->getContentSize();
  chain->width = size.width;
  chain->height = size.height;
  chain->length = length;
  chain->moveLenght = length;
  chain->showLength();
  if (isHorizontal) chain->setRotation(90);
  return chain;
}

void GameLronChain::cutFrames() {
  sfTable.clear();
  const engine::Rect rect{{0, 0}, {width, std::max(0.0f, moveLenght)}};
  for (int i = kFirstSlideFrame; i <= kLastSlideFrame; ++i) {
    std::string name = pic_;
    const auto digit = name.find_last_of("0123456789");
    if (digit != std::string::npos) name.replace(digit, 1, std::to_string(i));
    sfTable.push_back(engine::SpriteFrame::fromPicture(name, rect));
  }
}

void GameLronChain::slide() {
  cutFrames();
  prepared_ = true;
}

void GameLronChain::resumeSlide(bool isUp) {
  if (!prepared_ || sfTable.empty()) return;
  stopActionByTag(kSlideTag);
  sliding_ = true;
  slideUp_ = isUp;
  shown_ = isUp ? 0 : int(sfTable.size()) - 1;
  // Frame by frame, each shown from the slide's present cut, so that a length change
  // during the slide shows at once and the slide runs on where it was.
  auto step = engine::CallFunc::create([this] {
    if (sfTable.empty()) return;
    setSpriteFrame(sfTable[size_t(shown_)]);
    const int n = int(sfTable.size());
    shown_ = (shown_ + (slideUp_ ? 1 : n - 1)) % n;
  });
  auto forever = engine::RepeatForever::create(
      engine::Sequence::create({step, engine::DelayTime::create(kSlideFrameTime)}));
  forever->setTag(kSlideTag);
  runAction(forever);
}

void GameLronChain::pauseSlide() {
  length = moveLenght;
  stopAllActions();
  sliding_ = false;
  // The chain shows its first picture again, cut to the length it keeps.
  showLength();
}

void GameLronChain::showLength() {
  setTexture(pic_);
  setTextureRect(engine::Rect{{0, 0}, {width, std::max(0.0f, moveLenght)}});
}

void GameLronChain::setLengthWithRun(float change) {
  moveLenght = length + change;
  if (prepared_) cutFrames();
  if (!sliding_) {
    showLength();
    return;
  }
  // The frame on show now takes the new cut; the slide runs on.
  const int n = int(sfTable.size());
  setSpriteFrame(sfTable[size_t((shown_ + (slideUp_ ? n - 1 : 1)) % n)]);
}
