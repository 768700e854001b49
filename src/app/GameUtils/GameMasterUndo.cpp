// The undo of the rules object: a snapshot of the field as plain data before each
// confirmed drop, and the rebuild of the field from the level record and the last
// snapshot. An undo replays nothing backwards; it throws the field away.
#include <cassert>
#include <memory>
#include <optional>
#include <string>

#include <engine/base/Log.h>
#include <engine/store/KeyValueStore.h>

#include "GameBlock/BlockFall.h"
#include "GameBlock/LBlockNode.h"
#include "GameBlock/SeaCreatures.h"
#include "GameData/BlockDescription.h"
#include "GameData/LevelCatalogue.h"
#include "GameData/RoadOtherBlockInfo.h"
#include "GameUtils/DirectorUtils.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/GameMaster.h"
#include "GameUtils/GamePulleyUtils.h"
#include "GameUtils/TableUtils.h"
#include "Layers/PlayerBlockLayer.h"

using namespace BlockMassTypeEnum;

namespace {

engine::Ptr<BlockDescription> describe(const LBlockNode& block) {
  auto d = std::make_shared<BlockDescription>();
  GameDataTable& r = d->record;
  r.GridType = block.GridType;
  r.BlockType = block.BlockType;
  r.blockRotation = block.blockRotation;
  r.flippedY = block.isFlippedY();
  r.rc = block.rc;
  r.BlockMassType = block.BlockMassType;
  // The centre of the block's cells: a block still moving when the snapshot is taken
  // already holds the cells it moves into, and comes back standing on them.
  r.pos = BlockFall::nodePositionFor(block, block.rc);
  r.material = block.material;
  r.blockPicName = block.blockImage.value_or("");
  r.isEatBlock = block.isEatBlock;
  r.eatEndShapeType = block.eatEndShapeType;
  r.isCrabLift = block.isCrabLift;
  r.changeSprite = block.changeSprite;
  r.isLeftGetCaught = block.isLeftGetCaught;
  r.isRightGetCaught = block.isRightGetCaught;
  r.changeSpriteInRight = block.changeSpriteInRight;
  // A moving block has no mark of its new place yet; it is marked when laid there.
  if (block.getNumberOfRunningActions() == 0) d->supportType = block.supportType;
  return d;
}

// The special cells in the form of a level record's, keyed by each cell block's first cell.
GridInfoMap describeSpecialCells() {
  GridInfoMap cells;
  for (const auto& [key, block] : registry().SpecialBlockTable) {
    if (!block || block->rc.empty()) continue;
    gridInfo info;
    info.GridType = halfAt(*block, 0);
    info.BlockType = block->BlockType;
    info.BlockMassType = block->BlockMassType;
    info.blockPicName = block->blockPicName;
    info.isSpeical = block->isSpeical;
    info.isControl = block->isControl;
    cells[block->rc.front().r][block->rc.front().c] = info;
  }
  return cells;
}

// The record of the level in play, from the stored scene and level.
const LevelRecord* levelInPlay() {
  const GameRegistry& reg = registry();
  auto& store = engine::KeyValueStore::get();
  const std::string key = std::to_string(store.getInt("curScene", reg.gameMainControlScene)) + "_" +
                          std::to_string(store.getInt("curLevel", reg.gameMainControlLevel));
  return returnLevelTable(key);
}

template <class T> T popLast(std::vector<T>& stack) {
  if (stack.empty()) return T{};
  T top = std::move(stack.back());
  stack.pop_back();
  return top;
}

}  // namespace

void GameMaster::saveCurData() {
  GameRegistry& reg = registry();
  std::vector<engine::Ptr<BlockDescription>> blocks;
  for (const auto& block : reg.RoadBlockTable) {
    if (!block) continue;
    // Terrain-mass fillers and the tide's water cells are laid again by their owners.
    if (block->BlockMassType == Block_Common_Mass || block->BlockMassType == Block_Water_Mass) continue;
    blocks.push_back(describe(*block));
  }
  reg.RoadAllGridTable.push_back(std::move(blocks));
  reg.RoadSpecialAllBlockTable.push_back(describeSpecialCells());
  reg.RoadOtherAllBlockTable.push_back(copyAllTable(reg.RoadOtherBlockTable));
}

void GameMaster::gameGoBack() {
  GameRegistry& reg = registry();
  if (reg.RoadAllGridTable.empty()) return;
  const LevelRecord* level = levelInPlay();
  if (!level || !reg.playerBlock) {
    engine::Log::warn("gameGoBack: the level in play has no record or no field; nothing is undone");
    return;
  }
  const std::vector<engine::Ptr<BlockDescription>> blocks = reg.RoadAllGridTable.back();
  backClearGameData();
  goBackInitLayer(blocks, *level);
  reg.RoadAllGridTable.pop_back();
}

void GameMaster::backClearGameData() {
  GameRegistry& reg = registry();
  // The block nodes go with the old field.
  reg.RoadBlockTable = List<engine::Ptr<LBlockNode>>();
  reg.RoadGridTable.clear();
  reg.RoadOtherBlockTable.clear();
  // The special cell blocks belong to the old field too: none may survive it, or the
  // switch rules would move nodes that are off the field.
  reg.SpecialBlockTable.clear();
  clearData();
  GamePulleyUtils::clearData();
}

void GameMaster::goBackInitLayer(const std::vector<engine::Ptr<BlockDescription>>& blocks,
                                 const LevelRecord& level) {
  GameRegistry& reg = registry();
  const engine::Ptr<PlayerBlockLayer> old = reg.playerBlock;
  engine::Ptr<PlayerBlockLayer> field = old ? old->replaceWithNewField(level.GameGridPoint) : nullptr;
  if (!field) return;

  // Devices, then special cells, then blocks: a block resting on a device or special
  // cell is merged into a cell record that already exists.
  RoadOtherBlockMap devices = popLast(reg.RoadOtherAllBlockTable);
  if (!devices.empty()) addOtherBack(std::move(devices));
  GridInfoMap special = popLast(reg.RoadSpecialAllBlockTable);
  if (!special.empty()) field->createSpecialRoadBlock(special);

  std::vector<std::pair<engine::Ptr<LBlockNode>, std::optional<int>>> laid;
  std::vector<std::pair<engine::Ptr<LBlockNode>, std::optional<int>>> barred;
  auto lay = [&](const engine::Ptr<LBlockNode>& block, std::optional<int> support) {
    if (!setTouchEndGridRC(block)) {
      block->removeFromParent();
      return;
    }
    // It stands where it came to rest before: its first rest is behind it, and it makes
    // no further tide step nor mirror twin.
    block->isFirstDown = false;
    reg.RoadBlockTable.pushlast(block);
    SeaCreatures::redraw(block);
    laid.emplace_back(block, support);
  };
  for (const auto& d : blocks) {
    if (!d) continue;
    engine::Ptr<LBlockNode> block = DirectorUtils::getGameBlock(d->record);
    if (!block) continue;
    field->addChild(block, LayerZOrderEnum::PlayerBlockZOrder);
    block->setFlippedY(d->record.flippedY.value_or(false));
    block->setRotation(static_cast<float>(block->blockRotation));
    if (d->record.pos) block->setPosition(*d->record.pos);
    if (!CheckGridCanRegister(*block, block->rc, block->GridType)) {
      barred.emplace_back(block, d->supportType);
      continue;
    }
    lay(block, d->supportType);
  }
  if (!barred.empty()) {
    // A column that a cemetery switch sank stood on no ground when the snapshot was taken,
    // and the rebuild laid that ground again: the switch, full again now that its control
    // blocks are back, takes it away before the blocks of that column are laid.
    GamePulleyUtils::removeGroundUnderSunkColumns();
    for (const auto& [block, support] : barred) {
      if (CheckGridCanRegister(*block, block->rc, block->GridType)) {
        lay(block, support);
        continue;
      }
      const GridRC at = block->rc.empty() ? GridRC{} : block->rc.front();
      engine::Log::warn("gameGoBack: the cells of a block at (" + std::to_string(at.r) + ", " + std::to_string(at.c) +
                        ") are taken; it is not laid again");
      block->removeFromParent();
    }
  }
  // The support marks as they were, so the devices weigh the same piles as before the
  // drop; they are set once every block stands in the grid. A block that was still
  // moving comes back standing where it was going, marked as its arrival would mark it.
  for (const auto& [block, support] : laid)
    if (support) block->supportType = *support;
  for (const auto& [block, support] : laid)
    if (!support) setBlockSupportType(block);
  // The new field's apple starts afresh, from growth.
  field->resetOrgan();
}

void GameMaster::addOtherBack(RoadOtherBlockMap records) {
  // Every record is looked at: a broken spring or vine leaves a gap in the keys.
  for (auto it = records.begin(); it != records.end(); ++it) {
    if (it->second && it->second->type == Block_Balloon_Mass) {
      records.erase(it);
      break;
    }
  }
  const auto& field = registry().playerBlock;
  assert(field && "addOtherBack playerBlock===nil");
  if (!field) return;
  field->createotherRoadGrid(records);
  // The new field's water stands at the level's normal height; the tide's record says
  // where it stood.
  GamePulleyUtils::backDisposalWaterGrid();
}
