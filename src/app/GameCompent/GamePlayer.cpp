/*
 * Runs the walker: an armature that plays idle movements in a chain, and a per-frame walk along
 * the game master's route. updateState starts the walk, and PlayerGoTarget judges the level, then
 * covers the route one segment at a time until the last point leads to GamePass. Idle picture and
 * walk are separate states: playAction and stopAction change the movement shown, updateState and
 * stopWalking the frame updates. resetGamePlayer rewinds the route for another walk.
 */
#include "GameCompent/GamePlayer.h"

#include <algorithm>
#include <memory>

#include <engine/action/Instant.h>
#include <engine/action/Interval.h>
#include <engine/scene/Sprite.h>
#include <engine/store/KeyValueStore.h>

#include "GameCompent/tuoyuanAction.h"
#include "GameUtils/DirectorUtils.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/GameMaster.h"
#include "scenes/GameScene.h"

namespace {
constexpr float kArmatureScale = 0.15f;
constexpr float kArmatureGlobalZ = 10;
constexpr double kIdleHold = 3.0;
}  // namespace

engine::Ptr<GamePlayer> GamePlayer::create(const GameShowGirlInfo& data) {
  auto player = std::make_shared<GamePlayer>();
  player->initWithData(data);
  player->initWithMode();
  return player;
}

void GamePlayer::initWithData(const GameShowGirlInfo& data) {
  auto& store = engine::KeyValueStore::get();
  // Scene 500 overrides the stored player type; elsewhere a missing entry counts as type 1.
  gamePlayerType = store.getInt("curScene", 1) == 500 ? GamePlayerTypeEnum::Game_Player_Type_Spec
                                                      : store.getInt("gamePlayerType", 1);
  createPlayerSprite();
  gameData = data;
  _startPosition = data.GameShowGirlPoint.startPoint;
  // The node's position is its bottom middle, so the walker stands on the route points.
  setAnchorPoint({0.5f, 0.0f});
  setPosition(data.GameShowGirlPoint.startPoint);
  // One companion for the life of the play scene, which holds it.
  if (!guangqiu) {
    guangqiu = tuoyuanAction::create();
    // The companion starts 15 to the right of the start point and 50 above it.
    guangqiu->setPosition(data.GameShowGirlPoint.startPoint + engine::Vec2{15, 50});
    guangqiu->isFollowPlayer = true;
    if (const auto& scene = registry().gameScene)
      scene->addChild(guangqiu, LayerZOrderEnum::PhotosphereZOrder);
  }
}

// Can run again to replace the armature. The movement callback belongs to the armature's
// animation, so it is registered anew at the end.
void GamePlayer::createPlayerSprite() {
  if (playerSprite) playerSprite->removeFromParent();
  // Missing costume data gives the engine's placeholder armature, whose movements last
  // a second each; the walk itself never waits on the armature.
  playerSprite = engine::Armature::create("NewAnimation");
  playerSprite->getAnimation().play("XZ");
  playerSprite->setScale(kArmatureScale);
  playerSprite->setAnchorPoint({0.5f, 0.0f});
  playerSprite->setGlobalZOrder(kArmatureGlobalZ);
  addChild(playerSprite);
  initWithMode();
}

void GamePlayer::initWithMode() {
  if (!playerSprite) return;
  std::weak_ptr<GamePlayer> weak = std::static_pointer_cast<GamePlayer>(shared_from_this());
  playerSprite->getAnimation().setMovementEventCallback(
      [weak](engine::Armature&, engine::MovementEvent e, const std::string& movement) {
        if (auto self = weak.lock()) self->onMovementEvent(e, movement);
      });
}

// From running, the order is paobu, XZ, XZzhuatou, XZzuoxia, XZzuoxiaXZ, XZzhanqi and back to
// XZzhuatou; XZ is not part of the repeating loop. The two flags are once and hold. An unlisted
// movement gives nothing and leaves the animation alone.
std::optional<GamePlayer::IdleStep> GamePlayer::idleStepAfter(const std::string& finished) {
  if (finished == "paobu") return IdleStep{"XZ", true, false};
  if (finished == "XZ") return IdleStep{"XZzhuatou", true, false};
  if (finished == "XZzhuatou") return IdleStep{"XZzuoxia", false, true};
  if (finished == "XZzuoxia") return IdleStep{"XZzuoxiaXZ", true, false};
  if (finished == "XZzuoxiaXZ") return IdleStep{"XZzhanqi", false, false};
  if (finished == "XZzhanqi") return IdleStep{"XZzhuatou", true, false};
  return std::nullopt;
}

void GamePlayer::onMovementEvent(engine::MovementEvent e, const std::string& movement) {
  // Drops events while walking, so paobu is not replaced by an idle step, and during a hold.
  if (runActionType != GamePlayerMoveTypeEnum::GamePlayer_Idle || !isSwitchIdldMode) return;
  if (e != engine::MovementEvent::Complete && e != engine::MovementEvent::LoopComplete) return;
  const auto step = idleStepAfter(movement);
  if (!step || !playerSprite) return;
  if (step->once)
    playerSprite->getAnimation().play(step->next, 0, 0);
  else
    playerSprite->getAnimation().play(step->next);
  if (!step->hold) return;
  // Closes the chain for 3 s after XZzuoxia starts. Completions in that time are ignored, and the
  // first one afterwards moves on to XZzuoxiaXZ.
  isSwitchIdldMode = false;
  std::weak_ptr<GamePlayer> weak = std::static_pointer_cast<GamePlayer>(shared_from_this());
  // The delay runs on the armature, so removing the armature or stopping its actions also cancels
  // the reopening.
  playerSprite->runAction(engine::Sequence::create(
      {engine::DelayTime::create(kIdleHold), engine::CallFunc::create([weak] {
         if (auto self = weak.lock()) self->isSwitchIdldMode = true;
       })}));
}

void GamePlayer::playAction() {
  runActionType = GamePlayerMoveTypeEnum::GamePlayer_Walk;
  if (!playerSprite) return;
  // Ends a pending idle hold. Its callback then never sets isSwitchIdldMode back, which stopAction
  // makes up for.
  playerSprite->stopAllActions();
  playerSprite->getAnimation().play("paobu");
}

// Changes only the movement shown; a scheduled walk keeps running until stopWalking.
void GamePlayer::stopAction() {
  runActionType = GamePlayerMoveTypeEnum::GamePlayer_Idle;
  // A hold cut short by playAction leaves this false, and the idle chain would stay stuck on XZ.
  isSwitchIdldMode = true;
  if (playerSprite) playerSprite->getAnimation().play("XZ");
}

void GamePlayer::updateState() {
  // Keeps a repeated call from scheduling the update a second time.
  if (walking_) return;
  walking_ = true;
  scheduleUpdate([this](engine::Seconds dt) { PlayerGoTarget(static_cast<double>(dt)); });
}

void GamePlayer::stopWalking() {
  if (!walking_) return;
  walking_ = false;
  unscheduleUpdate();
}

// One frame of the walk. curPointIndex is the 1-based number of the next target. A segment ends
// when curMoveTime reaches allMoveTime; both start at 0, so the first frame picks a target at
// once. Picking takes a whole frame, and movement begins with the next.
void GamePlayer::PlayerGoTarget(double dt) {
  GameRegistry& reg = registry();
  // A walk without a route goes straight to the pass rather than standing for ever.
  static const std::vector<engine::Vec2> kNoRoute;
  const std::vector<engine::Vec2>& route = reg.gameMaster ? reg.gameMaster->AllGameRoadTabel : kNoRoute;
  GameScene* scene = reg.gameScene.get();

  // Repeats each frame until isPerFectJudge is set, and the flag is cleared after the pass so that
  // the next level is judged afresh.
  if (scene && !scene->isPerFectJudge) {
    auto& store = engine::KeyValueStore::get();
    const int curScene = store.getInt("curScene", reg.gameMainControlScene);
    const int curLevel = store.getInt("curLevel", reg.gameMainControlLevel);
    // These are levels that GamePass closes with an end picture; they have their own judgement.
    if (curLevel == 3 && (curScene == 1000 || curScene == 500)) {
      JudeSpecialLevel();
    } else {
      if (scene->buttonbag) scene->buttonbag->setVisible(false);
      // notPerFectPass is reached only when PerFectPass fails, and is skipped once notPerFectJudge
      // is set.
      if (!PerFectPass() && !notPerFectJudge) notPerFectPass(route, false);
    }
  }
  // Holds the walker where it is. The segment's clock stops too, so the walk later resumes without
  // a jump.
  if (scene && scene->GuangqiuAction) return;

  if (curMoveTime >= allMoveTime) {
    if (runActionType == GamePlayerMoveTypeEnum::GamePlayer_Idle) playAction();
    // With 3 route points, indices 1 to 3 are targets and 4 means the last has been reached. An
    // empty route passes at once, as 1 is greater than 0.
    if (curPointIndex > static_cast<int>(route.size())) {
      // Must come before GamePass, so that a walk started during the pass is not stopped here
      // afterwards.
      stopWalking();
      // Keep the walker alive through the pass: it may replace the running scene.
      auto keep = shared_from_this();
      GamePass();
      // Looks the scene up again, because the pass may have replaced it and the pointer taken
      // above could be stale.
      if (const auto& s = registry().gameScene) s->isPerFectJudge = false;
      notPerFectJudge = false;
      return;
    }
    const engine::Vec2 target = route[static_cast<size_t>(curPointIndex - 1)];
    _startPosition = getPosition();
    // Time follows from distance, so the pace is the same on long and short segments: 300 pixels
    // at speed 150 take 2 s. A target at the present position takes 0 s, and the next frame goes
    // on to the following point.
    allMoveTime = static_cast<double>(getPosition().distance(target)) / speed;
    curMoveTime = 0;
    _positionDelta = target - getPosition();
    ++curPointIndex;
    return;
  }
  curMoveTime += dt;
  // The cap stops a long frame from overshooting: 1.95 s plus 0.1 s of a 2 s segment gives 1,
  // exactly the target.
  const double factor = allMoveTime > 0 ? std::min(1.0, curMoveTime / allMoveTime) : 1.0;
  // Worked out from the segment's start each time, so rounding errors do not add up over the
  // frames. Both optionals were filled when the segment was picked.
  setPosition(*_startPosition + *_positionDelta * static_cast<float>(factor));
}

// Rewinds the route but neither moves the node nor stops a running walk.
void GamePlayer::resetGamePlayer() {
  curPointIndex = 1;
  _startPosition = DirectorUtils::getGameShowGirlGridPoint(1, 2);
  guangqiu1Table.clear();
  _positionDelta.reset();
  // Zeroing both times goes with clearing _positionDelta: the next frame must pick a new segment
  // before it could read the empty value.
  allMoveTime = 0;
  curMoveTime = 0;
}

void GamePlayer::onExit() {
  // The scheduled update holds a bare this, so it ends when the node leaves. Clearing walking_
  // also lets updateState start again later.
  stopWalking();
  engine::Node::onExit();
}
