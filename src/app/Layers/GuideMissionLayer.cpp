/*
 * Leads the player through a level's list of steps beneath a dark veil with one hole in it.
 * ChooseTypeToMission takes a step, works out where its target lies and has the hole and pointer
 * drawn there; a touch in the hole performs the real game action and advance takes the next step.
 * A drag is finished in onTouchEnded, and a block being steered is checked one scheduler tick
 * after each move. The game objects are reached through the registry, and the weak guidelayer
 * names the tutorial now running, which endTutorial clears.
 */
#include "Layers/GuideMissionLayer.h"

#include <cmath>
#include <functional>
#include <memory>

#include <engine/action/Instant.h>
#include <engine/action/Interval.h>
#include <engine/director/Director.h>
#include <engine/input/Touch.h>
#include <engine/sched/Scheduler.h>
#include <engine/store/KeyValueStore.h>

#include "GameBlock/LBlockNode.h"
#include "GameData/TouchInfo.h"
#include "GameUtils/DirectorUtils.h"
#include "GameUtils/GameAU.h"
#include "GameUtils/GameEnum.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/GameMaster.h"
#include "GameUtils/GamePulleyUtils.h"
#include "GameUtils/MusicManager.h"
#include "GameUtils/RoadGrid.h"
#include "Layers/BlockBagLayer.h"
#include "Layers/CluesLayer.h"
#include "Layers/GameMainTouch.h"
#include "Layers/PlayerBlockLayer.h"
#include "scenes/GameScene.h"

namespace {

namespace Kind = GuideStepKind;

constexpr int kVeilTag = 10001;
constexpr engine::ZOrder kTutorialZOrder = 999998;
// The pointer is a child of the play scene, not of the tutorial, and lies below the veil at
// 999998, so it shows undimmed through the hole. The clues pop-up, at 100000, lies just below it.
constexpr engine::ZOrder kPointerZOrder = 100001;
constexpr engine::ZOrder kTutorialCluesZOrder = 100000;
constexpr engine::ZOrder kTipPanelZOrder = 11;
constexpr engine::ZOrder kTutorialPageZOrder = 100;
constexpr float kVeilAlpha = 0.5f;
constexpr float kTipScale = 1.5f;
// A release nearer than this to where the touch began is no drag and leaves the step waiting.
constexpr float kDragMinimum = 40;
// A drag moves the block two columns to the left; the pointer slides the same way.
constexpr float kTwoCells = 2 * GRIDWIDTH;
constexpr float kOnTargetTolerance = 3;
constexpr engine::Seconds kFindWait = 1.5;
constexpr engine::Seconds kCloseCluesWait = 0.01;
constexpr engine::Seconds kCloseCluesRedraw = 0.1;
// The steering's column bounds for a step of the block in hand.
constexpr int kRightmostStepColumn = 14;
constexpr int kLeftmostStepColumn = 3;

int guideStoredScene() { return engine::KeyValueStore::get().getInt("curScene", 1); }
int guideStoredLevel() {
  return engine::KeyValueStore::get().getInt("curLevel", registry().gameMainControlLevel);
}

engine::Size designScreen() { return engine::Director::get().getVisibleSize(); }

// Null without a block field or with nothing in hand; the steps about a block then do nothing.
engine::Ptr<LBlockNode> guideBlockInHand() {
  const auto& field = registry().playerBlock;
  return field ? field->touchNode : nullptr;
}

// A scenery node's place in the play scene: its x plus its screen's x, its y.
engine::Vec2 sceneryPoint(const engine::Node& node) {
  const float screenX = node.getParent() ? node.getParent()->getPositionX() : 0.0f;
  return {node.getPositionX() + screenX, node.getPositionY()};
}

bool listHolds(const List<engine::Ptr<engine::Node>>& list, const engine::Ptr<engine::Node>& node) {
  for (const auto& entry : list)
    if (entry == node) return true;
  return false;
}

}  // namespace

// The order matters. The shared pointer must exist before weak ones are taken from it, and
// initData must fill the table before initLayer, which already starts the first step and may look
// a target up by name.
engine::Ptr<GuideMissionLayer> GuideMissionLayer::create() {
  auto layer = std::make_shared<GuideMissionLayer>();
  layer->initData();
  layer->initLayer();
  layer->addtouchListener();
  return layer;
}

GuideMissionLayer::~GuideMissionLayer() { cancelBlockMoveCheck(); }

// Keeps the touchables of scene 1 that belong to the stored level. These are pointers of its own,
// so a node collected later is still found here; whether it can still be touched is asked of the
// scene's live table.
void GuideMissionLayer::initData() {
  const auto& scene = registry().gameScene;
  if (!scene) return;
  const int level = guideStoredLevel();
  for (const auto& node : scene->TouchSpriteTable) {
    const TouchInfo* info = node ? node->extra<TouchInfo>() : nullptr;
    if (info && info->curScene == 1 && info->curLevel == level) _mubiaoBlockTable.pushlast(node);
  }
}

void GuideMissionLayer::initLayer() {
  const engine::Size screen = designScreen();
  veil = engine::RenderTexture::create(static_cast<int>(screen.width), static_cast<int>(screen.height));
  veil->setPosition(screen.width / 2, screen.height / 2);
  veil->setTag(kVeilTag);
  veil->getSprite()->setBlendFunc(engine::BlendFunc::normal());
  veil->clear(0, 0, 0, kVeilAlpha);
  addChild(veil, 0, kVeilTag);

  // Each drawn pixel of these two multiplies the veil's alpha by one minus its own.
  const engine::BlendFunc cutOut{engine::BlendFactor::Zero, engine::BlendFactor::OneMinusSrcAlpha};
  // The two masks are never added to the tree; they are stamps drawn into the veil. An opaque
  // pixel takes the veil's alpha of 0.5 to 0, a half transparent one to 0.25. The position and
  // scale of this one also serve as the touch area.
  _mubiaoMask = engine::Sprite::create("guidemask.png");
  _mubiaoMask->setBlendFunc(cutOut);
  _leftmask = engine::Sprite::create("leftmask.png");
  _leftmask->setBlendFunc(cutOut);
  // Over the top-left corner, where the HUD row stays undimmed.
  const engine::Size corner = _leftmask->getContentSize();
  _leftmask->setPosition(corner.width / 2, screen.height - corner.height / 2);

  _TishiSprite = engine::Sprite::create("guideTishi.png");
  _TishiSprite->setName("guideTishi");
  // Because the scene holds the pointer, removing the tutorial does not remove it; endTutorial
  // does so separately.
  if (const auto& scene = registry().gameScene) scene->addChild(_TishiSprite, kPointerZOrder);
  _TishiSprite->runAction(engine::RepeatForever::create(
      engine::Sequence::create({engine::ScaleTo::create(1, 0.8f), engine::ScaleTo::create(1, 1)})));

  _tishilayer = engine::Layer::create();
  _tishilayer->setVisible(false);
  addChild(_tishilayer, kTipPanelZOrder);
  _tishiBg = engine::Sprite::create("GuideTishi_bg.png");
  _tishiBg->setScale(kTipScale);
  _tishiBg->setPosition(screen.width / 2, screen.height / 2);
  _tishilayer->addChild(_tishiBg, 0);
  _tishilabel = engine::Sprite::create("GuideTishi1_1.png");
  _tishilabel->setScale(kTipScale);
  _tishilabel->setPosition(screen.width / 2, screen.height / 2);
  _tishilayer->addChild(_tishilabel, 1);
  _TishiSprite1 = engine::Sprite::create("guangqiu1_1.png");
  _TishiSprite1->setScale(kTipScale);
  // The light ball sits in the panel's top-left corner.
  const engine::Size bg = _tishiBg->getContentSize();
  const engine::Size ball = _TishiSprite1->getContentSize();
  _TishiSprite1->setPosition(screen.width / 2 - kTipScale * bg.width / 2 + ball.width / 2,
                             screen.height / 2 + kTipScale * bg.height / 2 - ball.height / 2);
  _tishilayer->addChild(_TishiSprite1, 1);
  _TishiSprite1->runAction(DirectorUtils::GameAnimate("guangqiu1", false, true, 1.0 / 20));

  // Comes after the veil, masks, pointer and tip panel, since the step draws with them. With no
  // steps for this level the tutorial ends right here, before it has a parent, and
  // startGuideMission sees that by the empty _curMission.
  ChooseTypeToMission(1);

  _tujianlayer = engine::Layer::create();
  _tujianlayer->setVisible(false);
  addChild(_tujianlayer, kTipPanelZOrder);
  auto bookTip = engine::Sprite::create("tujianTishi.png");
  const engine::Size tip = bookTip->getContentSize();
  bookTip->setPosition(tip.width / 2 + 30, screen.height - tip.height / 2 - 40);
  _tujianlayer->addChild(bookTip);
}

void GuideMissionLayer::addtouchListener() {
  engine::WeakPtr<GuideMissionLayer> weak = std::static_pointer_cast<GuideMissionLayer>(shared_from_this());
  auto listener = engine::TouchListenerOneByOne::create();
  listener->swallow = true;
  listener->onBegan = [weak](engine::Touch& touch) {
    auto self = weak.lock();
    return self ? self->onTouchBegan(touch.getLocation()) : false;
  };
  listener->onEnded = [weak](engine::Touch& touch) {
    if (auto self = weak.lock()) self->onTouchEnded(touch.getLocation());
  };
  addTouchListener(listener);
}

// False when no step is current, so callers need no test of their own.
bool GuideMissionLayer::stepIs(const char* kind) const { return _curMission && _curMission->type == kind; }

engine::Ptr<engine::Node> GuideMissionLayer::mubiaoNode(const std::string& name) const {
  for (const auto& node : _mubiaoBlockTable)
    if (node && node->getName() == name) return node;
  return nullptr;
}

// May end the tutorial and take it out of the scene. The callbacks that lead here hold a strong
// pointer, so the object outlives the call, but code after it must not assume that a step is
// current.
void GuideMissionLayer::advance() {
  ++_idx;
  ChooseTypeToMission(_idx);
}

// Steps count from 1. An index outside the list ends the tutorial, which is how both the last
// advance and the 0 passed by startGuideMission work.
void GuideMissionLayer::ChooseTypeToMission(int index) {
  const std::vector<GuideMission>* list = returnTheGuideData(guideStoredLevel());
  // The tip steps pass at once, so a run of them ends on the first step that waits.
  while (true) {
    if (!list || index < 1 || index > static_cast<int>(list->size())) {
      endTutorial();
      return;
    }
    _idx = index;
    // Points into the list instead of copying the step, so the list must stay in place for as long
    // as the tutorial runs.
    _curMission = &(*list)[static_cast<size_t>(index - 1)];
    if (stepIs(Kind::OpenTishi)) {
      _tishilayer->setVisible(true);
      refreshTishiLayer(_curMission->index.value_or(1));
    } else if (stepIs(Kind::CloseTishi)) {
      _tishilayer->setVisible(false);
    } else {
      break;
    }
    ++index;
  }

  GameRegistry& reg = registry();
  const engine::Size screen = designScreen();
  const std::string& kind = _curMission->type;
  // Each branch below only finds the target's place in the scene's coordinates; the touch is acted
  // on in onTouchBegan. If the target does not exist the step stays current and the veil is not
  // redrawn.
  if (kind == Kind::OpenClues) {
    if (!reg.gameScene || reg.gameScene->CluesTable.empty()) return;
    const engine::Ptr<engine::Node>& shelf = reg.gameScene->CluesTable[reg.gameScene->CluesTable.first()];
    if (!shelf) return;
    // Aims above the middle of the shelf: 100 pixels up for one 300 high.
    _missionPoint = {shelf->getPositionX(), shelf->getPositionY() + shelf->getContentSize().height / 3};
    refreshTheGuide();
  } else if (kind == Kind::CloseClues) {
    if (!reg.clueslayer || !reg.clueslayer->_closeButton) return;
    // The button's position counts from the pop-up's centre, hence the half screen added: (400,
    // 200) on 1334 by 750 becomes (1067, 575).
    _missionPoint = reg.clueslayer->_closeButton->getPosition() + engine::Vec2{screen.width / 2, screen.height / 2};
    refreshTheGuide();
    // Drawn once more a moment later, as the pop-up under the veil has settled.
    later(*this, kCloseCluesRedraw, [](GuideMissionLayer& self) {
      // The player may have closed the pop-up within the delay, and the next step has its own
      // hole.
      if (self.stepIs(Kind::CloseClues)) self.refreshTheGuide();
    });
  } else if (kind == Kind::FindSprite) {
    engine::Ptr<engine::Node> node = mubiaoNode(_curMission->TouchName.value_or(""));
    if (!node) return;
    _missionPoint = sceneryPoint(*node);
    refreshTheGuide();
  } else if (kind == Kind::OpenBag) {
    if (!reg.gameScene || !reg.gameScene->buttonbag) return;
    const engine::Node* holder = reg.gameScene->buttonbag->getParent();
    // The button's position is relative to its holder, so the holder's is added.
    _missionPoint = reg.gameScene->buttonbag->getPosition() + (holder ? holder->getPosition() : engine::Vec2{});
    refreshTheGuide();
  } else if (kind == Kind::ChooseBlock) {
    if (!reg.blockbaglayer || !reg.blockbaglayer->_spritebg) return;
    const engine::Sprite& strip = *reg.blockbaglayer->_spritebg;
    const float left = strip.getPositionX() - strip.getContentSize().width / 2;
    // Entries are one cell wide and counted from 0; index 2 has its centre 2.5 cells from the
    // strip's left edge.
    _missionPoint = {left + static_cast<float>(_curMission->index.value_or(0)) * GRIDWIDTH + GRIDWIDTH / 2,
                     strip.getPositionY()};
    refreshTheGuide();
  } else if (kind == Kind::TuodongBlock) {
    const GuidePoint cell = _curMission->mubiaopoint.value_or(GuidePoint{});
    _missionPoint = DirectorUtils::getGameGridPoint(cell.x, cell.y);
    refreshTheGuide();
  } else if (kind == Kind::BlockMove) {
    const GuidePoint cell = _curMission->mubiaopoint.value_or(GuidePoint{});
    _missionPoint = DirectorUtils::getGameGridPoint(cell.x, cell.y);
    // The final cell stays in _missionPoint, while the hole is drawn elsewhere: the check puts it
    // near the block and moves it after each move.
    startBlockMoveCheck();
  } else if (kind == Kind::QueRenBlock) {
    if (!reg.gameMMMMTouch || !reg.gameMMMMTouch->confirmButton) return;
    const engine::Sprite& button = *reg.gameMMMMTouch->confirmButton;
    _missionPoint = button.getParent() ? button.getParent()->convertToWorldSpace(button.getPosition())
                                       : button.getPosition();
    refreshTheGuide();
  } else if (kind == Kind::Rotate) {
    engine::Ptr<LBlockNode> block = guideBlockInHand();
    if (!block) return;
    _missionPoint = block->getPosition();
    refreshTheGuide();
  }
}

void GuideMissionLayer::drawVeil(engine::Vec2 holeCentre) {
  // Starts from an even veil each time. The masks multiply what is already there, so without the
  // clear every earlier hole would stay open.
  veil->clear(0, 0, 0, kVeilAlpha);
  // Only alpha is written while the masks are drawn, so their own colours cannot alter the veil.
  // The full mask has to be restored afterwards for later drawing.
  veil->setColorMask(false, false, false, true);
  _mubiaoMask->setPosition(holeCentre);
  veil->draw(*_mubiaoMask);
  veil->draw(*_leftmask);
  veil->setColorMask(true, true, true, true);
}

void GuideMissionLayer::refreshTheGuide() {
  // Only a drag step may widen the hole; for the others the stretch of an earlier step is undone.
  // It must be set before the veil is drawn, and onTouchEnded reads the same value for its area.
  const float stretch = stepIs(Kind::TuodongBlock) ? _curMission->scale.value_or(1.0f) : 1.0f;
  _mubiaoMask->setScaleX(stretch);
  _mubiaoMask->setScaleY(1);
  drawVeil(_missionPoint);

  // The old text picture goes even when the new step has none, so at most one blinks at a time.
  if (_wenziMask) {
    _wenziMask->removeFromParent();
    _wenziMask = nullptr;
  }
  if (_curMission && _curMission->isWenziMask && _curMission->MaskTexture) {
    const engine::Size screen = designScreen();
    _wenziMask = engine::Sprite::create(*_curMission->MaskTexture);
    _wenziMask->setPosition(screen.width / 2, screen.height / 2);
    addChild(_wenziMask, 0);
    _wenziMask->runAction(engine::RepeatForever::create(
        engine::Sequence::create({engine::FadeOut::create(0.6), engine::FadeIn::create(0.6)})));
  }

  if (stepIs(Kind::TuodongBlock)) {
    // A redraw during the same drag step finds the slide running and leaves it alone instead of
    // starting it over. The pointer glides two cells left in 1.5 seconds, then jumps back.
    if (_TishiSprite->getNumberOfRunningActions() == 0) {
      _TishiSprite->setPosition(_missionPoint);
      _TishiSprite->runAction(engine::RepeatForever::create(engine::Sequence::create(
          {engine::MoveBy::create(1.5, {-kTwoCells, 0}), engine::Place::create(_missionPoint)})));
    }
  } else {
    // Stops the pulse or the slide, which also leaves the pointer idle so that a later drag step
    // can start its slide.
    _TishiSprite->stopAllActions();
    _TishiSprite->setPosition(_missionPoint);
  }
}

// Redraws the hole and pointer at the waypoint of a steered block and leaves _missionPoint, the
// mask's scale and the text picture as they are.
void GuideMissionLayer::movefresh() {
  drawVeil(_blockmovepoint);
  _TishiSprite->setPosition(_blockmovepoint);
}

void GuideMissionLayer::refreshTishiLayer(int index) {
  // Scene 1 with index 3 loads "GuideTishi1_3.png".
  _tishilabel->setTexture("GuideTishi" + std::to_string(guideStoredScene()) + "_" + std::to_string(index) + ".png");
}

// Tests the scaled rectangle of the mask where it was last drawn, so the corners around a round
// hole count as inside.
bool GuideMissionLayer::inHole(engine::Vec2 location) const {
  return _mubiaoMask->getBoundingBox().containsPoint(location);
}

bool GuideMissionLayer::onTouchBegan(engine::Vec2 location) {
  // True claims the touch, and the listener swallows it: touches outside the hole never reach the
  // game below. Returning false, as some steps do when they cannot act, leaves the touch
  // unclaimed.
  if (!_curMission || !inHole(location)) return true;
  GameRegistry& reg = registry();
  const std::string& kind = _curMission->type;
  if (kind == Kind::OpenClues) {
    if (!reg.gameScene || reg.gameScene->CluesTable.empty()) return false;
    const engine::Ptr<engine::Node> shelf = reg.gameScene->CluesTable[reg.gameScene->CluesTable.first()];
    if (!shelf) return false;
    MusicManager::playSound(EnumMusicType::book_set_sound);
    engine::Ptr<CluesLayer> popup = CluesLayer::create("shujia_bg.png");
    reg.gameScene->addChild(popup, kTutorialCluesZOrder);
    // Must be registered before advance, since the step that closes the pop-up finds its button
    // through the registry.
    reg.clueslayer = popup;
    if (engine::Node* screen = shelf->getParent()) {
      auto page = engine::Sprite::create("shujia1_1.png");
      const float shelfTop = shelf->getPositionY() + shelf->getContentSize().height / 2;
      // Lines the page's top edge up with the shelf's: with the shelf top at 500 and a page 120
      // high the centre is at 440.
      page->setPosition(shelf->getPositionX(), shelfTop - page->getContentSize().height / 2);
      screen->addChild(page, kTutorialPageZOrder);
      page->runAction(engine::Sequence::create(
          {GameAU::GameBlockAnimate("shujia1_%d.png", 19, 0.1, false, false), engine::RemoveSelf::create()}));
    }
    advance();
  } else if (kind == Kind::CloseClues) {
    if (reg.gameScene) {
      // The wait hangs on the scene and the closing runs from an action, after this touch has been
      // dealt with.
      later(*reg.gameScene, kCloseCluesWait, [](GuideMissionLayer& self) {
        // A second touch within the wait finds the pop-up gone and moves nothing on.
        if (!registry().clueslayer) return;
        closeTheCluesLayer();
        self.advance();
      });
    }
  } else if (kind == Kind::FindSprite) {
    engine::Ptr<engine::Node> node = mubiaoNode(_curMission->TouchName.value_or(""));
    // A second touch during the wait finds the touchable collected already.
    if (node && reg.gameScene && listHolds(reg.gameScene->TouchSpriteTable, node)) {
      BlockTouchFromCLick(sceneryPoint(*node));
      // The hole stays on the spot for 1.5 seconds while the found block is on its way to the bag.
      later(*this, kFindWait, [](GuideMissionLayer& self) { self.advance(); });
    }
  } else if (kind == Kind::OpenBag) {
    if (!reg.gameMaster || reg.gameMaster->gameType != EnumGameRunType::Game_THROUGHBLOCK) return false;
    if (reg.blockbaglayer) reg.blockbaglayer->openTheBag();
    advance();
    // The book tip stands from the opening of the bag until a block is chosen.
    if (_tujianlayer) _tujianlayer->setVisible(true);
  } else if (kind == Kind::ChooseBlock) {
    // The bag takes the entry whose picture covers the hole's centre; with nothing taken
    // (the strip still sliding, nothing there) the step waits for another touch.
    if (reg.blockbaglayer && reg.blockbaglayer->isTouchRect(_missionPoint)) {
      advance();
      if (_tujianlayer) _tujianlayer->setVisible(false);
    }
  } else if (kind == Kind::TuodongBlock) {
    // Nothing moves yet; onTouchEnded compares the release with this point.
    _beginPoint = location;
    _choosetype = true;
  } else if (kind == Kind::BlockMove) {
    BlockMove(location);
    // Takes the same step again, which schedules a new check against the block's new place: it
    // either moves the hole on or finishes the step.
    ChooseTypeToMission(_idx);
  } else if (kind == Kind::QueRenBlock) {
    if (!reg.gameMMMMTouch || !reg.gameMMMMTouch->_isTouchConfirm) return false;
    // A drop refused at the last moment (a cell taken meanwhile) keeps the step.
    if (reg.gameMMMMTouch->closeTheTishi()) {
      if (reg.blockbaglayer) reg.blockbaglayer->MohuLayerManager();
      advance();
    }
  } else if (kind == Kind::Rotate) {
    if (engine::Ptr<LBlockNode> block = guideBlockInHand()) {
      block->RotationBlock();
      // The steering is refreshed after the turn and before the next step, which may take its hole
      // from the confirm button.
      if (reg.gameMMMMTouch) reg.gameMMMMTouch->refreshTheLayer();
      advance();
    }
  }
  return true;
}

// Accepts a drag that is long enough and ends inside the hole; its direction is not looked at. A
// refused release leaves the step current for another try.
void GuideMissionLayer::onTouchEnded(engine::Vec2 location) {
  if (!_choosetype || !stepIs(Kind::TuodongBlock)) return;
  const float stretch = _curMission->scale.value_or(1.0f);
  const engine::Size hole = _mubiaoMask->getContentSize();
  const engine::Vec2 centre = _mubiaoMask->getPosition();
  // The hole is stretched in width only: 200 wide at a stretch of 1.5 accepts 150 pixels to either
  // side.
  const bool inRect = std::fabs(location.x - centre.x) <= hole.width * stretch / 2 &&
                      std::fabs(location.y - centre.y) <= hole.height / 2;
  if (!inRect || std::hypot(location.x - _beginPoint.x, location.y - _beginPoint.y) < kDragMinimum) return;
  engine::Ptr<LBlockNode> block = guideBlockInHand();
  if (!block) return;
  const engine::Vec2 at = block->getPosition();
  // The block moves a fixed two cells to the left wherever the finger was lifted.
  block->setBlockPosition({at.x - 1 - kTwoCells, at.y}, true);
  // Where the level has a mirror the mirrored block follows, after the real one has its new place.
  if (GamePulleyUtils::disposalMirror()) GamePulleyUtils::moveMirrorBlock(block);
  if (const auto& steering = registry().gameMMMMTouch) steering->refreshTheLayer();
  _choosetype = false;
  advance();
  // The advance may have ended the tutorial, and then there is no step left to draw.
  if (guidelayer.lock().get() == this) refreshTheGuide();
}

// Moves the block one cell towards the touch along the longer of the two distances: 50 right and
// 30 down means right. Equal distances count as vertical.
void GuideMissionLayer::BlockMove(engine::Vec2 location) {
  engine::Ptr<LBlockNode> block = guideBlockInHand();
  if (!block || block->rc.empty()) return;
  // The column is read from the block's second cell, or from its only one. At 14 a step right, and
  // at 3 a step left, keeps the block in its column; vertical steps have no such bound here.
  const int R = block->rc.size() == 1 ? block->rc[0].r : block->rc[1].r;
  const engine::Vec2 at = block->getPosition();
  const float dx = location.x - at.x;
  const float dy = location.y - at.y;
  engine::Vec2 target;
  if (std::fabs(dx) > std::fabs(dy)) {
    if (dx > 0)
      target = R < kRightmostStepColumn ? engine::Vec2{at.x + GRIDWIDTH - 1, at.y} : engine::Vec2{at.x - 1, at.y};
    else
      target = R > kLeftmostStepColumn ? engine::Vec2{at.x - GRIDWIDTH - 1, at.y} : engine::Vec2{at.x - 1, at.y};
  } else {
    target = dy > 0 ? engine::Vec2{at.x - 1, at.y + GRIDWIDTH + 1} : engine::Vec2{at.x - 1, at.y - GRIDWIDTH + 1};
  }
  block->setBlockPosition(target, true);
  if (const auto& steering = registry().gameMMMMTouch) steering->refreshTheLayer();
}

void GuideMissionLayer::BlockTouchFromCLick(engine::Vec2 location) {
  const auto& field = registry().playerBlock;
  if (!field) return;
  // Empty when no record matches the place, and then nothing flies.
  if (std::optional<GameDataTable> record = field->returnNodeIndex(location))
    field->flyFoundBlockToBag(*record, location);
}

void GuideMissionLayer::startBlockMoveCheck() {
  // Only one check waits at a time: a new one replaces the one still pending.
  cancelBlockMoveCheck();
  engine::WeakPtr<GuideMissionLayer> weak = std::static_pointer_cast<GuideMissionLayer>(shared_from_this());
  // Interval 0 means the scheduler's next tick, so the check reads the block after the current
  // touch has been handled.
  missionScheduleID = engine::Director::get().scheduler().schedule(
      [weak](engine::Seconds) {
        auto self = weak.lock();
        if (!self) return;
        // Cancelled before the check runs, which makes it run once. The other order would be
        // wrong: the check may advance to another steering step, whose newly scheduled check would
        // then be the one cancelled.
        self->cancelBlockMoveCheck();
        self->runBlockMoveCheck();
      },
      0);
}

void GuideMissionLayer::cancelBlockMoveCheck() {
  // Zero stands for no check waiting, so cancelling twice does no harm.
  if (missionScheduleID == 0) return;
  // The tutorial may go with the play scene as the game shuts down.
  if (engine::Director* director = engine::Director::instanceIfAny()) director->scheduler().unschedule(missionScheduleID);
  missionScheduleID = 0;
}

void GuideMissionLayer::runBlockMoveCheck() {
  engine::Ptr<LBlockNode> block = guideBlockInHand();
  // The step or the block in hand may have changed between scheduling and running.
  if (!stepIs(Kind::BlockMove) || !block) return;
  const engine::Vec2 b = block->getPosition();
  const engine::Vec2 t = _missionPoint;
  // Both axes must agree within 3 pixels: a block at x = 502 has reached 500, one at 504 has not.
  if (std::fabs(b.x - t.x) <= kOnTargetTolerance && std::fabs(b.y - t.y) <= kOnTargetTolerance) {
    advance();
    if (guidelayer.lock().get() == this) refreshTheGuide();
    return;
  }
  // The hole leads two cells ahead of the block: along the row first, then the column.
  if (std::fabs(b.x - t.x) <= kOnTargetTolerance)
    _blockmovepoint = {b.x, b.y + kTwoCells * (t.y > b.y ? 1.0f : -1.0f)};
  else
    _blockmovepoint = {b.x + kTwoCells * (t.x > b.x ? 1.0f : -1.0f), b.y};
  // The next touch in this hole is off to one side of the block, so BlockMove shifts it one cell
  // that way and the check runs again. The hole leads by two cells even when the target is only
  // one away.
  movefresh();
}

// Runs a function after a delay, timed by an empty node under the holder. If the holder goes the
// wait goes with it, and if only the tutorial has gone the function is skipped. The node removes
// itself afterwards, so the waits do not pile up.
void GuideMissionLayer::later(engine::Node& holder, engine::Seconds seconds,
                              std::function<void(GuideMissionLayer&)> then) {
  engine::WeakPtr<GuideMissionLayer> weak = std::static_pointer_cast<GuideMissionLayer>(shared_from_this());
  auto timer = engine::Node::create();
  holder.addChild(timer);
  timer->runAction(engine::Sequence::create({engine::DelayTime::create(seconds), engine::CallFunc::create([weak, then] {
                                               if (auto self = weak.lock()) then(*self);
                                             }),
                                             engine::RemoveSelf::create()}));
}

void GuideMissionLayer::endTutorial() {
  cancelBlockMoveCheck();
  _curMission = nullptr;
  if (_TishiSprite) _TishiSprite->removeFromParent();
  // Cleared only if it names this tutorial, so one that ends without ever being registered does
  // not wipe out another.
  if (guidelayer.lock().get() == this) guidelayer.reset();
  // Comes last, as leaving the parent may release the scene's hold on the layer.
  removeFromParent();
}

void startGuideMission() {
  const auto& scene = registry().gameScene;
  if (!scene) return;
  // Step 0 lies outside every list, so this ends the running tutorial and removes its pointer
  // before the new one adds its own.
  if (auto running = guidelayer.lock()) running->ChooseTypeToMission(0);
  engine::Ptr<GuideMissionLayer> tutorial = GuideMissionLayer::create();
  // A list that ran out while it was made has ended the tutorial already.
  if (!tutorial->_curMission) return;
  scene->addChild(tutorial, kTutorialZOrder);
  // A weak reference: the scene alone keeps the tutorial alive.
  guidelayer = tutorial;
}
