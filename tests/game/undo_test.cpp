// Undo through the real steering and rules tick: each confirmed drop pushes one
// snapshot, and an undo builds a new field from the level record and the last one.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <engine/scene/Scene.h>
#include <engine/store/KeyValueStore.h>

#include "GameBlock/LBlockNode.h"
#include "GameData/BlockDescription.h"
#include "GameData/RoadOtherBlockInfo.h"
#include "GameUtils/DirectorUtils.h"
#include "GameUtils/GameEnum.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/GameMaster.h"
#include "GameUtils/RoadGrid.h"
#include "Layers/BlockBagLayer.h"
#include "Layers/GameMainTouch.h"
#include "Layers/PlayerBlockLayer.h"
#include "support/GameFixture.h"

namespace {

using namespace BlockTypeEnum;
using namespace BlockMassTypeEnum;

// The level is chosen through the store keys because the undo looks its level record up by them:
// with scene 9 stored, for which there is no record, it leaves the field alone.
class UndoTest : public GameFixture {
 protected:
  // A fatal assertion cannot stand in a constructor, so a failed terrain load is reported here but
  // the test body still runs.
  UndoTest() {
    app().store().setInt("curScene", 1);
    app().store().setInt("curLevel", 2);
    EXPECT_TRUE(setLevelTerrain("1_2"));
    installSteering();
  }

  // A block taken into hand, steered to column `col` and confirmed; the rules tick then
  // resolves the drop.
  engine::Ptr<LBlockNode> drop(int col, int mass = Block_Stone_Mass, const std::string& material = "stone") {
    return drop(makeBlock(Block_Square, material, mass), col);
  }
  // Here `r` is the column and `c` the row. At most 16 taps go to either side, so a block that
  // cannot reach its column fails the check below instead of looping forever. The position is read
  // again for each tap because the block has moved since the last one.
  engine::Ptr<LBlockNode> drop(const engine::Ptr<LBlockNode>& block, int col) {
    takeIntoHand(block);
    GameMainTouch& steer = *registry().gameMMMMTouch;
    for (int i = 0; i < 16 && block->rc.front().r < col; ++i) app().tap(block->getPosition() + engine::Vec2{300, 0});
    for (int i = 0; i < 16 && block->rc.front().r > col; ++i) app().tap(block->getPosition() + engine::Vec2{-300, 0});
    EXPECT_EQ(block->rc.front().r, col) << "steered to its column";
    app().tap(steer.confirmButton->getPosition());
    // An empty `touchNode` shows that the button took the drop. Without this check a refused
    // confirm would surface later as a wrong picture of the field.
    EXPECT_EQ(field().touchNode, nullptr) << "the drop was confirmed";
    settle();
    return block;
  }

  // Touch coming back is the sign that the rules have finished with the drop. A picture taken
  // earlier could show a block halfway down and would match nothing.
  void settle() {
    master().updateState();
    EXPECT_TRUE(app().runUntil([&] { return master().m_isTouchEnable; }, 10));
  }

  // Everything the field's grid holds, blocks described by their fields, not their nodes.
  std::string picture() const {
    // Two fields are compared as text because an undo makes new nodes: pointers would differ even
    // where the field is the same. What is left out here, such as visibility, needs its own check
    // in a test.
    std::ostringstream out;
    for (const auto& [r, column] : registry().RoadGridTable) {
      for (const auto& [c, cell] : column) {
        // A cell without an additional type prints lever 0, the same as one that stores 0, so the
        // picture cannot tell these two apart.
        out << "(" << r << "," << c << ") type " << cell.GridType << " mass " << cell.BlockMassType << " pic "
            << cell.blockPicName << " lever " << cell.AdditionalGridType.value_or(0) << ":";
        for (const auto& b : cell.GridSprite) {
          out << " [shape " << b->BlockType << " " << b->material << " mass " << b->BlockMassType << " support "
              << b->supportType << " at " << b->getPosition().x << "," << b->getPosition().y << " turned "
              << b->blockRotation << "/" << b->getRotation() << " flipped " << b->isFlippedY() << " cells";
          for (const GridRC& rc : b->rc) out << " " << rc.r << "," << rc.c;
          // The parent is compared with the field registered at the moment of the call. A node
          // still hanging on the replaced field would print 0 and spoil the comparison.
          out << " on field " << (b->getParent() == registry().playerBlock.get()) << "]";
        }
        out << "\n";
      }
    }
    // The list is counted apart from the grid, so a block that stayed listed after leaving its
    // cells still changes the picture.
    out << "listed " << registry().RoadBlockTable.getSize() << "\n";
    for (const auto& [key, device] : registry().RoadOtherBlockTable)
      out << "device " << key << " type " << device->type << " maxMass " << device->maxMass << "\n";
    // Special cells are printed from their own table, and an entry must have a node with at least
    // one cell to be printed.
    for (const auto& [key, block] : registry().SpecialBlockTable)
      out << "special " << key << " at " << block->rc.front().r << "," << block->rc.front().c << " on field "
          << (block->getParent() == registry().playerBlock.get()) << "\n";
    return out.str();
  }

  // One device with key 1 and a single cell. A block dropped in the same column should come to
  // rest on the row above it, so a spring at (14,3) gives (14,4).
  static RoadOtherBlockMap spring(int r, int c) {
    auto record = std::make_shared<roadOtherBlockInfo>();
    record->type = Block_Spring_Mass;
    record->maxMass = 5;
    gridInfo cell;
    cell.BlockMassType = Block_Spring_Mass;
    cell.material = "spring";
    cell.blockPicName = "spring.png";
    record->gridInfo[r][c] = cell;
    return {{1, record}};
  }

  // The device and special tables are meant to grow and shrink with this one; the first test
  // compares all three sizes after two drops and after one undo.
  size_t snapshots() const { return registry().RoadAllGridTable.size(); }
};

TEST_F(UndoTest, DropDropUndoGivesBackTheFieldAfterTheFirstDrop) {
  field().createotherRoadGrid(spring(14, 3));
  // Taken with the spring in place and no block in hand, which is the state that the second undo
  // has to reach.
  const std::string before = picture();
  // A flipped parallelogram turned upright: its turn and flip come back with it.
  auto upright = makeBlock(Block_Parallelogram, "stone", Block_Stone_Mass, true);
  // The turn is done by tapping the block itself before `drop`, which only steers sideways and
  // confirms.
  takeIntoHand(upright);
  app().tap(upright->getPosition());
  ASSERT_EQ(upright->blockRotation, 90);
  drop(upright, 4);
  const std::string afterFirst = picture();
  const engine::Ptr<LBlockNode> onSpring = drop(14);
  EXPECT_EQ(onSpring->rc, (std::vector<GridRC>{{14, 4}}));
  EXPECT_NE(onSpring->supportType, Block_Common_Mass) << "a block on a spring is not held up by the ground";
  ASSERT_EQ(snapshots(), 2u);
  ASSERT_EQ(registry().RoadOtherAllBlockTable.size(), 2u);
  ASSERT_EQ(registry().RoadSpecialAllBlockTable.size(), 2u);

  // Holding the old field keeps it alive after it is replaced, so its missing parent can be
  // checked and the new field cannot reuse its address.
  const engine::Ptr<PlayerBlockLayer> oldField = registry().playerBlock;
  master().gameGoBack();
  EXPECT_EQ(picture(), afterFirst);
  EXPECT_NE(registry().playerBlock, oldField) << "a new field";
  EXPECT_EQ(oldField->getParent(), nullptr) << "the old field is gone";
  EXPECT_EQ(registry().playerBlock->getParent(), &scene());
  EXPECT_EQ(registry().playerBlock->getLocalZOrder(), LayerZOrderEnum::PlayerBlockZOrder);
  EXPECT_EQ(registry().playerBlock->getTag(), LayerTagEnum::PlayerBlockLayerTag);
  EXPECT_FALSE(registry().RoadBlockTable.indexOf(onSpring).has_value());
  EXPECT_EQ(snapshots(), 1u);
  EXPECT_EQ(registry().RoadOtherAllBlockTable.size(), 1u);
  EXPECT_EQ(registry().RoadSpecialAllBlockTable.size(), 1u);

  // The second undo uses up the remaining snapshot, taken before the parallelogram fell, and
  // leaves just the spring.
  master().gameGoBack();
  EXPECT_EQ(picture(), before);
  EXPECT_EQ(snapshots(), 0u);

  // With no snapshot left nothing changes, not even the field.
  const engine::Ptr<PlayerBlockLayer> kept = registry().playerBlock;
  master().gameGoBack();
  EXPECT_EQ(registry().playerBlock, kept);
  EXPECT_EQ(picture(), before);
}

// The bag opens again at once, so a drop can be confirmed while the one before still
// falls: the snapshot then holds that block on its way, and the undo puts it back
// standing on the cells it was falling into, marked as its landing marked it.
TEST_F(UndoTest, ABlockStillFallingAtTheNextConfirmComesBackStandingOnItsCells) {
  auto first = makeBlock(Block_Square, "stone", Block_Stone_Mass);
  takeIntoHand(first);
  GameMainTouch& steer = *registry().gameMMMMTouch;
  // Confirmed without `settle`, unlike in `drop`, so that the block is still in the air when the
  // next one is taken.
  app().tap(steer.confirmButton->getPosition());
  ASSERT_EQ(first->rc.size(), 1u);
  // The cell list already names the landing cell although the node is still far above it. The undo
  // relies on that to place the block.
  const GridRC landing = first->rc.front();
  ASSERT_LT(landing.c, 6) << "it falls";
  auto second = makeBlock(Block_Square, "stone", Block_Stone_Mass);
  takeIntoHand(second, 2);
  // Five frames put the block on its way without letting it land; the next two checks prove both
  // the running action and the height above its cell.
  app().step(5);
  ASSERT_GT(first->getNumberOfRunningActions(), 0u) << "still falling";
  ASSERT_GT(first->getPosition().y, DirectorUtils::getGameGridPoint(landing.r, landing.c).y);
  app().tap(steer.confirmButton->getPosition());
  ASSERT_EQ(field().touchNode, nullptr);
  settle();
  master().gameGoBack();
  const RoadGridCell* back = cell(landing.r, landing.c);
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->GridSprite.size(), 1u);
  const engine::Ptr<LBlockNode>& restored = back->GridSprite.front();
  // The exact grid point with no action running means that the fall is not resumed, and the common
  // support is the mark a finished landing leaves.
  EXPECT_EQ(restored->getPosition(), DirectorUtils::getGameGridPoint(landing.r, landing.c));
  EXPECT_EQ(restored->getNumberOfRunningActions(), 0u);
  EXPECT_EQ(restored->supportType, Block_Common_Mass);
  // A count of one rules out that the old falling node stays listed next to its rebuilt copy.
  EXPECT_EQ(registry().RoadBlockTable.getSize(), 1);
  const RoadGridCell* above = cell(landing.r, landing.c + 1);
  EXPECT_TRUE(!above || above->GridSprite.empty()) << "the second block is gone";
}

// Three blocks are landed and the snapshot is taken directly, without a drop. One record is
// expected: the filler with the common mass and the water block are passed over.
TEST_F(UndoTest, TerrainFillersAndWaterCellsAreLeftToTheirOwners) {
  auto filler = makeBlock(Block_Square, "stone", Block_Common_Mass);
  auto water = makeBlock(Block_Square, "water", Block_Water_Mass);
  auto stone = makeBlock(Block_Square, "stone", Block_Stone_Mass);
  ASSERT_TRUE(landAt(filler, 3, 3));
  ASSERT_TRUE(landAt(water, 4, 3));
  ASSERT_TRUE(landAt(stone, 5, 3));
  master().saveCurData();
  ASSERT_EQ(snapshots(), 1u);
  ASSERT_EQ(registry().RoadAllGridTable.back().size(), 1u);
  // The recorded mass is optional, so comparing with a filled optional also fails when the value
  // was never written.
  EXPECT_EQ(registry().RoadAllGridTable.back().front()->record.BlockMassType, std::optional<int>(Block_Stone_Mass));
}

TEST_F(UndoTest, TheUndoAfterACrushBringsTheCrushedBlockBack) {
  auto brushwood = makeBlock(Block_Square, "wod", Block_Brushwood_Mass);
  ASSERT_TRUE(landAt(brushwood, 3, 3));
  // The picture prints the support type, so the brushwood must be marked before it is taken or the
  // undone field could not match.
  master().setBlockSupportType(brushwood);
  const std::string before = picture();
  auto stone = drop(3);
  EXPECT_FALSE(registry().RoadBlockTable.indexOf(brushwood).has_value()) << "crushed";
  // The stone ends in (3,3), the brushwood's own cell, not on top of it in (3,4). The snapshot
  // dates from the confirm, before the crush, and so still holds the brushwood.
  EXPECT_EQ(stone->rc, (std::vector<GridRC>{{3, 3}}));
  master().gameGoBack();
  EXPECT_EQ(picture(), before);
  const RoadGridCell* back = cell(3, 3);
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->GridSprite.size(), 1u);
  EXPECT_EQ(back->GridSprite.front()->BlockMassType, Block_Brushwood_Mass);
  EXPECT_EQ(back->GridSprite.front()->supportType, Block_Common_Mass);
}

TEST_F(UndoTest, ACrabThatHadActedComesBackHiddenWithItsCell) {
  auto crab = makeBlock(Block_Square, "crab", Block_Stone_Mass);
  // The acted state is set by hand and the test never hides the crab itself, so the invisibility
  // checked below has to follow from the lift flag.
  crab->isCrabLift = true;
  crab->changeSprite = ChangeSpriteInfo{3, 3, std::nullopt, std::nullopt};
  ASSERT_TRUE(landAt(crab, 3, 3));
  master().setBlockSupportType(crab);
  // Column 5 keeps the stone away from the crab in column 3, which therefore changes through the
  // undo alone.
  drop(5);
  master().gameGoBack();
  const RoadGridCell* back = cell(3, 3);
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->GridSprite.size(), 1u);
  const engine::Ptr<LBlockNode>& restored = back->GridSprite.front();
  EXPECT_NE(restored, crab);
  EXPECT_EQ(restored->material, "crab");
  EXPECT_TRUE(restored->isCrabLift);
  EXPECT_FALSE(restored->isVisible()) << "an acted crab is shown by its lift animation";
  EXPECT_EQ(restored->changeSprite, crab->changeSprite);
  EXPECT_EQ(restored->getPosition(), crab->getPosition());
}

TEST_F(UndoTest, BalloonsAreNotRebuiltAlsoAfterAGapInTheDeviceKeys) {
  auto mirror = std::make_shared<roadOtherBlockInfo>();
  mirror->type = Block_Mirror_Mass;
  auto balloon = std::make_shared<roadOtherBlockInfo>();
  balloon->type = Block_Balloon_Mass;
  // Key 2 is left out on purpose, so a rebuild may not count on keys without gaps. The table is
  // set before the drop because the snapshot is taken at its confirm.
  registry().RoadOtherBlockTable = {{1, mirror}, {3, balloon}};
  drop(3);
  master().gameGoBack();
  const RoadOtherBlockMap& devices = registry().RoadOtherBlockTable;
  ASSERT_EQ(devices.size(), 1u);
  EXPECT_EQ(devices.begin()->first, 1);
  EXPECT_EQ(devices.begin()->second->type, Block_Mirror_Mass);
  EXPECT_NE(devices.begin()->second, mirror) << "a copy, not the record of the old field";
}

TEST_F(UndoTest, SpecialCellsAreRebuiltOnTheNewFieldAndNoOldOneSurvives) {
  gridInfo special;
  special.BlockMassType = Block_Special_Mass;
  special.blockPicName = "special.png";
  special.isSpeical = true;
  // The two cells lie in columns 5 and 6, clear of the drop in column 3. Equal pictures then also
  // prove that both hang on the new field.
  field().createSpecialRoadBlock({{5, {{3, special}}}, {6, {{3, special}}}});
  ASSERT_EQ(registry().SpecialBlockTable.size(), 2u);
  const engine::Ptr<LBlockNode> oldCell = registry().SpecialBlockTable.at(1);
  const std::string before = picture();
  drop(3);
  master().gameGoBack();
  EXPECT_EQ(picture(), before);
  ASSERT_EQ(registry().SpecialBlockTable.size(), 2u);
  EXPECT_NE(registry().SpecialBlockTable.at(1), oldCell);
  EXPECT_EQ(registry().SpecialBlockTable.at(1)->isSpeical, std::optional<bool>(true));
}

TEST_F(UndoTest, WithoutALevelRecordTheUndoKeepsTheField) {
  drop(3);
  const std::string after = picture();
  const engine::Ptr<PlayerBlockLayer> kept = registry().playerBlock;
  // The scene is changed after the drop has settled, so the missing record affects nothing but the
  // undo.
  app().store().setInt("curScene", 9);
  master().gameGoBack();
  EXPECT_EQ(registry().playerBlock, kept);
  EXPECT_EQ(picture(), after);
  EXPECT_EQ(snapshots(), 1u) << "the snapshot stays for a later undo";
}

TEST_F(UndoTest, TheBagsUndoButtonGivesTheLastEntryBackAndUndoes) {
  drop(3);
  // The confirmed drop left one entry for the bag to take back; the button must remove it together
  // with the field's snapshot.
  ASSERT_EQ(registry().blockbaglayer->_lastControlTable.getSize(), 1);
  BlockBagLayer& bag = *registry().blockbaglayer;
  app().step(30);  // the bag has slid open and shows its menu
  ASSERT_TRUE(bag.menu->isVisible());
  auto undo = bag.menu->getChildByName("undoButton");
  ASSERT_NE(undo, nullptr);
  app().tap(undo->convertToWorldSpaceAR({0, 0}));
  EXPECT_TRUE(bag._lastControlTable.empty());
  EXPECT_EQ(snapshots(), 0u);
  EXPECT_TRUE(registry().RoadBlockTable.empty());
  EXPECT_TRUE(master().m_isTouchEnable) << "the flags are left to the rules";
}

// In level 1-2 the button leaves touch enabled. Here it must lock touch and mark an animation, so
// that the next rules tick works through the rebuilt field.
TEST_F(UndoTest, InLevel500Dash3TheUndoAndResetButtonsHaveTheRulesResolveTheRebuiltField) {
  app().store().setInt("curScene", 500);
  app().store().setInt("curLevel", 3);
  for (const char* button : {"undoButton", "resetButton"}) {
    SCOPED_TRACE(button);
    // The terrain is loaded anew for each button, so the reset round does not start from what the
    // undo round left.
    ASSERT_TRUE(setLevelTerrain("500_3"));
    drop(5);
    app().step(30);
    BlockBagLayer& bag = *registry().blockbaglayer;
    ASSERT_TRUE(bag.menu->isVisible());
    app().tap(bag.menu->getChildByName(button)->convertToWorldSpaceAR({0, 0}));
    EXPECT_EQ(snapshots(), 0u);
    EXPECT_FALSE(master().m_isTouchEnable);
    EXPECT_TRUE(master().m_isAnimationing);
    // Touch has to be given back before the next button's round can steer a block.
    settle();
  }
}

}  // namespace
