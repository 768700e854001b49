#pragma once
// The walker: the figure that crosses the finished road, with its route record and the
// start of its walk along the route the level clearance leaves.
#include <vector>

#include <engine/scene/Node.h>

#include "GameData/LevelRecord.h"
#include "GameUtils/GameEnum.h"

class GamePlayer : public engine::Node {
 public:
  // The walker at the route's start point, anchored at its bottom centre.
  static engine::Ptr<GamePlayer> create(const GameShowGirlInfo& data);

  // A copy of the walker's route record.
  GameShowGirlInfo gameData;
  // GamePlayerMoveTypeEnum.
  int moveType = GamePlayerMoveTypeEnum::GamePlayer_Ready;
  // The points being walked (the rules object's reduced route when the walk started) and
  // the index of the point walked to next.
  std::vector<engine::Vec2> route;
  size_t roadIndex = 0;
  bool isWalkingRoute = false;

  // Starts the walk along the rules object's route, replacing any walk under way: the
  // route is taken as it stands now and walked from its first point.
  void updateState();
  // The walker sets off running: its state becomes Walk.
  void playAction();
  // Back to the start of a level: the walk stops, the route index goes back to the
  // first point and the walker stands at the top-right corner of cell (1, 2).
  void resetGamePlayer();

 protected:
  void initPlayer(const GameShowGirlInfo& data);
};
