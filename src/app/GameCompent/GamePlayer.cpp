#include "GameCompent/GamePlayer.h"

#include <memory>

#include "GameUtils/GameConfig.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/GameMaster.h"

engine::Ptr<GamePlayer> GamePlayer::create(const GameShowGirlInfo& data) {
  auto player = std::make_shared<GamePlayer>();
  player->initPlayer(data);
  return player;
}

void GamePlayer::initPlayer(const GameShowGirlInfo& data) {
  gameData = data;
  setAnchorPoint({0.5f, 0.0f});
  setPosition(data.GameShowGirlPoint.startPoint);
}

void GamePlayer::updateState() {
  const auto& gm = registry().gameMaster;
  route = gm ? gm->AllGameRoadTabel : std::vector<engine::Vec2>{};
  roadIndex = 0;
  isWalkingRoute = true;
}

void GamePlayer::playAction() { moveType = GamePlayerMoveTypeEnum::GamePlayer_Walk; }

void GamePlayer::resetGamePlayer() {
  route.clear();
  roadIndex = 0;
  isWalkingRoute = false;
  setPosition(static_cast<float>(GRIDPOINT_X + GRIDWIDTH), static_cast<float>(GRIDPOINT_Y + 2 * GRIDWIDTH));
}
