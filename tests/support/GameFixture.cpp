/*
 * Gives game tests a live play scene with its level content taken out, so that they can lay their
 * own terrain and blocks. The constructor brings up the engine, config and registry, then the
 * scene; after that, terrain changes go through buildField, which swaps the grid and the field
 * layer together. Blocks travel from a record through the factory into the field, and from there
 * onto the grid or into the hand. The helpers share their state through the global registry, so
 * objects fetched from it before a terrain change may no longer be the current ones.
 */
#include "GameFixture.h"

#include <sstream>

#include <engine/director/Director.h>
#include <engine/res/FileUtils.h>
#include <engine/scene/Scene.h>

#include "GameBlock/LBlockNode.h"
#include "GameData/LevelCatalogue.h"
#include "GameData/LevelCellCode.h"
#include "GameData/SceneryLayouts.h"
#include "GameUtils/DirectorUtils.h"
#include "GameUtils/GameConfig.h"
#include "GameUtils/GameEngineSettings.h"
#include "GameUtils/GameEnum.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/GameMaster.h"
#include "GameUtils/RoadGrid.h"
#include "Layers/BlockBagLayer.h"
#include "Layers/GameMainTouch.h"
#include "Layers/PlayerBlockLayer.h"
#include "Layers/TestLineLayer.h"
#include "Layers/TestRoadLineLayer.h"
#include "scenes/GameScene.h"

GameFixture::GameFixture(std::filesystem::path sourceRoot) {
  engine::headless::HeadlessConfig config;
  config.design = {1334, 750};
  config.resourceRoot = std::move(sourceRoot);
  config.settings = gameEngineSettings();
  app_ = std::make_unique<engine::headless::HeadlessApp>(config);
  engine::FileUtils::get().addSearchPath("res/");
  // Reads the visible size from the director, so the app has to exist by now.
  initGameConfig(engine::Director::get().getVisibleSize());
  resetGameRegistry();
  Debug_Block_Line = false;

  installSceneryLayouts();

  // The play scene makes the rules object, the overlays, the bag and the steering layer
  // and publishes them; the tests work on those.
  scene_ = GameScene::create();
  engine::Director::get().runWithScene(scene_);
  // The tests lay their own field in place of the level's, so the landscape goes with
  // it: its walking strip would rebuild and start the level under the test. A test that
  // wants the landscape enters a level on the emptied lists.
  for (const auto& strip : scene_->bgTabel) strip->removeFromParent();
  // Assigns through the base reference, so only the GameSceneLists part of the scene is emptied
  // and its other members stay. The strips are detached first because bgTabel is what the loop
  // walks to find them.
  static_cast<GameSceneLists&>(*scene_) = GameSceneLists();
  // An empty terrain still builds a field layer, so field() has a target before a test lays its
  // own rows.
  setTerrain({});
}

// Goes from the users to the engine: the registry and then the scene reference are let go while
// the app still exists.
GameFixture::~GameFixture() {
  resetGameRegistry();
  scene_.reset();
  app_.reset();
  initGameConfig({1334, 750});
}

engine::Scene& GameFixture::scene() { return *scene_; }
GameScene& GameFixture::gameScene() { return *scene_; }
// Looks the layer up at the time of the call. A reference kept across setTerrain or
// setLevelTerrain refers to the replaced field, so call this again afterwards.
PlayerBlockLayer& GameFixture::field() { return *registry().playerBlock; }
GameMaster& GameFixture::master() { return *registry().gameMaster; }

// Rewrites the rows as catalogue text and decodes that, so tests and levels share one cell format.
// Numbers count down from the row total: with three rows given, the first becomes row 3 and the
// last row 1. With no rows, decoding is skipped and the cells stay empty.
void GameFixture::setTerrain(const std::vector<std::string>& rowsTopFirst) {
  GridInfoMap cells;
  if (!rowsTopFirst.empty()) {
    std::string text;
    int row = static_cast<int>(rowsTopFirst.size());
    for (const std::string& line : rowsTopFirst) {
      std::istringstream in(line);
      std::vector<std::string> codes;
      for (std::string code; in >> code;) codes.push_back(code);
      // Pads a short row with empty cells, and also cuts off codes beyond the grid's column count.
      codes.resize(static_cast<size_t>(gridColumnCount()), ".");
      text += "| " + std::to_string(row--) + " |";
      for (const std::string& code : codes) text += " " + code + " |";
      text += "\n";
    }
    cells = givenCells("fixture", decodeGrid("fixture", text));
  }
  buildField(cells);
}

bool GameFixture::setLevelTerrain(const std::string& levelKey) {
  const LevelRecord* level = returnLevelTable(levelKey);
  // Leaves before buildField, so an unknown key keeps the current grid, field and landed blocks.
  if (!level) return false;
  buildField(level->GameGridPoint);
  return true;
}

// The grid is stored first because the new field is created from it. Landed blocks are forgotten
// with the old grid, and the old layer is detached before the registry entry that leads to it is
// overwritten.
void GameFixture::buildField(const GridInfoMap& terrain) {
  GameRegistry& reg = registry();
  reg.RoadGridTable = makeRoadGrid(terrain);
  reg.RoadBlockTable.clear();
  if (reg.playerBlock) reg.playerBlock->removeFromParent();
  reg.playerBlock = PlayerBlockLayer::create(reg.RoadGridTable);
  scene_->addChild(reg.playerBlock, LayerZOrderEnum::PlayerBlockZOrder, LayerTagEnum::PlayerBlockLayerTag);
}

engine::Ptr<LBlockNode> GameFixture::makeBlock(int blockType, const std::string& material, int mass,
                                               bool flipped) {
  GameDataTable record;
  record.BlockType = blockType;
  record.BlockMassType = mass;
  record.material = material;
  record.isFlip = flipped;
  record.blockPicName = getBlockShapeWord(blockType) + "_" + material + ".png";
  engine::Ptr<LBlockNode> block = DirectorUtils::makeGameBlock(record);
  // A null from the factory is passed on to the caller and not added to the field.
  if (block) addToField(block);
  return block;
}

void GameFixture::addToField(const engine::Ptr<LBlockNode>& block) {
  field().addChild(block, LayerZOrderEnum::PlayerBlockZOrder);
}

void GameFixture::placeAt(LBlockNode& block, int r, int c) {
  engine::Vec2 p = DirectorUtils::getGameGridPoint(r, c);
  block.setBlockPosition(p, false);
}

bool GameFixture::landAt(const engine::Ptr<LBlockNode>& block, int r, int c) {
  placeAt(*block, r, c);
  // A refused block is left out of RoadBlockTable but remains in the position placeAt gave it.
  if (!master().setTouchEndGridRC(block)) return false;
  registry().RoadBlockTable.pushlast(block);
  return true;
}

void GameFixture::installSteering() {
  // The scene's own bag and steering layer are published when the scene is built.
  const GameRegistry& reg = registry();
  // ASSERT_TRUE returns from this function on failure, so the second check runs only when the bag
  // passed. The parent test rules out a layer that is registered but hangs in another scene.
  ASSERT_TRUE(reg.blockbaglayer && reg.blockbaglayer->getParent() == scene_.get());
  ASSERT_TRUE(reg.gameMMMMTouch && reg.gameMMMMTouch->getParent() == scene_.get());
}

std::shared_ptr<GameDataTable> GameFixture::foundRecord(int blockType, const std::string& material, int mass,
                                                       bool flipped, int blockIndex) {
  auto record = std::make_shared<GameDataTable>();
  record->BlockType = blockType;
  record->BlockMassType = mass;
  record->material = material;
  record->isFlip = flipped;
  // Zero or a negative number keeps the record's default blockIndex.
  if (blockIndex > 0) record->blockIndex = blockIndex;
  record->blockPicName = getBlockShapeWord(blockType) + "_" + material + ".png";
  return record;
}

engine::Ptr<LBlockNode> GameFixture::takeIntoHand(int blockType, const std::string& material, int mass, bool flipped) {
  GameRegistry& reg = registry();
  if (!reg.blockbaglayer) installSteering();
  BlockBagLayer& bag = *reg.blockbaglayer;
  bag.addBagList(foundRecord(blockType, material, mass, flipped));
  // Takes the last entry of _BlockData as the block just added, then uses it as the key to that
  // entry's picture in BagTable.
  const int index = bag._BlockData.last();
  auto picture = bag.BagTable.find(index);
  if (picture == bag.BagTable.end()) return nullptr;
  // Touches the bag at the picture's own position, so the bag's own code decides whether the block
  // is taken.
  if (!bag.isTouchRect(picture->second->getPosition())) return nullptr;
  return field().touchNode;
}

void GameFixture::takeIntoHand(const engine::Ptr<LBlockNode>& block, int entry) {
  GameRegistry& reg = registry();
  const engine::Size size = engine::Director::get().getVisibleSize();
  // With a visible size of 1334 x 750 the spot is (667 - 160, 375 + 40), that is (507, 415).
  block->setBlockPosition({size.width / 2 - 160, size.height / 2 + 40}, true);
  // A block from makeBlock already has a parent, so only a loose one is added here.
  if (!block->getParent()) addToField(block);
  field().touchNode = block;
  if (reg.blockbaglayer) {
    reg.blockbaglayer->_indexBlock = entry;
    reg.blockbaglayer->MohuLayerManager();
  }
  if (reg.gameMMMMTouch) reg.gameMMMMTouch->openTheTishi();
}

// The pointer leads to a cell record found in the registry's current grid; look it up again after
// the terrain is replaced.
const RoadGridCell* GameFixture::cell(int r, int c) const {
  return findRoadGridCell(registry().RoadGridTable, r, c);
}
