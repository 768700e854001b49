// The device pass of the rules step: springs, levers, the pulley, vines and the rescue
// vine weigh the blocks resting on them and act. Loads are counts of blocks, whatever
// their mass; a lever or pulley moves one row per pass at most.
#include <algorithm>
#include <memory>
#include <vector>

#include "GameBlock/LBlockNode.h"
#include "GameCompent/GameLever.h"
#include "GameCompent/GamePulley.h"
#include "GameCompent/GameSpring.h"
#include "GameData/RoadOtherBlockInfo.h"
#include "GameUtils/GameEnum.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/GameMaster.h"
#include "GameUtils/GamePulleyUtils.h"
#include "GameUtils/MusicManager.h"
#include "GameUtils/RoadGrid.h"
#include "Layers/PlayerBlockLayer.h"

using namespace BlockMassTypeEnum;
using namespace BlockLeverMoveTypeEnum;

namespace GamePulleyUtils {

namespace {

engine::Ptr<LBlockNode> firstBlockAt(const GridRC& cell) {
  const GridSpriteList blocks = blocksAt(cell.r, cell.c);
  return blocks.empty() ? nullptr : blocks.front();
}

// The blocks pressing on the cell above a device cell.
int loadOn(const GridRC& cell, int kind, int flag) { return extrusionWeight(cell.r, cell.c + 1, cell.r, kind, flag, cell.c); }
int risingWith(const GridRC& cell, int kind, int flag) {
  return upwardSupport(cell.r, cell.c + 1, cell.r, kind, flag, cell.c);
}

void settle() {
  notJudgedGrid();
  if (const auto& gm = registry().gameMaster) gm->reorganizeGrid();
}

// The four counts of a two-sided device, each side measured from the cells above its
// own cells: L and R press down, LU and RU would rise with the side. Each pair shares
// its marks; the flags stay on the counted blocks for the move.
struct SideLoads {
  int L = 0, R = 0, LU = 0, RU = 0;
};
SideLoads weighSides(const std::vector<GridRC>& left, const std::vector<GridRC>& right, int kind) {
  SideLoads s;
  for (const GridRC& cell : left) s.L += loadOn(cell, kind, Block_Left_Lever_Down);
  for (const GridRC& cell : right) s.R += loadOn(cell, kind, Block_Right_Lever_Down);
  notJudgedGrid();
  for (const GridRC& cell : left) s.LU += risingWith(cell, kind, Block_Left_Lever_Up);
  for (const GridRC& cell : right) s.RU += risingWith(cell, kind, Block_Right_Lever_Up);
  return s;
}

// The riders of a side that went down, as LeverMove moves them.
std::vector<PlannedMove> riderMoves(bool isLeftDown) {
  std::vector<PlannedMove> moves;
  for (const auto& b : registry().RoadBlockTable) {
    if (!b) continue;
    if (isLeftDown) {
      if (b->moveDownType == Block_Left_Lever_Down) moves.push_back({b, -1});
      else if (b->moveUpType == Block_Right_Lever_Up) moves.push_back({b, 1});
    } else {
      if (b->moveUpType == Block_Left_Lever_Up) moves.push_back({b, 1});
      else if (b->moveDownType == Block_Right_Lever_Down) moves.push_back({b, -1});
    }
  }
  return moves;
}

void shiftRows(std::vector<gridInfo>& cells, int rows) {
  for (gridInfo& cell : cells)
    if (cell.rcTable) cell.rcTable->c += rows;
}

void shiftRows(std::vector<GridRC>& cells, int rows) {
  for (GridRC& cell : cells) cell.c += rows;
}

// ---- spring -----------------------------------------------------------------------------

bool judgeSpring(int key, const roadOtherBlockInfo& record) {
  bool burst = false;
  if (record.blockInfo.block) {
    const GridRC top = *record.blockInfo.block;
    engine::Ptr<LBlockNode> block = firstBlockAt(top);
    if (block && loadOn(top, Block_Spring_Mass, Block_Lever_normal) >= record.maxMass) {
      MusicManager::playSound(EnumMusicType::yabao_tanghuang_sound);
      removeSpringBlock(block);
      if (const auto& field = registry().playerBlock)
        if (auto picture = field->getSpring(record.springSprite)) picture->burstPressure();
      registry().RoadOtherBlockTable.erase(key);
      burst = true;
    }
  }
  settle();
  return burst;
}

// ---- lever --------------------------------------------------------------------------------

// Starts the tilt: the sinking tray's cells, the rising tray's cells and the riders move
// together through the move guard. False, with nothing moved, when they do not fit.
bool tiltLever(roadOtherBlockInfo& live, bool isLeftDown) {
  const int leftRows = isLeftDown ? -1 : 1;
  std::vector<PlannedMove> moves;
  std::vector<engine::Ptr<LBlockNode>> trays;
  std::vector<GridRC> vacated;
  for (auto [cells, rows] : {std::pair{&live.leftLever, leftRows}, std::pair{&live.rightLever, -leftRows}}) {
    for (const GridRC& cell : *cells) {
      engine::Ptr<LBlockNode> tray = firstBlockAt(cell);
      if (!tray) continue;
      moves.push_back({tray, rows});
      trays.push_back(tray);
      if (rows > 0) vacated.push_back(cell);
    }
  }
  for (const PlannedMove& m : riderMoves(isLeftDown)) moves.push_back(m);
  if (!checkMovesCanRegister(moves)) return false;

  // The tray cells keep their own support: only riders are lifted off what held them.
  std::vector<int> traySupport;
  for (const auto& tray : trays) traySupport.push_back(tray->supportType);
  if (!runPlannedMoves(moves)) return false;
  for (size_t i = 0; i < trays.size(); ++i) {
    trays[i]->supportType = traySupport[i];
    // A tray cell sinking into a cell its tray once left takes it over as a plain cell.
    for (const GridRC& rc : trays[i]->rc)
      if (RoadGridCell* cell = roadCellAt(rc.r, rc.c)) cell->AdditionalGridType.reset();
  }
  // A rising tray leaves a cell no block may enter.
  for (const GridRC& cell : vacated)
    if (!roadCellAt(cell.r, cell.c)) createLeverGrid(cell.r, cell.c);

  live.leftLeverInfo.pointRC.c += leftRows;
  live.rightLeverInfo.pointRC.c -= leftRows;
  shiftRows(live.leftLeverGridInfo, leftRows);
  shiftRows(live.rightLeverGridInfo, -leftRows);
  shiftRows(live.leftLever, leftRows);
  shiftRows(live.rightLever, -leftRows);
  return true;
}

bool judgeLever(int key, roadOtherBlockInfo& live) {
  const SideLoads s = weighSides(live.leftLever, live.rightLever, Block_Lever_Mass);
  bool fired = false;
  std::optional<bool> isLeftDown;
  if (s.L > s.R && s.L > s.RU) isLeftDown = true;
  else if (s.R > s.L && s.R > s.LU) isLeftDown = false;
  if (isLeftDown) {
    int& down = *isLeftDown ? live.leftLeverIndex : live.rightLeverIndex;
    int& up = *isLeftDown ? live.rightLeverIndex : live.leftLeverIndex;
    const int oldDown = down, oldUp = up;
    --down;
    ++up;
    if (up > live.maxLeverIndex) up = live.maxLeverIndex;
    if (down < 1) {
      down = 1;
    } else if (tiltLever(live, *isLeftDown)) {
      if (const auto& field = registry().playerBlock)
        if (auto picture = field->getLever(key)) picture->leverMove(*isLeftDown);
      fired = true;
    } else {
      // Blocked by what stands in the way: the lever stays as it was.
      down = oldDown;
      up = oldUp;
    }
  }
  notJudgedGrid();
  notSupportGrid();
  return fired;
}

// ---- pulley -------------------------------------------------------------------------------

std::vector<GridRC> platformCells(const std::vector<gridInfo>& side) {
  std::vector<GridRC> cells;
  for (const gridInfo& cell : side)
    if (cell.rcTable) cells.push_back(*cell.rcTable);
  return cells;
}

// A platform moving a row takes the cells beside it in that direction: they must lie on
// the grid and hold nothing but blocks that move away with the shift, so that a sinking
// platform comes to rest on what lies under it instead of sinking into it.
bool platformHasRoom(const std::vector<GridRC>& platform, int rows, const std::vector<PlannedMove>& moves) {
  for (const GridRC& cell : platform) {
    const int to = cell.c + rows;
    if (to < 1 || to > gridRowCount()) return false;
    for (const auto& b : blocksAt(cell.r, to)) {
      const bool movesAway = std::any_of(moves.begin(), moves.end(), [&](const PlannedMove& m) { return m.block == b; });
      if (!movesAway) return false;
    }
  }
  return true;
}

bool judgePulley(roadOtherBlockInfo& live) {
  const SideLoads s = weighSides(platformCells(live.leftPulley), platformCells(live.rightPulley), Block_Pulley_Mass);
  std::optional<bool> isLeftDown;
  if (s.L > s.R && s.L > s.RU) {
    if (checkPulleyCanDown(live.leftPulley) && checkPulleyCanUp(live.rightPulleyVertex, live.rightPulley))
      isLeftDown = true;
  } else if (s.R > s.L && s.R > s.LU) {
    if (checkPulleyCanDown(live.rightPulley) && checkPulleyCanUp(live.leftPulleyVertex, live.leftPulley))
      isLeftDown = false;
  }
  bool fired = false;
  // The platforms are no grid cells: only the riders move in the grid.
  const std::vector<PlannedMove> riders = isLeftDown ? riderMoves(*isLeftDown) : std::vector<PlannedMove>{};
  const bool room = isLeftDown && platformHasRoom(platformCells(live.leftPulley), *isLeftDown ? -1 : 1, riders) &&
                    platformHasRoom(platformCells(live.rightPulley), *isLeftDown ? 1 : -1, riders);
  if (room && runPlannedMoves(riders)) {
    shiftRows(live.leftPulley, *isLeftDown ? -1 : 1);
    shiftRows(live.rightPulley, *isLeftDown ? 1 : -1);
    if (const auto& field = registry().playerBlock)
      if (auto picture = std::dynamic_pointer_cast<GamePulley>(field->getPulley())) picture->pulleyMove(*isLeftDown);
    fired = true;
  }
  notJudgedGrid();
  notSupportGrid();
  return fired;
}

// ---- vines --------------------------------------------------------------------------------

bool judgeVine(int key, const roadOtherBlockInfo& record) {
  bool burst = false;
  if (record.blockInfo.block) {
    const GridRC cell = *record.blockInfo.block;
    engine::Ptr<LBlockNode> block = firstBlockAt(cell);
    if (block && loadOn(cell, Block_rattan_Mass, Block_Lever_normal) >= record.maxMass) {
      MusicManager::playSound(EnumMusicType::tengman_boom_sound);
      removeRattanBlock(block, record.cRattanRC, key);
      burst = true;
    }
  }
  settle();
  return burst;
}

bool judgeRescue(int key, const roadOtherBlockInfo& record) {
  for (const GridRC& cell : record.blockInfo.blockTable) {
    if (!firstBlockAt(cell)) continue;
    const int load = loadOn(cell, Block_rattan_Mass, Block_Lever_normal);
    notJudgedGrid();
    if (load < record.maxMass) continue;
    removeRescueRattanBlock(record.cRattanRC, key);
    if (record.RescueType == RescueTypeEnum::Rescue_end)
      if (const auto& field = registry().playerBlock) field->triggerRescue();
    MusicManager::playSound(EnumMusicType::tengman_boom_sound);
    settle();
    return true;
  }
  notJudgedGrid();
  return false;
}

}  // namespace

std::optional<bool> disposalGrid() {
  RoadOtherBlockMap& table = registry().RoadOtherBlockTable;
  if (table.empty()) return std::nullopt;
  // The walk goes over a copy, so that records deleted on the way do not disturb it;
  // every change is made on the live record under the same key.
  const RoadOtherBlockMap walk = table;
  bool fired = false;
  for (const auto& [key, shared] : walk) {
    auto found = table.find(key);
    if (found == table.end() || !found->second) continue;
    const roadOtherBlockInfo copy = *found->second;
    switch (copy.type) {
      case Block_Spring_Mass:
        fired = judgeSpring(key, copy) || fired;
        break;
      case Block_Lever_Mass:
        fired = judgeLever(key, *found->second) || fired;
        break;
      case Block_Pulley_Mass:
        fired = judgePulley(*found->second) || fired;
        break;
      case Block_rattan_Mass:
        if (judgeVine(key, copy)) return true;
        break;
      case Block_Rescue_Mass:
        if (judgeRescue(key, copy)) return true;
        break;
      default:
        break;
    }
  }
  return fired;
}

}  // namespace GamePulleyUtils
