// The apple tree of level 3-2: the shape of a picked apple is its growth stage, the
// fall takes no taps, and the tree gives ten numbered wooden blocks.
#include <vector>

#include <gtest/gtest.h>

#include "GameCompent/TouchApple.h"
#include "GameUtils/GameEnum.h"
#include "giver_play.h"

namespace {

using namespace BlockTypeEnum;

class AppleTreeTest : public GiverPlay {
 protected:
  void SetUp() override {
    GiverPlay::SetUp();
    enterLevel(3, 2);
    apple = find<TouchApple>();
    ASSERT_NE(apple, nullptr);
    // The centre of cell (13, 8).
    ASSERT_EQ(TouchApple::applePlace(), (engine::Vec2{1027, 615}));
  }
  // Taps the apple and runs until it has burst and a new apple grows in its place.
  void pick() {
    tap(*apple->_sprite);
    ASSERT_TRUE(apple->_isTouch);
    ASSERT_TRUE(game.app->runUntil([this] { return !apple->_isTouch; }, 3));
  }
  TouchApple* apple = nullptr;
};

TEST_F(AppleTreeTest, EachStageOfTheCycleGivesItsShape) {
  // The first pick comes at an unknown point of the cycle; each later one at a known
  // time after the last burst, a cycle later so that the bag's flight has ended.
  pick();
  const struct {
    double intoCycle;
    int shape;
    const char* picture;
  } stages[] = {{0.5, Block_Square, "square_wod.png"},
                {1.5, Block_Small_Triangle, "smallTriangle_wod.png"},
                {2.5, Block_Parallelogram, "parallelogram_wod.png"},
                {3.5, Block_Big_Triangle, "bigTriangle_wod.png"}};
  for (const auto& s : stages) {
    advance(4.4 + s.intoCycle);
    pick();
    EXPECT_EQ(apple->_sprite->getPosition(), TouchApple::applePlace());
  }
  advance(1.3);
  const std::vector<GameDataTable> entries = bag();
  ASSERT_EQ(entries.size(), 5u);
  for (size_t i = 0; i < 4; ++i) {
    const GameDataTable& e = entries[i + 1];
    EXPECT_EQ(e.BlockType, stages[i].shape) << i;
    EXPECT_EQ(e.blockPicName, stages[i].picture) << i;
    EXPECT_EQ(e.material, "wod") << i;
    EXPECT_EQ(e.BlockMassType, BlockMassTypeEnum::Block_Board_Mass) << i;
    EXPECT_EQ(e.blockIndex, static_cast<int>(i) + 2) << i;
    EXPECT_FALSE(e.isFlip.value_or(false)) << i;
  }
  EXPECT_EQ(played("apple_drop_sound.mp3"), 5u);
}

TEST_F(AppleTreeTest, AFallingAppleTakesNoTap) {
  tap(*apple->_sprite);
  game.app->step(30);
  ASSERT_TRUE(apple->_isTouch);
  tap(*apple->_sprite);  // where the falling apple is now
  ASSERT_TRUE(game.app->runUntil([this] { return !apple->_isTouch; }, 3));
  advance(3);
  EXPECT_EQ(bag().size(), 1u);
  EXPECT_EQ(played("apple_drop_sound.mp3"), 1u);
}

TEST_F(AppleTreeTest, TheTreeGivesTenBlocksNumberedOneToTen) {
  for (int i = 0; i < 10; ++i) {
    pick();
    advance(1.8);  // the found block's flight swallows taps meanwhile
  }
  tap(*apple->_sprite);
  EXPECT_FALSE(apple->_isTouch) << "the eleventh apple does not fall";
  advance(5);
  const std::vector<GameDataTable> entries = bag();
  ASSERT_EQ(entries.size(), 10u);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(entries[static_cast<size_t>(i)].blockIndex, i + 1);
  EXPECT_EQ(apple->_sprite->getPosition(), TouchApple::applePlace());
  EXPECT_GT(apple->_sprite->getNumberOfRunningActions(), 0u) << "it goes on growing";
}

using AppleTreeBeforeStart = GiverPlay;

TEST_F(AppleTreeBeforeStart, TheAppleOnlyFallsInPlay) {
  enterLevel(3, 2, false);
  ASSERT_FALSE(inPlay());
  TouchApple* apple = find<TouchApple>();
  ASSERT_NE(apple, nullptr);
  tap(*apple->_sprite);
  EXPECT_FALSE(apple->_isTouch);
  ASSERT_TRUE(game.app->runUntil([] { return inPlay(); }, 20));
  advance(3);
  EXPECT_TRUE(bag().empty());
  EXPECT_EQ(played("apple_drop_sound.mp3"), 0u);
}

}  // namespace
