// The road check: one surface cell per column, from the walker's start column to its
// end column, each stepping onto the next where their walking edges meet.
#include <cmath>

#include "GameCompent/GamePlayer.h"
#include "GameData/LevelCatalogue.h"
#include "GameUtils/DirectorUtils.h"
#include "GameUtils/FieldListener.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/GameMaster.h"
#include "GameUtils/TableUtils.h"
#include "Layers/BlockBagLayer.h"
#include "Layers/PlayerBlockLayer.h"

namespace {

// The walker's route ends: the walker's own record, or level 1-1's (the same in every
// level) while the play scene has no walker.
const GameShowGirlInfo& walkerRoute() {
  if (const auto& walker = registry().gamePlayer) return walker->gameData;
  return Level1_1().GameShowGirlData;
}

// Two walking-edge points closer than this meet; on the 80-pixel grid they either
// coincide or lie a whole cell apart.
constexpr float kMeetDistance = 5.0f;

}  // namespace

bool GameMaster::CheckThroughRoad() {
  const RoadGrid& grid = registry().RoadGridTable;
  if (grid.empty()) return false;

  const GameShowGirlInfo& route = walkerRoute();
  AllGameRoadTabel.clear();
  setLinkRoadPoint(route.GameShowGirlPoint.startPoint);

  std::optional<RoadSurface> previous;
  for (auto it = grid.lower_bound(route.GameShowGirlRC.startRC.r); it != grid.end(); ++it) {
    const int r = it->first;
    if (r > route.GameShowGirlRC.endRC.r) break;
    const RoadGridColumn& column = it->second;
    if (column.empty()) continue;
    int c = column.rbegin()->first;
    if (previous && std::abs(c - previous->c) > 2) c = getThroughRoadGirdMaxC(column);
    const auto cell = column.find(c);
    if (cell == column.end()) continue;
    if (previous) {
      const RoadSurface entered{r, c, cell->second.GridType, cell->second.BlockMassType};
      if (!CheckTwoGridConnected(*previous, entered)) return false;
      if (r == route.GameShowGirlRC.endRC.r) {
        drawRoute();
        setLinkRoadPoint(route.GameShowGirlPoint.endPoint);
        if (const auto& bag = registry().blockbaglayer; bag && bag->_isOpen) bag->closeTheBag();
        return true;
      }
    }
    previous = RoadSurface{r, c, cell->second.GridType, std::nullopt};
  }
  return false;
}

int GameMaster::getThroughRoadGirdMaxC(const RoadGridColumn& column) const {
  if (column.empty()) return 0;
  for (auto upper = column.rbegin(), lower = std::next(upper); lower != column.rend();
       ++upper, ++lower) {
    if (upper->first - lower->first > 2) return lower->first;
  }
  return column.rbegin()->first;
}

bool GameMaster::CheckTwoGridConnected(const RoadSurface& left, const RoadSurface& right) {
  if (right.r - left.r > 1 || std::abs(left.c - right.c) > 1) return false;
  if (CheckTwoGridIsWater(left, right)) return false;
  const engine::Vec2 leaving = DirectorUtils::getGridWithTypePoint(left.r, left.c, left.GridType, false).A;
  const engine::Vec2 entering = DirectorUtils::getGridWithTypePoint(right.r, right.c, right.GridType, true).A;
  if (std::hypot(leaving.x - entering.x, leaving.y - entering.y) > kMeetDistance) return false;
  setLinkRoadPoint(entering);
  return true;
}

bool GameMaster::CheckTwoGridIsWater(const RoadSurface& a, const RoadSurface& b) const {
  auto blocks = [](const RoadSurface& s) {
    return s.BlockMassType == BlockMassTypeEnum::Block_Water_Mass ||
           s.BlockMassType == BlockMassTypeEnum::Block_rattan_Mass;
  };
  return blocks(a) || blocks(b);
}

void GameMaster::setLinkRoadPoint(engine::Vec2 point) { AllGameRoadTabel.push_back(point); }

void GameMaster::drawRoute() {
  if (AllGameRoadTabel.empty()) return;
  if (FieldListener* listener = fieldListener()) listener->routeFound(AllGameRoadTabel);
}

void GameMaster::sortOutRoadTabel() {
  const std::vector<engine::Vec2>& points = AllGameRoadTabel;
  std::vector<engine::Vec2> reduced;
  const size_t n = points.size();
  if (n >= 2) {
    auto direction = [&](size_t from) {
      return getGLAngle(points[from].x, points[from].y, points[from + 1].x, points[from + 1].y);
    };
    double d = direction(0);
    for (size_t i = 1; i + 1 < n; ++i) {
      const double e = direction(i);
      if (e != d) reduced.push_back(points[i]);
      if (i + 1 == n - 1) reduced.push_back(points[n - 1]);
      d = e;
    }
  }
  AllGameRoadTabel = std::move(reduced);
}

void GameMaster::Gameclearance() {
  // In the special scenes the same tick tests the road again after the clearance and
  // calls it a second time: the level stays cleared with the route it was cleared with.
  if (m_isCleared) {
    AllGameRoadTabel = m_clearedRoute;
    return;
  }
  GameRegistry& reg = registry();
  if (reg.playerBlock) reg.playerBlock->removeAnnex();
  m_isTouchEnable = false;
  pauseAll();
  sortOutRoadTabel();
  m_isCleared = true;
  m_clearedRoute = AllGameRoadTabel;
  if (reg.gamePlayer) reg.gamePlayer->updateState();
}
