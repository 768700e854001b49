/*
 * Bubbles are made wave by wave from the level's touchable records, and each drifts in an endless
 * chain of random straight legs. A tap on the frog runs a fixed chain: shootTongue() stretches the
 * tongue, hitTest() looks for a bubble at its height, and popEnded() gives the block, removes the
 * bubble and calls the next wave if none is left. _TouchAction is set at the start of that chain
 * and cleared at both of its ends, a miss or a finished pop, so one shot is under way at a time.
 * Callbacks hold weak pointers and do nothing once the layer or the bubble is gone.
 */
#include "GameCompent/MagicFrog.h"

#include <cmath>
#include <memory>
#include <string>

#include <engine/action/Instant.h>
#include <engine/action/Interval.h>
#include <engine/base/Log.h>
#include <engine/base/Random.h>
#include <engine/director/Director.h>
#include <engine/input/Touch.h>
#include <engine/scene/Sprite.h>
#include <engine/store/KeyValueStore.h>

#include "GameData/TouchCatalogue.h"
#include "GameUtils/GameAU.h"
#include "GameUtils/GameEnum.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/GameMaster.h"
#include "GameUtils/Manager.h"
#include "GameUtils/MusicManager.h"
#include "Layers/PlayerBlockLayer.h"

namespace {

constexpr engine::Seconds kTongueSeconds = 0.5;
constexpr engine::Seconds kPopFrameSeconds = 0.05;
constexpr engine::Seconds kSpinSeconds = 10;
constexpr float kSpinDegrees = 90;

// Without a game master the level counts as not in play and the frog ignores taps.
bool frogLevelInPlay() {
  const auto& master = registry().gameMaster;
  return master && master->gameType == EnumGameRunType::Game_THROUGHBLOCK;
}

}  // namespace

engine::Ptr<MagicFrog> MagicFrog::create() {
  auto layer = std::make_shared<MagicFrog>();
  layer->initLayer();
  return layer;
}

float MagicFrog::tongueY() const {
  // The frog stands on the layer's bottom edge, so this is nine tenths of the way up its picture:
  // 180 for a frog 200 high.
  return _frog ? _frog->getContentSize().height * 9 / 10 : 0;
}

void MagicFrog::initLayer() {
  const engine::Size screen = engine::Director::get().getVisibleSize();
  _frog = engine::Sprite::create("MagicFrog.png");
  _frog->setName("magicFrog");
  const engine::Size frog = _frog->getContentSize();
  _frog->setPosition(screen.width - frog.width / 2, frog.height / 2);
  addChild(_frog);
  // qipaoMove() calls shared_from_this(), so the first wave can't be made in the constructor,
  // before create() holds the layer.
  createQiPao();

  auto listener = engine::TouchListenerOneByOne::create();
  std::weak_ptr<MagicFrog> weak = std::static_pointer_cast<MagicFrog>(shared_from_this());
  listener->onBegan = [weak](engine::Touch& touch) {
    auto self = weak.lock();
    return self && self->onTouchBegan(touch.getLocation());
  };
  addTouchListener(listener);
}

void MagicFrog::createQiPao() {
  while (_index <= static_cast<int>(kWaveSizes.size())) {
    const engine::Size screen = engine::Director::get().getVisibleSize();
    auto& store = engine::KeyValueStore::get();
    // The stored scene and level win; the registry's values are the fallback when none is stored.
    const int scene = store.getInt("curScene", registry().gameMainControlScene);
    const int level = store.getInt("curLevel", registry().gameMainControlLevel);
    const TouchLevelTable* table = returnTouchTable(touchLevelKey(scene, level));
    int first = 1;
    // Adds up the waves before this one: for wave 3, first = 1 + 1 + 2 = 4, and with a size of 3
    // it carries the records 4, 5 and 6.
    for (int k = 1; k < _index; ++k) first += kWaveSizes[static_cast<size_t>(k - 1)];
    const int size = kWaveSizes[static_cast<size_t>(_index - 1)];
    // Raised before the bubbles are made, so a wave without records is passed over and the loop
    // ends after the fourth.
    ++_index;
    for (int v = 0; v < size; ++v) {
      const std::string key = touchRecordKey(scene, level, first + v);
      auto found = table ? table->find(key) : TouchLevelTable::const_iterator();
      if (!table || found == table->end()) {
        // A bubble without a record would give a block of no shape.
        engine::Log::warn("magic frog: no touchable record " + key + "; its bubble is left out");
        continue;
      }
      const TouchInfo& record = found->second;
      auto bubble = engine::Sprite::create("qipao_1.png");
      bubble->setName("qipao" + std::to_string(first + v));
      const engine::Size b = bubble->getContentSize();
      const double r1 = engine::Random::random();
      const double r2 = engine::Random::random();
      // Bubbles start in the lower left quarter of the screen: at a width of 1000, one 100 wide
      // has its centre between 50 and 500. Later legs may take it up to the top edge.
      bubble->setPosition(static_cast<float>(r1 * (screen.width / 2 - b.width / 2) + b.width / 2),
                          static_cast<float>(r2 * (screen.height / 2 - b.height / 2) + b.height / 2));
      addChild(bubble);
      _qipaoTable.pushlast(bubble);
      qipaoMove(bubble);
      bubble->runAction(engine::RepeatForever::create(engine::RotateBy::create(kSpinSeconds, kSpinDegrees)));
      // The bubble carries its own copy of the record, from which createBlock() later makes the
      // block.
      bubble->setExtra(std::make_shared<TouchInfo>(record));
      auto block = engine::Sprite::create(getBlockShapeWord(record.TouchBlockType) + "_" + record.Touchcaizhi + ".png");
      block->setPosition(b.width / 2, b.height / 2);
      block->setFlippedY(record.isFlip.value_or(false));
      bubble->addChild(block);
    }
    // A wave whose records are all missing is no wave: the next one comes at once.
    if (!_qipaoTable.empty()) return;
  }
}

void MagicFrog::qipaoMove(const engine::Ptr<engine::Sprite>& bubble) {
  const engine::Size screen = engine::Director::get().getVisibleSize();
  const engine::Size b = bubble->getContentSize();
  const bool right = engine::Random::random() > 0.5;
  const bool up = engine::Random::random() > 0.5;
  const float x = bubble->getPositionX();
  const float y = bubble->getPositionY();
  const auto rx = static_cast<float>(engine::Random::random());
  const auto ry = static_cast<float>(engine::Random::random());
  // A leg covers a random share of the way to the limit on the chosen side, so the bubble does not
  // cross it. With the numbers above the right limit is 450; a bubble that started at 480 gets a
  // negative dx even when going right and drifts back inside.
  const float dx = right ? (screen.width / 2 - b.width / 2 - x) * rx : -std::fabs(x - b.width / 2) * rx;
  const float dy = up ? (screen.height - b.height / 2 - y) * ry : -std::fabs(y - b.height / 2) * ry;
  // The time follows from the length, which keeps the speed constant: a leg of 300 by 400 is 500
  // long and takes 2.5 s.
  const engine::Seconds seconds = std::hypot(dx, dy) / kDriftSpeed;
  std::weak_ptr<MagicFrog> weak = std::static_pointer_cast<MagicFrog>(shared_from_this());
  // The bubble owns this action, so a strong pointer in the callback would keep the bubble alive
  // through its own drift.
  std::weak_ptr<engine::Sprite> weakBubble = bubble;
  auto leg = engine::Sequence::create({engine::MoveBy::create(seconds, {dx, dy}), engine::CallFunc::create([weak, weakBubble] {
                                         auto self = weak.lock();
                                         auto next = weakBubble.lock();
                                         if (self && next) self->qipaoMove(next);
                                       })});
  leg->setTag(kDriftTag);
  bubble->runAction(leg);
}

bool MagicFrog::onTouchBegan(engine::Vec2 location) {
  if (!frogLevelInPlay() || _TouchAction) return false;
  // While the frog is ready, a tap beside it is claimed too, but shoots nothing.
  if (!_frog->getBoundingBox().containsPoint(convertToNodeSpace(location))) return true;
  shootTongue();
  return true;
}

void MagicFrog::shootTongue() {
  _TouchAction = true;
  MusicManager::playSound(EnumMusicType::frog_sound);
  auto tongue = engine::Sprite::create("FrogTongue.png");
  // Anchored at its right end, the tongue stretches leftwards from the frog's centre; its z-order
  // of -1 keeps it behind the frog.
  tongue->setAnchorPoint({1, 0.5f});
  tongue->setPosition(_frog->getPositionX(), tongueY());
  tongue->setScaleX(0);
  addChild(tongue, -1);
  // The scale that makes the tongue as wide as the screen: 4 for a picture 250 wide on a screen of
  // 1000.
  const float reach = engine::Director::get().getVisibleSize().width / tongue->getContentSize().width;
  std::weak_ptr<MagicFrog> weak = std::static_pointer_cast<MagicFrog>(shared_from_this());
  tongue->runAction(engine::Sequence::create({engine::ScaleTo::create(kTongueSeconds, reach), engine::CallFunc::create([weak] {
                                                if (auto self = weak.lock()) self->hitTest();
                                              }),
                                              engine::RemoveSelf::create()}));
}

// Runs once, when the tongue is fully out, so what counts is where the bubbles are at that moment,
// not where they were at the tap.
void MagicFrog::hitTest() {
  const float line = tongueY();
  engine::Ptr<engine::Sprite> hit;
  for (int i = _qipaoTable.first(); i <= _qipaoTable.last(); ++i) {
    const auto& bubble = _qipaoTable[i];
    // Only the height is compared, as the tongue spans the screen. With the line at 180, a bubble
    // 100 high is hit while its centre is above 130 and below 230.
    if (bubble && std::fabs(bubble->getPositionY() - line) < bubble->getContentSize().height / 2) {
      hit = bubble;
      break;
    }
  }
  if (!hit) {
    _TouchAction = false;
    return;
  }
  MusicManager::playSound(EnumMusicType::qipao_boom_sound);
  std::weak_ptr<MagicFrog> weak = std::static_pointer_cast<MagicFrog>(shared_from_this());
  std::weak_ptr<engine::Sprite> weakBubble = hit;
  // The drift is not stopped for the pop, so the block leaves from where the bubble is when the
  // animation ends.
  hit->runAction(engine::Sequence::create(
      {GameAU::GameBlockAnimate("qipao_%d.png", 5, kPopFrameSeconds, false, true), engine::CallFunc::create([weak, weakBubble] {
         auto self = weak.lock();
         auto bubble = weakBubble.lock();
         if (self && bubble) self->popEnded(bubble);
       })}));
}

void MagicFrog::popEnded(const engine::Ptr<engine::Sprite>& bubble) {
  // The block comes first, since it reads the bubble's record and its position in this layer. The
  // bubble must also be off the list before the test for an empty wave.
  createBlock(*bubble);
  _qipaoTable.removeObj(bubble);
  bubble->removeFromParent();
  if (_qipaoTable.empty()) createQiPao();
  _TouchAction = false;
}

void MagicFrog::createBlock(const engine::Sprite& bubble) {
  const GameDataTable data = BlockDataTransferFromNode(bubble);
  const auto& field = registry().playerBlock;
  // Without a player block layer the bubble is used up and gives nothing.
  if (!field) return;
  // The picture flies unflipped; the bag entry keeps the record's flip.
  field->flyFoundBlock(data, convertToWorldSpace(bubble.getPosition()), false);
}
