// The lamp toggle of levels 4-4 and 7-1: the switching rule, the one way to light the
// whole row, and the payouts: seven blocks flying into the bag in 4-4, and in 7-1 the
// sinking steles with the reward bubbles.
#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <engine/director/Director.h>
#include <engine/sched/Scheduler.h>

#include "GameCompent/Bubble.h"
#include "GameCompent/touchbulb.h"
#include "GameData/TouchCatalogue.h"
#include "GameUtils/Manager.h"
#include "Layers/GameOptionLayer.h"
#include "giver_play.h"

namespace {

// No level is entered in SetUp, so a test must call enter(), or set `bulbs` itself, before it uses
// lamp() or row().
class LampToggleTest : public GiverPlay {
 protected:
  // May be called again within one test: `bulbs` then points to the toggle of the level just
  // entered.
  void enter(int scene, int level) {
    enterLevel(scene, level);
    bulbs = m_tb.lock();
    ASSERT_NE(bulbs, nullptr);
    ASSERT_EQ(bulbs->spriteList.size(), 7u);
  }
  touchbulb::Bulb& lamp(int n) { return *bulbs->spriteList[static_cast<size_t>(n - 1)]; }
  void tapLamp(int n) { tap(lamp(n)); }
  // The row from lamp 1 to lamp 7, L for a lit and D for a dark lamp.
  std::string row() {
    std::string out;
    for (const auto& l : bulbs->spriteList) out += l->spriteState ? 'L' : 'D';
    return out;
  }
  engine::Ptr<touchbulb> bulbs;
};

TEST_F(LampToggleTest, ATapSwitchesTheLampAndItsNeighbours) {
  // The row starts as LDLDLDL. Tap 3 flips lamps 2 to 4 and gives LLDLLDL, tap 4 flips 3 to 5 and
  // gives LLLDDDL, and tap 5 flips 4 to 6 and lights all seven. An end lamp has one neighbour, so
  // tap 1 flips only lamps 1 and 2. Order does not matter, and two taps on the same lamp cancel
  // out.
  const struct {
    std::vector<int> taps;
    const char* row;
  } cases[] = {
      {{}, "LDLDLDL"},       {{1}, "DLLDLDL"},      {{7}, "LDLDLLD"},       {{4, 4}, "LDLDLDL"},
      {{3}, "LLDLLDL"},      {{3, 4}, "LLLDDDL"},   {{3, 4, 5}, "LLLLLLL"}, {{5, 3, 4}, "LLLLLLL"},
      {{4, 5, 3}, "LLLLLLL"}, {{1, 1, 4, 5, 3}, "LLLLLLL"},
  };
  for (const auto& c : cases) {
    // Entering the level again puts the row back to its start, so no case inherits the taps of the
    // one before.
    enter(4, 4);
    for (int n : c.taps) tapLamp(n);
    const std::string now = row();
    EXPECT_EQ(now, c.row) << ::testing::PrintToString(c.taps);
    // brightNum is a count kept beside the lamps' own states, and the two must agree after every
    // series of taps.
    EXPECT_EQ(bulbs->brightNum, static_cast<int>(std::count(now.begin(), now.end(), 'L')));
  }
}

TEST_F(LampToggleTest, OnlyATouchThatBeginsAndEndsOnALampSwitchesAndOthersReachTheField) {
  enter(4, 4);
  // The slide begins on a lamp, so the toggle keeps the touch although nothing is switched:
  // neither the row changes nor the field hears it.
  touch(lamp(3).getPosition(), lamp(4).getPosition());
  EXPECT_EQ(row(), "LDLDLDL");
  EXPECT_EQ(played("umbellule_click.mp3"), 0u);
  const engine::Vec2 scenery{667, 500};
  tap(scenery);
  EXPECT_EQ(played("umbellule_click.mp3"), 1u) << "a touch off every lamp goes on to the field";
}

TEST_F(LampToggleTest, TheLitRowOfLevel44SendsItsSevenBlocksIntoTheBag) {
  enter(4, 4);
  for (int n : {5, 3, 4}) tapLamp(n);
  ASSERT_EQ(row(), "LLLLLLL");
  // Each block leaves its lamp after 0.2 to 0.5 s and reaches the bag 1.75 s later.
  advance(1.9);
  // The earliest arrival is at 0.2 + 1.75 = 1.95 s, so the bag is still empty at 1.9 s. The latest
  // is at 2.25 s, so at 2.3 s all seven are in.
  EXPECT_TRUE(bag().empty());
  advance(0.4);
  const std::vector<GameDataTable> entries = bag();
  ASSERT_EQ(entries.size(), 7u);
  // The delays differ, so the order of arrival is not checked. Each entry is compared with the
  // record of its own index, and the set shows that no index is missing or doubled.
  std::set<int> numbers;
  for (const GameDataTable& e : entries) {
    // blockIndex may be empty, so it is tested before it is read.
    ASSERT_TRUE(e.blockIndex);
    numbers.insert(*e.blockIndex);
    const TouchInfo* record = returnTouchRecord(4, 4, *e.blockIndex);
    ASSERT_NE(record, nullptr);
    const GameDataTable expected = BlockDataTransferFromData(*record);
    EXPECT_EQ(e.blockPicName, expected.blockPicName) << *e.blockIndex;
    EXPECT_EQ(e.material, expected.material) << *e.blockIndex;
    EXPECT_EQ(e.BlockMassType, expected.BlockMassType) << *e.blockIndex;
  }
  EXPECT_EQ(numbers, (std::set<int>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(registry().oplayer->blockgewei, 7) << "the HUD counts each block as it arrives";
  // The solved row takes no more touches: they reach the field.
  tapLamp(4);
  // Had the tap still been taken, lamps 3 to 5 would have gone dark: LLDDDLL.
  EXPECT_EQ(row(), "LLLLLLL");
  EXPECT_EQ(played("umbellule_click.mp3"), 1u);
  advance(3);
  EXPECT_EQ(bag().size(), 7u) << "the payout runs once";
}

TEST_F(LampToggleTest, TwoTouchesThatEndAfterTheRowIsLitPayOutOnce) {
  enter(4, 4);
  tapLamp(3);
  tapLamp(4);
  // Both touches begin on lamp 5 while the row is unsolved; the first to end lights it.
  game.app->touchDown(lamp(5).getPosition(), 0);
  game.app->touchDown(lamp(5).getPosition(), 1);
  game.app->step(1);
  game.app->touchUp(lamp(5).getPosition(), 0);
  // This touch was accepted before the row was solved, so it has to be turned away at its end. If
  // it switched, the row would read LLLDDDL.
  game.app->touchUp(lamp(5).getPosition(), 1);
  ASSERT_EQ(row(), "LLLLLLL");
  // Longer than the 2.25 s the slowest block needs, so a second payout would show as more than
  // seven entries.
  advance(3);
  EXPECT_EQ(bag().size(), 7u);
}

TEST_F(LampToggleTest, TouchesBeforeTheLevelStartsSwitchNothing) {
  // Called directly because enter() has no way to hold back the start; `bulbs` is therefore set by
  // hand below.
  enterLevel(4, 4, false);
  ASSERT_FALSE(inPlay());
  bulbs = m_tb.lock();
  ASSERT_NE(bulbs, nullptr);
  tapLamp(4);
  EXPECT_EQ(row(), "LDLDLDL");
}

// Each test here begins with the row of 7-1 just solved, so the steles are already sinking and the
// bubbles rising when its body runs.
class RewardBubblesTest : public LampToggleTest {
 protected:
  void SetUp() override {
    LampToggleTest::SetUp();
    enter(7, 1);
    for (int n : {3, 4, 5}) tapLamp(n);
    ASSERT_EQ(row(), "LLLLLLL");
    bubbles = m_bl.lock();
    ASSERT_NE(bubbles, nullptr);
    ASSERT_EQ(bubbles->bubbleList.size(), 7u);
  }
  // The list is keyed by bubble number and loses a bubble once it has burst; at() throws for a
  // number that is gone.
  Bubble::BubbleSprite& bubble(int n) { return *bubbles->bubbleList.at(n); }
  engine::Ptr<Bubble> bubbles;
};

TEST_F(RewardBubblesTest, TheStelesSinkOutOfSightAndStopWhileTheBubblesRise) {
  EXPECT_EQ(lamp(2).pictureName(), "stele_rune_bright2.png");
  EXPECT_EQ(lamp(1).pictureName(), "stele_rune_bright1.png");
  // steleCheck holds the id of a running timer and turns 0 when the steles have stopped, which is
  // what the wait below looks for.
  EXPECT_NE(bulbs->steleCheck, 0u);
  advance(5.1);
  EXPECT_NEAR(bubble(1).getPosition().y, 250, 0.5);
  EXPECT_NEAR(bubble(2).getPosition().y, 450, 0.5);
  ASSERT_TRUE(game.app->runUntil([this] { return bulbs->steleCheck == 0; }, 5));
  EXPECT_FALSE(m_bl.expired()) << "the bubbles stay with the sunken steles";
  for (int n = 1; n <= 7; ++n) {
    EXPECT_EQ(lamp(n).getNumberOfRunningActions(), 0u) << n;
    // The position is taken as the stele's centre, so adding half the height gives its top edge;
    // below 0 nothing of it is left on the screen.
    EXPECT_LT(lamp(n).getPosition().y + lamp(n).getContentSize().height / 2, 0) << "stele " << n << " is out of sight";
  }
}

TEST_F(RewardBubblesTest, OneBubbleIsDeliveredAtATime) {
  advance(5.1);
  tap(bubble(1));
  // Tapped with no time in between, while bubble 1 is still being delivered; the single burst
  // sound shows that this tap had no effect.
  tap(bubble(2));
  EXPECT_EQ(played("qipao_boom_sound.mp3"), 1u);
  EXPECT_TRUE(bubble(2).istouch) << "the second tap is not taken while the first bubble is delivered";
  advance(0.25);
  EXPECT_EQ(bubbles->bubbleList.count(1), 0u) << "the burst bubble is gone";
  // Now 1.55 s after the tap and the block is still on its way; the next 0.2 s bring it into the
  // bag.
  advance(1.3);
  EXPECT_TRUE(bag().empty());
  advance(0.2);
  ASSERT_EQ(bag().size(), 1u);
  EXPECT_EQ(bag()[0].blockIndex, 1);
  // Id is 0 once the delivery is over, and from here the next bubble can be taken.
  EXPECT_EQ(bubbles->Id, 0);
  tap(bubble(2));
  advance(1.8);
  ASSERT_EQ(bag().size(), 2u);
  EXPECT_EQ(bag()[1].blockIndex, 2);
}

TEST_F(RewardBubblesTest, EachBubbleGivesItsOwnRecordInTheOrderTapped) {
  // The first bubble is taken while it still rises, on the screen's lower edge.
  advance(2.8);
  const std::vector<int> order = {1, 6, 3, 7, 2, 5, 4};
  for (int n : order) {
    // A delivery is over within 1.75 s, so waiting 1.8 s lets each tap find the bubbles free.
    // Bubble 1 skips the wait because it is to be taken while still rising.
    if (n != 1) advance(1.8);
    ASSERT_GT(bubble(n).getPosition().y, 0) << n;
    tap(bubble(n));
  }
  advance(1.8);
  const std::vector<GameDataTable> entries = bag();
  ASSERT_EQ(entries.size(), order.size());
  // As no two deliveries overlap, entry i of the bag must belong to the i-th bubble tapped.
  for (size_t i = 0; i < order.size(); ++i) {
    const GameDataTable expected = BlockDataTransferFromData(*returnTouchRecord(7, 1, order[i]));
    EXPECT_EQ(entries[i].blockIndex, order[i]);
    EXPECT_EQ(entries[i].blockPicName, expected.blockPicName) << order[i];
    EXPECT_EQ(entries[i].isFlip, expected.isFlip) << order[i];
  }
  EXPECT_TRUE(bubbles->bubbleList.empty());
  EXPECT_EQ(registry().oplayer->blockgewei, 7);
}

TEST_F(RewardBubblesTest, TheSteleCheckEndsWithTheToggle) {
  // Copied before the removal so that the scheduler can be asked about this very timer afterwards.
  const engine::TimerId check = bulbs->steleCheck;
  ASSERT_NE(check, 0u);
  bulbs->removeFromParent();
  EXPECT_FALSE(engine::Director::get().scheduler().isScheduled(check));
}

TEST_F(RewardBubblesTest, ABubbleLeftAfterThePassGivesNothing) {
  advance(5.1);
  // Set by hand to put the game in the state of changing level while the bubbles are still on the
  // screen.
  registry().gameMaster->gameType = EnumGameRunType::Game_ISCHANGELEVEL;
  tap(bubble(4));
  // Longer than a whole delivery, so an empty bag means that none was begun.
  advance(2);
  EXPECT_TRUE(bubble(4).istouch);
  EXPECT_TRUE(bag().empty());
}

}  // namespace
