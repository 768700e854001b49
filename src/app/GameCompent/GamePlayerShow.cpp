// The walker's judgement of a pass and what follows it: the light-ball show of a first
// perfect pass with its spirit grant, the costume change a grant may bring, and the pass
// light every judged pass ends with. Each step starts the next from its action's end, and
// every path ends in the pass light, whose end lets the walker go.
#include <memory>
#include <string>
#include <vector>

#include <engine/action/Instant.h>
#include <engine/action/Interval.h>
#include <engine/base/Random.h>
#include <engine/director/Director.h>
#include <engine/scene/Layer.h>
#include <engine/scene/Scene.h>
#include <engine/scene/Sprite.h>
#include <engine/store/KeyValueStore.h>

#include "GameCompent/BigLightBall.h"
#include "GameCompent/GamePlayer.h"
#include "GameCompent/MoveOvalBall.h"
#include "GameCompent/tuoyuanAction.h"
#include "GameUtils/DirectorUtils.h"
#include "GameUtils/GameConfig.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/GameMaster.h"
#include "GameUtils/LayerManager.h"
#include "GameUtils/MusicManager.h"
#include "Layers/BlockBagLayer.h"
#include "Layers/GameOptionLayer.h"
#include "Layers/GamePassEffectLayer.h"
#include "scenes/GameScene.h"

namespace {

constexpr engine::ZOrder kShowZOrder = 111111111;
// Larger than a 32-bit integer can hold, so engine::ZOrder has to stay a wider type. It puts the
// introduction above the show layer, which is also a child of the scene.
constexpr engine::ZOrder kIntroductionZOrder = 9999999999999LL;
constexpr int kShowTag = 301;
constexpr int kSmallBallTag = 302;
constexpr int kSparkleTag = 303;
constexpr int kBigBallTag = 304;
constexpr int kRepeatTextTag = 401;
constexpr int kPlainTextTag = 10;
constexpr double kBallFlight = 1.5;
constexpr double kBallRest = 0.1;
constexpr double kTextFade = 1.5;
constexpr double kIntroductionSeconds = 15;
constexpr double kOrbitFlight = 0.5;
constexpr double kChangeFrame = 0.05;
constexpr double kArmatureFadeOut = 2.4;
constexpr double kArmatureFadeIn = 2;
constexpr int kOrbitBalls = 5;

engine::Vec2 screenCentre() {
  const engine::Size size = engine::Director::get().getDesignSize();
  return {size.width / 2, size.height / 2};
}

engine::Vec2 worldOf(const engine::Node& node) {
  return node.getParent() ? node.getParent()->convertToWorldSpace(node.getPosition()) : node.getPosition();
}

// A node holding the light ball's endless animation.
engine::Ptr<engine::Node> lightBallNode() {
  // The picture animates inside a plain node, so callers can move that node and give it actions of
  // their own while the animation goes on.
  auto node = engine::Node::create();
  auto picture = engine::Sprite::create("guangqiu1_1.png");
  picture->runAction(DirectorUtils::GameAnimate("guangqiu1", false, true, 1.0 / 20));
  node->addChild(picture);
  return node;
}

engine::Ptr<engine::Node> showLayerOf(GameScene& scene) { return scene.getChildByTag(kShowTag); }

}  // namespace

int GamePlayer::perfectAllowance(int scene, int level) {
  return getPerfectNum(getLevelNum(scene, level)).value_or(0);
}

std::vector<engine::Vec2> GamePlayer::passRoute() const {
  const auto& gm = registry().gameMaster;
  return gm ? gm->AllGameRoadTabel : std::vector<engine::Vec2>{};
}

// True means registry().gameScene is set and is the scene stored in showScene_, so callers may use
// it without a null check. A scene that was replaced, freed or stopped makes a pending step return
// without effect.
bool GamePlayer::showAlive() const {
  const auto scene = showScene_.lock();
  return scene && scene == registry().gameScene && scene->isRunning();
}

engine::Vec2 GamePlayer::companionPoint() const {
  engine::Vec2 point = worldOf(*this);
  if (guangqiu && guangqiu->_sprite) point += guangqiu->_sprite->getPosition();
  return point;
}

// Compares the blocks in use with the level's allowance and, for a perfect pass, starts the show.
// In scenes 500 and 1000 it returns true without starting anything; SpecialPerFectPass is what
// starts a show there. On false nothing has been started either.
bool GamePlayer::PerFectPass() {
  GameRegistry& reg = registry();
  if (reg.gameScene) reg.gameScene->isPerFectJudge = true;
  auto& store = engine::KeyValueStore::get();
  const int scene = store.getInt("curScene", reg.gameMainControlScene);
  const int level = store.getInt("curLevel", reg.gameMainControlLevel);
  const bool taken = store.getBool("JingLing_" + std::to_string(scene) + "_" + std::to_string(level), false);
  if (scene == 500 || scene == 1000) return true;
  const int used = reg.blockbaglayer ? reg.blockbaglayer->getUseBlockNum() : 0;
  // Meeting the allowance exactly is still perfect: with an allowance of 4, 4 blocks pass and 5 do
  // not. Without a bag layer the count is 0.
  const int allowance = perfectAllowance(scene, level);
  // A level outside the table has no allowance to meet.
  if (allowance == 0 || used > allowance) return false;
  startPerfectShow(taken);
  return true;
}

void GamePlayer::JudeSpecialLevel() {
  const auto& scene = registry().gameScene;
  const int curScene = engine::KeyValueStore::get().getInt("curScene", registry().gameMainControlScene);
  const char* flag = curScene == 500 ? "isPassChirs" : "isPassCemetety";
  if (engine::KeyValueStore::get().getBool(flag, false)) return;
  if (scene && scene->buttonbag) scene->buttonbag->setVisible(false);
  SpecialPerFectPass();
}

bool GamePlayer::SpecialPerFectPass() {
  GameRegistry& reg = registry();
  if (reg.gameScene) reg.gameScene->isPerFectJudge = true;
  auto& store = engine::KeyValueStore::get();
  const int curScene = store.getInt("curScene", reg.gameMainControlScene);
  bool taken = store.getBool(curScene == 500 ? "isPassChirs" : "isPassCemetety", false);
  // Scene 500 records its pass at once and takes the repeat-text way with no spirit grant, even
  // the first time. Scene 1000 leaves its flag unwritten here and, while that is false, runs the
  // light-ball show, whose end calls addSpecialJingLingnum.
  if (curScene == 500) {
    taken = true;
    store.setBool("isPassChirs", true);
    store.flush();
  }
  startPerfectShow(taken);
  return true;
}

// Puts a layer over the play scene and fills it in one of two ways: a text and the pass light at
// once, or the light balls. removePerfect takes the layer away after the first, photosphereGoBack
// after the second.
void GamePlayer::startPerfectShow(bool taken) {
  const auto scene = registry().gameScene;
  if (!scene) return;
  showScene_ = scene;
  scene->GuangqiuAction = true;
  auto layer = engine::Layer::create();
  scene->addChild(layer, kShowZOrder, kShowTag);
  if (taken) {
    auto text = engine::Sprite::create("perfectPassNotGetText.png");
    text->setPosition(screenCentre() + engine::Vec2{0, 100});
    layer->addChild(text, 1, kRepeatTextTag);
    notPerFectPass(passRoute(), true);
    return;
  }
  runLightBallShow();
}

// The small ball flies from the companion to the screen centre, where the big ball and the text
// join it. It stays in the layer under its tag, because photosphereGoBack later sends this same
// ball home.
void GamePlayer::runLightBallShow() {
  const auto scene = registry().gameScene;
  auto layer = scene ? showLayerOf(*scene) : nullptr;
  if (!layer) return;
  const engine::Size size = engine::Director::get().getDesignSize();
  const engine::Vec2 centre = screenCentre();

  auto cover = engine::Sprite::create("dian.png");
  cover->setPosition(centre);
  const engine::Size picture = cover->getContentSize();
  // Stretches the picture to the design size on each axis by itself: 4 pixels on a width of 640
  // give a scale of 160. A picture reporting no size is treated as one pixel, which avoids a
  // division by zero.
  cover->setScale(picture.width > 0 ? size.width / picture.width : size.width,
                  picture.height > 0 ? size.height / picture.height : size.height);
  layer->addChild(cover, 1);

  auto ball = lightBallNode();
  ball->setPosition(companionPoint());
  layer->addChild(ball, 2, kSmallBallTag);
  // The real companion is frozen and hidden while the small ball stands in for it;
  // photosphereGoBack undoes both.
  if (guangqiu) {
    guangqiu->stopMove = true;
    guangqiu->setVisible(false);
  }
  MusicManager::playSound(EnumMusicType::big_sprite_split_1);
  // The layer owns the ball and the ball its action, so a strong pointer in the callback would
  // close an ownership ring.
  std::weak_ptr<engine::Node> weakLayer = layer;
  ball->runAction(engine::Sequence::create(
      {engine::MoveTo::create(kBallFlight, centre), engine::DelayTime::create(kBallRest),
       engine::CallFunc::create([weakLayer, centre] {
         auto show = weakLayer.lock();
         if (!show) return;
         auto big = BigLightBall::create();
         big->setPosition(centre);
         show->addChild(big, 3, kBigBallTag);
         auto text = engine::Sprite::create("perfectPassText.png");
         text->setPosition(centre + engine::Vec2{0, 230});
         show->addChild(text, 3);
       })}));
}

void GamePlayer::getPhotosphere() {
  if (!showAlive()) return;
  const auto scene = registry().gameScene;
  auto layer = showLayerOf(*scene);
  if (!layer) return;
  const engine::Vec2 centre = screenCentre();
  const auto& hud = registry().oplayer;
  // Without a HUD the spirit has no icon to fly to and ends where it began.
  const engine::Vec2 icon = hud && hud->jinglingsprite ? worldOf(*hud->jinglingsprite) : centre;

  auto sparkle = lightBallNode();
  sparkle->setPosition(centre);
  layer->addChild(sparkle, 2, kSparkleTag);
  std::weak_ptr<GamePlayer> weak = std::static_pointer_cast<GamePlayer>(shared_from_this());
  std::weak_ptr<engine::Node> weakLayer = layer;
  sparkle->runAction(engine::Sequence::create(
      {engine::MoveTo::create(kBallFlight, icon), engine::CallFunc::create([weak, weakLayer, icon] {
         auto self = weak.lock();
         auto show = weakLayer.lock();
         if (!self || !show || !self->showAlive()) return;
         if (auto big = std::dynamic_pointer_cast<BigLightBall>(show->getChildByTag(kBigBallTag)))
           big->hideBigLightBall();
         auto& store = engine::KeyValueStore::get();
         // The flag defaults to true and is flushed as false once the picture is up, so the
         // introduction is not shown again.
         if (store.getBool("isGenieIntroduction", true)) {
           auto intro = engine::Sprite::create("genieIntroduction.png");
           intro->setAnchorPoint({0, 1});
           intro->setPosition({icon.x - 40, icon.y - 20});
           // Added to the scene and not to the show layer, which photosphereGoBack removes with
           // all it holds, so the picture can last its 15 s.
           registry().gameScene->addChild(intro, kIntroductionZOrder, LayerTagEnum::jinglingspriteTag);
           intro->runAction(
               engine::Sequence::create({engine::DelayTime::create(kIntroductionSeconds), engine::RemoveSelf::create()}));
           store.setBool("isGenieIntroduction", false);
           store.flush();
         }
       }),
       engine::RemoveSelf::create()}));
}

// Flies the small ball to the companion's place, then in one callback brings the companion back,
// removes the layer and makes the grant. The grant's result picks the next step: the costume
// change, or the pass light at once.
void GamePlayer::photosphereGoBack() {
  if (!showAlive()) return;
  const auto scene = registry().gameScene;
  auto layer = showLayerOf(*scene);
  auto ball = layer ? layer->getChildByTag(kSmallBallTag) : nullptr;
  if (!ball) return;
  std::weak_ptr<GamePlayer> weak = std::static_pointer_cast<GamePlayer>(shared_from_this());
  ball->runAction(engine::Sequence::create(
      {engine::MoveTo::create(kBallFlight, companionPoint()), engine::DelayTime::create(kBallRest),
       engine::CallFunc::create([weak] {
         auto self = weak.lock();
         if (!self || !self->showAlive()) return;
         if (self->guangqiu) {
           self->guangqiu->stopMove = false;
           self->guangqiu->setVisible(true);
         }
         GameRegistry& reg = registry();
         if (auto show = showLayerOf(*reg.gameScene)) show->removeFromParent();
         bool change = false;
         // Without a HUD no grant is made and change stays false, so the walk still goes on to the
         // pass light.
         if (reg.oplayer) {
           const int curScene = engine::KeyValueStore::get().getInt("curScene", reg.gameMainControlScene);
           change = curScene == 1000 ? reg.oplayer->addSpecialJingLingnum() : reg.oplayer->addJingLingnum();
         }
         if (change)
           self->perfectPassChange();
         else
           self->notPerFectPass(self->passRoute(), true);
       })}));
}

// Five balls fly from the companion's point onto their orbits in 0.5 s, and the first to arrive
// starts the change. The companion stays hidden until endCostumeChange has sent the balls back.
void GamePlayer::perfectPassChange() {
  // The eighth costume is the last: a grant beyond it changes nothing, and the walk
  // goes on with the pass light as after any other grant.
  if (gamePlayerType < GamePlayerTypeEnum::Game_Player_Type_1 ||
      gamePlayerType >= GamePlayerTypeEnum::Game_Player_Type_8) {
    notPerFectPass(passRoute(), true);
    return;
  }
  const auto scene = registry().gameScene;
  if (!scene) return;
  showScene_ = scene;
  const int next = gamePlayerType + 1;
  stopAction();
  // Has to follow stopAction, which frees the idle cycle; at false the cycle may not advance
  // during the change.
  isSwitchIdldMode = false;
  if (guangqiu) {
    guangqiu->stopMove = true;
    guangqiu->setVisible(false);
  }
  const engine::Vec2 p0 = companionPoint();
  const float h = playerSprite ? playerSprite->getContentSize().height : 0;
  engine::Vec2 centre = worldOf(*this) + engine::Vec2{0, h / 20};
  std::weak_ptr<GamePlayer> weak = std::static_pointer_cast<GamePlayer>(shared_from_this());
  guangqiu1Table.clear();
  for (int i = 1; i <= kOrbitBalls; ++i) {
    const float r = static_cast<float>(engine::Random::random() * 10);
    // The shifts add up along the diagonal: with r 4 and then 7, the second orbit's centre lies 11
    // right and 11 up from the starting one, so the orbits spread out.
    centre += engine::Vec2{r, r};
    auto ball = MoveOvalBall::create({centre, 150, 65});
    // The ball's own motion stays off while MoveTo carries it, so that the two do not compete for
    // its position; the callback turns it on.
    ball->_stopMove = true;
    ball->setScale(0.6f);
    // Gives 0.2, 0.4, 0.6, 0.8 and 1, and has to be set before getCurMovePos is asked for the
    // flight's target below.
    ball->_t = static_cast<double>(i) / kOrbitBalls;
    ball->setPosition(p0);
    scene->addChild(ball, LayerZOrderEnum::PhotosphereZOrder);
    std::weak_ptr<MoveOvalBall> weakBall = ball;
    ball->runAction(engine::Sequence::create(
        {engine::MoveTo::create(kOrbitFlight, ball->getCurMovePos()), engine::CallFunc::create([weak, weakBall, next] {
           auto self = weak.lock();
           auto orbit = weakBall.lock();
           if (!self || !orbit || !self->showAlive()) return;
           orbit->_stopMove = false;
           self->changeGamePlayerType(next);
         })}));
    guangqiu1Table.push_back(ball);
  }
}

void GamePlayer::changeGamePlayerType(int Ttype) {
  // Each of the five balls calls this as it lands; the first sets the flag and the others return
  // here. endCostumeChange clears it.
  if (isChangeing) return;
  isChangeing = true;
  const float h = playerSprite ? playerSprite->getContentSize().height : 0;
  changeText_ = engine::Sprite::create("changText.png");
  changeText_->setScale(1.4f);
  changeText_->setPosition({10, h * 0.15f + 100});
  addChild(changeText_);

  // The old type's cache goes first, while gamePlayerType still holds that type.
  DirectorUtils::removePlayerCache(gamePlayerType);
  gamePlayerType = Ttype;
  // Flushed with its write: the spirits that brought the costume are flushed already.
  auto& store = engine::KeyValueStore::get();
  store.setInt("gamePlayerType", Ttype);
  store.flush();
  DirectorUtils::addPlayerCache(Ttype);

  // Has to run before the fade-out is started further down, which it would stop as well.
  if (playerSprite) playerSprite->stopAllActions();
  std::weak_ptr<GamePlayer> weak = std::static_pointer_cast<GamePlayer>(shared_from_this());
  auto effect = engine::Sprite::createWithSpriteFrameName("girl_change_type_1.png");
  effect->setAnchorPoint({0.5f, 0});
  effect->setPosition({0, -118});
  addChild(effect, 10);
  auto forward = DirectorUtils::GameAnimate("girl_change_type", false, false, kChangeFrame);
  std::vector<engine::Ptr<engine::Action>> steps{forward};
  if (auto back = forward->reverse()) steps.push_back(back);
  steps.push_back(engine::CallFunc::create([weak] {
    auto self = weak.lock();
    if (self && self->showAlive()) self->swapCostume();
  }));
  steps.push_back(engine::RemoveSelf::create());
  effect->runAction(engine::Sequence::create(std::move(steps)));
  if (playerSprite) playerSprite->runAction(engine::FadeOut::create(kArmatureFadeOut));
  if (const auto& hud = registry().oplayer) hud->refreshTheGamePlayerChange();
}

void GamePlayer::swapCostume() {
  MusicManager::playSound(EnumMusicType::gril_change);
  const float h = playerSprite ? playerSprite->getContentSize().height : 0;
  // The height comes from the old armature, still in place here: at 200 the point lies 15 above
  // the start point.
  CameraMove(gameData.GameShowGirlPoint.startPoint.x, gameData.GameShowGirlPoint.startPoint.y + h * 0.15f / 2);
  createPlayerSprite();
  std::weak_ptr<GamePlayer> weak = std::static_pointer_cast<GamePlayer>(shared_from_this());
  playerSprite->setOpacity(0);
  playerSprite->runAction(engine::Sequence::create(
      {engine::FadeIn::create(kArmatureFadeIn), engine::CallFunc::create([weak] {
         auto self = weak.lock();
         if (self && self->showAlive()) self->endCostumeChange();
       })}));
  if (changeText_) changeText_->runAction(engine::FadeOut::create(kArmatureFadeIn));
}

void GamePlayer::endCostumeChange() {
  if (changeText_) {
    changeText_->removeFromParent();
    changeText_ = nullptr;
  }
  isChangeing = false;
  const engine::Vec2 p1 = companionPoint();
  std::weak_ptr<GamePlayer> weak = std::static_pointer_cast<GamePlayer>(shared_from_this());
  // One flag shared by the callbacks: each ball flies home and removes itself, but only the first
  // landing starts the pass light, which would otherwise be started once per ball.
  auto first = std::make_shared<bool>(true);
  for (const auto& node : guangqiu1Table) {
    auto ball = std::dynamic_pointer_cast<MoveOvalBall>(node);
    if (!ball) continue;
    ball->_stopMove = true;
    ball->runAction(engine::Sequence::create(
        {engine::MoveTo::create(kOrbitFlight, p1), engine::CallFunc::create([weak, first] {
           auto self = weak.lock();
           if (!self || !*first || !self->showAlive()) return;
           *first = false;
           if (self->guangqiu) {
             self->guangqiu->stopMove = false;
             self->guangqiu->setVisible(true);
           }
           registry().gameScene->GuangqiuAction = false;
           self->notPerFectPass(self->passRoute(), true);
         }),
         engine::RemoveSelf::create()}));
  }
  // The scene still owns the balls as its children, so their flights go on after the table lets go
  // of them.
  guangqiu1Table.clear();
}

// Marks the scene as judged and adds the pass-light layer for the route. The perfect and repeat
// ways come with isShowBGParticle true and have shown their own text already; a plain pass gets
// its text here.
void GamePlayer::notPerFectPass(const std::vector<engine::Vec2>& route, bool isShowBGParticle) {
  const auto scene = registry().gameScene;
  notPerFectJudge = true;
  if (!scene) return;
  scene->isPerFectJudge = true;
  scene->GuangqiuAction = true;
  const engine::Vec2 start = _startPosition.value_or(gameData.GameShowGirlPoint.startPoint);
  scene->addChild(GamePassEffectLayer::create(route, start, isShowBGParticle), LayerZOrderEnum::PlayerBlockZOrder,
                  LayerTagEnum::pgEffectTag);
  if (isShowBGParticle) return;
  auto text = engine::Sprite::create("normalPerfectPassText.png");
  text->setPosition(DirectorUtils::getGameGridPoint(5, 6));
  scene->addChild(text, LayerZOrderEnum::PhotosphereZOrder, kPlainTextTag);
  text->runAction(engine::Sequence::create(
      {engine::DelayTime::create(kTextFade), engine::FadeOut::create(kTextFade), engine::RemoveSelf::create()}));
}

// Finds something to do after a repeat-text pass alone: no other way creates the tagged text, so
// after a light-ball show or a plain pass it returns without effect.
void GamePlayer::removePerfect() {
  const auto scene = registry().gameScene;
  auto layer = scene ? showLayerOf(*scene) : nullptr;
  auto text = layer ? layer->getChildByTag(kRepeatTextTag) : nullptr;
  if (!text) return;
  std::weak_ptr<engine::Node> weakLayer = layer;
  text->runAction(engine::Sequence::create({engine::FadeOut::create(kTextFade), engine::CallFunc::create([weakLayer] {
                                              if (auto show = weakLayer.lock()) show->removeFromParent();
                                            })}));
}
