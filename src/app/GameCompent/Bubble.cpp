/*
 * Builds seven pairs of bubble and block, moves both of a pair alike and delivers them one at a
 * time. A tap stores the bubble's number in Id and calls setPlay, whose burst animation ends in
 * deliver; that looks up the record and starts block_fly, which finally puts the entry in the bag,
 * sets Id back to 0 and removes the block. Id locks this whole chain, since the listener refuses
 * taps while it is not 0, so an early way out has to clear it too.
 */
#include "GameCompent/Bubble.h"

#include <memory>
#include <string>
#include <vector>

#include <engine/action/Instant.h>
#include <engine/action/Interval.h>
#include <engine/base/Log.h>
#include <engine/director/Director.h>
#include <engine/input/Touch.h>
#include <engine/store/KeyValueStore.h>

#include "GameCompent/touchbulb.h"
#include "GameData/TouchCatalogue.h"
#include "GameUtils/FrameSequence.h"
#include "GameUtils/GameEnum.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/GameMaster.h"
#include "GameUtils/Manager.h"
#include "GameUtils/MusicManager.h"
#include "Layers/BlockActionSprite.h"
#include "Layers/BlockBagLayer.h"

namespace {
constexpr int kBubbles = 7;
constexpr float kSway = 20;

constexpr engine::Seconds kSwayStep = 0.2;
constexpr engine::Seconds kRiseSeconds = 5;

// The sway of 0.4 s, forever, and together with its first 5 s the rise: one path, since
// two moves at once would each set the position from where they began.
void startBubbleMotion(engine::Node& node, int n) {
  const float first = n % 2 == 1 ? kSway : -kSway;
  // Adding 0.5 rounds to the nearest whole number, so a quotient just under 25 does not lose a
  // step. With 25 steps an odd bubble climbs 20 a step, from -250 to 250, and an even one 24, from
  // -150 to 450.
  const int steps = static_cast<int>(kRiseSeconds / kSwayStep + 0.5);
  const float rise = (n % 2 == 1 ? 500.0f : 600.0f) / static_cast<float>(steps);
  std::vector<engine::Ptr<engine::Action>> path;
  for (int i = 0; i < steps; ++i) path.push_back(engine::MoveBy::create(kSwayStep, {i % 2 == 0 ? first : -first, rise}));
  // An odd number of steps ends to one side: the sway goes on from there.
  const float next = steps % 2 == 0 ? first : -first;
  engine::Node* target = &node;
  // After its 25 steps bubble 1 is 20 to the right of where it started, so next is -20 and the
  // endless sway runs between that side and the starting x.
  path.push_back(engine::CallFunc::create([target, next] {
    target->runAction(engine::RepeatForever::create(engine::Sequence::create(
        {engine::MoveBy::create(kSwayStep, {next, 0}), engine::MoveBy::create(kSwayStep, {-next, 0})})));
  }));
  node.runAction(engine::Sequence::create(std::move(path)));
}

bool bubblePlayIsOn() {
  const auto& master = registry().gameMaster;
  return master && master->gameType == EnumGameRunType::Game_THROUGHBLOCK;
}
}  // namespace

engine::Ptr<Bubble> Bubble::create() {
  auto layer = std::make_shared<Bubble>();
  layer->init();
  return layer;
}

void Bubble::init() {
  auto listener = engine::TouchListenerOneByOne::create();
  listener->swallow = true;
  listener->onBegan = [this](engine::Touch& touch) {
    // After the pass a bubble's block would join the next level's bag.
    if (!bubblePlayIsOn() || Id != 0) return false;
    // The map is walked in number order, so where bubbles overlap the lowest number still to be
    // taken wins.
    for (auto& [n, bubble] : bubbleList) {
      if (bubble->istouch && bubble->getBoundingBox().containsPoint(touch.getLocation())) {
        Id = n;
        bubble->istouch = false;
        setPlay(touch);
        return true;
      }
    }
    return false;
  };
  addTouchListener(listener);

  const auto& store = engine::KeyValueStore::get();
  scene_ = store.getInt("curScene", 7);
  level_ = store.getInt("curLevel", 1);
  const float width = engine::Director::get().getVisibleSize().width;
  for (int n = 1; n <= kBubbles; ++n) {
    // On a screen 1334 wide the pairs start 174 apart, from 174 to 1218; other widths scale this.
    const engine::Vec2 start{174.0f * n * width / 1334, n % 2 == 1 ? -250.0f : -150.0f};
    auto bubble = std::make_shared<BubbleSprite>();
    bubble->setName("rewardBubble" + std::to_string(n));
    bubble->setTexture("qipao_1.png");
    bubble->setScale(0.5f);
    bubble->setPosition(start);
    addChild(bubble, 2);
    bubbleList[n] = bubble;

    const TouchInfo* record = returnTouchRecord(scene_, level_, n);
    // Without a record a block is still made, from an empty table: deliver finds blocks by n - 1,
    // and a gap would shift those that follow.
    const GameDataTable data = record ? BlockDataTransferFromData(*record) : GameDataTable{};
    auto block = engine::Sprite::create(data.blockPicName);
    block->setScale(0.5f);
    block->setPosition(start);
    block->setFlippedY(record && record->isFlip.value_or(false));
    addChild(block, 1);
    blockList.push_back(block);

    startBubbleMotion(*bubble, n);
    // Bubble and block are separate nodes; only the same start and the same n keep the block
    // inside its bubble.
    startBubbleMotion(*block, n);
  }
}

void Bubble::setPlay(const engine::Touch& touch) {
  auto it = bubbleList.find(Id);
  if (it == bubbleList.end() || !it->second->getBoundingBox().containsPoint(touch.getLocation())) return;
  MusicManager::playSound(EnumMusicType::qipao_boom_sound);
  engine::WeakPtr<Bubble> weak = std::static_pointer_cast<Bubble>(shared_from_this());
  it->second->runAction(engine::Sequence::create({frameSequence("qipao", 1, 4, 0.05), engine::CallFunc::create([weak] {
                                                    if (auto self = weak.lock()) self->deliver();
                                                  })}));
}

void Bubble::deliver() {
  const int n = Id;
  const TouchInfo* record = returnTouchRecord(scene_, level_, n);
  if (!record || n < 1 || n > static_cast<int>(blockList.size())) {
    engine::Log::warn("reward bubbles: no touchable record " + touchRecordKey(scene_, level_, n) +
                      "; the bubble gives nothing");
    if (auto it = bubbleList.find(n); it != bubbleList.end()) {
      it->second->setVisible(false);
      bubbleList.erase(it);
    }
    Id = 0;
    return;
  }
  // Blocks stay in this list after their flight, so the index n - 1 remains right for the later
  // ones; only bubbleList shrinks.
  const engine::Ptr<engine::Sprite>& block = blockList[static_cast<size_t>(n - 1)];
  auto entry = std::make_shared<GameDataTable>(BlockDataTransferFromData(*record));
  touchbulb::sprite_fly(*this, *block);
  block_fly(block, getBlockOutlinePicture(entry->blockPicName), record->isFlip.value_or(false), entry);
}

void Bubble::block_fly(const engine::Ptr<engine::Sprite>& block, const std::string& glowPic, bool flip,
                       std::shared_ptr<GameDataTable> entry) {
  if (auto it = bubbleList.find(Id); it != bubbleList.end()) {
    it->second->setVisible(false);
    bubbleList.erase(it);
  }
  auto glow = engine::Sprite::create(glowPic);
  const engine::Size size = block->getContentSize();
  glow->setPosition(size.width / 2, size.height / 2);
  glow->setFlippedY(flip);
  // As a child of the block the glow follows its moves, scale and spin; -1 draws it behind the
  // block.
  block->addChild(glow, -1);
  const engine::Size screen = engine::Director::get().getVisibleSize();
  engine::WeakPtr<Bubble> weak = std::static_pointer_cast<Bubble>(shared_from_this());
  // Lasts 1.5 s: 0.5 s swelling, 0.25 s shrinking to full size, then 0.75 s of flight with one and
  // a half turns to the lower right corner, 40 in from both edges.
  block->runAction(engine::Sequence::create(
      {engine::ScaleTo::create(0.5, 1.8f), engine::ScaleTo::create(0.25, 1.0f),
       engine::Spawn::create(
           {engine::MoveTo::create(0.75, {screen.width - 40, 40}), engine::RotateBy::create(0.75, 540)}),
       engine::CallFunc::create([weak, entry] {
         if (const auto& bag = registry().blockbaglayer) bag->addBagList(entry);
         if (auto self = weak.lock()) self->Id = 0;
       }),
       engine::RemoveSelf::create()}));
}
