// The fruit giver of level 7-5: fruits ripen in 5 s from the level start, a pick is
// judged where the touch ends, and the four stems give fifteen fruit blocks in all.
#include <map>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "GameCompent/GenerationTrouble.h"
#include "GameUtils/GameEnum.h"
#include "giver_play.h"

namespace {

using namespace BlockTypeEnum;

// Puts each test at the start of level 7-5 with its giver at hand. The asserts stop a test early
// if the giver is absent, not yet active or without its four stems.
class FruitGiverTest : public GiverPlay {
 protected:
  void SetUp() override {
    GiverPlay::SetUp();
    enterLevel(7, 5);
    giver = registry().GTLayer;
    ASSERT_NE(giver, nullptr);
    ASSERT_TRUE(giver->beginChange);
    ASSERT_EQ(giver->troubleTabel.size(), 4u);
  }
  // Stems are numbered from 1 in the tests, while the table counts from 0.
  GenerationTrouble::Fruit& fruit(int n) { return *giver->troubleTabel[static_cast<size_t>(n - 1)]; }
  // A point of the field that is no fruit.
  static constexpr engine::Vec2 kBeside{300, 300};
  engine::Ptr<GenerationTrouble> giver;
};

TEST_F(FruitGiverTest, AFruitRipensFiveSecondsAfterTheStart) {
  EXPECT_EQ(fruit(1).getPosition(), (engine::Vec2{467, 615})) << "the centre of cell (6, 8)";
  advance(4.9);
  // At 4.9 s the fruit is not ripe and the tap must change nothing; 0.15 s later, at 5.05 s, the
  // same tap counts.
  tap(fruit(2));
  EXPECT_FALSE(fruit(2).isBag);
  EXPECT_EQ(giver->curChange, 0);
  advance(0.15);
  ASSERT_TRUE(fruit(2).isBag);
  tap(fruit(2));
  EXPECT_EQ(giver->curChange, 1);
  EXPECT_FALSE(fruit(2).isBag);
  EXPECT_LT(fruit(2).getScale(), 0.01) << "it grows again from nothing";
  // The block reaches the bag some time after the pick, so the test waits before it reads the
  // entries.
  advance(1.3);
  const std::vector<GameDataTable> entries = bag();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].material, "fruit");
  EXPECT_EQ(entries[0].BlockMassType, BlockMassTypeEnum::Block_Board_Mass);
  EXPECT_EQ(entries[0].blockIndex, 1);
  ASSERT_TRUE(entries[0].BlockType);
  EXPECT_EQ(entries[0].blockPicName, getBlockShapeWord(*entries[0].BlockType) + "_fruit.png");
}

TEST_F(FruitGiverTest, APickIsJudgedWhereTheTouchEnds) {
  advance(5.1);
  // The first touch begins on the fruit and ends beside it, the second goes the opposite way. Only
  // the second picks, so the starting point plays no part.
  touch(fruit(1).getPosition(), kBeside);
  EXPECT_TRUE(fruit(1).isBag);
  EXPECT_EQ(giver->curChange, 0);
  touch(kBeside, fruit(1).getPosition());
  EXPECT_FALSE(fruit(1).isBag);
  EXPECT_EQ(giver->curChange, 1);
}

TEST_F(FruitGiverTest, TheStemsGiveFifteenFruitsAndThenStayBare) {
  for (int pick = 1; pick <= 15; ++pick) {
    int ripe = 0;
    // Takes the first stem with a ripe fruit that is not used up. Six seconds are enough for a
    // fruit that needs five to ripen.
    ASSERT_TRUE(game.app->runUntil(
        [&] {
          for (int n = 1; n <= 4 && !ripe; ++n)
            if (fruit(n).isBag && !fruit(n).touchEnd) ripe = n;
          return ripe != 0;
        },
        6))
        << "pick " << pick;
    tap(fruit(ripe));
    ASSERT_EQ(giver->curChange, pick);
    // Up to pick 11 the picked stem grows again. Picks 12 to 15 each close one of the four stems,
    // which makes 11 + 4 = 15.
    EXPECT_EQ(fruit(ripe).touchEnd, pick >= 12) << "pick " << pick;
    advance(1.8);
  }
  for (int n = 1; n <= 4; ++n) EXPECT_TRUE(fruit(n).touchEnd) << n;
  // Longer than a fruit needs to ripen, so a stem that still grew would show by now.
  advance(6);
  for (int n = 1; n <= 4; ++n) EXPECT_EQ(fruit(n).getScale(), 0) << "stem " << n << " stays bare";
  tap(fruit(1));
  EXPECT_FALSE(giver->beginChange);
  advance(2);
  EXPECT_EQ(bag().size(), 15u);
}

TEST_F(FruitGiverTest, OnlyParallelogramsComeFlippedAndAboutHalfOfThem) {
  // Calls the change directly, without waiting for ripeness, 50 times for each stem, to get enough
  // draws for a judgement on chance.
  for (int i = 0; i < 200; ++i) giver->changeBlock(fruit(1 + i % 4));
  advance(2);
  const std::vector<GameDataTable> entries = bag();
  ASSERT_EQ(entries.size(), 200u);
  std::map<int, int> shapes;
  int parallelograms = 0, flipped = 0;
  for (const GameDataTable& e : entries) {
    ASSERT_TRUE(e.BlockType);
    ++shapes[*e.BlockType];
    if (*e.BlockType == Block_Parallelogram) {
      ++parallelograms;
      flipped += e.isFlip.value_or(false) ? 1 : 0;
    } else {
      EXPECT_FALSE(e.isFlip.value_or(false)) << *e.BlockType;
    }
  }
  EXPECT_EQ(shapes.size(), 4u);
  // An even spread would give 50 of each shape; the bound of 25 leaves wide room for chance.
  for (const auto& [shape, count] : shapes) EXPECT_GT(count, 25) << shape;
  // With 48 parallelograms between 13 and 35 flipped ones pass, so the test rules out a fixed or
  // strongly uneven choice and not a small bias.
  EXPECT_GT(flipped, parallelograms / 4);
  EXPECT_LT(flipped, parallelograms * 3 / 4);
}

}  // namespace
