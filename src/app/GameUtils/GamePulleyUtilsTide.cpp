// The tide: a pool whose water top moves one row per step between its two limits,
// carrying the blocks that float on it, and its restore after an undo has rebuilt the
// field at the level's normal height.
#include "GameUtils/GamePulleyUtils.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "GameBlock/LBlockNode.h"
#include "GameCompent/PimWaterNode.h"
#include "GameData/RoadOtherBlockInfo.h"
#include "GameUtils/DirectorUtils.h"
#include "GameUtils/GameEnum.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/RoadGrid.h"
#include "GameUtils/TableUtils.h"
#include "Layers/PlayerBlockLayer.h"

using namespace BlockMassTypeEnum;
using namespace CalculatingWeightEnum;
using BlockLeverMoveTypeEnum::Block_Left_Lever_Up;
using BlockLeverMoveTypeEnum::Block_Lever_normal;
using BlockLeverMoveTypeEnum::Block_Right_Lever_Down;

namespace GamePulleyUtils {

namespace {

const char* const kWaitingStepKey = "tideWaitingStep";

// The steps asked for while blocks still moved, for the field they were asked on.
struct WaitingSteps {
  engine::WeakPtr<PlayerBlockLayer> field;
  int count = 0;
};

WaitingSteps& waiting() {
  static WaitingSteps steps;
  return steps;
}

std::vector<engine::Ptr<roadOtherBlockInfo>> tideRecords() {
  std::vector<engine::Ptr<roadOtherBlockInfo>> records;
  const auto& table = registry().RoadOtherBlockTable;
  for (int key : pairsByKeys(table)) {
    auto it = table.find(key);
    if (it != table.end() && it->second && it->second->type == Block_Water_Mass) records.push_back(it->second);
  }
  return records;
}

bool runsAction(const engine::Ptr<LBlockNode>& block) { return block && block->getNumberOfRunningActions() > 0; }

// A block of the field still moving: a step must not move it again nor lay water into
// the cells it is moving into.
bool anyFieldBlockMoving() {
  const GameRegistry& reg = registry();
  for (const auto& block : reg.RoadBlockTable)
    if (runsAction(block)) return true;
  for (const auto& [r, column] : reg.RoadGridTable) {
    (void)r;
    for (const auto& [c, cell] : column) {
      (void)c;
      for (const auto& block : cell.GridSprite)
        if (runsAction(block)) return true;
    }
  }
  return false;
}

int flaggedRows(const LBlockNode& block) {
  if (block.moveUpType == Block_Left_Lever_Up) return 1;
  if (block.moveDownType == Block_Right_Lever_Down) return -1;
  return 0;
}

// A rider whose way is barred by what stays (terrain over the pool, a block that does
// not ride) stays where it is, and so does every rider whose way it then bars; the rest
// still ride. Without this one barred rider would hold the whole tide's load back.
void holdBackBarredRiders() {
  const List<engine::Ptr<LBlockNode>>& blocks = registry().RoadBlockTable;
  for (bool changed = true; changed;) {
    changed = false;
    std::set<const LBlockNode*> moving;
    for (const auto& b : blocks)
      if (b && flaggedRows(*b) != 0) moving.insert(b.get());
    for (const auto& b : blocks) {
      if (!b || !moving.count(b.get())) continue;
      const int rows = flaggedRows(*b);
      bool barred = false;
      for (size_t i = 0; i < b->rc.size() && !barred; ++i) {
        const GridRC to{b->rc[i].r, b->rc[i].c + rows};
        if (to.c < 1 || to.c > gridRowCount()) {
          barred = true;
          break;
        }
        std::vector<int> staying;
        if (const RoadGridCell* record = roadCellAt(to.r, to.c))
          for (const auto& other : record->GridSprite)
            if (other && !moving.count(other.get()))
              staying.push_back(halfIn(*other, to).value_or(record->GridSprite.size() == 1
                                                                ? record->GridType
                                                                : int(GridTypeEnum::Full_Lattice)));
        if (staying.size() > 1 || (staying.size() == 1 && !areComplementary(staying.front(), halfAt(*b, i))))
          barred = true;
      }
      if (!barred) continue;
      b->moveUpType = Block_Lever_normal;
      b->moveDownType = Block_Lever_normal;
      moving.erase(b.get());
      changed = true;
    }
  }
}

// The change of the water picture's height factor between a row and the one above it:
// the first row's step is larger than every other.
float heightStep(int lowerRow) { return lowerRow <= 1 ? 1.9f : 1.4f; }

engine::Ptr<PimWaterNode> waterPicture(PlayerBlockLayer& field) {
  return std::dynamic_pointer_cast<PimWaterNode>(field.getWater());
}

// The water block of cell (r, c) leaves the field; a cell whose first block is no water
// (a rider held back at the water's level) keeps it.
void removeWaterCell(int r, int c) {
  const GridSpriteList blocks = blocksAt(r, c);
  if (blocks.empty() || !blocks.front() || blocks.front()->BlockMassType != Block_Water_Mass) return;
  DirectorUtils::removeRoadGridSprite(blocks.front());
}

void addWaterCell(PlayerBlockLayer& field, int r, int c) {
  if (!blocksAt(r, c).empty()) return;
  field.cloneSpecialBlock(r, c, "water");
}

void stepOne(roadOtherBlockInfo& tide, PlayerBlockLayer& field) {
  int h = tide.curHight;
  const bool rising = tide.isUp;
  std::vector<int> columns = tide.waterHightR;
  std::sort(columns.begin(), columns.end());

  clearEveryMark();
  for (int r : columns) {
    if (rising)
      upwardSupport(r, h + 1, r, Block_Water_Mass, Block_Left_Lever_Up, h);
    else
      extrusionWeight(r, h + 1, r, Block_Water_Mass, Block_Right_Lever_Down, h);
  }

  const int from = h;
  if (rising) {
    holdBackBarredRiders();
    waterFluctuationMoveBlock();
    h = h + 1;
    for (int r : columns) addWaterCell(field, r, h);
  } else {
    for (int r : columns) removeWaterCell(r, h);
    h = h - 1;
    holdBackBarredRiders();
    waterFluctuationMoveBlock();
  }

  if (auto water = waterPicture(field)) {
    const float step = heightStep(std::min(from, h));
    water->setWaterUpdateScale(0, rising ? step : -step);
  }

  bool up = rising;
  if (h >= tide.maxHight) {
    up = false;
    h = tide.maxHight;
  } else if (h <= tide.minHight) {
    up = true;
    h = tide.minHight;
  }
  clearEveryMark();
  tide.curHight = h;
  tide.isUp = up;
}

void stepEveryTide(PlayerBlockLayer& field) {
  for (const auto& tide : tideRecords()) stepOne(*tide, field);
}

void runWaitingStep() {
  WaitingSteps& w = waiting();
  const engine::Ptr<PlayerBlockLayer> field = w.field.lock();
  if (!field) {
    w.count = 0;
    return;
  }
  if (field != registry().playerBlock || w.count <= 0) {
    w.count = 0;
    field->unschedule(kWaitingStepKey);
    return;
  }
  if (anyFieldBlockMoving()) return;
  --w.count;
  if (w.count == 0) field->unschedule(kWaitingStepKey);
  stepEveryTide(*field);
}

}  // namespace

void disposalWaterGrid() {
  if (tideRecords().empty()) return;
  const engine::Ptr<PlayerBlockLayer> field = registry().playerBlock;
  // The water cells are the field's blocks: without a field there is no pool to move.
  if (!field) return;
  WaitingSteps& w = waiting();
  if (w.field.lock() != field) {
    w.field = field;
    w.count = 0;
  }
  // Blocks still on their way (a landing, the riders of the last step) would be moved a
  // second time mid-way or have water laid under them: the step waits for them, after
  // any step already waiting.
  if (w.count == 0 && !anyFieldBlockMoving()) {
    stepEveryTide(*field);
    return;
  }
  ++w.count;
  if (!field->isScheduled(kWaitingStepKey))
    field->schedule(kWaitingStepKey, [](engine::Seconds) { runWaitingStep(); }, 0);
}

bool waterStepWaiting() {
  const WaitingSteps& w = waiting();
  const engine::Ptr<PlayerBlockLayer> field = w.field.lock();
  return w.count > 0 && field && field == registry().playerBlock;
}

void backDisposalWaterGrid() {
  const engine::Ptr<PlayerBlockLayer> field = registry().playerBlock;
  if (!field) return;
  for (const auto& tide : tideRecords()) {
    std::vector<int> columns = tide->waterHightR;
    std::sort(columns.begin(), columns.end());
    const int d = tide->curHight - tide->normalHight;
    int n = tide->normalHight;
    float total = 0;
    for (int i = 0; i < std::abs(d); ++i) {
      if (d < 0) {
        for (int r : columns) removeWaterCell(r, n);
        n = n - 1;
        total -= heightStep(n);
      } else {
        total += heightStep(n);
        n = n + 1;
        for (int r : columns) addWaterCell(*field, r, n);
      }
    }
    if (d == 0) continue;
    if (auto water = waterPicture(*field)) {
      water->scaley += total;
      water->water()->setWaterScale(water->scalex, water->scaley);
    }
  }
}

}  // namespace GamePulleyUtils
