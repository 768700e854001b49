/*
 * Checks taps on the bells against a fixed tune, note by note, under a one-second timer. A tap
 * enters through setMusic_effect, which plays the note, clears the pause count, starts the timer
 * if needed and then has is_ChristmasMusic_rhythm_isright judge it. A wrong note or a timeout
 * leads to reset, which stops the timer and returns the attempt to no notes. The completed tune
 * sets bell_playertouch, stops the timer and sends the gifts; from then on taps only ring and
 * shake the bells.
 */
#include "GameCompent/ChristmasMusicLayer.h"

#include <memory>
#include <string>

#include <engine/action/Interval.h>
#include <engine/audio/Audio.h>
#include <engine/director/Director.h>
#include <engine/input/Menu.h>
#include <engine/scene/Sprite.h>

#include "GameData/GameDataTable.h"
#include "GameUtils/GameEnum.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/GameMaster.h"
#include "Layers/PlayerBlockLayer.h"

namespace {

constexpr const char* kAttemptTimer = "bellAttempt";
constexpr engine::Seconds kTickSeconds = 1;
// Ticks after the last tap, and after the attempt's first tap, at which it fails.
constexpr int kGapTicks = 5;
constexpr int kTotalTicks = 15;
constexpr engine::Seconds kShakeStepSeconds = 0.05;
constexpr float kShakeDegrees = 5;

bool bellsLevelInPlay() {
  const auto& master = registry().gameMaster;
  return master && master->gameType == EnumGameRunType::Game_THROUGHBLOCK;
}

}  // namespace

const std::array<int, ChristmasMusicLayer::i_bellnum> ChristmasMusicLayer::kGiftShapes = {
    BlockTypeEnum::Block_Square,        BlockTypeEnum::Block_Square,        BlockTypeEnum::Block_Square,
    BlockTypeEnum::Block_Parallelogram, BlockTypeEnum::Block_Parallelogram, BlockTypeEnum::Block_Square,
    BlockTypeEnum::Block_Square};

engine::Ptr<ChristmasMusicLayer> ChristmasMusicLayer::create() {
  auto layer = std::make_shared<ChristmasMusicLayer>();
  layer->initLayer();
  return layer;
}

void ChristmasMusicLayer::initLayer() {
  const float width = engine::Director::get().getVisibleSize().width;
  menu_all = engine::Menu::create();
  menu_all->setPosition(0, 0);
  addChild(menu_all);
  std::weak_ptr<ChristmasMusicLayer> weak = std::static_pointer_cast<ChristmasMusicLayer>(shared_from_this());
  for (int n = 1; n <= i_bellnum; ++n) {
    const std::string picture = "bells/bell" + std::to_string(n) + ".png";
    auto bell = engine::MenuItemImage::create(picture, picture, [weak, n](engine::MenuItem&) {
      if (auto self = weak.lock()) self->setMusic_effect(n);
    });
    const engine::Size size = bell->getContentSize();
    // Taking off half the height lines the bells up by their tops before each one's own drop is
    // applied: bell 4, with 33, hangs 33 lower than bell 1, with 0.
    bell->setPosition(width / 8.46f + static_cast<float>(n - 1) * 1.5f * size.width + 54,
                      600 - size.height / 2 - bells_X_position[n - 1] + 9);
    bell->setTag(kBellTagBase + n);
    bell->setName("bell" + std::to_string(n));
    menu_all->addItem(bell);
    bellns_table[n] = bell;
  }
}

bool ChristmasMusicLayer::isTimerRunning() const { return isScheduled(kAttemptTimer); }

void ChristmasMusicLayer::setMusic_effect(int n) {
  if (!bellsLevelInPlay()) return;
  // The bells sound whatever the player's sound switch says.
  engine::Audio::get().playEffect("christmas/" + std::to_string(n) + ".mp3");
  time1 = 0;
  // A tune already won keeps no time: a later tap never fails an attempt.
  if (!bell_playertouch && !isTimerRunning()) startTimer();
  if (auto it = bellns_table.find(n); it != bellns_table.end()) a_menuSprite_roation(*it->second);
  // Judged after the timer has started, so that reset can stop it when the very first note is
  // wrong; the other way round the timer would run on without an attempt.
  is_ChristmasMusic_rhythm_isright(n);
}

void ChristmasMusicLayer::is_ChristmasMusic_rhythm_isright(int n) {
  ++bell_touchnum;
  // The count goes on rising after the win, so this return must precede the lookup: the tap after
  // the winning one makes it 12, and index 11 is past the eleven notes.
  if (bell_playertouch) return;
  // The count already includes this tap, hence the - 1: with 3, 3, 5 the third tap is compared
  // with index 2, a 3, and fails.
  if (i_christmaseffect[static_cast<size_t>(bell_touchnum - 1)] != n) {
    // The wrong bell ends the attempt; it is not the first note of a new one.
    reset();
    return;
  }
  if (bell_touchnum < static_cast<int>(i_christmaseffect.size())) return;
  bell_playertouch = true;
  issucccess = true;
  stopTimer();
  for (const auto& [number, bell] : bellns_table) a_menuSprite_roation(*bell);
  createTheBlock();
}

void ChristmasMusicLayer::startTimer() {
  time1 = 0;
  time2 = 0;
  schedule(kAttemptTimer, [this](engine::Seconds) { myupdate(); }, kTickSeconds);
}

void ChristmasMusicLayer::stopTimer() { unschedule(kAttemptTimer); }

void ChristmasMusicLayer::myupdate() {
  // Ticks are counted from the timer's start, not from the tap, so a pause fails between 4 and 5 s
  // after the last tap. Returning at once keeps time2 at the 0 that reset gave it.
  if (++time1 >= kGapTicks) {
    reset();
    return;
  }
  if (++time2 >= kTotalTicks && !issucccess) reset();
}

void ChristmasMusicLayer::reset() {
  engine::Audio::get().playEffect("fail.mp3");
  bell_touchnum = 0;
  time1 = 0;
  time2 = 0;
  stopTimer();
  issucccess = false;
}

void ChristmasMusicLayer::a_menuSprite_roation(engine::Node& bell) {
  // A quick second tap restarts the swing instead of adding another. The turns go to absolute
  // angles, so a swing cut off at 5 degrees still ends upright, 0.45 s after the new tap.
  bell.stopAllActions();
  auto swing = engine::Sequence::create({engine::RotateTo::create(kShakeStepSeconds, kShakeDegrees),
                                         engine::RotateTo::create(kShakeStepSeconds, -kShakeDegrees)});
  bell.runAction(engine::Sequence::create(
      {engine::Repeat::create(swing, 4), engine::RotateTo::create(kShakeStepSeconds, 0)}));
}

void ChristmasMusicLayer::createTheBlock() {
  const auto& field = registry().playerBlock;
  if (!field) return;
  for (int n = 1; n <= i_bellnum; ++n) {
    auto it = bellns_table.find(n);
    if (it == bellns_table.end()) continue;
    TouchBlockFields gift;
    gift.TouchBlockType = kGiftShapes[static_cast<size_t>(n - 1)];
    gift.BlockData = 1;
    gift.Touchcaizhi = "gift";
    gift.isFlip = false;
    gift.BlockMassType = BlockMassTypeEnum::Block_Board_Mass;
    const engine::Node& bell = *it->second;
    // The bell's position is in the menu's space, so the parent converts it to the world position
    // from which the gift flies.
    const engine::Vec2 from =
        bell.getParent() ? bell.getParent()->convertToWorldSpace(bell.getPosition()) : bell.getPosition();
    field->flyFoundBlock(gift, from);
  }
}
