#include "GameCompent/GameLronChain.h"

#include <algorithm>
#include <memory>

#include <engine/action/Animate.h>
#include <engine/action/Interval.h>
#include <engine/res/Animation.h>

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
  chain->setTextureRect(engine::Rect{{0, 0}, {chain->width, std::max(0.0f, length)}});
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
  if (!prepared_) return;
  stopActionByTag(kSlideTag);
  auto animation = engine::Animation::create(sfTable, kSlideFrameTime);
  animation->setRestoreOriginalFrame(true);
  engine::Ptr<engine::Action> run = engine::Animate::create(animation);
  if (!isUp) run = run->reverse();
  auto forever = engine::RepeatForever::create(run);
  forever->setTag(kSlideTag);
  runAction(forever);
  sliding_ = true;
  slideUp_ = isUp;
}

void GameLronChain::pauseSlide() {
  length = moveLenght;
  stopAllActions();
  sliding_ = false;
}

void GameLronChain::setLengthWithRun(float change) {
  moveLenght = length + change;
  setTextureRect(engine::Rect{{0, 0}, {width, std::max(0.0f, moveLenght)}});
  if (!prepared_) return;
  cutFrames();
  // A running slide takes the new cut at once.
  if (sliding_) resumeSlide(slideUp_);
}
