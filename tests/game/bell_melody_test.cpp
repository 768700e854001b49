// The bells of level 500-2 on the real level: the tune that gives the seven gifts, the
// attempts that fail (a wrong bell, a pause of five ticks, fifteen ticks in all), the tune
// won once, and bells that do nothing before the level is in play.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <engine/input/Menu.h>
#include <engine/store/KeyValueStore.h>

#include "GameCompent/ChristmasMusicLayer.h"
#include "giver_level_fixture.h"

namespace {

constexpr const char* kFail = "fail.mp3";
const std::vector<int> kTune = {3, 3, 3, 3, 3, 3, 3, 5, 1, 2, 3};

class BellMelody : public GiverLevel {
 protected:
  void startLevel() {
    enterLevel(500, 2);
    ASSERT_TRUE(bells_ = find<ChristmasMusicLayer>());
  }
  ChristmasMusicLayer& bells() { return *bells_; }
  void ring(int n) { tap(*bells().bellns_table.at(n)); }
  // The notes, each `gap` seconds after the one before.
  void play(const std::vector<int>& notes, double gap = 0.5) {
    for (size_t i = 0; i < notes.size(); ++i) {
      if (i) game.app->advance(gap);
      ring(notes[i]);
    }
  }
  static std::string note(int n) { return "christmas/" + std::to_string(n) + ".mp3"; }

  ChristmasMusicLayer* bells_ = nullptr;
};

TEST_F(BellMelody, TheBellsHangAlongTheGarlandUnderTheirOwnTags) {
  startLevel();
  ASSERT_EQ(bells().bellns_table.size(), 7u);
  for (int n = 1; n <= 7; ++n) {
    const auto& bell = *bells().bellns_table.at(n);
    EXPECT_EQ(bell.getTag(), 200 + n);
    const engine::Rect box = bell.getBoundingBox();
    EXPECT_FLOAT_EQ(box.getMaxY(), 609 - ChristmasMusicLayer::bells_X_position[n - 1]) << n;
    EXPECT_NEAR(box.getMidX(), 1334 / 8.46 + (n - 1) * 1.5 * box.size.width + 54, 1e-3) << n;
  }
}

TEST_F(BellMelody, TheTuneGivesSevenGiftsOneFromEachBell) {
  startLevel();
  play(kTune);
  EXPECT_TRUE(bells().bell_playertouch);
  EXPECT_FALSE(bells().isTimerRunning());
  EXPECT_EQ(played(note(3)), 8u);
  EXPECT_EQ(played(kFail), 0u);
  // The gifts join the bag when their sparkles reach the counter.
  game.app->advance(1.3);
  const std::vector<GameDataTable> entries = bag();
  ASSERT_EQ(entries.size(), 7u);
  const int shapes[] = {1, 1, 1, 3, 3, 1, 1};
  for (size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(entries[i].BlockType, shapes[i]);
    EXPECT_EQ(entries[i].material, "gift");
    EXPECT_EQ(entries[i].BlockMassType, 5);
    EXPECT_EQ(entries[i].blockIndex, 1);
    EXPECT_EQ(entries[i].isFlip, false);
    EXPECT_EQ(entries[i].blockPicName, getBlockShapeWord(shapes[i]) + "_gift.png");
  }
  EXPECT_TRUE(engine::KeyValueStore::get().getBool("isgift", false));
}

TEST_F(BellMelody, AWonTuneRingsAndShakesButGivesNothingAndKeepsNoTime) {
  startLevel();
  play(kTune);
  game.app->advance(2);
  play(kTune);
  ring(4);
  EXPECT_NE(bells().bellns_table.at(4)->getNumberOfRunningActions(), 0u);
  EXPECT_FALSE(bells().isTimerRunning());
  game.app->advance(6);
  EXPECT_EQ(played(kFail), 0u);
  EXPECT_EQ(played(note(4)), 1u);
  EXPECT_EQ(bag().size(), 7u);
}

TEST_F(BellMelody, AWrongBellFailsAtOnceAndIsNotTheFirstNoteOfANewAttempt) {
  startLevel();
  ring(1);
  EXPECT_EQ(played(note(1)), 1u);
  EXPECT_EQ(played(kFail), 1u);
  EXPECT_EQ(bells().bell_touchnum, 0);
  EXPECT_FALSE(bells().isTimerRunning());
  game.app->advance(6);
  EXPECT_EQ(played(kFail), 1u);

  // Wrong in the middle: the next tap starts the tune afresh, and it is won.
  play({3, 3, 3, 5});
  EXPECT_EQ(played(kFail), 2u);
  play(kTune);
  game.app->advance(1.3);
  EXPECT_EQ(bag().size(), 7u);
}

TEST_F(BellMelody, AnAttemptFailsAtTheFifthTickAfterItsLastTapOrTheFifteenthAfterItsFirst) {
  struct Case {
    const char* what;
    double gap;    // seconds between the notes
    size_t notes;  // notes of the tune played at that pace
    bool failed;   // the attempt failed before the last of them, which began a new one
  };
  // The winning case comes last: the tune is won once.
  const Case cases[] = {
      {"4.5 s between two notes is no pause", 4.5, 2, false},
      {"5 s between two notes is a pause", 5.0, 2, true},
      // Eleven notes 1.6 s apart take 16 s, 1.4 s apart 14 s.
      {"the tune in 16 s", 1.6, 11, true},
      {"the tune in 14 s", 1.4, 11, false},
  };
  startLevel();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Whatever the case before left running has timed out.
    game.app->advance(6);
    ASSERT_FALSE(bells().isTimerRunning());
    const size_t failsBefore = played(kFail);
    play(std::vector<int>(kTune.begin(), kTune.begin() + static_cast<long>(c.notes)), c.gap);
    EXPECT_EQ(played(kFail) - failsBefore, c.failed ? 1u : 0u);
    EXPECT_EQ(bells().bell_touchnum, c.failed ? 1 : static_cast<int>(c.notes));
    EXPECT_EQ(bells().isTimerRunning(), c.failed || c.notes < kTune.size());
    game.app->advance(1.3);
    EXPECT_EQ(bag().size(), c.notes == kTune.size() && !c.failed ? 7u : 0u);
  }
}

TEST_F(BellMelody, BellsTappedBeforeTheLevelIsInPlayStaySilent) {
  ASSERT_TRUE(game.enterPlay(500, 2));
  ASSERT_FALSE(inPlay());
  ChristmasMusicLayer* layer = find<ChristmasMusicLayer>();
  ASSERT_TRUE(layer);
  tap(*layer->bellns_table.at(3));
  EXPECT_EQ(played(note(3)), 0u);
  EXPECT_EQ(layer->bell_touchnum, 0);
  EXPECT_FALSE(layer->isTimerRunning());
}

}  // namespace
