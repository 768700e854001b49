// Blocks made from records: the factory's class for each shape and material, the
// block-data records built from touchables, the fields a block takes from its record,
// and the terrain cells made from road-grid records.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>

#include <engine/scene/DrawNode.h>

#include "GameBlock/LBigTriangle.h"
#include "GameBlock/LBlockGrid.h"
#include "GameBlock/LCrabBlock.h"
#include "GameBlock/LEchinusBlock.h"
#include "GameBlock/LOctopusBlock.h"
#include "GameBlock/LParallelogram.h"
#include "GameBlock/LSmallTriangle.h"
#include "GameBlock/LSquare.h"
#include "GameData/LevelCatalogue.h"
#include "GameUtils/DirectorUtils.h"
#include "GameUtils/GameEnum.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/GameMaster.h"
#include "GameUtils/Manager.h"
#include "GameUtils/RoadGrid.h"
#include "Layers/PlayerBlockLayer.h"
#include "support/GameFixture.h"

namespace {

using namespace GridTypeEnum;
using namespace BlockTypeEnum;
using namespace BlockMassTypeEnum;
using engine::Ptr;

class BlockFactoryTest : public GameFixture {};

GameDataTable record(std::optional<int> type, std::optional<std::string> material) {
  GameDataTable d;
  d.BlockType = type;
  d.material = std::move(material);
  return d;
}

TEST_F(BlockFactoryTest, ClassByShapeAndMaterial) {
  struct Case {
    std::optional<int> type;
    std::optional<std::string> material;
    const std::type_info* made;  // nullptr: nothing
  };
  const Case cases[] = {
      {Block_Square, "wod", &typeid(LSquare)},
      {Block_Square, std::nullopt, &typeid(LSquare)},
      {Block_Square, "crab", &typeid(LCrabBlock)},
      {Block_Square, "octopus", &typeid(LOctopusBlock)},
      {Block_Square, "echinus", &typeid(LEchinusBlock)},
      {Block_Small_Triangle, "cloud", &typeid(LSmallTriangle)},
      {Block_Small_Triangle, "crab", &typeid(LSmallTriangle)},  // only squares are creatures
      {Block_Parallelogram, "octopus", &typeid(LParallelogram)},
      {Block_Big_Triangle, "echinus", &typeid(LBigTriangle)},
      {5, "wod", nullptr},
      {6, "crab", nullptr},
      {0, "wod", nullptr},
      {std::nullopt, "wod", nullptr},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.type.value_or(-1)) + " " + k.material.value_or("(none)"));
    Ptr<LBlockNode> b = DirectorUtils::getGameBlock(record(k.type, k.material));
    if (!k.made) {
      EXPECT_EQ(b, nullptr);
      continue;
    }
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(typeid(*b), *k.made);
    EXPECT_EQ(b->getParent(), nullptr);
    EXPECT_EQ(b->BlockType, *k.type);
  }
}

TEST_F(BlockFactoryTest, RecordFromATouchable) {
  TouchBlockFields src;
  src.TouchBlockType = 3;
  src.Touchcaizhi = "wod";
  src.BlockMassType = Block_Board_Mass;
  src.isFlip = true;
  src.BlockData = 4;
  src.CluesIndex = 2;
  const GameDataTable d = BlockDataTransferFromData(src);
  EXPECT_EQ(d.BlockType, std::optional<int>(Block_Parallelogram));
  EXPECT_EQ(d.blockPicName, "parallelogram_wod.png");
  EXPECT_EQ(d.material, std::optional<std::string>("wod"));
  EXPECT_EQ(d.BlockMassType, std::optional<int>(Block_Board_Mass));
  EXPECT_EQ(d.isFlip, std::optional<bool>(true));
  EXPECT_EQ(d.blockIndex, std::optional<int>(4));
  EXPECT_EQ(d.CluesIndex, std::optional<int>(2));

  // Neither the row's mass nor its picture survives; absent fields stay absent.
  TouchBlockFields bare;
  bare.TouchBlockType = 2;
  bare.Touchcaizhi = "cloud";
  const GameDataTable c = BlockDataTransferFromData(bare);
  EXPECT_EQ(c.blockPicName, "smallTriangle_cloud.png");
  EXPECT_FALSE(c.BlockMassType);
  EXPECT_FALSE(c.isFlip);
  EXPECT_FALSE(c.CluesIndex);
  // A block made from it keeps its own class default.
  Ptr<LBlockNode> b = DirectorUtils::getGameBlock(c);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->BlockMassType, Block_Stone_Mass);
  EXPECT_EQ(b->supportType, Block_Stone_Mass);

  // An unknown shape gives no shape and no picture, so no block.
  TouchBlockFields odd = bare;
  odd.TouchBlockType = 7;
  const GameDataTable o = BlockDataTransferFromData(odd);
  EXPECT_FALSE(o.BlockType);
  EXPECT_EQ(o.blockPicName, "");
  EXPECT_EQ(DirectorUtils::getGameBlock(o), nullptr);
}

// A scenery node carrying a touchable: the record, and the block made from it, carry
// the touchable's picture and mass; a cloud starts the first-cloud tip, the plain
// record builder never does.
TEST_F(BlockFactoryTest, BlockFromASceneryNode) {
  int tips = 0;
  setFirstCloudTip([&tips] { ++tips; });
  auto node = engine::Node::create();
  auto touch = std::make_shared<TouchBlockFields>();
  touch->TouchBlockType = 1;
  touch->Touchcaizhi = "mogu";
  touch->BlockMassType = Block_Mogu_Mass;
  touch->BlockData = 3;
  node->setExtra(touch);
  const GameDataTable d = BlockDataTransferFromNode(*node);
  const GameDataTable again = BlockDataTransferFromNode(*node);
  EXPECT_EQ(d.blockPicName, again.blockPicName);
  EXPECT_EQ(tips, 0);
  Ptr<LBlockNode> b = DirectorUtils::getGameBlock(d);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->pictureName(), "square_mogu.png");
  EXPECT_EQ(b->blockImage, std::optional<std::string>("square_mogu.png"));
  EXPECT_EQ(b->blockPicName, "square_mogu.png");
  EXPECT_EQ(b->BlockMassType, Block_Mogu_Mass);
  EXPECT_EQ(b->supportType, Block_Mogu_Mass);
  EXPECT_EQ(b->material, "mogu");
  EXPECT_EQ(b->blockIndex, std::optional<int>(3));
  EXPECT_TRUE(b->isVisible());
  EXPECT_TRUE(b->isFirstDown);
  EXPECT_EQ(b->moveType, BlockMoveTypeEnum::Block_fall);

  touch->Touchcaizhi = "cloud";
  BlockDataTransferFromNode(*node);
  EXPECT_EQ(tips, 1);
  BlockDataTransferFromData(*touch);
  EXPECT_EQ(tips, 1);
  setFirstCloudTip(nullptr);

  // A node without a touchable gives an empty record, which makes no block.
  auto plain = engine::Node::create();
  EXPECT_EQ(DirectorUtils::getGameBlock(BlockDataTransferFromNode(*plain)), nullptr);
}

TEST_F(BlockFactoryTest, FlippedParallelogramAndSavedBlocks) {
  GameDataTable d = record(Block_Parallelogram, "wod");
  d.isFlip = true;
  Ptr<LBlockNode> flipped = DirectorUtils::makeGameBlock(d);
  EXPECT_TRUE(flipped->isFlippedY());
  EXPECT_EQ(flipped->GridType, (std::vector<int>{Semi_Lattice_Right_Down, Semi_Lattice_Left_Up}));
  d.isFlip = false;
  Ptr<LBlockNode> plain = DirectorUtils::makeGameBlock(d);
  EXPECT_FALSE(plain->isFlippedY());
  EXPECT_EQ(plain->GridType, (std::vector<int>{Semi_Lattice_Right_Up, Semi_Lattice_Left_Down}));

  // A saved block carries its footprint and rotation, while its sprite is neither turned
  // nor placed until its maker does so.
  GameDataTable saved = record(Block_Big_Triangle, "stone");
  saved.rc = std::vector<GridRC>{{6, 3}, {6, 2}};
  saved.GridType = std::vector<int>{Semi_Lattice_Left_Up, Semi_Lattice_Left_Down};
  saved.blockRotation = 90;
  saved.BlockMassType = Block_Stone_Mass;
  saved.blockPicName = "bigTriangle_stone.png";
  Ptr<LBlockNode> b = DirectorUtils::getGameBlock(saved);
  EXPECT_EQ(b->rc, *saved.rc);
  EXPECT_EQ(b->GridType, *saved.GridType);
  EXPECT_EQ(b->blockRotation, 90);
  EXPECT_EQ(b->getRotation(), 0);
  EXPECT_EQ(b->getPosition().x, 0);
  EXPECT_EQ(b->getPosition().y, 0);
}

// A record without a picture gives an invisible block that still occupies its cell.
TEST_F(BlockFactoryTest, BlockWithoutAPictureIsAnInvisibleOccupant) {
  for (const char* picture : {"", "square_none.png"}) {
    SCOPED_TRACE(picture);
    setTerrain({"1a 1a 1a"});
    GameDataTable d = record(Block_Square, "crab");
    d.blockPicName = picture;
    Ptr<LBlockNode> b = DirectorUtils::getGameBlock(d);
    addToField(b);
    EXPECT_FALSE(b->blockImage);
    EXPECT_FALSE(b->isVisible());
    EXPECT_EQ(b->pictureName(), "");
    // Its outline is there for the debug switch.
    bool outlined = false;
    for (const auto& child : b->getChildren())
      if (std::dynamic_pointer_cast<engine::DrawNode>(child)) outlined = child->getLocalZOrder() == 10;
    EXPECT_TRUE(outlined);
    ASSERT_TRUE(landAt(b, 2, 2));
    Ptr<LBlockNode> other = makeBlock(Block_Square);
    placeAt(*other, 2, 2);
    EXPECT_FALSE(master().CheckRoadNoBlock(*other, false));
  }
  Debug_Block_Line = true;
  GameDataTable d = record(Block_Square, "crab");
  EXPECT_TRUE(DirectorUtils::getGameBlock(d)->isVisible());
  Debug_Block_Line = false;
}

// Terrain and device cells: made from their cell records, registered in their cell and
// standing at its centre.
TEST_F(BlockFactoryTest, TerrainCells) {
  setTerrain({"3b . 1-W", "1a 1a 1a"});
  const RoadGridCell* tri = cell(1, 2);
  ASSERT_TRUE(tri);
  ASSERT_EQ(tri->GridSprite.size(), 1u);
  auto t = std::dynamic_pointer_cast<LBlockGrid>(tri->GridSprite[0]);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->getParent(), static_cast<engine::Node*>(registry().playerBlock.get()));
  EXPECT_EQ(t->getRotation(), 180);
  EXPECT_EQ(t->blockRotation, 0);
  EXPECT_EQ(t->GridType, std::vector<int>{Semi_Lattice_Left_Down});
  EXPECT_EQ(t->BlockType, Block_Small_Triangle);
  EXPECT_EQ(t->supportType, Block_Common_Mass);
  EXPECT_EQ(t->moveType, BlockMoveTypeEnum::Block_Static);
  EXPECT_EQ(t->rc, (std::vector<GridRC>{{1, 2}}));
  EXPECT_EQ(t->getPosition().x, DirectorUtils::getGameGridPoint(1, 2).x);
  EXPECT_EQ(t->getPosition().y, DirectorUtils::getGameGridPoint(1, 2).y);
  EXPECT_EQ(t->blockPicName, "smallTriangle_floor2.png");

  const RoadGridCell* water = cell(3, 2);
  ASSERT_TRUE(water && water->GridSprite.size() == 1);
  EXPECT_EQ(water->GridSprite[0]->supportType, Block_Water_Mass);
  EXPECT_FALSE(water->GridSprite[0]->isVisible());
  // Terrain is in no block list.
  EXPECT_TRUE(registry().RoadBlockTable.empty());

  // A cell made where the grid has no record is registered nowhere.
  auto loose = LBlockGrid::create(gridInfoTable{9, 9, gridInfo{}});
  EXPECT_EQ(cell(9, 9), nullptr);
  EXPECT_EQ(loose->getPosition().x, DirectorUtils::getGameGridPoint(9, 9).x);
}

// Every catalogue level's terrain becomes a field whose every cell holds its own cell
// block, standing in that cell with the cell's shape.
TEST_F(BlockFactoryTest, EveryLevelTerrainBecomesAField) {
  for (const std::string& key : levelCatalogueKeys()) {
    SCOPED_TRACE(key);
    ASSERT_TRUE(setLevelTerrain(key));
    size_t cells = 0;
    for (const auto& [r, column] : registry().RoadGridTable) {
      for (const auto& [c, record] : column) {
        ++cells;
        ASSERT_EQ(record.GridSprite.size(), 1u) << r << "," << c;
        const LBlockNode& b = *record.GridSprite[0];
        EXPECT_EQ(b.rc, (std::vector<GridRC>{{r, c}}));
        EXPECT_EQ(b.GridType, std::vector<int>{record.GridType});
        EXPECT_EQ(b.BlockMassType, record.BlockMassType);
        EXPECT_EQ(b.getPosition().x, DirectorUtils::getGameGridPoint(r, c).x);
      }
    }
    EXPECT_GT(cells, 0u);
    EXPECT_EQ(field().getChildrenCount(), cells);
  }
  EXPECT_FALSE(setLevelTerrain("9_9"));
}

}  // namespace
