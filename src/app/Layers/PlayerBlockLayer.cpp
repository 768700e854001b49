/*
 * Builds a level's field as one layer of child nodes and keeps the registry's shared tables in
 * step with them. buildLevelField starts from a level record; resetSelfLayer clears the tables,
 * has replaceWithNewField put a fresh field in this one's place and lays the record's contents
 * again. The order counts: the grid table is written before the field is created from it, and
 * devices are laid before the start blocks. Devices are found again through child tags, and the
 * trigger methods do nothing when the field has no such child.
 */
#include "Layers/PlayerBlockLayer.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <engine/base/Log.h>
#include <engine/director/Director.h>
#include <engine/scene/Sprite.h>
#include <engine/store/KeyValueStore.h>

#include "GameBlock/LBlockGrid.h"
#include "GameCompent/ActionApple.h"
#include "GameCompent/GameLever.h"
#include "GameCompent/GamePulley.h"
#include "GameCompent/GameSpring.h"
#include "GameData/RoadOtherBlockInfo.h"
#include "GameUtils/DirectorUtils.h"
#include "GameUtils/GameEnum.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/GameMaster.h"
#include "GameUtils/TableUtils.h"
#include "GameData/LevelCatalogue.h"
#include "GameUtils/GamePulleyUtils.h"
#include "Layers/BalloonBlockLayer.h"
#include "Layers/FieldPresenter.h"
#include "Layers/GameRescueLayer.h"
#include "scenes/GameScene.h"

engine::Ptr<PlayerBlockLayer> PlayerBlockLayer::create(const RoadGrid& grid) {
  // The blocks and the rules reach the field through the presenter.
  FieldPresenter::install();
  auto layer = std::make_shared<PlayerBlockLayer>();
  layer->initLayer(grid);
  layer->addtouchListener();
  return layer;
}

void PlayerBlockLayer::initLayer(const RoadGrid& grid) {
  for (const auto& [r, column] : grid) {
    for (const auto& [c, cell] : column) {
      // Only the cell block is left out here; the cell itself stays in the grid it came from.
      if (cell.AdditionalGridType) continue;
      auto block = LBlockGrid::create(gridInfoTable{r, c, cell});
      addChild(block, LayerZOrderEnum::PlayerBlockZOrder);
    }
  }
}

// The key is the lever's key in RoadOtherBlockTable, because createotherRoadGrid tags a lever with
// LeverTag plus that key: the record under key 3 belongs to the child tagged LeverTag + 3. The
// result is null when that child is absent or of another class.
engine::Ptr<GameLever> PlayerBlockLayer::getLever(int key) const {
  return std::dynamic_pointer_cast<GameLever>(getChildByTag(LayerTagEnum::LeverTag + key));
}

void PlayerBlockLayer::triggerOtherBlock() {
  // createRoadOtherBlock raises this flag once it has laid a start block. Clearing it here makes
  // the lock below happen once per laying, and a field without start blocks never locks.
  if (!startHavaBlock) return;
  startHavaBlock = false;
  if (const auto& gm = registry().gameMaster) {
    gm->m_isTouchEnable = false;
    gm->m_isAnimationing = true;
  }
}

void PlayerBlockLayer::removeAnnex() {
  // The local pointer keeps the node alive until its actions have been stopped and it is off its
  // parent.
  engine::Ptr<engine::Node> apple = getChildByTag(LayerTagEnum::BoomAppleTag);
  if (!apple) return;
  if (auto boom = std::dynamic_pointer_cast<ActionApple>(apple)) boom->stopAct();
  apple->stopAllActions();
  apple->removeFromParent();
}

engine::Ptr<PlayerBlockLayer> PlayerBlockLayer::replaceWithNewField(const GridInfoMap& terrain) {
  GameRegistry& reg = registry();
  // Held here: taking this field off its parent may release the last other reference.
  const engine::Ptr<PlayerBlockLayer> self = std::static_pointer_cast<PlayerBlockLayer>(shared_from_this());
  // Read before removeFromParent, which would leave nothing to hang the new field on. A field
  // without a parent falls back to the game scene.
  engine::Node* parent = getParent();
  if (!parent) parent = reg.gameScene.get();
  const List<engine::Ptr<engine::Node>> tappables = copyAllTable(zengjiaTable);
  removeAnnex();
  removeFromParent();
  // The registry entry is cleared only while it still names this field, so another field
  // registered in the meantime is kept.
  if (reg.playerBlock == self) reg.playerBlock = nullptr;

  // The grid must be replaced first, as the new field is created from the registry's table and not
  // from the terrain itself.
  reg.RoadGridTable = makeRoadGrid(terrain);
  engine::Ptr<PlayerBlockLayer> field = create(reg.RoadGridTable);
  reg.playerBlock = field;
  if (parent) parent->addChild(field, LayerZOrderEnum::PlayerBlockZOrder, LayerTagEnum::PlayerBlockLayerTag);
  isHaveWater(field.get());
  field->zengjiaTable = tappables;
  return field;
}

namespace {

// Writes one device cell into the live grid and lays its cell block on the field.
void layDeviceCell(PlayerBlockLayer& field, int r, int c, const gridInfo& info) {
  // Overwrites what the grid held at this place, so a device cell wins over the terrain cell made
  // earlier by makeRoadGrid.
  registry().RoadGridTable[r][c] = RoadGridCell(info);
  field.addChild(LBlockGrid::create(gridInfoTable{r, c, info}), LayerZOrderEnum::PlayerBlockZOrder);
}

}  // namespace

// Wraps level entries as run-time records under the same keys, so that level data and undo copies
// go through one builder.
void PlayerBlockLayer::createotherRoadGrid(const std::map<int, otherBlockInfo>& entries) {
  RoadOtherBlockMap records;
  for (const auto& [key, entry] : entries) records[key] = std::make_shared<roadOtherBlockInfo>(entry);
  createotherRoadGrid(records);
}

// Empties the registry's device table and fills it with new records, laying each device's nodes on
// the way. The keys are counted afresh from 1 and need not match the source's, since one entry can
// give several records: a spring entry with two filled rows takes keys 1 and 2, and a lever after
// it takes 3. The records passed in must not be the registry's own table, which is cleared before
// they are read.
void PlayerBlockLayer::createotherRoadGrid(const RoadOtherBlockMap& records) {
  using namespace BlockMassTypeEnum;
  RoadOtherBlockMap& table = registry().RoadOtherBlockTable;
  table.clear();
  int key = 1;
  for (const auto& [source, entry] : records) {
    if (!entry) continue;
    const roadOtherBlockInfo& from = *entry;
    switch (from.type) {
      case Block_Spring_Mass:
        for (const auto& [r, rows] : from.gridInfo) {
          // An empty row has no last cell, so the rbegin below would be invalid; it gets neither a
          // spring nor a key.
          if (rows.empty()) continue;
          auto record = std::make_shared<roadOtherBlockInfo>();
          record->type = from.type;
          record->maxMass = from.maxMass;
          record->gridInfo[r] = rows;
          // The row's cells are ordered by column, so the last key is the highest one: for columns
          // 2, 3 and 4 the spring is made at 4.
          const int top = rows.rbegin()->first;
          // The record keeps the spring's tag and not a pointer; getSpring turns it back into the
          // node.
          record->springSprite = createSpring(r, top)->getTag();
          for (const auto& [c, info] : rows) layDeviceCell(*this, r, c, info);
          record->blockInfo.block = GridRC{r, top};
          table[key++] = std::move(record);
        }
        break;
      case Block_Lever_Mass: {
        auto record = std::make_shared<roadOtherBlockInfo>();
        record->type = from.type;
        record->leftLeverIndex = from.leftLeverIndex;
        record->rightLeverIndex = from.rightLeverIndex;
        record->maxLeverIndex = from.maxLeverIndex;
        record->leftLeverInfo = from.leftLeverInfo;
        record->rightLeverInfo = from.rightLeverInfo;
        record->VertexTable = from.VertexTable;
        // Level data list the trays under gridInfo, an undo copy at the top level.
        const bool fromLevel = !from.gridInfo.leftLever.empty() || !from.gridInfo.rightLever.empty();
        // The source is chosen for both trays together. A level lever with cells on one side only
        // keeps the other side empty and does not fall back to the top-level list.
        record->leftLeverGridInfo = fromLevel ? from.gridInfo.leftLever : from.leftLeverGridInfo;
        record->rightLeverGridInfo = fromLevel ? from.gridInfo.rightLever : from.rightLeverGridInfo;
        // Taken before the lever is made, because the child's tag and the table entry must share
        // this key.
        const int leverKey = key++;
        for (auto [cells, blocks] : {std::pair{&record->leftLeverGridInfo, &record->leftLever},
                                     std::pair{&record->rightLeverGridInfo, &record->rightLever}}) {
          for (const gridInfo& cell : *cells) {
            // A cell without a place stays in the record's cell list but is not laid and adds
            // nothing to the block list, so the two lists can differ in length.
            if (!cell.rcTable) continue;
            layDeviceCell(*this, cell.rcTable->r, cell.rcTable->c, cell);
            blocks->push_back(*cell.rcTable);
          }
        }
        // The node is created from the record, so this has to come before the move below, which
        // leaves the pointer null.
        addChild(GameLever::create(*record), LayerZOrderEnum::LeverZOrder, LayerTagEnum::LeverTag + leverKey);
        table[leverKey] = std::move(record);
        break;
      }
      case Block_Pulley_Mass: {
        auto record = std::make_shared<roadOtherBlockInfo>();
        record->type = from.type;
        record->leftPulleyVertex = from.leftPulleyVertex;
        record->rightPulleyVertex = from.rightPulleyVertex;
        // As with the lever, one filled side in the level data decides the source for both sides.
        // No cells are laid in the grid for a pulley.
        const bool fromLevel = !from.gridInfo.leftPulley.empty() || !from.gridInfo.rightPulley.empty();
        record->leftPulley = fromLevel ? from.gridInfo.leftPulley : from.leftPulley;
        record->rightPulley = fromLevel ? from.gridInfo.rightPulley : from.rightPulley;
        // The tag carries no key, unlike a lever's, so getPulley can find the node without knowing
        // its record.
        addChild(GamePulley::create(*record), LayerZOrderEnum::PulleyZOrder, LayerTagEnum::PulleyTag);
        table[key++] = std::move(record);
        break;
      }
      case Block_Boom_Mass: {
        auto record = std::make_shared<roadOtherBlockInfo>();
        record->type = from.type;
        record->point = from.point;
        record->boomRc = from.boomRc;
        // Built from the source entry, as the new record holds only the type, point and boomRc.
        // The fixed tag is what ShowAnnex and removeAnnex look for.
        addChild(ActionApple::create(from), LayerZOrderEnum::BoomAppleZOrder, LayerTagEnum::BoomAppleTag);
        table[key++] = std::move(record);
        break;
      }
      case Block_Water_Mass:
      case Block_Mirror_Mass: {
        // The cast copies only the otherBlockInfo part, so values that roadOtherBlockInfo adds are
        // not carried over from an undo copy.
        auto record = std::make_shared<roadOtherBlockInfo>(static_cast<const otherBlockInfo&>(from));
        if (from.type == Block_Mirror_Mass) {
          auto line = engine::Sprite::create("mirrorLine.png");
          line->setScaleY(1.5f);
          const engine::Size size = engine::Director::get().getVisibleSize();
          line->setPosition({size.width / 2, size.height / 2});
          addChild(line, LayerZOrderEnum::BoomAppleZOrder);
        }
        table[key++] = std::move(record);
        break;
      }
      case Block_rattan_Mass:
        // Each cell becomes a record of its own, where a spring has one per row: two cells side by
        // side give two keys, each with the full maxMass.
        for (const auto& [r, rows] : from.gridInfo) {
          for (const auto& [c, info] : rows) {
            auto record = std::make_shared<roadOtherBlockInfo>();
            record->type = from.type;
            record->maxMass = from.maxMass;
            record->isRescue = from.isRescue;
            record->ChainRattanRC = from.ChainRattanRC;
            // Starts from ChainRattanRC again; the source's own cRattanRC is not taken over.
            record->cRattanRC = from.ChainRattanRC;
            record->gridInfo[r][c] = info;
            layDeviceCell(*this, r, c, info);
            record->blockInfo.block = GridRC{r, c};
            table[key++] = std::move(record);
          }
        }
        break;
      case Block_Balloon_Mass: {
        auto record = std::make_shared<roadOtherBlockInfo>();
        record->type = from.type;
        addChild(BalloonBlockLayer::create(from), LayerZOrderEnum::BoomAppleZOrder, LayerTagEnum::BalloonBlockTag);
        table[key++] = std::move(record);
        break;
      }
      case Block_Rescue_Mass: {
        auto record = std::make_shared<roadOtherBlockInfo>();
        record->type = from.type;
        // A level entry names the kind rescueType, a run-time copy RescueType.
        record->RescueType = from.RescueType ? from.RescueType : from.rescueType;
        // In a run-time record the kind is held in RescueType alone. When such a record is passed
        // in again, a non-zero RescueType is preferred, so this end value is not mistaken for the
        // kind.
        record->rescueType = RescueTypeEnum::Rescue_end;
        record->maxMass = from.maxMass;
        record->ChainRattanRC = from.ChainRattanRC;
        record->cRattanRC = from.ChainRattanRC;
        // All cells go into a single record with one shared maxMass, and blockTable lists their
        // places.
        for (const auto& [r, rows] : from.gridInfo) {
          for (const auto& [c, info] : rows) {
            record->gridInfo[r][c] = info;
            layDeviceCell(*this, r, c, info);
            record->blockInfo.blockTable.push_back({r, c});
          }
        }
        addChild(GameRescueLayer::create(), LayerZOrderEnum::BoomAppleZOrder, LayerTagEnum::RescueTag);
        table[key++] = std::move(record);
        break;
      }
      default:
        // A skipped entry uses up no key, so the keys of the devices after it stay consecutive.
        engine::Log::warn("createotherRoadGrid: a device of unknown type " + std::to_string(from.type) +
                          " is skipped");
        break;
    }
  }
}

engine::Ptr<GameSpring> PlayerBlockLayer::createSpring(int r, int c) {
  // Raised before use and not set back when devices are laid, so springs added to the same field
  // get different tags.
  ++springTag;
  engine::Ptr<GameSpring> spring = GameSpring::create(r, c);
  addChild(spring, LayerZOrderEnum::LeverZOrder, LayerTagEnum::SpringTag + springTag);
  return spring;
}

engine::Ptr<GameSpring> PlayerBlockLayer::getSpring(int tag) const {
  // Tag 0 stands for no spring and is answered with null without a search.
  return tag ? std::dynamic_pointer_cast<GameSpring>(getChildByTag(tag)) : nullptr;
}

engine::Ptr<engine::Node> PlayerBlockLayer::getPulley() const { return getChildByTag(LayerTagEnum::PulleyTag); }

engine::Ptr<engine::Node> PlayerBlockLayer::getWater() const { return getChildByTag(LayerTagEnum::WaterTag); }

void PlayerBlockLayer::triggerBalloonBlock() {
  // The balloons are burst only when this check returns true; otherwise the field is left as it
  // is.
  if (!GamePulleyUtils::disposalBalloonBlock()) return;
  if (auto balloons = std::dynamic_pointer_cast<BalloonBlockLayer>(getChildByTag(LayerTagEnum::BalloonBlockTag)))
    balloons->boomBlock();
}

void PlayerBlockLayer::triggerRescue() {
  if (auto cage = std::dynamic_pointer_cast<GameRescueLayer>(getChildByTag(LayerTagEnum::RescueTag)))
    cage->rescueGuangQiu();
}

void PlayerBlockLayer::ShowAnnex() {
  if (auto apple = std::dynamic_pointer_cast<ActionApple>(getChildByTag(LayerTagEnum::BoomAppleTag)))
    apple->initWithDuration();
}

// Writes the special cells into the live grid and lists their blocks under keys that run on across
// the rows: cells (1,2), (1,3) and (4,1) get keys 1, 2 and 3. The earlier list is dropped first,
// so the table holds blocks of this call only.
void PlayerBlockLayer::createSpecialRoadBlock(const GridInfoMap& cells) {
  std::map<int, engine::Ptr<LBlockNode>>& table = registry().SpecialBlockTable;
  table.clear();
  int key = 1;
  for (const auto& [r, column] : cells) {
    for (const auto& [c, info] : column) {
      registry().RoadGridTable[r][c] = RoadGridCell(info);
      engine::Ptr<LBlockGrid> block = LBlockGrid::create(gridInfoTable{r, c, info});
      addChild(block, LayerZOrderEnum::PlayerBlockZOrder);
      table[key++] = block;
    }
  }
}

// ---- building a level and the reset ----------------------------------------------------

engine::Ptr<PlayerBlockLayer> PlayerBlockLayer::buildLevelField(const LevelRecord& level, engine::Node* screen,
                                                               engine::ZOrder z) {
  GameRegistry& reg = registry();
  if (!screen) screen = reg.gameScene.get();
  reg.RoadGridTable = makeRoadGrid(level.GameGridPoint);
  engine::Ptr<PlayerBlockLayer> field = create(reg.RoadGridTable);
  // The grid and the field are registered before the calls below, which write device and special
  // cells into the registry's grid.
  reg.playerBlock = field;
  if (screen) screen->addChild(field, z, LayerTagEnum::PlayerBlockLayerTag);
  // Devices first: start blocks land on spring, lever and vine cells.
  if (!level.otherGrid.empty()) field->createotherRoadGrid(level.otherGrid);
  if (!level.otherBlock.empty()) field->createRoadOtherBlock(level.otherBlock);
  if (!level.SpecialGird.empty()) field->createSpecialRoadBlock(level.SpecialGird);
  if (!level.SpecialotherGrid.empty()) field->createSpecialRoadGrid(level.SpecialotherGrid);
  if (!level.ChirsTable.empty()) field->createChirsRoadGrid(level.ChirsTable);
  isHaveWater(field.get());
  return field;
}

void PlayerBlockLayer::createRoadOtherBlock(const std::map<int, std::map<int, StartBlockInfo>>& blocks) {
  for (const auto& [r, rows] : blocks) {
    for (const auto& [c, start] : rows) {
      GameDataTable record;
      record.BlockType = start.BlockType;
      record.BlockMassType = start.BlockMassType;
      record.blockPicName = start.blockPicName;
      record.material = start.material;
      engine::Ptr<LBlockNode> block = DirectorUtils::getGameBlock(record);
      // A start entry for which no block can be made is passed over, and does not raise
      // startHavaBlock.
      if (!block) continue;
      addChild(block, LayerZOrderEnum::PlayerBlockZOrder);
      // The position has to be set first, since checkTouchEndPosition is given none and works on
      // the block as it stands.
      block->setBlockPosition(DirectorUtils::getGameGridPoint(r, c), false);
      block->checkTouchEndPosition();
      registry().RoadBlockTable.pushlast(block);
      startHavaBlock = true;
    }
  }
}

void PlayerBlockLayer::createSpecialRoadGrid(const std::map<int, JiguanInfo>& switches) {
  const auto& scene = registry().gameScene;
  if (!scene) return;
  // Entries of a type outside 1 to 5 are dropped without a message. The others are appended to the
  // scene's list, which is not emptied here, so a second call on the same scene would add them
  // twice; resetSelfLayer does not call this.
  for (const auto& [key, entry] : switches)
    if (entry.type >= 1 && entry.type <= 5) scene->SpecialControl.pushlast(entry);
}

void PlayerBlockLayer::createChirsRoadGrid(const std::map<int, ChirsJiguanInfo>& triggers) {
  const auto& scene = registry().gameScene;
  if (!scene) return;
  // Appended without a filter on the type; as with the switches, a repeated call would double the
  // entries.
  for (const auto& [key, entry] : triggers) scene->ChirsControl.pushlast(entry);
}

engine::Ptr<PlayerBlockLayer> PlayerBlockLayer::resetSelfLayer() {
  GameRegistry& reg = registry();
  auto& store = engine::KeyValueStore::get();
  // Scene 2, level 5 gives "2_5". The registry's numbers serve only as defaults for values that
  // are not stored.
  const std::string levelKey = std::to_string(store.getInt("curScene", reg.gameMainControlScene)) + "_" +
                               std::to_string(store.getInt("curLevel", reg.gameMainControlLevel));
  const LevelRecord* level = returnLevelTable(levelKey);
  // Looked up before anything is cleared, so a missing record leaves the tables and this field
  // untouched, and the caller gets null.
  if (!level) {
    engine::Log::warn("resetSelfLayer: no level record for " + levelKey + "; the field is kept");
    return nullptr;
  }
  // The level's tables start again. The undo stacks go together, so that they stay one
  // snapshot each; the special cells are laid again from the record with the new field,
  // so no table keeps a cell block of the field that goes.
  reg.RoadBlockTable = List<engine::Ptr<LBlockNode>>();
  reg.RoadAllGridTable.clear();
  reg.RoadOtherAllBlockTable.clear();
  reg.RoadSpecialAllBlockTable.clear();
  reg.RoadOtherBlockTable.clear();
  reg.SpecialBlockTable.clear();
  if (reg.gameMaster) reg.gameMaster->clearData();
  GamePulleyUtils::clearData();

  // From here on this field is off its parent and may be released once the call returns, as the
  // reference that held it was local to that call. The remaining steps therefore use only the new
  // field and the level record, and no members of this object.
  engine::Ptr<PlayerBlockLayer> field = replaceWithNewField(level->GameGridPoint);
  if (!level->otherGrid.empty()) field->createotherRoadGrid(level->otherGrid);
  if (!level->otherBlock.empty()) field->createRoadOtherBlock(level->otherBlock);
  if (!level->SpecialGird.empty()) field->createSpecialRoadBlock(level->SpecialGird);
  // Has to follow createRoadOtherBlock, which sets the flag on the new field that this call tests.
  field->triggerOtherBlock();
  field->resetOrgan();
  return field;
}
