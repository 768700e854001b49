// The power line of levels 4-3 and 4-5 on the real levels: the emitter's bolt and its
// refusals, the balloons that rise to the line and burst, the birds that are struck only
// while perched, and the blocks of their records in the bag.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <engine/scene/Sprite.h>

#include "GameCompent/Balloon.h"
#include "GameCompent/BirdSprite.h"
#include "GameCompent/DianliuSprite.h"
#include "GameData/TouchCatalogue.h"
#include "GameUtils/MusicManager.h"
#include "giver_level_fixture.h"
#include "scenes/GameScene.h"

namespace {

constexpr double kBoltSeconds = 1.5;
// The hit frames, then the found block's sparkle into the bag.
constexpr double kHitAndSparkleSeconds = 0.3 + 1.25;

class PowerLine : public GiverLevel {
 protected:
  void startLevel(int level) {
    enterLevel(4, level);
    emitter_ = currentPowerBall();
    ASSERT_TRUE(emitter_);
  }
  DianliuSprite& emitter() { return *emitter_; }
  void fire() { tap(*emitter()._sprite); }
  template <class T> std::vector<T*> all() const {
    std::vector<T*> out;
    for (engine::Node* n : game.app->findAll([](const engine::Node& x) { return dynamic_cast<const T*>(&x); }))
      out.push_back(static_cast<T*>(n));
    return out;
  }
  static size_t zaps() { return played(EnumMusicType::dianliu_sound); }
  // Runs until the condition holds; false when it does not within the limit.
  bool runUntil(const std::function<bool()>& pred, double limit = 20) { return game.app->runUntil(pred, limit); }

  DianliuSprite* emitter_ = nullptr;
};

TEST_F(PowerLine, TheEmitterSendsOneBoltAtATimeAlongTheLineAndOnlyWhileTheLevelIsInPlay) {
  startLevel(3);
  // On the line's top-left corner.
  auto* line = game.app->findAll([](const engine::Node& n) { return n.getName() == "dianxian"; }).front();
  const engine::Rect lineBox = worldBoxOf(*line);
  const engine::Rect box = worldBoxOf(*emitter()._sprite);
  EXPECT_FLOAT_EQ(box.getMinX(), lineBox.getMinX());
  EXPECT_FLOAT_EQ(box.getMaxY(), lineBox.getMaxY());

  fire();
  EXPECT_TRUE(emitter()._isfashe);
  const float start = emitter().boltBox()->getMidX();
  game.app->advance(0.5);
  fire();
  EXPECT_EQ(zaps(), 1u);
  game.app->advance(kBoltSeconds - 0.5);
  EXPECT_FALSE(emitter()._isfashe);
  EXPECT_FALSE(emitter()._dianliu);
  fire();
  EXPECT_EQ(zaps(), 2u);
  // 1.4 s into its run (the tap took a frame of it).
  game.app->advance(1.4 - 1.0 / 60);
  ASSERT_TRUE(emitter().boltBox());
  EXPECT_NEAR(emitter().boltBox()->getMidX() - start, 0.8 * line->getContentSize().width * 1.4 / 1.5, 10);
  game.app->advance(0.2);

  // Once the level is no longer in play the emitter refuses: a bolt would give its block
  // to the next level's bag.
  registry().gameMaster->gameType = EnumGameRunType::Game_ISCHANGELEVEL;
  fire();
  EXPECT_FALSE(emitter()._isfashe);
  EXPECT_EQ(zaps(), 2u);
}

TEST_F(PowerLine, ABalloonRisesToTheLineAndTheNextBoltThereBurstsItIntoItsBlock) {
  startLevel(3);
  std::vector<Balloon*> balloons = all<Balloon>();
  ASSERT_EQ(balloons.size(), 2u);
  Balloon& first = *balloons[0];
  EXPECT_EQ(first.index, 1);
  const float width = 1334;
  EXPECT_FLOAT_EQ(first._sprite->getPositionX(), width / 2);
  EXPECT_FLOAT_EQ(balloons[1]->_sprite->getPositionX(), width / 2 - 2 * first._sprite->getContentSize().width);

  tap(*first._sprite);
  EXPECT_TRUE(first._isTouch);
  // A second tap on a rising balloon is not taken.
  tap(*first._sprite);
  // A bolt through the rising balloon passes it and runs its whole way.
  game.app->advance(1);
  fire();
  game.app->advance(kBoltSeconds + 0.05);
  EXPECT_EQ(played(EnumMusicType::qiqiu_boom_sound), 0u);
  EXPECT_FALSE(first._isFly);
  game.app->advance(0.6);
  ASSERT_TRUE(first._isFly);
  EXPECT_FLOAT_EQ(worldBoxOf(*first._sprite).getMaxY(), worldBoxOf(*emitter()._sprite).getMaxY());

  fire();
  ASSERT_TRUE(runUntil([&] { return played(EnumMusicType::qiqiu_boom_sound) > 0; }, kBoltSeconds));
  // The bolt goes with the burst: the emitter can fire again at once.
  EXPECT_FALSE(emitter()._isfashe);
  EXPECT_FALSE(emitter()._dianliu);
  game.app->advance(kHitAndSparkleSeconds);
  ASSERT_EQ(bag().size(), 1u);
  EXPECT_EQ(bag()[0].blockIndex, 1);
  EXPECT_EQ(all<Balloon>().size(), 1u);

  // The second balloon, once the flight's touch lock has gone: both records of the
  // level are handed out.
  game.app->advance(0.5);
  Balloon& second = *all<Balloon>().front();
  tap(*second._sprite);
  game.app->advance(3.1);
  fire();
  game.app->advance(kBoltSeconds + kHitAndSparkleSeconds);
  ASSERT_EQ(bag().size(), 2u);
  EXPECT_EQ(bag()[1].blockIndex, 2);
  EXPECT_EQ(bag()[1].material, Touch4_3().at("Touch4_3_2").Touchcaizhi);
  EXPECT_TRUE(all<Balloon>().empty());
}

TEST_F(PowerLine, OfTwoBalloonsTheBoltMeetsInOneFrameOnlyTheFirstMadeBursts) {
  startLevel(3);
  std::vector<Balloon*> balloons = all<Balloon>();
  ASSERT_EQ(balloons.size(), 2u);
  for (Balloon* b : balloons) tap(*b->_sprite);
  game.app->advance(3.1);
  ASSERT_TRUE(balloons[0]->_isFly);
  ASSERT_TRUE(balloons[1]->_isFly);
  // The second stands where the first does.
  balloons[1]->_sprite->setPosition(balloons[0]->_sprite->getPosition());
  fire();
  ASSERT_TRUE(runUntil([&] { return played(EnumMusicType::qiqiu_boom_sound) > 0; }, kBoltSeconds));
  EXPECT_EQ(played(EnumMusicType::qiqiu_boom_sound), 1u);
  game.app->advance(kHitAndSparkleSeconds);
  ASSERT_EQ(bag().size(), 1u);
  EXPECT_EQ(bag()[0].blockIndex, 1);
  ASSERT_EQ(all<Balloon>().size(), 1u);
  EXPECT_EQ(all<Balloon>().front()->index, 2);
}

TEST_F(PowerLine, ABalloonTakesNoTapBeforeTheLevelIsInPlay) {
  ASSERT_TRUE(game.enterPlay(4, 3));
  ASSERT_FALSE(inPlay());
  std::vector<Balloon*> balloons = all<Balloon>();
  ASSERT_FALSE(balloons.empty());
  tap(*balloons[0]->_sprite);
  EXPECT_FALSE(balloons[0]->_isTouch);
}

TEST_F(PowerLine, ABoltStrikesAPerchedBirdAndPassesUnderOneInTheAir) {
  startLevel(5);
  std::vector<BirdSprite*> birds = all<BirdSprite>();
  ASSERT_EQ(birds.size(), 6u);
  const engine::Rect e = emitter().emitterBox();
  for (BirdSprite* bird : birds) {
    const engine::Size p = bird->_sprite->getContentSize();
    SCOPED_TRACE(bird->index);
    EXPECT_FLOAT_EQ(bird->_sprite->getPositionX(), 1334 / 2.0f + (bird->index - 1) * p.width);
    if (!bird->_isFly) {
      EXPECT_FLOAT_EQ(bird->_sprite->getPositionY(), e.getMaxY() - p.height / 4);
    }
  }
  BirdSprite& first = *birds[0];

  // Just taken off: it stays aloft for 8 s, and the bolt reaches it well within.
  ASSERT_TRUE(runUntil([&] { return !first._isFly; }));
  ASSERT_TRUE(runUntil([&] { return first._isFly; }));
  fire();
  game.app->advance(kBoltSeconds);
  EXPECT_EQ(all<BirdSprite>().front(), &first);
  EXPECT_TRUE(first._isFly);
  game.app->advance(kHitAndSparkleSeconds);

  // Just landed: it sits at least 2 s, and the bolt reaches it first of all the birds.
  const size_t inBag = bag().size();
  ASSERT_TRUE(runUntil([&] { return !first._isFly; }));
  fire();
  ASSERT_TRUE(runUntil([&] { return played(EnumMusicType::bird_hit_sound) > inBag; }, kBoltSeconds));
  EXPECT_FALSE(emitter()._isfashe);
  // Struck, it stops perching and takes off no more: only its hit frames run.
  EXPECT_EQ(first._sprite->getNumberOfRunningActions(), 1u);
  EXPECT_FALSE(first._isFly);
  game.app->advance(kHitAndSparkleSeconds);
  ASSERT_EQ(bag().size(), inBag + 1);
  EXPECT_EQ(bag().back().blockIndex, 1);
  EXPECT_NE(all<BirdSprite>().front(), &first);
}

}  // namespace
