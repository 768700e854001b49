// The note pillars of the cemetery on its real levels: the energy each level starts
// with, a melody that buys its block into the hand at its price (given back by a cancel),
// melodies that buy nothing (too little energy, no such melody, an unfinished one), the
// lock after a fourth note, a silent switch, and pillars that wait for the level start.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <engine/director/Director.h>
#include <engine/scene/Sprite.h>
#include <engine/store/KeyValueStore.h>

#include "GameBlock/LBlockNode.h"
#include "GameCompent/GetBlockByNote.h"
#include "GameScript/ScriptHudState.h"
#include "Layers/GameMainTouch.h"
#include "Layers/GameOptionLayer.h"
#include "Layers/PlayerBlockLayer.h"
#include "giver_level_fixture.h"
#include "scenes/GameScene.h"

namespace {

using Store = engine::KeyValueStore;
constexpr const char* kFail = "failer.mp3";
// The lock after a fourth note, then the purchase under its shield.
constexpr double kLockSeconds = 0.5;
constexpr double kPurchaseSeconds = 1.5;

// A test must fill pillars_ before it calls pillars() or play(), since both dereference it.
// startLevel() does this; the test that stays ahead of the level start looks the node up itself.
class NotePillars : public GiverLevel {
 protected:
  // The ASSERT returns from this helper only. The calling test runs on after a failed lookup, with
  // pillars_ still null.
  void startLevel(int level) {
    enterLevel(1000, level);
    ASSERT_TRUE(pillars_ = find<GetBlockByNote>());
  }
  GetBlockByNote& pillars() { return *pillars_; }
  // Notes are pillar numbers counted from 1. at() throws for a pillar the level does not have, so
  // note 4 needs a level with four pillars.
  void play(const std::vector<int>& notes) {
    for (int n : notes) tap(*pillars().pillars_table.at(n));
  }
  static engine::Ptr<LBlockNode> inHand() { return registry().playerBlock->touchNode; }
  // The default of -1 keeps a missing entry apart from energy that has really run down to 0.
  static int energy() { return Store::get().getInt("energyNum", -1); }
  static std::string counter() { return buildHudState()["counter"].get<std::string>(); }
  bool runesLit() {
    // rfind with position 0 can match only at the start of the name, so this is a prefix test. One
    // lit rune is enough.
    for (const auto& [i, rune] : pillars().pillars_table)
      if (rune->pictureName().rfind("pillar_sel", 0) == 0) return true;
    return false;
  }
  float digitScale() { return registry().oplayer->blocknum_1->getScale(); }

  GetBlockByNote* pillars_ = nullptr;
};

TEST_F(NotePillars, TheFirstLevelStartsAtTwentyAndSellsASquareIntoTheHandThatACancelGivesBack) {
  // A leftover 4 shows that the first level sets its energy to 20 whatever was stored, while the
  // second level keeps what it finds.
  Store::get().setInt("energyNum", 4);
  startLevel(1);
  EXPECT_EQ(energy(), 20);
  EXPECT_TRUE(Store::get().getBool("isJoinCemetety", false));
  ASSERT_EQ(pillars().pillarNum, 3);
  const float width = engine::Director::get().getVisibleSize().width;
  for (int i = 1; i <= 3; ++i) {
    const engine::Rect rune = pillars().pillars_table.at(i)->getBoundingBox();
    // The offsets from the screen centre are -180, -60 and +60 for pillars 1 to 3, so the three
    // stand left of centre, 120 apart.
    EXPECT_FLOAT_EQ(rune.getMidX(), width / 2 + 120 * (i - 2.5f)) << i;
  }
  EXPECT_EQ(counter(), "2 0 / 2 0");

  play({1, 1, 2, 3});
  // The price of 1 is taken at the fourth note, while the block reaches the hand only when the
  // purchase time has run out.
  EXPECT_EQ(energy(), 19);
  EXPECT_FALSE(inHand());
  // Under the shield every touch is swallowed.
  EXPECT_TRUE(registry().gameScene->getChildByName("noteShield"));
  // The extra 0.05 s carries the check past the frame on which the purchase ends.
  game.app->advance(kPurchaseSeconds + 0.05);
  EXPECT_FALSE(registry().gameScene->getChildByName("noteShield"));
  ASSERT_TRUE(inHand());
  EXPECT_EQ(inHand()->material, "guodong");
  EXPECT_EQ(inHand()->BlockMassType, 20);
  EXPECT_EQ(inHand()->BlockType, 1);
  EXPECT_TRUE(registry().gameMMMMTouch->_tishiLayer->isVisible());
  // The block goes straight into the hand and never shows up as a bag entry.
  EXPECT_TRUE(bag().empty());
  EXPECT_EQ(counter(), "1 9 / 2 0");
  EXPECT_EQ(registry().oplayer->_PowerTable.getSize(), 1);
  EXPECT_TRUE(Store::get().getBool("isguodong", false));

  tap(*registry().gameMMMMTouch->closeButton);
  EXPECT_FALSE(inHand());
  EXPECT_EQ(energy(), 20);
  EXPECT_EQ(counter(), "2 0 / 2 0");

  game.app->advance(kLockSeconds);
  // Buying again after the cancel shows that the returned energy can be spent and that neither the
  // hand nor the pillars stay blocked.
  play({1, 1, 2, 3});
  game.app->advance(kPurchaseSeconds + 0.05);
  ASSERT_TRUE(inHand());
  EXPECT_EQ(energy(), 19);
}

TEST_F(NotePillars, AMelodyBuysOnlyWhatTheEnergyCoversAndSaysSoUnlessItIsTheLastRow) {
  struct Case {
    const char* what;
    int energy;
    std::vector<int> melody;
    bool bought;
    int energyAfter;
    bool failSound;
    bool pulse;
  };
  // A melody that is known but too dear pulses the energy digit, and an unknown one does not. The
  // big triangle is the one refusal without the fail sound.
  const Case cases[] = {
      {"the price exactly", 1, {1, 1, 2, 3}, true, 0, false, false},
      {"a parallelogram too dear", 1, {1, 1, 3, 2}, false, 1, true, true},
      {"a big triangle too dear", 1, {1, 2, 2, 3}, false, 1, false, true},
      {"no such melody", 20, {3, 3, 3, 3}, false, 20, true, false},
  };
  startLevel(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // This has to follow startLevel(), which would put the energy back to 20.
    Store::get().setInt("energyNum", c.energy);
    // The play count runs on through all cases, so each case compares against its own starting
    // count.
    const size_t fails = played(kFail);
    play(c.melody);
    // The pulse is read 0.1 s after the melody, while the digit is still shrunk; by the end of the
    // purchase time it must be back at scale 1.
    game.app->advance(0.1);
    EXPECT_EQ(digitScale() < 0.99f, c.pulse);
    game.app->advance(kPurchaseSeconds);
    EXPECT_EQ(inHand() != nullptr, c.bought);
    EXPECT_EQ(energy(), c.energyAfter);
    EXPECT_EQ(played(kFail) - fails, c.failSound ? 1u : 0u);
    EXPECT_FLOAT_EQ(digitScale(), 1);
    // Emptying the hand keeps this block from counting as bought in the next case. The energy it
    // gives back does not matter, as the next case sets its own.
    if (inHand()) tap(*registry().gameMMMMTouch->closeButton);
  }
}

TEST_F(NotePillars, AnUnfinishedMelodyIsDroppedAtTheSecondTickAfterItsLastNote) {
  startLevel(1);
  // The timer ticks from the first note: notes at 0, 0.3 and 0.67 s, ticks at 1 and 2 s.
  play({1});
  game.app->advance(0.3);
  play({2});
  game.app->advance(0.3);
  play({3});
  EXPECT_TRUE(runesLit());
  EXPECT_TRUE(pillars().isIdleTimerRunning());
  // This reaches about 1.87 s. The tick at 1 s has passed, only 0.33 s after the last note, and
  // has dropped nothing; the next 0.2 s cross the tick at 2 s.
  game.app->advance(1.2);
  EXPECT_EQ(pillars().touchNum, 3);
  EXPECT_EQ(played(kFail), 0u);
  game.app->advance(0.2);
  EXPECT_EQ(pillars().touchNum, 0);
  EXPECT_EQ(played(kFail), 1u);
  EXPECT_FALSE(runesLit());
  EXPECT_FALSE(pillars().isIdleTimerRunning());

  // The next four notes make a melody of their own.
  play({1, 1, 2, 3});
  game.app->advance(kPurchaseSeconds + 0.05);
  EXPECT_TRUE(inHand());
}

TEST_F(NotePillars, AFourthNoteLocksThePillarsForHalfASecondWithTheirRunesLit) {
  startLevel(1);
  // These notes are no melody, so the lock is seen without a purchase and its shield.
  play({3, 3, 3, 3});
  EXPECT_FALSE(pillars().istouch);
  EXPECT_TRUE(runesLit());
  play({1});
  EXPECT_EQ(pillars().touchNum, 0);
  EXPECT_EQ(played("5.mp3"), 0u);
  game.app->advance(kLockSeconds + 0.05);
  EXPECT_TRUE(pillars().istouch);
  EXPECT_FALSE(runesLit());
  play({1});
  EXPECT_EQ(pillars().touchNum, 1);
  EXPECT_EQ(played("5.mp3"), 1u);
}

TEST_F(NotePillars, TheSecondLevelKeepsItsEnergyAndSellsTheFlippedParallelogram) {
  Store::get().setInt("energyNum", 7);
  startLevel(2);
  EXPECT_EQ(energy(), 7);
  EXPECT_EQ(pillars().pillarNum, 4);
  // The flipped parallelogram costs 2, which takes the energy from 7 to 5.
  play({3, 3, 4, 2});
  EXPECT_EQ(played("3.mp3"), 2u);
  EXPECT_EQ(played("4.mp3"), 1u);
  EXPECT_EQ(played("2.mp3"), 1u);
  game.app->advance(kPurchaseSeconds + 0.05);
  ASSERT_TRUE(inHand());
  EXPECT_EQ(inHand()->BlockType, 3);
  EXPECT_EQ(inHand()->isFlip, true);
  EXPECT_EQ(inHand()->blockPicName, "parallelogram_guodong.png");
  EXPECT_EQ(energy(), 5);
}

TEST_F(NotePillars, WithoutSoundThePillarsStaySilentAndStillSell) {
  Store::get().setBool("musicState", false);
  startLevel(1);
  // Three paths run in turn: an unknown melody, an unfinished one and a sale. The 1 s wait
  // outlasts the lock, and the 2.5 s wait lets the notes 1, 2 be dropped, or they would join the
  // next melody.
  play({3, 3, 3, 3});
  game.app->advance(1);
  play({1, 2});
  game.app->advance(2.5);
  play({1, 1, 2, 3});
  game.app->advance(kPurchaseSeconds + 0.05);
  EXPECT_TRUE(inHand());
  for (const char* sound : {"5.mp3", "6.mp3", "8.mp3", kFail}) EXPECT_EQ(played(sound), 0u) << sound;
}

TEST_F(NotePillars, ALevelThatEndsWhileItsBlockGathersSellsNothingAndKeepsTheEnergy) {
  startLevel(1);
  play({1, 1, 2, 3});
  ASSERT_EQ(energy(), 19);
  // The road is found meanwhile: the play state leaves the level.
  registry().gameMaster->gameType = EnumGameRunType::Game_RUNING;
  // The state is looked at again when the gathering ends. Outside play no block is handed over,
  // and the 1 already taken comes back, from 19 to 20.
  game.app->advance(kPurchaseSeconds + 0.05);
  EXPECT_FALSE(inHand());
  EXPECT_EQ(energy(), 20);
  EXPECT_EQ(registry().oplayer->_PowerTable.getSize(), 0);
}

TEST_F(NotePillars, ThePillarsTakeNoTapBeforeTheLevelIsInPlay) {
  // startLevel() is not used here because the taps must come before play begins. The energy
  // already reads 20 at this point.
  ASSERT_TRUE(game.enterPlay(1000, 1));
  ASSERT_FALSE(inPlay());
  pillars_ = find<GetBlockByNote>();
  ASSERT_TRUE(pillars_);
  play({1, 1, 2, 3});
  EXPECT_EQ(pillars().touchNum, 0);
  EXPECT_EQ(played("5.mp3"), 0u);
  EXPECT_EQ(energy(), 20);
}

}  // namespace
