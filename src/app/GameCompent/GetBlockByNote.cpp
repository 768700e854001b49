/*
 * Taps on the runes are collected as pillar numbers in storage, and the fourth one hands the
 * melody to verdict(), which compares it with the level's table. A match that the stored energy
 * covers is paid for at once; getAction() then plays the gathering effect, and createBlock()
 * delivers the block or returns the price. Three named timers steer the rest: one drops an
 * unfinished melody, one unlocks the pillars after a verdict and one delays the failure sound. The
 * energy lives in the key-value store, so each step reads it afresh instead of keeping a copy.
 */
#include "GameCompent/GetBlockByNote.h"

#include <memory>

#include <engine/action/Instant.h>
#include <engine/action/Interval.h>
#include <engine/director/Director.h>
#include <engine/input/Touch.h>
#include <engine/scene/ParticleSystem.h>
#include <engine/scene/Sprite.h>
#include <engine/store/KeyValueStore.h>

#include "GameBlock/LBlockNode.h"
#include "GameData/GameDataTable.h"
#include "GameUtils/DirectorUtils.h"
#include "GameUtils/GameAU.h"
#include "GameUtils/GameEnum.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/GameMaster.h"
#include "GameUtils/GamePulleyUtils.h"
#include "GameUtils/Manager.h"
#include "GameUtils/MusicManager.h"
#include "Layers/BlockBagLayer.h"
#include "Layers/GameMainTouch.h"
#include "Layers/GameOptionLayer.h"
#include "Layers/PlayerBlockLayer.h"
#include "scenes/GameScene.h"

namespace {

using namespace BlockTypeEnum;
using Melody = GetBlockByNote::Melody;

constexpr const char* kIdleTimer = "noteIdle";
constexpr const char* kUnlockTimer = "noteUnlock";
constexpr const char* kFailTimer = "noteFail";
constexpr const char* kFailSound = "failer.mp3";
// Also the delay of the failure sound, so that the sound comes as the pillars unlock.
constexpr engine::Seconds kLockSeconds = 0.5;
// Longer than the lock, so the pillars unlock while a block is still gathering; the shield of
// getAction() keeps taps off them for the remaining second.
constexpr engine::Seconds kPurchaseSeconds = 1.5;
// The idle count at which an unfinished melody is dropped.
constexpr int kIdleTicks = 2;
// The touch area of a rune is its picture enlarged about its centre: a rune 100 wide answers up to
// 75 to either side.
constexpr float kHitScale = 1.5f;
constexpr engine::ZOrder kGatherZOrder = 10000;
// Above every other child of the play scene.
constexpr engine::ZOrder kShieldZOrder = 9999999999999;

// The rows sell, in order: a square, a small triangle, a parallelogram, the parallelogram
// flipped and a big triangle, at the same costs in every level.
constexpr std::array<Melody, 5> kLevel1Melodies = {{{{1, 1, 2, 3}, 1, Block_Square, false},
                                                    {{1, 2, 3, 3}, 1, Block_Small_Triangle, false},
                                                    {{1, 1, 3, 2}, 2, Block_Parallelogram, false},
                                                    {{3, 3, 2, 1}, 2, Block_Parallelogram, true},
                                                    {{1, 2, 2, 3}, 2, Block_Big_Triangle, std::nullopt}}};
// The big triangle has to stay the last row of each table, because verdict() finds its melody with
// back(). No two rows of a table share the same notes, so a melody matches one row at most.
constexpr std::array<Melody, 5> kLevel2Melodies = {{{{1, 2, 3, 4}, 1, Block_Square, false},
                                                    {{4, 3, 2, 1}, 1, Block_Small_Triangle, false},
                                                    {{3, 4, 2, 1}, 2, Block_Parallelogram, false},
                                                    {{3, 3, 4, 2}, 2, Block_Parallelogram, true},
                                                    {{4, 2, 3, 1}, 2, Block_Big_Triangle, std::nullopt}}};
// Differs from the second level in the flipped parallelogram's melody alone.
constexpr std::array<Melody, 5> kLevel3Melodies = {{{{1, 2, 3, 4}, 1, Block_Square, false},
                                                    {{4, 3, 2, 1}, 1, Block_Small_Triangle, false},
                                                    {{3, 4, 2, 1}, 2, Block_Parallelogram, false},
                                                    {{1, 1, 2, 3}, 2, Block_Parallelogram, true},
                                                    {{4, 2, 3, 1}, 2, Block_Big_Triangle, std::nullopt}}};

// A missing game master counts as not in play. This is asked at the tap and again when the block
// is due, since the state can change in between.
bool pillarsLevelInPlay() {
  const auto& master = registry().gameMaster;
  return master && master->gameType == EnumGameRunType::Game_THROUGHBLOCK;
}

// Sound counts as on while no setting has been stored.
bool pillarSoundOn() { return engine::KeyValueStore::get().getBool("musicState", true); }

}  // namespace

const std::array<Melody, 5>& GetBlockByNote::melodiesOf(int level) {
  if (level == 2) return kLevel2Melodies;
  if (level == 3) return kLevel3Melodies;
  return kLevel1Melodies;
}

engine::Ptr<GetBlockByNote> GetBlockByNote::create() {
  auto layer = std::make_shared<GetBlockByNote>();
  layer->addTouch();
  layer->initLayer();
  return layer;
}

GetBlockByNote::GetBlockByNote() {
  auto& store = engine::KeyValueStore::get();
  level_ = store.getInt("curLevel", 1);
  if (!store.getBool("isJoinCemetety", false)) {
    store.setBool("isJoinCemetety", true);
    store.flush();
  }
  if (level_ == 1) {
    store.setInt("energyNum", kFirstLevelEnergy);
    store.flush();
  }
  // The first level's melodies use the notes 1 to 3 alone, so three pillars are enough there and
  // the empty fourth sound of its row is not read.
  pillarNum = level_ == 1 ? 3 : 4;
  touchdata = melodiesOf(level_);
  const char* const sounds[3][4] = {{"5.mp3", "6.mp3", "8.mp3", ""},
                                    {"1.mp3", "2.mp3", "3.mp3", "4.mp3"},
                                    {"5.mp3", "6.mp3", "7.mp3", "8.mp3"}};
  const int row = level_ == 2 ? 1 : level_ == 3 ? 2 : 0;
  for (int i = 1; i <= pillarNum; ++i) {
    effecttable[i] = sounds[row][i - 1];
    pictable[i] = "1-" + std::to_string(i);
  }
}

void GetBlockByNote::addTouch() {
  auto listener = engine::TouchListenerOneByOne::create();
  listener->swallow = true;
  // shared_from_this() needs an owning shared pointer, which is why create() calls this after
  // construction and the constructor does not.
  std::weak_ptr<GetBlockByNote> weak = std::static_pointer_cast<GetBlockByNote>(shared_from_this());
  listener->onBegan = [weak](engine::Touch& touch) {
    auto self = weak.lock();
    return self && self->onTouchBegan(touch.getLocation());
  };
  addTouchListener(listener);
}

void GetBlockByNote::initLayer() {
  const float width = engine::Director::get().getVisibleSize().width;
  for (int i = 1; i <= pillarNum; ++i) {
    auto base = engine::Sprite::create("pillar.png");
    const engine::Size p = base->getContentSize();
    // The offsets are -1.5, -0.5, 0.5 and 1.5 pillar widths, which centres a row of four. With
    // three pillars the same places are used and the rightmost stays empty.
    const float x = width / 2 + p.width * (static_cast<float>(i) - 2.5f);
    base->setPosition(x, p.height / 2);
    addChild(base);
    auto rune = engine::Sprite::create("pillar_nor" + pictable[i] + ".png");
    rune->setName("pillar" + std::to_string(i));
    rune->setPosition(x, p.height / 2 + p.height * 111.5f / 475);
    addChild(rune, 1);
    pillars_table[i] = rune;
  }
}

bool GetBlockByNote::isIdleTimerRunning() const { return isScheduled(kIdleTimer); }

bool GetBlockByNote::onTouchBegan(engine::Vec2 location) {
  if (!istouch || !pillarsLevelInPlay()) return false;
  const engine::Vec2 at = convertToNodeSpace(location);
  for (int i = 1; i <= pillarNum; ++i) {
    const auto& rune = pillars_table[i];
    const engine::Size s = rune->getContentSize();
    const engine::Vec2 c = rune->getPosition();
    const engine::Rect area({c.x - s.width * kHitScale / 2, c.y - s.height * kHitScale / 2},
                            {s.width * kHitScale, s.height * kHitScale});
    if (!area.containsPoint(at)) continue;
    // The timer starts with a melody's first note and later notes only reset the count, not the
    // timer's phase. The melody is therefore dropped between one and two seconds after its last
    // note: a note at 0.9 s meets the ticks at 1 s and 2 s and is dropped 1.1 s later.
    if (!isIdleTimerRunning()) schedule(kIdleTimer, [this](engine::Seconds) { myupdate(); }, 1);
    time1 = 0;
    rune->setTexture("pillar_sel" + pictable[i] + ".png");
    if (pillarSoundOn()) MusicManager::playSound(effecttable[i]);
    audioSpread(c);
    // touchNum is 0 to 3 here, because verdict() sets it back to 0 as soon as the fourth note is
    // stored.
    storage[static_cast<size_t>(touchNum)] = i;
    ++touchNum;
    if (touchNum == kMelodyLength && verdict()) return true;
  }
  // The first three notes of a melody end here, so they light and sound without claiming the
  // touch.
  return false;
}

// The lock and the resets come first, so they hold for a sale and a failure alike. The runes
// played stay lit until the unlock timer darkens them.
bool GetBlockByNote::verdict() {
  istouch = false;
  unschedule(kIdleTimer);
  time1 = 0;
  touchNum = 0;
  scheduleOnce(kUnlockTimer, [this](engine::Seconds) {
    istouch = true;
    showRunes(false);
  }, kLockSeconds);
  auto& store = engine::KeyValueStore::get();
  for (const Melody& melody : touchdata) {
    if (melody.notes != storage) continue;
    const int energy = store.getInt("energyNum", 0);
    if (energy >= melody.cost) {
      // The price is taken before the block gathers, so createBlock() has to give it back if the
      // block can't be delivered.
      store.setInt("energyNum", energy - melody.cost);
      store.flush();
      getAction(melody);
      return true;
    }
    // A melody that is right but too dear makes the energy digits pulse and then counts as a
    // failure: with 1 energy left, a melody costing 2 leaves the energy at 1.
    energyAction();
  }
  // With the sound off, a failed melody does not claim the touch; with it on, it does.
  if (!pillarSoundOn()) return false;
  // The big triangle's melody stays silent when it cannot be paid for.
  if (storage != touchdata.back().notes)
    scheduleOnce(kFailTimer, [](engine::Seconds) { MusicManager::playSound(kFailSound); }, kLockSeconds);
  return true;
}

void GetBlockByNote::myupdate() {
  // The first tick only raises the count to 1; the second reaches the limit and clears the melody.
  if (++time1 < kIdleTicks) return;
  if (pillarSoundOn()) MusicManager::playSound(kFailSound);
  unschedule(kIdleTimer);
  touchNum = 0;
  time1 = 0;
  istouch = true;
  showRunes(false);
}

void GetBlockByNote::showRunes(bool lit) {
  for (const auto& [i, rune] : pillars_table) rune->setTexture((lit ? "pillar_sel" : "pillar_nor") + pictable[i] + ".png");
}

void GetBlockByNote::energyAction() {
  const auto& hud = registry().oplayer;
  if (!hud) return;
  for (const auto& digit : {hud->blocknum_1, hud->blocknum_2}) {
    if (!digit) continue;
    // The digits shrink to a fifth and grow by 5 again, since 0.2 * 5 = 1, so they end at the size
    // they had.
    digit->runAction(engine::Sequence::create(
        {engine::ScaleBy::create(0.2, 0.2f), engine::ScaleBy::create(0.2, 1 / 0.2f)}));
  }
}

void GetBlockByNote::audioSpread(engine::Vec2 at) {
  for (int k = 0; k < 3; ++k) {
    auto ripple = engine::Sprite::create("dianji_1.png");
    ripple->setPosition(at);
    ripple->setVisible(false);
    addChild(ripple, 2);
    // The ripples start 0, 0.1 and 0.2 s after the tap and stay hidden until their turn, so they
    // spread one behind another. Each removes itself when its animation ends.
    ripple->runAction(engine::Sequence::create({engine::DelayTime::create(0.1 * k), engine::Show::create(),
                                                GameAU::GameBlockAnimate("dianji_%d.png", 21, 0.01, false, false),
                                                engine::RemoveSelf::create()}));
  }
}

void GetBlockByNote::getAction(const Melody& melody) {
  const auto& scene = registry().gameScene;
  if (!scene) return;
  const engine::Size screen = engine::Director::get().getVisibleSize();
  auto gather = engine::ParticleSystem::create("juji.plist");
  gather->setTexture("juji.png");
  gather->setPosition(screen.width / 2 - 160, screen.height / 2 + 40);
  scene->addChild(gather, kGatherZOrder);

  // The shield takes all touches that reach it during the gathering, and its own action sequence
  // times the delivery. It hangs on the scene, not on this layer, so it is lifted even if the
  // pillars are gone by then.
  auto shield = engine::Layer::create();
  shield->setName("noteShield");
  auto listener = engine::TouchListenerOneByOne::create();
  listener->swallow = true;
  listener->onBegan = [](engine::Touch&) { return true; };
  shield->addTouchListener(listener);
  scene->addChild(shield, kShieldZOrder);

  std::weak_ptr<GetBlockByNote> weak = std::static_pointer_cast<GetBlockByNote>(shared_from_this());
  std::weak_ptr<engine::Node> weakGather = gather;
  // A copy, because the reference points into touchdata, which goes with the layer.
  const Melody bought = melody;
  shield->runAction(engine::Sequence::create({engine::DelayTime::create(kPurchaseSeconds), engine::CallFunc::create([weak, weakGather, bought] {
                                                if (auto g = weakGather.lock()) g->removeFromParent();
                                                if (auto self = weak.lock()) self->createBlock(bought);
                                              }),
                                              engine::RemoveSelf::create()}));
}

void GetBlockByNote::createBlock(const Melody& melody) {
  GameRegistry& reg = registry();
  auto& store = engine::KeyValueStore::get();
  // The road may have been found, or a block put in hand, while the block gathered: the
  // price goes back and nothing is sold.
  if (!pillarsLevelInPlay() || !reg.playerBlock || reg.playerBlock->touchNode) {
    // The refund is added to the energy stored now, not to the amount from before the purchase, so
    // changes made in the meantime are kept.
    store.setInt("energyNum", store.getInt("energyNum", 0) + melody.cost);
    store.flush();
    if (reg.oplayer) reg.oplayer->refreshTheSpecialUI();
    return;
  }
  TouchBlockFields fields;
  fields.TouchBlockType = melody.shape;
  fields.BlockData = 1;
  fields.Touchcaizhi = GameOptionLayer::kBoughtMaterial;
  // The big triangle's row has no flip value, so its field stays unset rather than false.
  fields.isFlip = melody.flip;
  fields.BlockMassType = BlockMassTypeEnum::Block_Special_Mass;
  const GameDataTable data = BlockDataTransferFromData(fields);
  engine::Ptr<LBlockNode> block = DirectorUtils::makeGameBlock(data);
  if (!block) return;
  const engine::Size screen = engine::Director::get().getVisibleSize();
  // The same point as the gathering particles in getAction(); the two have to move together.
  block->setBlockPosition({screen.width / 2 - 160, screen.height / 2 + 40}, true);
  reg.playerBlock->addChild(block, LayerZOrderEnum::PlayerBlockZOrder);
  // The block is in hand before the overlay opens around it. A filled touchNode also makes a
  // further delivery refund its price instead of replacing the block.
  reg.playerBlock->touchNode = block;
  if (reg.gameMMMMTouch) reg.gameMMMMTouch->openTheTishi();
  if (GamePulleyUtils::disposalMirror()) GamePulleyUtils::generateMirrorBlock(block);
  if (reg.blockbaglayer) reg.blockbaglayer->MohuLayerManager();
  if (reg.oplayer) {
    reg.oplayer->pushTheLastPower(melody.cost);
    reg.oplayer->refreshTheSpecialUI();
  }
  const std::string flag = std::string("is") + GameOptionLayer::kBoughtMaterial;
  // Written on the first delivery alone; later ones find the flag set and skip the write.
  if (!store.getBool(flag, false)) {
    store.setBool(flag, true);
    store.flush();
  }
}
