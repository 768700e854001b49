#pragma once
// The walker: the figure that crosses the finished road. It stands idle through a level,
// walks the route the clearance leaves at 120 px/s once the road is complete, and at the
// route's last point runs the level pass (GamePass, in GamePass.cpp): progress, the
// per-level clearing, the end pictures and the hand-over to the background strips.
#include <optional>
#include <string>
#include <vector>

#include <engine/anim/Armature.h>
#include <engine/base/Types.h>
#include <engine/scene/Node.h>
#include <engine/scene/Sprite.h>

#include "GameData/LevelRecord.h"
#include "GameUtils/GameEnum.h"

class tuoyuanAction;

class GamePlayer : public engine::Node {
 public:
  // The walker at the route's start point, anchored at its bottom centre.
  static engine::Ptr<GamePlayer> create(const GameShowGirlInfo& data);

  // ---- the walk ----
  // 1-based index of the route point headed for next.
  int curPointIndex = 1;
  // The start point after creation and after a rewind; during the walk, the point where
  // the current segment began.
  std::optional<engine::Vec2> _startPosition;
  // Target minus _startPosition of the current segment.
  std::optional<engine::Vec2> _positionDelta;
  double allMoveTime = 0;  // seconds of the current segment
  double curMoveTime = 0;  // seconds spent on it
  double speed = 120;      // pixels per second
  int runActionType = GamePlayerMoveTypeEnum::GamePlayer_Ready;
  // The idle cycle may advance; false while a 3 s hold runs.
  bool isSwitchIdldMode = true;
  int gamePlayerType = GamePlayerTypeEnum::Game_Player_Type_1;
  std::vector<engine::Ptr<engine::Node>> guangqiu1Table;
  bool isChangeing = false;
  // The pass light of this walk has been started.
  bool notPerFectJudge = false;
  // A copy of the route record.
  GameShowGirlInfo gameData;
  engine::Ptr<engine::Armature> playerSprite;
  // The music fade of the final end picture, 0 while none runs.
  engine::TimerId musicChangeID = 0;

  // The per-frame walk runs (between updateState and the last point or the exit).
  bool isWalking() const { return walking_; }

  // Costume, armature, route record and position.
  void initWithData(const GameShowGirlInfo& data);
  // A new armature "NewAnimation" of the current costume, replacing the one shown.
  void createPlayerSprite();
  // Attaches the idle cycle to the armature.
  void initWithMode();
  // Runs: state Walk, the armature's actions stopped (a pending idle hold with them),
  // movement "paobu".
  void playAction();
  // Stands: state Idle, the idle cycle free, movement "XZ".
  void stopAction();
  // Starts the per-frame walk along the rules object's route as it stands each frame.
  void updateState();
  // One frame of the walk.
  void PlayerGoTarget(double dt);
  // Rewinds the walk for the next level; moves nothing and keeps state and movement.
  void resetGamePlayer();

  // The companion light ball, a child of the play scene.
  engine::Ptr<tuoyuanAction> guangqiu;

  // ---- the judgement at the walk's first frame and the spirit show ----
  // The bag blocks a level of the ordinary scenes allows for a perfect pass, by its
  // running number from 1 (the levels of the earlier scenes plus the level); 0 for a
  // number outside the table.
  static int perfectAllowance(int scene, int level);
  // Judges the pass of an ordinary level: true for a perfect pass (and in scenes 500
  // and 1000), which starts its own show or pass light; false for a plain pass.
  bool PerFectPass();
  // Judges the pass of level 3 of scene 500 or 1000 unless that level was passed before.
  void JudeSpecialLevel();
  bool SpecialPerFectPass();
  // The pass light along the route, with the scene's background particle after a
  // perfect pass; the walker stands until the light has run.
  void notPerFectPass(const std::vector<engine::Vec2>& route, bool isShowBGParticle);
  // The pass light has run: the repeat-pass text fades and takes the show layer with it.
  void removePerfect();
  // The big light ball is full: the spirit flies to the HUD.
  void getPhotosphere();
  // The big light ball has shrunk: the small ball flies home and the spirit is granted.
  void photosphereGoBack();
  // The grant brought the spirits to a multiple of five: the costume changes.
  void perfectPassChange();
  // An orbit ball is in place; the first call of a change acts.
  void changeGamePlayerType(int Ttype);
  // The walker's world position moved by the companion picture's offset.
  engine::Vec2 companionPoint() const;

  // ---- the level pass ----
  void GamePass();

  // The next movement of the idle cycle after `finished`, and whether a 3 s hold comes
  // with it; nothing for a movement outside the cycle.
  struct IdleStep {
    std::string next;
    bool hold = false;
    bool once = false;
  };
  static std::optional<IdleStep> idleStepAfter(const std::string& finished);

  void onExit() override;

 private:
  void onMovementEvent(engine::MovementEvent e, const std::string& movement);
  void showEndPicture(int kind);
  // The show layer with the show's step; the light-ball show itself.
  void startPerfectShow(bool taken);
  void runLightBallShow();
  void swapCostume();
  void endCostumeChange();
  // The route the pass light runs along, as the rules object holds it now.
  std::vector<engine::Vec2> passRoute() const;
  // The show's steps act only while the play scene they began in is the running one.
  bool showAlive() const;
  engine::WeakPtr<engine::Node> showScene_;
  engine::Ptr<engine::Sprite> changeText_;
  void stopWalking();
  bool walking_ = false;
};
