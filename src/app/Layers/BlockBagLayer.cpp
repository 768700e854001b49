/*
 * Keeps the found blocks as entries in _BlockData and shows them as a strip of pictures in a panel
 * that slides up from the bottom. BagTable and inBag_ share the entry's list index as key: no
 * picture means not yet laid out, a picture with inBag_ true means available, and false means in
 * hand or on the field. A tap on the strip moves an entry into the hand through isTouchRect(),
 * while undo and reset bring entries back by discarding their pictures and letting
 * refreshTheNewBag() make new ones. Most other steps end in that refresh, which also computes the
 * strip length that limits dragging.
 */
#include "Layers/BlockBagLayer.h"

#include <memory>
#include <string>

#include <engine/action/Instant.h>
#include <engine/action/Interval.h>
#include <engine/director/Director.h>
#include <engine/input/Touch.h>
#include <engine/store/KeyValueStore.h>

#include "GameBlock/LBlockNode.h"
#include "GameData/TouchCatalogue.h"
#include "GameUtils/DirectorUtils.h"
#include "GameUtils/GameConfig.h"
#include "GameUtils/GameEnum.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/GameMaster.h"
#include "GameUtils/GamePulleyUtils.h"
#include "GameUtils/Manager.h"
#include "Layers/CloudTeaching.h"
#include "Layers/GameGuideLooperLayer.h"
#include "Layers/GameMainTouch.h"
#include "Layers/GameOptionLayer.h"
#include "Layers/PlayerBlockLayer.h"
#include "scenes/GameScene.h"

namespace {
constexpr engine::Seconds kSlideSeconds = 0.3;
// Without a landscape container the mask lies on the play scene under the field.
constexpr int kMaskZOrderOnScene = 15;
constexpr float kUndoBottomMargin = 212;
constexpr float kResetAboveUndo = 50;
constexpr float kTipBelowTop = 50;
constexpr float kLevelTipRightMargin = 83;
constexpr float kClipAlphaThreshold = 0.1f;

int storedScene() { return engine::KeyValueStore::get().getInt("curScene", 1); }
int storedLevel() { return engine::KeyValueStore::get().getInt("curLevel", 1); }

std::string levelTipPicture() {
  return "Bag_tishi" + std::to_string(storedScene()) + "_" + std::to_string(storedLevel()) + ".png";
}

// The running levels whose bag tip shows while the panel is open: 1-2, 1-3, 1-4, 2-2, 2-5.
bool showsBagTip(int levelnum) {
  // The numbers run on across scenes: scene 1 takes 1 to 5, so 2-2 is 5 + 2 = 7 and 2-5 is 10.
  return levelnum == 2 || levelnum == 3 || levelnum == 4 || levelnum == 7 || levelnum == 10;
}
}  // namespace

engine::Ptr<BlockBagLayer> BlockBagLayer::create() {
  auto bag = std::make_shared<BlockBagLayer>();
  // The order matters: the touch listener hangs on _BlockLayer and the refresh reads _spritebg,
  // and initBag() makes both. It also needs the shared pointer to exist already, for its weak
  // references.
  bag->initBag();
  bag->addStripTouch();
  bag->refreshTheNewBag();
  // A find of a cloud, whoever builds its record, opens the first-cloud tip of this game.
  setFirstCloudTip(isFirstCloud);
  return bag;
}

void BlockBagLayer::initBag() {
  const engine::Size size = engine::Director::get().getVisibleSize();
  alllayer = engine::Layer::create();
  alllayer->setName("bagPanel");
  alllayer->setVisible(false);
  addChild(alllayer);

  _spritebg = engine::Sprite::create("newbag_clipp.png");
  const float height = _spritebg->getContentSize().height;
  // Centred at half its own height, the panel rests on the bottom edge of the screen, so moving
  // alllayer down by that height hides it completely.
  _spritebg->setPosition(size.width / 2, height / 2);
  alllayer->addChild(_spritebg);
  _bagbg = engine::Sprite::create("newbag_bg.png");
  _bagbg->setPosition(_spritebg->getPosition());
  alllayer->addChild(_bagbg);
  auto stencil = engine::Sprite::create("newbag_clipp.png");
  stencil->setPosition(_spritebg->getPosition());
  // The strip shows only where the stencil's alpha exceeds the threshold, so pictures dragged past
  // the panel's shape are cut off at its edge.
  _ClipNode = engine::ClippingNode::create(stencil);
  _ClipNode->setInverted(false);
  _ClipNode->setAlphaThreshold(kClipAlphaThreshold);
  alllayer->addChild(_ClipNode);
  _BlockLayer = engine::Layer::create();
  _BlockLayer->setName("bagStrip");
  _ClipNode->addChild(_BlockLayer);

  // The buttons belong to this layer, so their callbacks hold it weakly to avoid an ownership
  // cycle.
  engine::WeakPtr<BlockBagLayer> weak = std::static_pointer_cast<BlockBagLayer>(shared_from_this());
  button_return = engine::MenuItemImage::create("returnbag_normal.png", "returnbag_select.png",
                                                [weak](engine::MenuItem&) {
                                                  if (auto bag = weak.lock()) bag->pressUndo();
                                                });
  button_return->setName("undoButton");
  const engine::Size undo = button_return->getContentSize();
  button_return->setPosition(size.width - undo.width / 2, kUndoBottomMargin + undo.height / 2);
  button_reset = engine::MenuItemImage::create("resetbutton_normal.png", "resetbutton_select.png",
                                               [weak](engine::MenuItem&) {
                                                 if (auto bag = weak.lock()) bag->pressReset();
                                               });
  button_reset->setName("resetButton");
  const engine::Size reset = button_reset->getContentSize();
  // Both buttons use the undo button's half width, so their centres line up. With both 80 high,
  // undo is centred at 212 + 40 = 252 and reset at 212 + 80 + 50 + 40 = 382.
  button_reset->setPosition(size.width - undo.width / 2,
                            kUndoBottomMargin + undo.height + kResetAboveUndo + reset.height / 2);
  menu = engine::Menu::create({button_return, button_reset});
  menu->setName("bagMenu");
  menu->setVisible(false);
  // The menu and the tip hang on the bag itself, not on alllayer, so they do not slide with the
  // panel and are shown and hidden separately.
  addChild(menu);

  tipsprite = engine::Sprite::create("block_tip.png");
  tipsprite->setPosition(size.width / 2, size.height - kTipBelowTop - tipsprite->getContentSize().height / 2);
  tipsprite->setVisible(false);
  addChild(tipsprite);
}

// Tells a drag from a tap on the strip: a drag scrolls it, and a touch that ends without having
// scrolled goes to isTouchRect().
void BlockBagLayer::addStripTouch() {
  engine::WeakPtr<BlockBagLayer> weak = std::static_pointer_cast<BlockBagLayer>(shared_from_this());
  auto listener = engine::TouchListenerOneByOne::create();
  listener->swallow = true;
  listener->onBegan = [weak](engine::Touch& touch) {
    auto bag = weak.lock();
    if (!bag || !bag->_isOpen) return false;
    // The strip's rectangle where it stands when the panel is open, whatever its slide.
    const engine::Vec2 p = touch.getLocation();
    if (!bag->_spritebg->getBoundingBox().containsPoint(p)) return false;
    bag->lastX_ = p.x;
    bag->dragged_ = false;
    return true;
  };
  listener->onMoved = [weak](engine::Touch& touch) {
    auto bag = weak.lock();
    if (!bag) return;
    const float width = bag->_spritebg->getContentSize().width;
    // A strip that fits the panel does not scroll, so dragged_ stays false and the touch still
    // counts as a tap even if the finger moved.
    if (bag->_zongchang <= width) return;
    const engine::Vec2 p = touch.getLocation();
    float x = bag->_BlockLayer->getPosition().x + (p.x - bag->lastX_);
    // With 900 of pictures in a panel 640 wide, the strip may stand anywhere from -260 to 0, which
    // keeps its ends from coming inside the panel's edges.
    const float leftmost = -(bag->_zongchang - width);
    if (x < leftmost) x = leftmost;
    if (x > 0) x = 0;
    bag->_BlockLayer->setPosition(x, 0);
    bag->lastX_ = p.x;
    bag->dragged_ = true;
  };
  listener->onEnded = [weak](engine::Touch& touch) {
    auto bag = weak.lock();
    if (!bag) return;
    bag->lastX_ = 0;
    engine::Vec2 p = touch.getLocation();
    // Pictures are placed in strip coordinates, so the scroll is taken out: a touch at 100 on a
    // strip scrolled to -260 means 360.
    p.x -= bag->_BlockLayer->getPosition().x;
    if (!bag->dragged_) bag->isTouchRect(p);
    bag->dragged_ = false;
  };
  listener->onCancelled = [weak](engine::Touch&) {
    if (auto bag = weak.lock()) bag->dragged_ = false;
  };
  _BlockLayer->addTouchListener(listener);
}

// ---------------------------------------------------------------- entries

void BlockBagLayer::addBagList(std::shared_ptr<GameDataTable> data) {
  if (!data) return;
  auto& store = engine::KeyValueStore::get();
  const std::string material = data->material.value_or("");
  const std::string flag = "is" + material;
  // The flag is written and flushed only at the first find of a material, so later finds cost no
  // store write.
  if (!store.getBool(flag, false)) {
    store.setBool(flag, true);
    store.flush();
  }
  // A touchable that hands out several copies of its block counts once towards its clue.
  bool copyOfAnEntry = false;
  // This has to run before the push, or the new entry would match itself. Two records without a
  // blockIndex do not count as copies of each other.
  for (const auto& entry : _BlockData)
    if (entry && entry->blockIndex && entry->blockIndex == data->blockIndex) copyOfAnEntry = true;
  _BlockData.pushlast(data);
  GameRegistry& reg = registry();
  if (reg.oplayer) reg.oplayer->addTheBlockNum();

  const int scene = storedScene();
  const int level = storedLevel();
  const int blockIndex = data->blockIndex.value_or(0);
  if (scene != 500 && scene != 1000 && reg.gameScene && !copyOfAnEntry)
    reg.gameScene->JudgeTheClues(touchRecordKey(scene, level, blockIndex));

  // The entry just added is already counted, so the looping hint appears on the find that brings
  // the bag to the level's number of touchable blocks.
  if (scene == 1 && (level == 2 || level == 3) && reg.gameScene &&
      _BlockData.getSize() == getTouchBlockCount(touchLevelKey(scene, level))) {
    auto hint = GameGuideLooperLayer::create(reg.gameScene->_guideLooperLine,
                                             DirectorUtils::getGameShowGirlGridPoint(1, 2));
    reg.gameScene->addChild(hint, LayerZOrderEnum::PlayerBlockZOrder, LayerTagEnum::pgEffectTag);
  }

  refreshTheNewBag();

  if (reg.gameScene) {
    List<CluesNumInfo>& clues = reg.gameScene->CluesNumTable;
    for (int i = clues.first(); i <= clues.last(); ++i) {
      if (clues[i].num == blockIndex) {
        // Only the first clue with this number goes, and the loop ends at once because the removal
        // changes the list it walks.
        clues.remove(i);
        break;
      }
    }
  }
}

bool BlockBagLayer::isInBag(int index) const {
  auto it = inBag_.find(index);
  return it != inBag_.end() && it->second;
}

// Takes the entry under a point, given in strip coordinates, into the hand. It returns true only
// when a block was really taken.
bool BlockBagLayer::isTouchRect(engine::Vec2 location) {
  for (int i = _BlockData.first(); i <= _BlockData.last(); ++i) {
    auto picture = BagTable.find(i);
    // A taken entry's picture is merely hidden and still has its rectangle, so inBag_ has to be
    // checked before the hit test.
    if (picture == BagTable.end() || !picture->second || !isInBag(i)) continue;
    if (!picture->second->getBoundingBox().containsPoint(location)) continue;
    const GameRegistry& reg = registry();
    // The hand holds one block at a time; while touchNode is set, a tap takes nothing.
    if (!reg.playerBlock || reg.playerBlock->touchNode) return false;
    engine::Ptr<LBlockNode> block = makeHandBlock(i);
    // An entry of no known shape makes no block: it stays in the bag, untouched.
    if (!block) return false;
    MohuLayerManager();
    inBag_[i] = false;
    picture->second->setVisible(false);
    takeIntoHand(block);
    // returnTheBlock() and reCreateTheBlockData() use this index to tell which entry the block in
    // hand came from.
    _indexBlock = i;
    return true;
  }
  return false;
}

engine::Ptr<LBlockNode> BlockBagLayer::makeHandBlock(int index) {
  const std::shared_ptr<GameDataTable>& entry = _BlockData[index];
  // The name is stored in the entry, not just used here, so a picture made again after undo or
  // reset uses it too. Shape word "square" and material "stone" give "square_stone.png".
  entry->blockPicName = getBlockShapeWord(entry->BlockType.value_or(0)) + "_" + entry->material.value_or("") + ".png";
  return DirectorUtils::makeGameBlock(*entry);
}

// Puts the block on the field as the touch node and shuts the panel without a slide. The caller
// must have checked that the field exists and the hand is empty.
void BlockBagLayer::takeIntoHand(const engine::Ptr<LBlockNode>& block) {
  GameRegistry& reg = registry();
  const engine::Size size = engine::Director::get().getVisibleSize();
  block->setBlockPosition({size.width / 2 - 160, size.height / 2 + 40}, true);
  reg.playerBlock->addChild(block, LayerZOrderEnum::PlayerBlockZOrder);
  reg.playerBlock->touchNode = block;
  // The panel goes at once: a running slide ends where it is, without its completion.
  _isOpen = false;
  alllayer->stopAllActions();
  alllayer->setVisible(false);
  if (reg.gameMMMMTouch) reg.gameMMMMTouch->openTheTishi();
  if (GamePulleyUtils::disposalMirror()) GamePulleyUtils::generateMirrorBlock(block);
  if (menu) menu->setVisible(false);
  // Scene 500 is left out here as in the open and close slides, none of which touch its tips.
  if (storedScene() != 500) {
    if (tipsprite) tipsprite->setVisible(false);
    if (_tishiSprite) _tishiSprite->setVisible(false);
  }
}

// Counts entries in hand as well as those on the field. An entry without a picture is not counted,
// since it has never been offered for taking.
int BlockBagLayer::getUseBlockNum() const {
  int used = 0;
  for (int i = _BlockData.first(); i <= _BlockData.last(); ++i)
    if (BagTable.count(i) && !isInBag(i)) ++used;
  return used;
}

float BlockBagLayer::stripOffset() const { return _BlockLayer ? _BlockLayer->getPosition().x : 0; }

// ---------------------------------------------------------------- the panel

void BlockBagLayer::openTheBag() {
  const float height = _spritebg->getContentSize().height;
  alllayer->setPosition(0, -height);
  alllayer->stopAllActions();
  alllayer->setVisible(true);
  // Set at the start of the slide, so the strip accepts touches while it is still moving; the
  // buttons and tips wait for its end.
  _isOpen = true;
  engine::WeakPtr<BlockBagLayer> weak = std::static_pointer_cast<BlockBagLayer>(shared_from_this());
  alllayer->runAction(engine::Sequence::create(
      {engine::MoveTo::create(kSlideSeconds, {0, 0}), engine::CallFunc::create([weak] {
         auto bag = weak.lock();
         if (!bag) return;
         if (storedScene() != 500) bag->tipsprite->setVisible(true);
         bag->menu->setVisible(true);
         // This comes after the tip is switched on because the refresh has the last word: for
         // scenes up to 7 it leaves the tip on only where showsBagTip() says so.
         bag->refreshTheNewBag();
       })}));
}

void BlockBagLayer::closeTheBag() {
  alllayer->stopAllActions();
  // Level 1-1 keeps its panel open: _isOpen stays true and no closing slide starts.
  if (storedScene() == 1 && storedLevel() == 1) return;
  // Cleared before the slide, so a panel on its way down takes no new touches, although it stays
  // visible until the slide ends.
  _isOpen = false;
  const float height = _spritebg->getContentSize().height;
  engine::WeakPtr<BlockBagLayer> weak = std::static_pointer_cast<BlockBagLayer>(shared_from_this());
  alllayer->runAction(engine::Sequence::create(
      {engine::MoveTo::create(kSlideSeconds, {0, -height}), engine::CallFunc::create([weak] {
         auto bag = weak.lock();
         if (!bag) return;
         bag->alllayer->setVisible(false);
         bag->menu->setVisible(false);
         if (storedScene() == 500) return;
         bag->tipsprite->setVisible(false);
         if (bag->_tishiSprite) bag->_tishiSprite->setVisible(false);
       })}));
}

// Brings the strip in line with the entries: it scrolls back to the start, makes missing pictures,
// closes the gaps left by taken entries and measures the total length. Repeating it without
// changes gives the same layout.
void BlockBagLayer::refreshTheNewBag() {
  const int scene = storedScene();
  const int level = storedLevel();
  _BlockLayer->setPosition(0, 0);

  if (scene != 500 && scene != 1000) {
    if (_isOpen) {
      if (!_tishiSprite) {
        const engine::Size size = engine::Director::get().getVisibleSize();
        _tishiSprite = engine::Sprite::create(levelTipPicture());
        const engine::Size tip = _tishiSprite->getContentSize();
        _tishiSprite->setPosition(size.width - kLevelTipRightMargin - tip.width / 2, size.height - tip.height / 2);
        addChild(_tishiSprite);
      } else {
        // The tip sprite is made once and then reused, but its texture is set again because the
        // stored level may have changed since.
        _tishiSprite->setTexture(levelTipPicture());
      }
      _tishiSprite->setVisible(true);
    } else if (_tishiSprite) {
      _tishiSprite->setVisible(false);
    }
  }

  for (int i = _BlockData.first(); i <= _BlockData.last(); ++i) {
    // An existing picture means that the entry's state is already known; skipping it keeps blocks
    // in hand or on the field from turning up in the strip again.
    if (BagTable.count(i)) continue;
    const std::shared_ptr<GameDataTable>& entry = _BlockData[i];
    engine::Ptr<engine::Sprite> picture = engine::Sprite::create(entry->blockPicName);
    picture->setFlippedY(entry->isFlip.value_or(false));
    _BlockLayer->addChild(picture);
    inBag_[i] = true;
    BagTable[i] = picture;
  }

  const engine::Rect strip = _spritebg->getBoundingBox();
  // Pictures stand edge to edge from the panel's left side. With that side at 0, widths 100 and 80
  // give centres 50 and 140 and a _zongchang of 180.
  float x = strip.getMinX();
  _zongchang = 0;
  for (int i = _BlockData.first(); i <= _BlockData.last(); ++i) {
    if (!isInBag(i)) continue;
    const engine::Ptr<engine::Sprite>& picture = BagTable[i];
    const float width = picture->getContentSize().width;
    picture->setPosition(x + width / 2, _spritebg->getPosition().y);
    picture->setVisible(true);
    x += width;
    _zongchang += width;
  }

  if (scene > 7) return;
  if (_isOpen) tipsprite->setVisible(showsBagTip(getLevelNum(scene, level)));
}

// Toggles the dimming mask: the first call makes it visible and each later call flips it, so
// callers have to keep their calls paired.
void BlockBagLayer::MohuLayerManager() {
  if (engine::Ptr<engine::Sprite> mask = mohu_.lock()) {
    mask->setVisible(!mask->isVisible());
    return;
  }
  const auto& scene = registry().gameScene;
  if (!scene) return;
  const engine::Size size = engine::Director::get().getVisibleSize();
  engine::Ptr<engine::Sprite> mask = engine::Sprite::create("SceneMask.png");
  mask->setName("sceneMask");
  mask->setPosition(size.width / 2, size.height / 2);
  // Over the far strips (z -2 and -1) of the landscape container and under its walking
  // strips, the walker and the field.
  if (scene->AllLayerControl)
    scene->AllLayerControl->addChild(mask, 0);
  else
    scene->addChild(mask, kMaskZOrderOnScene);
  // Held weakly because the scene graph owns the mask; once the mask is gone with its parent, the
  // next call makes a new one.
  mohu_ = mask;
}

// ---------------------------------------------------------------- giving entries back

void BlockBagLayer::returnTheBlock() {
  if (!_indexBlock || !BagTable.count(*_indexBlock)) return;
  inBag_[*_indexBlock] = true;
}

// Gives back the newest entry of _lastControlTable. Both map entries are erased because the
// refresh only makes a picture, and marks it available, for an index without one.
void BlockBagLayer::returnLastBlock() {
  if (_lastControlTable.empty()) return;
  const int index = _lastControlTable.getLast();
  if (auto it = BagTable.find(index); it != BagTable.end()) {
    if (it->second) it->second->removeFromParent();
    BagTable.erase(it);
  }
  inBag_.erase(index);
  _lastControlTable.remove(_lastControlTable.last());
  refreshTheNewBag();
  if (storedScene() == 6 && storedLevel() == 1 && !_BlockData.empty()) closeTheBag();
}

// Clears the two maps together, since they share their keys. Afterwards the refresh treats each
// remaining entry as new, which puts it back in the bag.
void BlockBagLayer::discardAllPictures() {
  for (auto& [index, picture] : BagTable)
    if (picture) picture->removeFromParent();
  BagTable.clear();
  inBag_.clear();
}

void BlockBagLayer::refreshAllSprite() {
  discardAllPictures();
  // Every entry is back in the bag, so an old undo history would give blocks back a second time.
  _lastControlTable = List<int>();
  refreshTheNewBag();
}

// Empties the bag completely, entries included, whereas refreshAllSprite() keeps the entries and
// only returns them to the strip.
void BlockBagLayer::resetAllData() {
  discardAllPictures();
  _BlockData = List<std::shared_ptr<GameDataTable>>();
  _lastControlTable = List<int>();
  _indexBlock.reset();
  if (engine::Ptr<engine::Sprite> mask = mohu_.lock()) mask->removeFromParent();
  mohu_.reset();
}

// Drops the entries whose blocks lie on the field and keeps the rest: of entries 1 to 4 with 2
// placed and 3 in hand, the old 1, 3 and 4 remain.
void BlockBagLayer::reCreateTheBlockData() {
  if (!BagTable.empty()) {
    // The road may be found while a block is in hand; that entry never reached the field
    // and is carried over with the others.
    const auto& field = registry().playerBlock;
    const int inHand = field && field->touchNode && _indexBlock ? *_indexBlock : -1;
    // The entries are collected first and removed by value afterwards, so during the scan the list
    // indexes still match the keys of BagTable and inBag_.
    std::vector<std::shared_ptr<GameDataTable>> dropped;
    for (int i = _BlockData.first(); i <= _BlockData.last(); ++i)
      if (BagTable.count(i) && !isInBag(i) && i != inHand) dropped.push_back(_BlockData[i]);
    for (const auto& entry : dropped) _BlockData.removeObj(entry);
  }
  // The removals may have shifted the indexes, so pictures, history and the hand's index are all
  // void. New pictures come with the next refreshTheNewBag().
  discardAllPictures();
  _lastControlTable = List<int>();
  _indexBlock.reset();
  if (engine::Ptr<engine::Sprite> mask = mohu_.lock()) mask->removeFromParent();
  mohu_.reset();
}

// Takes one step back in the bag and then in the game master. Once AllGameRoadPass is set, it does
// nothing.
void BlockBagLayer::pressUndo() {
  GameRegistry& reg = registry();
  if (reg.gameMaster && reg.gameMaster->AllGameRoadPass) return;
  returnLastBlock();
  if (reg.gameMaster) reg.gameMaster->gameGoBack();
  if (storedScene() == 500 && storedLevel() == 3 && reg.gameMaster) {
    // Touch off and the animation flag on is the same pair that BalloonBlockLayer::dropStone()
    // sets after placing a stone.
    reg.gameMaster->m_isTouchEnable = false;
    reg.gameMaster->m_isAnimationing = true;
  }
}

void BlockBagLayer::pressReset() {
  GameRegistry& reg = registry();
  if (reg.gameMaster && reg.gameMaster->AllGameRoadPass) return;
  // With nothing dropped there is nothing to take back: the field keeps what the finds
  // and the devices made of it, and the bag stays as it is.
  if (reg.RoadAllGridTable.empty() && getUseBlockNum() == 0) return;
  // The field is rebuilt before the bag changes; the other way round, a failed rebuild would leave
  // blocks on the field and in the bag at once.
  const engine::Ptr<PlayerBlockLayer> fresh = reg.playerBlock ? reg.playerBlock->resetSelfLayer() : nullptr;
  // A field that could not be built again keeps its blocks, so their entries stay used.
  if (!fresh) return;
  refreshAllSprite();
  if (storedScene() == 6 && storedLevel() == 1 && !_BlockData.empty()) {
    // The rebuilt field's balloons float again; the blocks found already set them off.
    fresh->triggerBalloonBlock();
    closeTheBag();
  }
  if (storedScene() == 500 && storedLevel() == 3 && reg.gameMaster) {
    reg.gameMaster->m_isTouchEnable = false;
    reg.gameMaster->m_isAnimationing = true;
  }
}
