// The magic frog of level 7-3 on the real level: its tongue pops the oldest bubble on its
// line, the four waves carry the level's records 1 to 9 in order, taps while the tongue
// is out or a bubble pops do nothing, a flipped block flies unflipped into the bag that
// keeps its flip, and the bubbles drift inside the left half of the screen.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <engine/director/Director.h>
#include <engine/scene/Sprite.h>
#include <engine/store/KeyValueStore.h>

#include "GameCompent/MagicFrog.h"
#include "GameData/TouchCatalogue.h"
#include "GameUtils/MusicManager.h"
#include "Layers/BlockActionSprite.h"
#include "giver_level_fixture.h"

namespace {

// A tongue's run and a pop, then the found block's flight with its touch lock.
constexpr double kPopSeconds = 0.5 + 0.25 + 0.05;
constexpr double kFlightSeconds = 1.8;

class MagicFrogLevel : public GiverLevel {
 protected:
  void startLevel() {
    // The cloud block of record 8 would open the first-cloud tip, which holds every touch.
    engine::KeyValueStore::get().setBool("isFirstCloud", false);
    enterLevel(7, 3);
    ASSERT_TRUE(frog_ = find<MagicFrog>());
  }
  MagicFrog& frog() { return *frog_; }
  std::vector<engine::Ptr<engine::Sprite>> bubbles() {
    std::vector<engine::Ptr<engine::Sprite>> out;
    for (int i = frog()._qipaoTable.first(); i <= frog()._qipaoTable.last(); ++i)
      out.push_back(frog()._qipaoTable[i]);
    return out;
  }
  static int recordOf(const engine::Sprite& bubble) { return bubble.extra<TouchInfo>()->BlockData; }
  std::vector<int> records() {
    std::vector<int> out;
    for (const auto& b : bubbles()) out.push_back(recordOf(*b));
    return out;
  }
  // Stops a bubble's drift and puts it at a height, `dy` off the tongue's line.
  void hold(engine::Sprite& bubble, float dy, float x = 200) {
    bubble.stopActionByTag(MagicFrog::kDriftTag);
    bubble.setPosition(x, frog().tongueY() + dy);
  }
  // Every bubble held far above the tongue's line.
  void clearTheLine() {
    for (const auto& b : bubbles()) hold(*b, 400);
  }
  // A tap on the frog's left part: its right part lies under the bag button.
  void shoot() {
    const engine::Rect box = frog()._frog->getBoundingBox();
    tap(frog().convertToWorldSpace({box.getMinX() + box.size.width / 5, box.getMidY()}));
  }

  MagicFrog* frog_ = nullptr;
};

TEST_F(MagicFrogLevel, FourWavesCarryTheRecordsOneToNineAndEachComesWhenTheLastPopped) {
  startLevel();
  const std::vector<std::vector<int>> waves = {{1}, {2, 3}, {4, 5, 6}, {7, 8, 9}};
  for (const std::vector<int>& wave : waves) {
    ASSERT_EQ(records(), wave);
    for (size_t i = 0; i < wave.size(); ++i) {
      clearTheLine();
      hold(*bubbles().front(), 0);
      shoot();
      game.app->advance(kPopSeconds + kFlightSeconds);
    }
  }
  EXPECT_TRUE(bubbles().empty());
  const std::vector<GameDataTable> entries = bag();
  ASSERT_EQ(entries.size(), 9u);
  for (int n = 1; n <= 9; ++n) {
    const TouchInfo& record = Touch7_3().at(touchRecordKey(7, 3, n));
    EXPECT_EQ(entries[n - 1].blockIndex, n);
    EXPECT_EQ(entries[n - 1].BlockType, record.TouchBlockType);
    EXPECT_EQ(entries[n - 1].material, record.Touchcaizhi);
  }

  // After the last wave the frog still shoots and sounds, and pops nothing.
  const size_t croaks = played(EnumMusicType::frog_sound);
  shoot();
  EXPECT_TRUE(frog()._TouchAction);
  game.app->advance(0.6);
  EXPECT_FALSE(frog()._TouchAction);
  EXPECT_EQ(played(EnumMusicType::frog_sound), croaks + 1);
  EXPECT_EQ(played(EnumMusicType::qipao_boom_sound), 9u);
}

TEST_F(MagicFrogLevel, TheTonguePopsTheOldestBubbleWithinHalfABubbleOfItsLine) {
  startLevel();
  hold(*bubbles().front(), 0);
  shoot();
  game.app->advance(kPopSeconds + kFlightSeconds);
  ASSERT_EQ(records(), (std::vector<int>{2, 3}));
  const float half = bubbles().front()->getContentSize().height / 2;
  const float rightmost = engine::Director::get().getVisibleSize().width / 2 - half;

  // Both on the line, the younger nearer the frog: the older pops, wherever it lies.
  hold(*bubbles()[0], 0, half);
  hold(*bubbles()[1], 0, rightmost);
  shoot();
  game.app->advance(kPopSeconds + kFlightSeconds);
  EXPECT_EQ(records(), (std::vector<int>{3}));

  struct Case {
    float dy;
    bool pops;
  };
  for (const Case& c : {Case{half, false}, Case{-half, false}, Case{half - 1, true}}) {
    SCOPED_TRACE(c.dy);
    hold(*bubbles().front(), c.dy);
    shoot();
    game.app->advance(kPopSeconds + kFlightSeconds);
    EXPECT_EQ(records().front() != 3, c.pops);
  }
  game.app->advance(1.3);
  EXPECT_EQ(bag().size(), 3u);
}

TEST_F(MagicFrogLevel, TapsWhileTheTongueIsOutOrABubblePopsDoNothing) {
  startLevel();
  hold(*bubbles().front(), 0);
  shoot();
  game.app->advance(0.3);
  shoot();
  game.app->advance(0.3);
  // The tongue has hit; the bubble pops.
  ASSERT_TRUE(frog()._TouchAction);
  shoot();
  EXPECT_EQ(played(EnumMusicType::frog_sound), 1u);
  game.app->advance(0.25 + kFlightSeconds);
  EXPECT_FALSE(frog()._TouchAction);
  EXPECT_EQ(records(), (std::vector<int>{2, 3}));

  // A tap beside the frog shoots nothing.
  clearTheLine();
  const engine::Rect box = frog()._frog->getBoundingBox();
  tap(frog().convertToWorldSpace({box.getMinX() - 5, box.getMidY()}));
  EXPECT_FALSE(frog()._TouchAction);
  // Without sound the tongue still goes out.
  engine::KeyValueStore::get().setBool("musicState", false);
  shoot();
  EXPECT_TRUE(frog()._TouchAction);
  EXPECT_EQ(played(EnumMusicType::frog_sound), 1u);
}

TEST_F(MagicFrogLevel, AFlippedBlockShowsFlippedInItsBubbleFliesUnflippedAndStaysFlippedInTheBag) {
  startLevel();
  for (int popped = 0; popped < 3; ++popped) {
    clearTheLine();
    hold(*bubbles().front(), 0);
    shoot();
    game.app->advance(kPopSeconds + kFlightSeconds);
  }
  ASSERT_EQ(records().front(), 4);
  ASSERT_TRUE(Touch7_3().at("Touch7_3_4").isFlip.value_or(false));
  engine::Sprite& bubble = *bubbles().front();
  auto* picture = dynamic_cast<engine::Sprite*>(bubble.getChildren().front().get());
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->pictureName(), "parallelogram_stone.png");
  EXPECT_TRUE(picture->isFlippedY());

  clearTheLine();
  hold(bubble, 0);
  shoot();
  game.app->advance(kPopSeconds);
  BlockActionSprite* flight = find<BlockActionSprite>();
  ASSERT_TRUE(flight);
  EXPECT_EQ(flight->pic, "parallelogram_stone.png");
  EXPECT_FALSE(flight->_sprite->isFlippedY());
  game.app->advance(1.3);
  ASSERT_EQ(bag().size(), 4u);
  EXPECT_EQ(bag().back().isFlip, true);
}

TEST_F(MagicFrogLevel, TheFrogWaitsForTheLevelAndTheBubblesDriftInsideTheLeftHalf) {
  ASSERT_TRUE(game.enterPlay(7, 3));
  ASSERT_FALSE(inPlay());
  frog_ = find<MagicFrog>();
  ASSERT_TRUE(frog_);
  shoot();
  EXPECT_FALSE(frog()._TouchAction);
  EXPECT_EQ(played(EnumMusicType::frog_sound), 0u);

  const engine::Size screen = engine::Director::get().getVisibleSize();
  engine::Sprite& bubble = *bubbles().front();
  const engine::Size b = bubble.getContentSize();
  float lowX = screen.width, highX = 0, lowY = screen.height, highY = 0;
  for (int frame = 0; frame < 60 * 40; ++frame) {
    game.app->step(1);
    const engine::Vec2 p = bubble.getPosition();
    lowX = std::min(lowX, p.x);
    highX = std::max(highX, p.x);
    lowY = std::min(lowY, p.y);
    highY = std::max(highY, p.y);
  }
  EXPECT_GE(lowX, b.width / 2 - 0.01f);
  EXPECT_LE(highX, screen.width / 2 + 0.01f);
  EXPECT_GE(lowY, b.height / 2 - 0.01f);
  EXPECT_LE(highY, screen.height - b.height / 2 + 0.01f);
  // It goes about, not along one edge.
  EXPECT_GT(highX - lowX, screen.width / 8);
  EXPECT_GT(highY - lowY, screen.height / 4);
}

}  // namespace
