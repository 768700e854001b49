// The exploding apple's cycle on its own clock: where it falls and what its blast spares.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <engine/scene/Scene.h>
#include <engine/store/KeyValueStore.h>

#include "GameBlock/LBlockNode.h"
#include "GameCompent/ActionApple.h"
#include "GameData/LevelCatalogue.h"
#include "GameUtils/DirectorUtils.h"
#include "GameUtils/GameEnum.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/GameMaster.h"
#include "GameUtils/RoadGrid.h"
#include "Layers/PlayerBlockLayer.h"
#include "scenes/GameScene.h"
#include "support/GameFixture.h"

namespace {

using namespace BlockMassTypeEnum;
using namespace BlockTypeEnum;

// Offers two fields to test on: a flat ground with the devices of level 1-5 added, and that level
// built whole. Both helpers hand back the apple without starting its clock; a test does that with
// initWithDuration or ShowAnnex.
class ExplodingAppleTest : public GameFixture {
 protected:
  ExplodingAppleTest() {
    app().store().setInt("curScene", 1);
    app().store().setInt("curLevel", 5);
  }

  // The apple of level 1-5 on a flat ground of two rows.
  engine::Ptr<ActionApple> appleOnFlatGround() {
    setTerrain({"1n 1n 1n 1n 1n 1n 1n 1n 1n 1n 1n 1n 1n 1n 1n 1n"});
    field().createotherRoadGrid(returnLevelTable("1_5")->otherGrid);
    return apple();
  }

  // Level 1-5 as the level build makes it, its start blocks settled.
  engine::Ptr<ActionApple> level1_5() {
    // The prepared field and its block table go first, so the table the tests query holds blocks
    // of the built level alone.
    registry().playerBlock->removeFromParent();
    registry().RoadBlockTable.clear();
    PlayerBlockLayer::buildLevelField(*returnLevelTable("1_5"), &scene());
    field().triggerOtherBlock();
    master().updateState();
    EXPECT_TRUE(app().runUntil([&] { return master().m_isTouchEnable; }, 20));
    return apple();
  }

  engine::Ptr<ActionApple> apple() {
    // The cast gives null when the tagged child is absent or is no ActionApple.
    return std::dynamic_pointer_cast<ActionApple>(field().getChildByTag(LayerTagEnum::BoomAppleTag));
  }

  engine::Ptr<LBlockNode> landed(int r, int c, int mass = Block_Stone_Mass, const std::string& material = "stone") {
    auto block = makeBlock(Block_Square, material, mass);
    EXPECT_TRUE(landAt(block, r, c)) << r << "," << c;
    return block;
  }

  // Both conditions must hold, so a block that has left either the scene tree or the block table
  // counts as gone.
  static bool onField(const engine::Ptr<LBlockNode>& b) {
    return b->getParent() && registry().RoadBlockTable.indexOf(b).has_value();
  }
};

// The clock is read at 6.3 s, just short of the fall at 2.4 + 4 = 6.4 s, then at 6.95 s, during
// the burst, and at 8.45 s, just into the cycle that begins at 8.4 s.
TEST_F(ExplodingAppleTest, ItGrowsWaitsAndFallsOntoTheCentreOf13_2AtEqualHeights) {
  auto a = appleOnFlatGround();
  ASSERT_TRUE(a);
  a->initWithDuration();
  auto sprite = a->getChildByTag(ActionApple::kSpriteTag);
  ASSERT_TRUE(sprite);
  const engine::Vec2 growing = DirectorUtils::getGameGridPoint(13, 8);
  app().advance(6.3);
  EXPECT_EQ(sprite->getPosition(), growing) << "2.4 s of growth and 4 s of waiting";
  app().advance(0.65);
  EXPECT_EQ(sprite->getPosition(), (engine::Vec2{1027, 135}));
  EXPECT_FLOAT_EQ(sprite->getScaleX(), 2) << "bursting";
  app().advance(1.5);
  EXPECT_EQ(sprite->getPosition(), growing) << "a new cycle";
  EXPECT_FLOAT_EQ(sprite->getScaleX(), 1);
}

TEST_F(ExplodingAppleTest, TheBlastAt8Point4SecondsSparesABlockStillFalling) {
  auto a = appleOnFlatGround();
  auto low = landed(13, 2);
  a->initWithDuration();
  app().advance(8.3);
  auto falling = makeBlock(Block_Square, "stone", Block_Stone_Mass);
  addToField(falling);
  // These steps replace landed(), which would bring the block to rest: here it must still be
  // running its fall when the blast comes 0.1 s later.
  falling->setBlockPosition(DirectorUtils::getGameGridPoint(14, 9), false);
  falling->checkTouchEndPosition();
  // onField looks the block up in this table, so it has to be entered by hand.
  registry().RoadBlockTable.pushlast(falling);
  ASSERT_GT(falling->getNumberOfRunningActions(), 0);
  EXPECT_TRUE(onField(low));
  app().advance(0.15);
  EXPECT_FALSE(onField(low));
  EXPECT_TRUE(onField(falling));
  app().advance(2);
  EXPECT_TRUE(onField(falling));
  EXPECT_EQ(falling->rc, (std::vector<GridRC>{{14, 2}}));
}

TEST_F(ExplodingAppleTest, OnLevel1_5ItSparesTheCloudsOfColumn12AndBlocksAboveRow3) {
  auto a = level1_5();
  ASSERT_TRUE(a);
  // The wood start block crushed the cloud under it and came down to row 3.
  ASSERT_EQ(blocksAt(13, 3).size(), 1u);
  ASSERT_EQ(blocksAt(12, 3).size(), 1u);
  EXPECT_EQ(a->fallColumn(), 13) << "column 13 stands higher";
  auto wood = blocksAt(13, 3).front();
  auto cloud = blocksAt(12, 3).front();
  auto low = landed(14, 3);
  auto upper = landed(14, 4);
  // A cloud with a stone on it is what a rules step would crush, so its survival shows that the
  // blast ran without one.
  auto crushable = landed(3, 3, Block_Cloud_Mass, "cloud");
  landed(3, 4);
  field().ShowAnnex();
  app().advance(8.35);
  EXPECT_TRUE(onField(low));
  app().advance(0.1);
  EXPECT_FALSE(onField(low));
  EXPECT_TRUE(onField(crushable)) << "blocks left to find: no rules step";
  EXPECT_FALSE(onField(wood));
  EXPECT_TRUE(onField(cloud)) << "column 12 is no blast column";
  EXPECT_TRUE(onField(upper)) << "its cell is in row 4";
  // The blast emptied (14, 3), so the block above it sinks one row.
  app().advance(1);
  EXPECT_EQ(upper->rc, (std::vector<GridRC>{{14, 3}})) << "the rest settle";
}

}  // namespace
