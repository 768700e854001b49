// The cemetery switches: floors and platforms that move a row when their control cells
// are filled with bought blocks, and the see-saw of the last cemetery level, with the
// pictures that follow them in the scenery.
//
// A switch moves whole columns. Each effect cell's column is marked with one of the
// weight walks and lifted out of the grid; the moves of all effect cells then start
// together through the move guard, so a block lying across two effect columns moves
// once and the cells that the other columns free count as free.
#include <engine/action/Interval.h>
#include <engine/base/Log.h>
#include <engine/store/KeyValueStore.h>

#include "GameBlock/BlockFall.h"
#include "GameBlock/LBlockNode.h"
#include "GameUtils/DirectorUtils.h"
#include "GameUtils/GameEnum.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/GameMaster.h"
#include "GameUtils/GamePulleyUtils.h"
#include "GameUtils/RoadGrid.h"
#include "Layers/PlayerBlockLayer.h"
#include "scenes/GameScene.h"

using namespace BlockMassTypeEnum;
using namespace CalculatingWeightEnum;
using namespace SpecialJiGuanType;
using BlockLeverMoveTypeEnum::Block_Left_Lever_Up;
using BlockLeverMoveTypeEnum::Block_Lever_normal;
using BlockLeverMoveTypeEnum::Block_Right_Lever_Down;

namespace GamePulleyUtils {

namespace {

List<JiguanInfo>* switchList() {
  const auto& scene = registry().gameScene;
  return scene ? &scene->SpecialControl : nullptr;
}

// Level 1000-1 counts its columns from one row lower: its effect cells are the gaps
// above the ground, so the walks start on the ground itself.
bool inFirstCemeteryLevel() {
  const auto& store = engine::KeyValueStore::get();
  return store.getInt("curScene", 1) == 1000 && store.getInt("curLevel", 1) == 1;
}

// The marks of every walk: the special cells, the placed blocks, and the cell blocks of
// the grid, which the upward walk marks too and which must not carry a stale mark into
// the next walk.
void resetAllMarks() {
  SpecialNotJudge();
  clearEveryMark();
}

bool isFullControlCell(int r, int c) {
  const RoadGridCell* cell = roadCellAt(r, c);
  if (!cell || cell->GridSprite.empty() || cell->GridType != GridTypeEnum::Full_Lattice) return false;
  const auto& first = cell->GridSprite.front();
  return first && first->BlockMassType == Block_Special_Mass;
}

engine::Ptr<LBlockNode> firstBlockOf(int r, int c) {
  const GridSpriteList blocks = blocksAt(r, c);
  return blocks.empty() ? nullptr : blocks.front();
}

// Takes a special cell out of SpecialBlockTable (every entry on the same first cell);
// the later entries close up from key 1.
void forgetSpecialCell(const LBlockNode& block) {
  if (block.rc.empty()) return;
  const GridRC home = block.rc.front();
  std::map<int, engine::Ptr<LBlockNode>>& table = registry().SpecialBlockTable;
  std::map<int, engine::Ptr<LBlockNode>> kept;
  int key = 1;
  for (const auto& [k, b] : table) {
    (void)k;
    if (b && !b->rc.empty() && b->rc.front() == home) continue;
    kept[key++] = b;
  }
  table = std::move(kept);
}

// Removes the first block of a cell from the grid and the field, and from the special
// cells when it is one.
void removeCellBlock(int r, int c, bool alsoSpecial) {
  engine::Ptr<LBlockNode> b = firstBlockOf(r, c);
  if (!b) return;
  if (alsoSpecial) forgetSpecialCell(*b);
  DirectorUtils::removeRoadGridSprite(b);
}

bool isBatched(const std::vector<PlannedMove>& batch, const LBlockNode* b) {
  for (const PlannedMove& m : batch)
    if (m.block.get() == b) return true;
  return false;
}

// The batch's moves start together once the guard finds room for all of them and the
// floor cells that follow them; otherwise every block goes back where it stood.
bool startBatch(const std::vector<PlannedMove>& batch, const std::vector<GridRC>& floors) {
  if (batch.empty()) return true;
  GameMaster* gm = registry().gameMaster.get();
  if (!checkMovesCanRegister(batch, floors)) {
    engine::Log::warn("cemetery switch: its blocks find no room to move; they stay where they are");
    for (const PlannedMove& m : batch)
      if (gm) gm->setTouchEndGridRC(m.block);
    return false;
  }
  for (const PlannedMove& m : batch) {
    // A block lifted off what held it no longer rests on the ground.
    if (m.rows > 0) m.block->supportType = m.block->BlockMassType;
    std::vector<GridRC> to = m.block->rc;
    for (GridRC& cell : to) cell.c += m.rows;
    m.block->startGridMove(1, m.rows > 0, BlockFall::nodePositionFor(*m.block, to));
  }
  return true;
}

// Terrain that an undo laid again under the sunk columns of a kind 3 goes again, cell by
// cell in key order, until a cell holds a block of its own.
void removeGroundUnder(const JiguanInfo& record) {
  for (const GridRC& effect : record.effectGird) {
    engine::Ptr<LBlockNode> below = firstBlockOf(effect.r, effect.c - 1);
    if (!below) continue;
    if (below->BlockMassType != Block_Common_Mass) break;
    DirectorUtils::removeRoadGridSprite(below);
  }
}

int pictureDirection(int type) {
  return (type == ControlSelf_Move_Up_Rect || type == ControlOther_Move_Up ||
          type == ControlSelfDown_AndOther_Move_Up)
             ? 1
             : -1;
}

// The see-saw: the pile on the control block sinks the control column by a row and
// raises the effect columns, unless the pile and the control block's row add up to 6.
// True when the pile is too high and the pass ends here.
bool seeSawStep(int index, JiguanInfo& record) {
  resetAllMarks();
  engine::Ptr<LBlockNode> control;
  for (const auto& [key, b] : registry().SpecialBlockTable) {
    (void)key;
    if (b && !b->rc.empty() && b->isControl.value_or(false)) control = b;
  }
  if (!control) return false;
  const GridRC top = control->rc.front();
  const int n = extrusionWeight(top.r, top.c, top.r, Block_Special_Mass, Block_Right_Lever_Down, top.c);
  if (n < 2 || n + top.c == 6) {
    resetAllMarks();
    return false;
  }
  if (n >= 5) {
    resetAllMarks();
    return true;
  }
  resetAllMarks();
  if (record.controlGird.empty()) return false;
  const GridRC base = record.controlGird.front();
  extrusionWeight(base.r, base.c, base.r, Block_Special_Mass, Block_Right_Lever_Down, base.c);
  removeCellBlock(base.r, base.c, true);
  MoveTheSpecialJiguan(index, record);
  return false;
}

}  // namespace

void SpecialNotJudge() {
  for (const auto& [key, b] : registry().SpecialBlockTable) {
    (void)key;
    if (!b) continue;
    b->calculatingWeight = Calculating_Not_Judged;
    b->moveUpType = Block_Lever_normal;
    b->moveDownType = Block_Lever_normal;
  }
}

bool judgeTheJiguanFull(const JiguanInfo& record) {
  int shift = 0;
  if (record.istrigger.value_or(false)) {
    // The control cells of a fired platform travelled with it.
    if (record.type == ControlSelf_Move_Down_Rect) shift = -1;
    if (record.type == ControlSelf_Move_Up_Rect) shift = 1;
  }
  if (record.controlGird.empty()) return false;
  for (const GridRC& cell : record.controlGird)
    if (!isFullControlCell(cell.r, cell.c + shift)) return false;
  return true;
}

void SolveJiguan(int direction, const GridRC& effect) {
  const bool lower = inFirstCemeteryLevel();
  if (direction > 0) {
    const int s = lower ? effect.c - 1 : effect.c;
    upwardSupport(effect.r, s, effect.r, Block_Special_Mass, Block_Left_Lever_Up, s);
  } else {
    const int s = lower ? effect.c : effect.c + 1;
    extrusionWeight(effect.r, s, effect.r, Block_Special_Mass, Block_Right_Lever_Down, s - 1);
  }
}

void JiguanBlockMoveBlock(std::vector<PlannedMove>& batch) {
  std::vector<engine::Ptr<LBlockNode>> candidates;
  for (const auto& b : registry().RoadBlockTable)
    if (b) candidates.push_back(b);
  for (const auto& [key, b] : registry().SpecialBlockTable) {
    (void)key;
    if (b) candidates.push_back(b);
  }
  for (const auto& b : candidates) {
    if (b->rc.empty() || isBatched(batch, b.get())) continue;
    int rows = 0;
    if (b->moveUpType == Block_Left_Lever_Up) rows = 1;
    else if (b->moveDownType == Block_Right_Lever_Down) rows = -1;
    if (!rows) continue;
    // Out of the grid at once: the walks of the next effect cells no longer meet it, and
    // the cells it leaves are free for the blocks that follow it.
    DirectorUtils::removeFormRoadGrid(*b);
    batch.push_back({b, rows});
  }
}

void SpecialJiguanMoveAction(int index, int direction) {
  const auto& scene = registry().gameScene;
  if (!scene) return;
  engine::Ptr<engine::Node> picture = scene->JiguanPicture.get(index);
  // A picture whose screen has left the strip is no longer shown: nothing to move.
  if (!picture || !picture->isRunning()) return;
  picture->runAction(engine::MoveBy::create(0.2, {0, static_cast<float>(direction * GRIDWIDTH)}));
}

void SpecialJiguanReturnMove(int index, int direction) { SpecialJiguanMoveAction(index, -direction); }

void MoveTheSpecialJiguan(int index, JiguanInfo& record) {
  const int type = record.type;
  const int direction = pictureDirection(type);
  std::vector<PlannedMove> batch;
  for (const GridRC& effect : record.effectGird) {
    SolveJiguan(direction, effect);
    if (type == ControlOther_Move_Down) removeCellBlock(effect.r, effect.c - 1, false);
    if (type == ControlSelf_Move_Down_Rect) removeCellBlock(effect.r, effect.c, true);
    JiguanBlockMoveBlock(batch);
    resetAllMarks();
  }
  std::vector<GridRC> floors;
  const char* floor = nullptr;
  if (type == ControlOther_Move_Up) floor = "none";
  if (type == ControlSelf_Move_Up_Rect || type == ControlSelfDown_AndOther_Move_Up) floor = "SpecialBlock";
  if (floor) floors = record.effectGird;
  startBatch(batch, floors);
  if (floor && registry().playerBlock)
    for (const GridRC& effect : record.effectGird) registry().playerBlock->cloneSpecialBlock(effect.r, effect.c, floor);
  SpecialJiguanMoveAction(index, direction);
}

void removeGroundUnderSunkColumns() {
  List<JiguanInfo>* list = switchList();
  if (!list) return;
  for (int i = list->first(); i <= list->last(); ++i) {
    const JiguanInfo& record = (*list)[i];
    if (record.type == ControlOther_Move_Down && record.istrigger.value_or(false) && judgeTheJiguanFull(record))
      removeGroundUnder(record);
  }
}

void disposalSpecialLevelGrid() {
  List<JiguanInfo>* list = switchList();
  if (!list || list->empty()) return;
  for (int i = list->first(); i <= list->last(); ++i) {
    JiguanInfo& record = (*list)[i];
    const int type = record.type;
    if (type == ControlSelfDown_AndOther_Move_Up) {
      if (seeSawStep(i, record)) return;
      continue;
    }
    if (type < ControlSelf_Move_Down_Rect || type > ControlOther_Move_Up) continue;
    const bool full = judgeTheJiguanFull(record);
    const bool fired = record.istrigger.value_or(false);
    if (full && !fired) {
      MoveTheSpecialJiguan(i, record);
      record.istrigger = true;
    } else if (full && fired) {
      if (type == ControlOther_Move_Down) {
        removeGroundUnder(record);
      } else if (type == ControlOther_Move_Up && registry().playerBlock) {
        // The invisible floor that an undo did not keep is laid again.
        for (const GridRC& effect : record.effectGird) {
          const auto column = registry().RoadGridTable.find(effect.r);
          if (column == registry().RoadGridTable.end() || column->second.empty()) continue;
          if (blocksAt(effect.r, effect.c).empty())
            registry().playerBlock->cloneSpecialBlock(effect.r, effect.c, "none");
        }
      }
    } else if (!full && fired) {
      record.istrigger = false;
      SpecialJiguanReturnMove(i, pictureDirection(type));
    }
  }
}

}  // namespace GamePulleyUtils
