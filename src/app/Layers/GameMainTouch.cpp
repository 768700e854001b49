/*
 * Turns touches into changes of the block held in playerBlock->touchNode, which is fetched afresh
 * through blockInHand because a confirm or cancel empties it. The steering listener decides
 * between drag and tap when a touch begins; steps go through stepTowards, which moves the block,
 * then its mirror twin, then the overlay. refreshTheLayer copies gameMaster's
 * isCurBlockNoCollision into _isTouchConfirm, so it has to run after the block has been placed.
 * Confirming tests the place again, takes the undo snapshot and drops through closeTheTishi, while
 * cancelling hands the block back to the bag.
 */
#include "Layers/GameMainTouch.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <engine/director/Director.h>
#include <engine/input/Touch.h>
#include <engine/store/KeyValueStore.h>

#include "GameBlock/LBlockNode.h"
#include "GameUtils/GameConfig.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/GameMaster.h"
#include "GameUtils/GamePulleyUtils.h"
#include "GameUtils/MusicManager.h"
#include "GameUtils/RoadGrid.h"
#include "Layers/BlockBagLayer.h"
#include "Layers/GameOptionLayer.h"
#include "Layers/PlayerBlockLayer.h"

namespace {

// A cell of the block lies right of the mirror line, in the right half of the grid.
bool crossesMirrorLine(const LBlockNode& block) {
  // The member r is the column here, which is why it is compared with half the column count.
  for (const GridRC& cell : block.rc)
    if (cell.r > gridColumnCount() / 2) return true;
  return false;
}

// A touch that begins within this distance of the block drags it.
constexpr float kDragRadius = 150;
// The overlay's distance from the block's position: a cell and a half.
constexpr float kOverlayDistance = 120;
constexpr const char* kConfirmCorrect = "Confirm_correct.png";
constexpr const char* kConfirmError = "Confirm_error.png";

// The registry's scene serves only as the default when no "curScene" is stored.
int touchScene() { return engine::KeyValueStore::get().getInt("curScene", registry().gameMainControlScene); }

// The touch is converted into the parent's space because the bounding box is given in that space.
// Visibility is not tested, so a hidden sprite that has a parent still counts as hit.
bool hits(const engine::Ptr<engine::Sprite>& sprite, engine::Vec2 world) {
  if (!sprite || !sprite->getParent()) return false;
  return sprite->getBoundingBox().containsPoint(sprite->getParent()->convertToNodeSpace(world));
}

void hideBagMenuAndTips(bool withTips) {
  const auto& bag = registry().blockbaglayer;
  if (!bag) return;
  if (bag->menu) bag->menu->setVisible(false);
  if (!withTips) return;
  if (bag->tipsprite) bag->tipsprite->setVisible(false);
  if (bag->_tishiSprite) bag->_tishiSprite->setVisible(false);
}

// The turn is in degrees clockwise, so one upward arrow picture serves all four sides: -90 points
// left, 90 right and 180 down.
engine::Ptr<engine::Sprite> overlaySprite(engine::Layer& layer, const char* picture, const char* name, float turn) {
  engine::Ptr<engine::Sprite> sprite = engine::Sprite::create(picture);
  sprite->setName(name);
  sprite->setRotation(turn);
  layer.addChild(sprite);
  return sprite;
}

}  // namespace

engine::Ptr<GameMainTouch> GameMainTouch::create() {
  auto layer = std::make_shared<GameMainTouch>();
  // Both calls take shared_from_this, so they can run only once make_shared owns the layer.
  layer->addTouch();
  layer->initLayer();
  return layer;
}

engine::Ptr<LBlockNode> GameMainTouch::blockInHand() {
  const auto& field = registry().playerBlock;
  return field ? field->touchNode : nullptr;
}

void GameMainTouch::addTouch() {
  // The callbacks hold the layer weakly, so a listener does not keep it alive.
  engine::WeakPtr<GameMainTouch> weak = std::static_pointer_cast<GameMainTouch>(shared_from_this());
  auto listener = engine::TouchListenerOneByOne::create();
  listener->swallow = true;
  listener->onBegan = [weak](engine::Touch& touch) {
    auto self = weak.lock();
    engine::Ptr<LBlockNode> block = blockInHand();
    // With no block in hand the touch is declined and goes on to other listeners.
    if (!self || !block) return false;
    const engine::Vec2 p = touch.getLocation();
    const engine::Vec2 at = block->getPosition();
    // A touch 120 right of and 80 above the block is about 144 away and starts a drag; 120 right
    // and 120 above is about 170 away and counts as a tap.
    if (std::hypot(p.x - at.x, p.y - at.y) < kDragRadius) {
      self->_touchType = TouchMoveType::TouchMove;
      self->_moveBeginPoint = at;
    } else {
      self->_touchType = TouchMoveType::TouchButton;
    }
    return true;
  };
  listener->onMoved = [weak](engine::Touch& touch) {
    auto self = weak.lock();
    engine::Ptr<LBlockNode> block = blockInHand();
    if (!self || !block || self->_touchType != TouchMoveType::TouchMove) return;
    const engine::Vec2 p = touch.getLocation();
    // The finger must be more than one cell from the last anchor on either axis. One move event
    // makes one step at most, so after a fast swipe the block catches up over the following
    // events.
    if (std::fabs(p.x - self->_moveBeginPoint.x) > GRIDWIDTH || std::fabs(p.y - self->_moveBeginPoint.y) > GRIDWIDTH) {
      self->stepTowards(p);
      // The anchor is read back from the block rather than taken from the finger, because the step
      // snaps to the grid or may be stopped at a side.
      if (engine::Ptr<LBlockNode> still = blockInHand()) self->_moveBeginPoint = still->getPosition();
      self->_isMove = true;
    }
  };
  listener->onEnded = [weak](engine::Touch& touch) {
    auto self = weak.lock();
    if (!self) return;
    const engine::Vec2 p = touch.getLocation();
    if (!blockInHand()) {
      self->_isMove = false;
      return;
    }
    // The rotate sign lies on the block's centre, so a drag often ends on top of it; _isMove keeps
    // such a drag from also turning the block.
    if (!self->_isMove && hits(self->xuanzhuansprite, p)) {
      self->turnBlock();
      self->_isMove = false;
      return;
    }
    self->_isMove = false;
    // A touch that began near the block, made no step and ended off the sign does nothing.
    if (self->_touchType == TouchMoveType::TouchButton) self->stepTowards(p);
  };
  listener->onCancelled = [weak](engine::Touch&) {
    if (auto self = weak.lock()) self->_isMove = false;
  };
  addTouchListener(listener);
}

void GameMainTouch::initLayer() {
  _tishiLayer = engine::Layer::create();
  _tishiLayer->setName("tishiLayer");
  _tishiLayer->setVisible(false);
  addChild(_tishiLayer, 1);
  tishispriteleft = overlaySprite(*_tishiLayer, "Direction_arrow.png", "arrowLeft", -90);
  tishispriteright = overlaySprite(*_tishiLayer, "Direction_arrow.png", "arrowRight", 90);
  tishispritetop = overlaySprite(*_tishiLayer, "Direction_arrow.png", "arrowTop", 0);
  tishispritedown = overlaySprite(*_tishiLayer, "Direction_arrow.png", "arrowDown", 180);
  confirmButton = overlaySprite(*_tishiLayer, kConfirmCorrect, "confirmButton", 0);
  closeButton = overlaySprite(*_tishiLayer, "BlockMove_close.png", "closeButton", 0);
  xuanzhuansprite = overlaySprite(*_tishiLayer, "block_rotate_tishi.png", "rotateSign", 0);

  engine::WeakPtr<GameMainTouch> weak = std::static_pointer_cast<GameMainTouch>(shared_from_this());
  auto listener = engine::TouchListenerOneByOne::create();
  listener->swallow = true;
  listener->onBegan = [weak](engine::Touch& touch) {
    auto self = weak.lock();
    // Only touches on the two buttons are claimed; any other is declined here and left to the
    // steering listener.
    if (!self || !blockInHand() || !self->_tishiLayer->isVisible()) return false;
    return hits(self->confirmButton, touch.getLocation()) || hits(self->closeButton, touch.getLocation());
  };
  listener->onEnded = [weak](engine::Touch& touch) {
    auto self = weak.lock();
    if (!self || !blockInHand()) return;
    // The place where the finger lifts decides: a touch that begins on the confirm button and ends
    // on the close button cancels.
    if (hits(self->confirmButton, touch.getLocation()))
      self->confirm();
    else if (hits(self->closeButton, touch.getLocation()))
      self->cancel();
  };
  _tishiLayer->addTouchListener(listener);
}

void GameMainTouch::openTheTishi() {
  if (!blockInHand()) return;
  // Placed before it is shown, so the overlay never appears around the previous position.
  refreshTheLayer();
  _tishiLayer->setVisible(true);
}

void GameMainTouch::refreshTheLayer() {
  engine::Ptr<LBlockNode> block = blockInHand();
  if (!block) return;
  const engine::Vec2 at = block->getPosition();
  const float screenHeight = engine::Director::get().getVisibleSize().height;
  auto size = [](const engine::Ptr<engine::Sprite>& s) { return s->getContentSize(); };

  // Half the picture's width is added so that its near edge keeps the distance: an arrow 40 wide
  // has its centre 140 from the block and its edge 120.
  tishispriteleft->setPosition(at.x - kOverlayDistance - size(tishispriteleft).width / 2, at.y);
  tishispriteright->setPosition(at.x + kOverlayDistance + size(tishispriteright).width / 2, at.y);
  tishispritetop->setPosition(at.x, at.y + kOverlayDistance + size(tishispritetop).height / 2);
  tishispritedown->setPosition(at.x, at.y - kOverlayDistance - size(tishispritedown).height / 2);
  // The buttons never leave the top of the screen.
  const engine::Size button = size(confirmButton);
  // Both buttons share this height and so stay level. On a screen 640 high, a button 80 high has
  // its centre at 600 at most.
  const float buttonY = std::min(at.y + kOverlayDistance + button.width / 2, screenHeight - button.height / 2);
  confirmButton->setPosition(at.x + kOverlayDistance + button.width / 2, buttonY);
  closeButton->setPosition(at.x - kOverlayDistance - size(closeButton).width / 2, buttonY);
  xuanzhuansprite->setPosition(at);

  const auto& gm = registry().gameMaster;
  // Without a game master the answer is false and the confirm button does nothing.
  _isTouchConfirm = gm && gm->isCurBlockNoCollision;
  confirmButton->setTexture(_isTouchConfirm ? kConfirmCorrect : kConfirmError);
}

void GameMainTouch::stepTowards(engine::Vec2 point) {
  engine::Ptr<LBlockNode> block = blockInHand();
  if (!block || block->rc.empty()) return;
  // A block of two or more cells is judged by its second cell, a single one by its only cell,
  // hence the different left limits. A single cell in column 4 may still step to column 3 and then
  // stops; the second cell of a larger block stops at column 4.
  const bool twoCells = block->rc.size() >= 2;
  const int column = twoCells ? block->rc[1].r : block->rc[0].r;
  const bool canGoLeft = column > (twoCells ? 4 : 3);
  // On a mirror level the block keeps to the left half; its twin takes the right.
  const bool canGoRight = column < (GamePulleyUtils::disposalMirror() ? 8 : 14);

  const engine::Vec2 at = block->getPosition();
  const float dx = point.x - at.x;
  const float dy = point.y - at.y;
  // One cell less a pixel: a two-cell block's position lies on a line between columns
  // or rows, which the snap gives to the right-hand column or the upper row.
  engine::Vec2 target;
  // The longer axis wins and a tie goes to the vertical, so a point 200 right and 90 up means a
  // step right. A step barred at a side still sets the block, one pixel left of where it is, which
  // snaps it back into its own column. Vertical steps have no limit here.
  if (std::fabs(dx) > std::fabs(dy)) {
    if (dx > 0)
      target = canGoRight ? engine::Vec2{at.x + GRIDWIDTH - 1, at.y} : engine::Vec2{at.x - 1, at.y};
    else
      target = canGoLeft ? engine::Vec2{at.x - GRIDWIDTH - 1, at.y} : engine::Vec2{at.x - 1, at.y};
  } else {
    target = dy > 0 ? engine::Vec2{at.x - 1, at.y + GRIDWIDTH + 1} : engine::Vec2{at.x - 1, at.y - GRIDWIDTH + 1};
  }
  // The order matters: the twin follows the block's new place, and the overlay reads the position
  // and the placement result this call leaves behind.
  block->setBlockPosition(target, true);
  if (GamePulleyUtils::disposalMirror()) GamePulleyUtils::moveMirrorBlock(block);
  refreshTheLayer();
  MusicManager::playSound(EnumMusicType::block_move_sound);
}

void GameMainTouch::turnBlock() {
  engine::Ptr<LBlockNode> block = blockInHand();
  if (!block) return;
  const bool mirrored = GamePulleyUtils::disposalMirror().has_value();
  // Rotation and position are kept from before the turn so that a refused turn can be taken back
  // in full.
  const int rotation = block->blockRotation;
  const engine::Vec2 at = block->getPosition();
  block->RotationBlock();
  // On a mirror level the left half is the block's: a turn that would carry a cell over
  // the mirror line, onto its twin's side, is refused as a step there is.
  if (mirrored && crossesMirrorLine(*block)) {
    block->setBlockRotation(rotation);
    // The pixel less keeps the snap from choosing the next column to the right, as in a step.
    block->setBlockPosition({at.x - 1, at.y}, false);
  }
  refreshTheLayer();
  // Told last and also after a refused turn, when the block has the rotation it will keep.
  if (mirrored) GamePulleyUtils::rotationMirrorBlock(block);
}

bool GameMainTouch::closeTheTishi() {
  engine::Ptr<LBlockNode> block = blockInHand();
  if (!block) return false;
  GameRegistry& reg = registry();
  _tishiLayer->setVisible(false);
  const engine::Vec2 at = block->getPosition();
  // Setting the block on its own place runs the placement test once more, so the check below
  // judges the field as it is now.
  block->setBlockPosition({at.x - 1, at.y}, false);
  const auto& gm = reg.gameMaster;
  // checkTouchEndPosition stands last because it is asked only when the placement test has passed.
  // On failure openTheTishi refreshes the overlay before showing it again.
  if (!gm || !gm->isCurBlockNoCollision || !block->checkTouchEndPosition()) {
    openTheTishi();
    return false;
  }
  // The hand is emptied only after a successful drop; from here on blockInHand finds nothing and
  // the steering declines touches.
  reg.playerBlock->touchNode = nullptr;
  gm->m_isTouchEnable = false;
  gm->m_isAnimationing = true;
  return true;
}

void GameMainTouch::confirm() {
  // This is the state of the last refresh, the one the button's picture shows; the field itself is
  // tested again below.
  if (!_isTouchConfirm) return;
  engine::Ptr<LBlockNode> block = blockInHand();
  GameRegistry& reg = registry();
  if (!block || !reg.gameMaster) return;
  // The final test comes first: the field may have changed since the last step (an
  // earlier drop still landing). Only a block that may be dropped is recorded.
  const engine::Vec2 at = block->getPosition();
  block->setBlockPosition({at.x - 1, at.y}, false);
  if (!reg.gameMaster->isCurBlockNoCollision || !reg.gameMaster->CheckGridCanRegister(*block, block->rc, block->GridType)) {
    refreshTheLayer();
    return;
  }
  // Taken before the block joins RoadBlockTable, so the snapshot describes the field without it.
  reg.gameMaster->saveCurData();
  reg.RoadBlockTable.pushlast(block);
  const int scene = touchScene();
  // In scenes 500 and 1000 the menu is hidden but the tips stay.
  hideBagMenuAndTips(scene != 500 && scene != 1000);
  if (!closeTheTishi()) {
    // Nothing of the drop is kept: the block stays in hand as it was.
    reg.RoadBlockTable.removeObj(block);
    // The newest entry of each of these three tables goes too, so an undo does not return to a
    // drop that never happened. The tables are tested for entries first because pop_back on an
    // empty container is undefined.
    if (!reg.RoadAllGridTable.empty()) reg.RoadAllGridTable.pop_back();
    if (!reg.RoadSpecialAllBlockTable.empty()) reg.RoadSpecialAllBlockTable.pop_back();
    if (!reg.RoadOtherAllBlockTable.empty()) reg.RoadOtherAllBlockTable.pop_back();
    return;
  }
  const auto& bag = reg.blockbaglayer;
  if (!bag) return;
  bag->MohuLayerManager();
  // The entry used moves to the record of past choices and is then cleared, so that it is not
  // recorded again by a later confirm.
  if (bag->_indexBlock) bag->_lastControlTable.pushlast(*bag->_indexBlock);
  bag->_indexBlock.reset();
  if (scene != 1000) bag->openTheBag();
}

void GameMainTouch::cancel() {
  // This pointer keeps the block alive after it has left the field and the hand.
  engine::Ptr<LBlockNode> block = blockInHand();
  if (!block) return;
  GameRegistry& reg = registry();
  const bool bought = block->material == GameOptionLayer::kBoughtMaterial;
  _tishiLayer->setVisible(false);
  block->removeFromParent();
  reg.playerBlock->touchNode = nullptr;
  const int scene = touchScene();
  // A block the note pillars sold goes back with its price.
  if (scene == 1000 && bought && reg.oplayer) {
    reg.oplayer->returnThePower();
    reg.oplayer->refreshTheSpecialUI();
  }
  if (const auto& bag = reg.blockbaglayer) {
    // Given back before the bag is opened below, so the bag opens with the block in it.
    bag->returnTheBlock();
    bag->MohuLayerManager();
  }
  // Scene 500 leaves menu and tips alone but opens the bag, scene 1000 does neither, and other
  // scenes do both.
  if (scene != 500 && scene != 1000) hideBagMenuAndTips(true);
  if (GamePulleyUtils::disposalMirror()) GamePulleyUtils::moveMirrorBlockCancel();
  if (scene != 1000)
    if (const auto& bag = reg.blockbaglayer) bag->openTheBag();
}
