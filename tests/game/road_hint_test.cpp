// The road hint of levels 1-2 and 1-3 and the first-crush card, on the play scene of
// the game fixture.
#include <cmath>

#include <gtest/gtest.h>

#include <engine/store/KeyValueStore.h>

#include "GameData/GuideData.h"
#include "GameUtils/GameEnum.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/GameMaster.h"
#include "Layers/GameGuideLooperLayer.h"
#include "Layers/GamePassEffectLayer.h"
#include "Layers/SquashTeaching.h"
#include "scenes/GameScene.h"
#include "support/GameFixture.h"

namespace {

class RoadHint : public GameFixture {
 protected:
  // The hint of a level of scene 1 as the bag makes it, from the level start's points.
  engine::Ptr<GameGuideLooperLayer> makeHint(int level) {
    // create is given points but no level, so the current scene and level go into the store first.
    app().store().setInt("curScene", 1);
    app().store().setInt("curLevel", level);
    // Turns grid cells into pixels, 80 to a cell. Cell (2, 2) becomes (107, 175), the same point
    // that is passed to create below.
    std::vector<engine::Vec2> points;
    for (const GuidePoint& p : returnTheGuideLooperPoint(level)->point)
      points.emplace_back(static_cast<float>((p.x - 1) * 80 + 27), static_cast<float>(p.y * 80 + 15));
    auto hint = GameGuideLooperLayer::create(points, {107, 175});
    gameScene().addChild(hint, LayerZOrderEnum::PlayerBlockZOrder, LayerTagEnum::pgEffectTag);
    return hint;
  }
};

class SquashCard : public GameFixture {
 protected:
  // Finds the card by its type among the scene's direct children; null means that no card is
  // showing.
  engine::Ptr<SquashTeaching> card() {
    for (const auto& child : gameScene().getChildren())
      if (auto c = std::dynamic_pointer_cast<SquashTeaching>(child)) return c;
    return nullptr;
  }
  void touch(engine::Vec2 at) {
    app().touchDown(at);
    app().touchUp(at);
  }
};

}  // namespace

TEST_F(RoadHint, EachRunTakesItsLengthAtEightHundredPixelsASecondAndThePictureIsMadeOnce) {
  // seconds is the length of one run, so 2.416 s at 800 pixels a second is a path of about 1933
  // pixels. A null picture means the level shows none.
  struct Case {
    int level;
    double seconds;
    const char* picture;
  };
  for (const Case c : {Case{2, 2.416, "guidehelp_2.png"}, Case{3, 2.503, nullptr}}) {
    SCOPED_TRACE(c.level);
    engine::Ptr<GameGuideLooperLayer> hint = makeHint(c.level);
    EXPECT_EQ(hint->runs(), 1);
    EXPECT_EQ(hint->moveParticle->getPosition(), (engine::Vec2{-100, 175}));
    // The two checks stand 0.03 s before and after the end of the run, which pins its length from
    // both sides.
    app().advance(c.seconds - 0.03);
    EXPECT_EQ(hint->runs(), 1);
    app().advance(0.06);
    EXPECT_EQ(hint->runs(), 2);
    EXPECT_LT(hint->moveParticle->getPosition().x, 0) << "the light enters again from the left";
    // This makes four full runs and 0.03 s since the start, so the fifth is under way.
    app().advance(3 * c.seconds);
    EXPECT_EQ(hint->runs(), 5);
    if (c.picture) {
      ASSERT_TRUE(hint->_showSprite);
      EXPECT_EQ(hint->_showSprite->pictureName(), c.picture);
      EXPECT_EQ(hint->_showSprite->getPosition(), (engine::Vec2{1027, 295}));
      int pictures = 0;
      for (const auto& child : hint->getChildren())
        if (child == hint->_showSprite) ++pictures;
      EXPECT_EQ(pictures, 1);
      // The light and one picture. A picture added on every run would make this grow.
      EXPECT_EQ(hint->getChildrenCount(), 2u);
    } else {
      EXPECT_FALSE(hint->_showSprite);
      EXPECT_EQ(hint->getChildrenCount(), 1u);
    }
    // The hint leaves its parent within this call, with no frame in between, so the next level
    // starts without it.
    hint->removeFadeOut();
    EXPECT_FALSE(hint->getParent());
  }
}

TEST_F(RoadHint, ARoadCompletedMidRunLetsTheRunEndBeforeTheHintGoes) {
  engine::Ptr<GameGuideLooperLayer> hint = makeHint(2);
  // A pass effect added later under the same tag: the lookup finds the hint first.
  auto pass = GamePassEffectLayer::create({{107, 175}}, {107, 175}, false);
  gameScene().addChild(pass, LayerZOrderEnum::PlayerBlockZOrder, LayerTagEnum::pgEffectTag);
  EXPECT_EQ(gameScene().getChildByTag(LayerTagEnum::pgEffectTag), hint);
  app().advance(1);
  // Set 1 s into a run of 2.416 s. The hint is still there at 2.3 s and gone at 2.5 s, without a
  // second run being counted.
  master().AllGameRoadPass = true;
  app().advance(1.3);
  EXPECT_TRUE(hint->getParent());
  EXPECT_GT(hint->moveParticle->getPosition().x, 1334) << "the light runs on past the screen";
  app().advance(0.2);
  EXPECT_FALSE(hint->getParent());
  EXPECT_EQ(hint->runs(), 1);
}

TEST_F(SquashCard, TheShowRunsItsTimelineAndOnlyATouchAfterItClosesTheCard) {
  // True means that no crush has been shown yet. The call after it makes the card and stores
  // false.
  app().store().setBool("isFirstSquash", true);
  isFirstSquash();
  engine::Ptr<SquashTeaching> shown = card();
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->getLocalZOrder(), 1001);
  EXPECT_FALSE(app().store().getBool("isFirstSquash", true));
  // s is the side of a block, and floor is the centre height of a block in the lowest place, hence
  // the added half side.
  const float s = shown->sqaresize.height;
  const float floor = 152 * shown->bjsize.height / 511 + s / 2;

  // The times in the comments below add up the advances since the card appeared, so changing one
  // step shifts every later check.
  app().advance(2.6);
  EXPECT_TRUE(shown->fire->getParent()) << "the fire block shows its crush frames";
  app().advance(0.1);
  EXPECT_FALSE(shown->fire->getParent());
  EXPECT_NEAR(shown->grass->getPositionY(), floor, 0.5f) << "the grass sank into the fire's place";

  app().advance(2.3);  // 5.0 s
  touch({667, 375});
  app().advance(0.5);
  EXPECT_TRUE(shown->getParent()) << "a touch during the show changes nothing";
  EXPECT_TRUE(shown->isAction);

  app().advance(0.7);  // 6.2 s
  EXPECT_TRUE(shown->grass->getParent());
  app().advance(0.1);
  EXPECT_FALSE(shown->grass->getParent());
  EXPECT_NEAR(shown->stone->getPositionY(), floor, 0.5f);

  app().advance(5.15);  // 11.45 s
  EXPECT_TRUE(shown->isAction);
  app().advance(0.1);
  EXPECT_FALSE(shown->isAction);
  // The right pile ends in the reverse order of the left one: stone at the bottom, grass one side
  // higher and fire on top.
  const float right = 67 * shown->bjsize.width / 108;
  EXPECT_EQ(shown->stone_right->getPosition(), (engine::Vec2{right, floor}));
  EXPECT_EQ(shown->grass_right->getPosition(), (engine::Vec2{right, floor + s}));
  EXPECT_EQ(shown->fire_right->getPosition(), (engine::Vec2{right, floor + 2 * s}));

  app().advance(0.45);  // 12 s
  // The card goes between 0.08 and 0.12 s after the touch. The second touch arrives while it is
  // closing and must not start that again or delay it.
  touch({100, 100});
  touch({100, 100});
  app().advance(0.08);
  EXPECT_TRUE(shown->getParent());
  app().advance(0.04);
  EXPECT_FALSE(shown->getParent());

  // Every later crush shows nothing.
  isFirstSquash();
  // The stored flag is false by now, so the call made no new card.
  EXPECT_FALSE(card());
}
