// Crushing and gravity of the rules step: a block more than one class heavier than the
// block under it crushes it, and what stood on a crushed block lands again.
#include <string>
#include <vector>

#include <engine/action/Instant.h>
#include <engine/action/Interval.h>
#include <engine/base/Log.h>
#include <engine/scene/Sprite.h>

#include "GameBlock/LBlockNode.h"
#include "GameBlock/SeaCreatures.h"
#include "GameUtils/DirectorUtils.h"
#include "GameUtils/GameAU.h"
#include "GameUtils/GameEnum.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/GameMaster.h"
#include "Layers/PlayerBlockLayer.h"
#include "Layers/SquashTeaching.h"

using namespace BlockMassTypeEnum;

namespace {

using Blocks = std::vector<engine::Ptr<LBlockNode>>;

// A class more than one above the other's crushes it, when both take part in crushing.
bool crushes(const LBlockNode& upper, const LBlockNode& lower) {
  return upper.BlockMassType < Block_Common_Mass && lower.BlockMassType < Block_Common_Mass &&
         upper.BlockMassType - lower.BlockMassType > 1;
}

// The cemetery's platform cells (its switch cells and the floor cells its switches lay)
// are the level's ground there: nothing crushes them, or the blocks bought there would
// break the platforms and the scene could not be finished.
bool isCemeteryCell(const LBlockNode& b) {
  return b.isSpeical.value_or(false) || b.material == "SpecialBlock";
}

// The block that stands for a cell in the two-cell test: the lower half of a pair,
// else the only block.
engine::Ptr<LBlockNode> representative(const Blocks& blocks) {
  if (blocks.size() >= 2) return blocks[1];
  return blocks.empty() ? nullptr : blocks.front();
}

bool neverCrushesOrIsCrushed(const LBlockNode& b) {
  return SeaCreatures::isSeaCreature(b) || b.material == "rattan";
}

// A sanity bound for gravity: every cycle lands each block once and a block only ever
// goes down, so a real field settles long before this.
constexpr int kMaxGravityCycles = 1000;

}  // namespace

engine::Ptr<LBlockNode> GameMaster::compareOneGridTwoQuality(const Blocks& blocks, int /*r*/, int /*c*/) {
  if (blocks.size() != 2 || !blocks[0] || !blocks[1]) return nullptr;
  LBlockNode& upper = *blocks[0];
  const engine::Ptr<LBlockNode>& lower = blocks[1];
  if (!crushes(upper, *lower) || isCemeteryCell(*lower)) return nullptr;
  upper.isBurstMove = true;
  return lower;
}

engine::Ptr<LBlockNode> GameMaster::compareTwoBlockQuality(const Blocks& upperCell, const Blocks& lowerCell) {
  engine::Ptr<LBlockNode> upper = representative(upperCell);
  engine::Ptr<LBlockNode> lower = representative(lowerCell);
  if (!upper || !lower) return nullptr;
  if (neverCrushesOrIsCrushed(*upper) || neverCrushesOrIsCrushed(*lower)) return nullptr;
  if (!crushes(*upper, *lower) || isCemeteryCell(*lower)) return nullptr;
  upper->isBurstMove = true;
  return lower;
}

engine::Ptr<LBlockNode> GameMaster::getColChain(const RoadGridColumn& column, int r) {
  const RoadGridCell* remembered = nullptr;
  int rememberedRow = 0;
  for (const auto& [c, cell] : column) {
    if (cell.GridSprite.empty()) {
      remembered = nullptr;
      continue;
    }
    if (auto crushed = compareOneGridTwoQuality(cell.GridSprite, r, c)) return crushed;
    if (remembered && c - rememberedRow == 1) {
      if (auto crushed = compareTwoBlockQuality(cell.GridSprite, remembered->GridSprite)) return crushed;
    }
    remembered = &cell;
    rememberedRow = c;
  }
  return nullptr;
}

void GameMaster::removeGameBlock() {
  const int count = removeChainTable.getSize();
  for (int i = 0; i < count; ++i) {
    engine::Ptr<LBlockNode> block = removeChainTable.popfirst();
    if (!block) continue;
    yabaoAction(block);
    DirectorUtils::removeRoadGridSprite(block);
  }
}

void GameMaster::yabaoAction(const engine::Ptr<LBlockNode>& block) {
  isFirstSquash();
  const auto& field = registry().playerBlock;
  if (!block || !field) return;
  auto show = block->blockImage ? engine::Sprite::create(*block->blockImage) : engine::Sprite::create();
  show->setRotation(static_cast<float>(block->blockRotation));
  show->setFlippedY(block->isFlippedY());
  show->setPosition(block->getPosition());
  field->addChild(show);
  show->runAction(engine::Sequence::create({
      engine::FadeTo::create(0.05, static_cast<uint8_t>(255 * 67 / 100)),
      engine::FadeTo::create(0.05, 255),
      engine::FadeTo::create(0.05, static_cast<uint8_t>(255 * 43 / 100)),
      engine::FadeTo::create(0.05, 255),
      GameAU::GameBlockAnimate("yabao_%d.png", 15, 0.08, false, false),
      engine::RemoveSelf::create(),
  }));
}

void GameMaster::reorganizeGridState() {
  for (auto& [r, column] : registry().RoadGridTable) {
    (void)r;
    for (auto& [c, cell] : column) {
      (void)c;
      for (const auto& block : cell.GridSprite)
        if (block) block->isReorganize = false;
    }
  }
}

void GameMaster::reorganizeGrid() {
  reorganizeGridState();
  for (int cycle = 0; cycle < kMaxGravityCycles; ++cycle) {
    bool moved = false;
    for (;;) {
      bool allDone = true;
      std::vector<int> columns;
      for (const auto& [r, column] : registry().RoadGridTable) {
        (void)column;
        columns.push_back(r);
      }
      for (int r : columns) {
        // Re-landing rewrites the grid, so the column is looked up again each sweep.
        auto col = registry().RoadGridTable.find(r);
        if (col == registry().RoadGridTable.end()) continue;
        Blocks pending;
        for (const auto& [c, cell] : col->second) {
          (void)c;
          for (auto it = cell.GridSprite.rbegin(); it != cell.GridSprite.rend(); ++it)
            if (*it && !(*it)->isReorganize) pending.push_back(*it);
          if (!pending.empty()) break;
        }
        if (pending.empty()) continue;
        allDone = false;
        for (const auto& block : pending) {
          const std::vector<GridRC> before = block->rc;
          block->removeChainEndPosition();
          block->isReorganize = true;
          block->isBurstMove = false;
          if (block->rc != before) moved = true;
        }
      }
      if (allDone) break;
    }
    if (!moved) return;
    reorganizeGridState();
  }
  engine::Log::warn("reorganizeGrid: the field did not settle; gravity stopped");
}
