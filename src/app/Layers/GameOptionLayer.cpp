// The HUD row, its counters, the spirit grants, the energy history and the spirit
// introduction. The pause button and menu are in GameOptionLayerPause.cpp.
#include "Layers/GameOptionLayer.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include <engine/action/Animate.h>
#include <engine/action/Interval.h>
#include <engine/director/Director.h>
#include <engine/input/Menu.h>
#include <engine/input/Touch.h>
#include <engine/res/Animation.h>
#include <engine/scene/Sprite.h>
#include <engine/store/KeyValueStore.h>

#include "GameData/TouchCatalogue.h"
#include "GameUtils/GameEnum.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/GameMaster.h"
#include "GameUtils/MusicManager.h"
#include "Layers/Atlas.h"
#include "Layers/BlockBagLayer.h"
#include "scenes/GameScene.h"

namespace {

constexpr float kRowMargin = 10;
constexpr engine::ZOrder kBookZOrder = 100001;
// Beyond the range of 32 bits, so a z order has to stay a 64-bit type. It puts the introduction
// above the book at 100001.
constexpr engine::ZOrder kIntroductionZOrder = 9999999999999LL;
constexpr float kPulseScale = 1.2f;
constexpr engine::Seconds kPulseSeconds = 0.2;
constexpr int kSpiritFrames = 10;
constexpr engine::Seconds kSpiritFrameSeconds = 0.1;
// The Christmas level whose total is fixed rather than counted from its touchables.
constexpr int kChristmasFixedLevel = 2;
constexpr int kChristmasFixedTotal = 7;
constexpr int kCemeterySpirits = 5;

// Takes the last digit of a number, so callers pass n / 10 for the tens and n itself for the
// units: 12 gives 1 and 2, and 123 shows as 23. The added 10 keeps a negative number on a picture
// that exists: -3 gives 7.
std::string digitPicture(const char* family, int digit) {
  return std::string(family) + "_" + std::to_string(((digit % 10) + 10) % 10) + ".png";
}

// Scene and level are read from the store at each call; the registry's values are only the
// defaults for missing entries.
int storedScene() { return engine::KeyValueStore::get().getInt("curScene", registry().gameMainControlScene); }
int storedLevel() { return engine::KeyValueStore::get().getInt("curLevel", registry().gameMainControlLevel); }

// The level's total: its touchables, none for a level without a map.
int touchableTotal() { return getTouchBlockCount(touchLevelKey(storedScene(), storedLevel())); }

// Up and back take 0.2 s each. The second scale is absolute, so a digit pulsed again in mid-pulse
// still comes to rest at 1.
void pulse(engine::Sprite& digit) {
  digit.runAction(engine::Sequence::create(
      {engine::ScaleTo::create(kPulseSeconds, kPulseScale), engine::ScaleTo::create(kPulseSeconds, 1)}));
}

// The node's bounding box in world coordinates.
engine::Rect worldBox(const engine::Node& node) {
  const engine::Rect box = node.getBoundingBox();
  const engine::Node* parent = node.getParent();
  if (!parent) return box;
  // Two opposite corners are converted and then sorted, so a parent that mirrors an axis still
  // gives a box of positive size. This holds as long as no ancestor is rotated.
  const engine::Vec2 a = parent->convertToWorldSpace({box.getMinX(), box.getMinY()});
  const engine::Vec2 b = parent->convertToWorldSpace({box.getMaxX(), box.getMaxY()});
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

void openBookOnPlayScene() {
  MusicManager::playSound(EnumMusicType::button_sound);
  // Without a play scene only the click is heard.
  if (const auto& scene = registry().gameScene) scene->addChild(Atlas::create(), kBookZOrder);
}

}  // namespace

engine::Ptr<GameOptionLayer> GameOptionLayer::create() {
  auto layer = std::make_shared<GameOptionLayer>();
  layer->setName("hud");
  layer->initLayer();
  // Needs a layer already owned by a shared pointer, because it calls shared_from_this.
  layer->addIntroductionTouch();
  return layer;
}

int GameOptionLayer::spiritTarget(int spirits) {
  if (spirits < 0) spirits = 0;
  // The next multiple of five strictly above the count: 0 and 4 give 5, 5 gives 10 and 12 gives
  // 15. A negative count is treated as 0.
  return (spirits / 5 + 1) * 5;
}

// ---------------------------------------------------------------- building a row

void GameOptionLayer::beginRow(RowKind kind, const std::string& icon, const std::string& pressedIcon) {
  // The whole row hangs on this one layer, so removing it takes every picture and the button away
  // together.
  if (_UILayer) _UILayer->removeFromParent();
  rowPictures_.clear();
  carriedDigits_.clear();
  totalTens_ = totalUnits_ = nullptr;
  // Cleared because an empty pointer is how the refresh and touch code knows that there is no
  // spirit part; pictures of the removed row must not be written to.
  jinglingsprite = jinglingshiweisprite = jinglinggeweisprite = nullptr;
  jinglingshiweisprite_2 = jinglinggeweisprite_2 = nullptr;
  rowKind_ = kind;
  _UILayer = engine::Layer::create();
  _UILayer->setName("hudRow");
  addChild(_UILayer);

  const float height = engine::Director::get().getVisibleSize().height;
  blocknum = engine::Sprite::create(icon);
  blocknum->setName("blocknum");
  const engine::Size size = blocknum->getContentSize();
  // An icon 80 wide and 60 high has its centre 50 from the left edge and 40 below the top, which
  // leaves the margin of 10 on both sides.
  blocknum->setPosition(size.width / 2 + kRowMargin, height - kRowMargin - size.height / 2);
  // This sprite is never seen: it fixes the row's start and height, while the button laid on the
  // same spot shows the icon.
  blocknum->setVisible(false);
  _UILayer->addChild(blocknum);

  const bool opensBook = kind != RowKind::Energy;
  // The callback captures a plain bool and not the layer, so the button holds no pointer back to
  // its owner.
  auto button = engine::MenuItemImage::create(icon, pressedIcon, [opensBook](engine::MenuItem&) {
    if (opensBook)
      openBookOnPlayScene();
    else
      MusicManager::playSound(EnumMusicType::button_sound);
  });
  button->setName("rowButton");
  button->setPosition(blocknum->getPosition());
  auto menu = engine::Menu::create({button});
  _UILayer->addChild(menu, 1);
}

engine::Ptr<engine::Sprite> GameOptionLayer::addToRow(const std::string& picture, float gap) {
  // The first picture is placed against the icon and later ones against the picture added last, so
  // the order of calls is the order on screen.
  const engine::Node& before = rowPictures_.empty() ? static_cast<const engine::Node&>(*blocknum) : *rowPictures_.back();
  // The right edge of the picture before, with its anchor and scale counted in, plus the gap. One
  // at x 100, 40 wide and centred, with a gap of 3, gives a left edge of 123; a new picture 20
  // wide then has its centre at 133.
  const float left = before.getPositionX() + before.getContentSize().width * (1 - before.getAnchorPoint().x) *
                                                 std::abs(before.getScaleX()) + gap;
  auto sprite = engine::Sprite::create(picture);
  sprite->setPosition(left + sprite->getContentSize().width / 2, blocknum->getPositionY());
  _UILayer->addChild(sprite);
  rowPictures_.push_back(sprite);
  return sprite;
}

void GameOptionLayer::addSpiritPart() {
  const int spirits = engine::KeyValueStore::get().getInt("jinglingNum", 0);
  const int target = spiritTarget(spirits);
  jinglingsprite = addToRow("SpriteNum.png", 10);
  jinglingsprite->setName("spiritIcon");
  // With 12 spirits the part reads 12, a slash picture and 15.
  jinglingshiweisprite = addToRow(digitPicture("qianSprite", spirits / 10), 3);
  jinglinggeweisprite = addToRow(digitPicture("qianSprite", spirits), 3);
  addToRow("jingxiegang.png", 3);
  jinglingshiweisprite_2 = addToRow(digitPicture("houSprite", target / 10), 3);
  jinglinggeweisprite_2 = addToRow(digitPicture("houSprite", target), 3);

  auto animation = engine::Animation::create();
  for (int i = 1; i <= kSpiritFrames; ++i) animation->addSpriteFrameWithFile("UI_guangqiu_" + std::to_string(i) + ".png");
  animation->setDelayPerUnit(kSpiritFrameSeconds);
  // Keeps the last frame when the animation stops, so the icon does not jump back to its first
  // picture between the two directions.
  animation->setRestoreOriginalFrame(false);
  auto forward = engine::Animate::create(animation);
  // Ten frames of 0.1 s run forwards and then backwards, one cycle in 2 s, until the row is
  // removed.
  jinglingsprite->runAction(engine::RepeatForever::create(engine::Sequence::create({forward, forward->reverse()})));
}

void GameOptionLayer::initUI() {
  beginRow(RowKind::Found, "BlockNum_normal.png", "BlockNum_select.png");
  blockshiwei = 0;
  blockgewei = 0;
  // The total is fixed when the row is built; only the found digits change afterwards.
  _maxblocknum = touchableTotal();
  blocknum_1 = addToRow(digitPicture("Blockshuzi", 0), 10);
  blocknum_2 = addToRow(digitPicture("Blockshuzi", 0), 0);
  addToRow("Block_xiegang.png", 0);
  totalTens_ = addToRow(digitPicture("Blockshuzi", _maxblocknum / 10), 10);
  totalUnits_ = addToRow(digitPicture("Blockshuzi", _maxblocknum), 0);
  addSpiritPart();
  refreshTheGamePlayerChange();
}

void GameOptionLayer::initChirsUI() {
  beginRow(RowKind::Christmas, "BlockNum_normal.png", "BlockNum_select.png");
  const auto& bag = registry().blockbaglayer;
  // The carried count is taken once, here, and is 0 without a bag. It also starts the found
  // counter, so 12 carried blocks start it at 1 and 2.
  _addNum = bag ? bag->_BlockData.getSize() : 0;
  blockshiwei = _addNum / 10;
  blockgewei = _addNum % 10;
  _maxblocknum = storedLevel() == kChristmasFixedLevel ? kChristmasFixedTotal : touchableTotal();
  // The digits are laid out with the picture of 0, and refreshChirsUI then puts in the real ones.
  // Their places are not worked out again.
  blocknum_1 = addToRow(digitPicture("Blockshuzi", 0), 10);
  blocknum_2 = addToRow(digitPicture("Blockshuzi", 0), 0);
  addToRow("Block_xiegang.png", 0);
  totalTens_ = addToRow(digitPicture("Blockshuzi", 0), 10);
  totalUnits_ = addToRow(digitPicture("Blockshuzi", 0), 3);
  addToRow("blockadd.png", 0);
  // The digit pictures cover 0 to 9: ten or more carried blocks take one digit each.
  const std::string carried = std::to_string(_addNum);
  // One sprite is made for each digit of the number, so 7 gets one and 12 gets two; the wider gap
  // stands only before the first.
  for (size_t i = 0; i < carried.size(); ++i)
    carriedDigits_.push_back(addToRow(digitPicture("Blockshuzi", 0), i == 0 ? 4 : 0));
  addSpiritPart();
  refreshChirsUI();
}

void GameOptionLayer::refreshChirsUI() {
  // Only the Christmas row has the carried digits; in other rows the call does nothing.
  if (rowKind_ != RowKind::Christmas) return;
  showFoundCount();
  totalTens_->setTexture(digitPicture("Blockshuzi", _maxblocknum / 10));
  totalUnits_->setTexture(digitPicture("Blockshuzi", _maxblocknum));
  int carried = _addNum;
  // Filled from the right, since the units come off first: for 12 the last sprite gets 2, then the
  // one before it gets 1.
  for (auto it = carriedDigits_.rbegin(); it != carriedDigits_.rend(); ++it) {
    (*it)->setTexture(digitPicture("Blockshuzi", carried));
    carried /= 10;
  }
}

void GameOptionLayer::initSpecialUI() {
  beginRow(RowKind::Energy, "Power_normal.png", "Power_select.png");
  const int energy = engine::KeyValueStore::get().getInt("energyNum", 0);
  // The second number keeps the energy held when the row was built, while the first follows the
  // store: 30 at the start and 10 spent read 20 and 30.
  _powMax = energy;
  blocknum_1 = addToRow(digitPicture("qianShine", 0), 10);
  blocknum_2 = addToRow(digitPicture("qianShine", 0), 0);
  addToRow("PowerXieGang.png", 0);
  addToRow(digitPicture("houUnShine", _powMax / 10), 10);
  addToRow(digitPicture("houUnShine", _powMax), 0);
  addSpiritPart();
  // The first two digits were drawn as 0 and get their real pictures here.
  refreshTheSpecialUI();
}

// ---------------------------------------------------------------- found count

void GameOptionLayer::showFoundCount() {
  // The digits exist only once a row has been built.
  if (!blocknum_1 || !blocknum_2) return;
  blocknum_1->setTexture(digitPicture("Blockshuzi", blockshiwei));
  blocknum_2->setTexture(digitPicture("Blockshuzi", blockgewei));
}

void GameOptionLayer::addTheBlockNum() {
  // The cemetery row's first counter is the energy; nothing is found there.
  if (rowKind_ != RowKind::Found && rowKind_ != RowKind::Christmas) return;
  // The carry is made by hand: 9 becomes 1 and 0. Past 99 the tens go on to 10, which shows as 0,
  // but JudgeTheBlockNum still counts 100.
  if (++blockgewei >= 10) {
    blockgewei = 0;
    ++blockshiwei;
  }
  showFoundCount();
  pulse(*blocknum_1);
  pulse(*blocknum_2);
}

// An exact match is needed, so a count beyond the total is no match, and a total of 0 matches
// before anything is found.
bool GameOptionLayer::JudgeTheBlockNum() const { return blockshiwei * 10 + blockgewei == _maxblocknum; }

// ---------------------------------------------------------------- spirits

bool GameOptionLayer::addJingLingnum() {
  GameRegistry& reg = registry();
  auto& store = engine::KeyValueStore::get();
  const int scene = storedScene();
  const int level = storedLevel();
  // One flag for each level, such as "JingLing_7_5", so playing a level again grants nothing more.
  const std::string key = "JingLing_" + std::to_string(scene) + "_" + std::to_string(level);
  if (store.getBool(key, false)) return false;
  // The flag is flushed before the count is raised, so a stop between the two loses the grant
  // rather than giving it twice.
  store.setBool(key, true);
  store.flush();
  const bool rescued = scene == 7 && level == 5 && reg.gameMaster && reg.gameMaster->isRescueJl;
  // Only level 5 of scene 7 can give two, and only with the rescue flag set. The registry's count
  // is the one raised; the store receives a copy of it.
  reg.jinglingNum += rescued ? 2 : 1;
  store.setInt("jinglingNum", reg.jinglingNum);
  store.flush();
  refreshTheJingLingNumStr();
  // The new count decides: going from 9 to 10 answers true, from 10 to 11 false.
  return reg.jinglingNum > 0 && reg.jinglingNum % 5 == 0;
}

bool GameOptionLayer::addSpecialJingLingnum() {
  GameRegistry& reg = registry();
  auto& store = engine::KeyValueStore::get();
  // Outside scene 1000 nothing is granted, and inside it the stored flag allows the grant once.
  if (storedScene() != 1000) return false;
  if (store.getBool("isPassCemetety", false)) return false;
  store.setBool("isPassCemetety", true);
  store.flush();
  // The registry's count follows, so that a later grant in this play scene counts on
  // from the five rather than over them.
  reg.jinglingNum += kCemeterySpirits;
  store.setInt("jinglingNum", reg.jinglingNum);
  store.flush();
  // Comes after the store has been written, because the digits are read from there and not from
  // the registry.
  refreshTheJingLingNumStr();
  return true;
}

void GameOptionLayer::refreshTheJingLingNumStr() {
  // One test covers all four digits, as they are made together and cleared together.
  if (!jinglingshiweisprite) return;
  const int spirits = engine::KeyValueStore::get().getInt("jinglingNum", 0);
  const int target = spiritTarget(spirits);
  jinglingshiweisprite->setTexture(digitPicture("qianSprite", spirits / 10));
  jinglinggeweisprite->setTexture(digitPicture("qianSprite", spirits));
  jinglingshiweisprite_2->setTexture(digitPicture("houSprite", target / 10));
  jinglinggeweisprite_2->setTexture(digitPicture("houSprite", target));
}

// ---------------------------------------------------------------- energy

void GameOptionLayer::pushTheLastPower(int power) { _PowerTable.pushlast(power); }

void GameOptionLayer::returnThePower() {
  if (_PowerTable.empty()) return;
  // The amount pushed last comes back first: after 3 and then 5 have been pushed, this call
  // returns 5 and the next one 3.
  const int amount = _PowerTable.getLast();
  auto& store = engine::KeyValueStore::get();
  store.setInt("energyNum", store.getInt("energyNum", 0) + amount);
  store.flush();
  // Taken off the history only after the energy has been written and flushed.
  _PowerTable.remove(_PowerTable.last());
  refreshTheSpecialUI();
}

void GameOptionLayer::refreshTheSpecialUI() {
  // In the other rows these two digits show the found count and must not be overwritten with
  // energy.
  if (rowKind_ != RowKind::Energy) return;
  const int energy = engine::KeyValueStore::get().getInt("energyNum", 0);
  blockshiwei = energy / 10;
  blockgewei = energy % 10;
  blocknum_1->setTexture(digitPicture("qianShine", blockshiwei));
  blocknum_2->setTexture(digitPicture("qianShine", blockgewei));
}

// ---------------------------------------------------------------- spirit introduction

void GameOptionLayer::addIntroductionTouch() {
  engine::WeakPtr<GameOptionLayer> weak = std::static_pointer_cast<GameOptionLayer>(shared_from_this());
  auto listener = engine::TouchListenerOneByOne::create();
  // The touch is only watched, so whatever lies beneath still receives it.
  listener->swallow = false;
  // Without a row there is no icon to tap: the touch is not even followed.
  listener->onBegan = [weak](engine::Touch&) {
    auto self = weak.lock();
    return self && self->jinglingsprite;
  };
  listener->onEnded = [weak](engine::Touch& touch) {
    auto self = weak.lock();
    if (!self || !self->jinglingsprite) return;
    // The place where the finger lifts decides. A tap anywhere off the icon closes the
    // introduction.
    if (worldBox(*self->jinglingsprite).containsPoint(touch.getLocation()))
      self->showIntroductionInfo();
    else
      self->hideIntroductionInfo();
  };
  addTouchListener(listener);
}

void GameOptionLayer::showIntroductionInfo() {
  const auto& scene = registry().gameScene;
  if (genieSp || !scene || !jinglingsprite) return;
  // A child of the scene that already carries this tag also prevents a second introduction.
  if (scene->getChildByTag(LayerTagEnum::jinglingspriteTag)) return;
  // The introduction becomes a child of the scene and not of this layer, so the icon's place goes
  // through world coordinates into the scene's own.
  const engine::Vec2 icon = jinglingsprite->getParent()
                                ? jinglingsprite->getParent()->convertToWorldSpace(jinglingsprite->getPosition())
                                : jinglingsprite->getPosition();
  genieSp = engine::Sprite::create("genieIntroduction.png");
  genieSp->setAnchorPoint({0, 1});
  // With the anchor at the top left the picture hangs below the icon: an icon at 300, 600 puts its
  // corner at 260, 580.
  genieSp->setPosition(scene->convertToNodeSpace({icon.x - 40, icon.y - 20}));
  scene->addChild(genieSp, kIntroductionZOrder, LayerTagEnum::jinglingspriteTag);
}

void GameOptionLayer::hideIntroductionInfo() {
  if (!genieSp) return;
  genieSp->removeFromParent();
  // Emptied so that the next tap on the icon can make a new introduction.
  genieSp = nullptr;
}
