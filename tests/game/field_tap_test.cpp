// The field's tap dispatch on touchables of the scenery: what a tap collects, what it
// leaves alone, and when it plays the miss.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <engine/audio/Audio.h>
#include <engine/director/Director.h>
#include <engine/scene/Scene.h>
#include <engine/scene/Sprite.h>
#include <engine/store/KeyValueStore.h>

#include "GameBlock/LBlockNode.h"
#include "GameData/TouchCatalogue.h"
#include "GameData/TouchInfo.h"
#include "GameUtils/GameEnum.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/GameMaster.h"
#include "Layers/BlockActionSprite.h"
#include "Layers/BlockBagLayer.h"
#include "Layers/GameOptionLayer.h"
#include "Layers/PlayerBlockLayer.h"
#include "scenes/GameScene.h"
#include "support/GameFixture.h"

namespace {

// Taps reach the field either through the app, with touchables hung on a shifted screen and listed
// in the scene's table, or by a direct call where the return value matters. A touchable is judged
// collected by its leaving that table, and a miss by the node it puts on stage.
class FieldTapTest : public GameFixture {
 protected:
  FieldTapTest() {
    app().store().setInt("curScene", 1);
    app().store().setInt("curLevel", 1);
    // The field reacts to scenery taps in this game type and with touch enabled; one test below
    // switches off each condition in turn.
    master().gameType = EnumGameRunType::Game_THROUGHBLOCK;
    master().m_isTouchEnable = true;
    screen_ = engine::Node::create();
    // With this shift a node at x 600 is tapped at x 400.
    screen_->setPosition({-200, 0});
    scene().addChild(screen_, -1);
  }

  // A scenery node on the screen carrying a touchable record, listed in TouchSpriteTable.
  engine::Ptr<engine::Node> touchable(const TouchInfo& info, engine::Vec2 at) {
    auto node = engine::Sprite::create("crate_wod.png");
    node->setPosition(at);
    node->setExtra(std::make_shared<TouchInfo>(info));
    screen_->addChild(node);
    // The listing order matters: of two touchables that answer under one point, the earlier is
    // taken.
    gameScene().TouchSpriteTable.pushlast(node);
    return node;
  }

  static TouchInfo record(int scene, int level, int n) {
    const TouchInfo* info = returnTouchRecord(scene, level, n);
    EXPECT_TRUE(info) << scene << "-" << level << " #" << n;
    // An absent record fails the check and yields an empty one, so the test goes on to report
    // instead of reading through null.
    return info ? *info : TouchInfo{};
  }

  int misses() {
    // The miss node lives only while it plays, so this counts the misses running now, not those so
    // far.
    return static_cast<int>(app().findAll([](const engine::Node& n) { return n.getName() == "yusan"; }).size());
  }
  bool listed(const engine::Ptr<engine::Node>& node) {
    return gameScene().TouchSpriteTable.indexOf(node).has_value();
  }

  engine::Ptr<engine::Node> screen_;
};

TEST_F(FieldTapTest, ATapCollectsTheTouchableOnceAndASecondTapMisses) {
  // On screen: the node's x plus its screen's x.
  auto node = touchable(record(1, 1, 1), {600, 300});
  std::optional<GameDataTable> made;
  {
    // The record the collect builds, read before the tap takes the node.
    PlayerBlockLayer& f = field();
    made = f.returnNodeIndex({400, 300});
    ASSERT_TRUE(made);
    // The lookup already took the node off the table, so it is listed again for the tap below.
    gameScene().TouchSpriteTable.pushlast(node);
  }
  EXPECT_EQ(made->blockPicName, "square_wod.png");
  EXPECT_EQ(made->BlockMassType, BlockMassTypeEnum::Block_Board_Mass);
  EXPECT_EQ(made->BlockType, BlockTypeEnum::Block_Square);
  EXPECT_EQ(made->blockIndex, 1);
  EXPECT_EQ(made->material, "wod");

  app().tap({400, 300});
  EXPECT_FALSE(listed(node));
  EXPECT_EQ(node->getParent(), screen_.get()) << "the scenery node stays on screen";
  EXPECT_EQ(misses(), 0);
  // The found block's flight swallows every touch until it ends.
  app().advance(2);
  app().tap({400, 300});
  EXPECT_EQ(misses(), 1);
  EXPECT_EQ(app().audio().count(engine::AudioCall::PlayEffect, "umbellule_click.mp3"), 1u);
  app().advance(1);
  EXPECT_EQ(misses(), 0) << "the miss removes itself";
}

TEST_F(FieldTapTest, NothingReactsOutsidePlayInTheCemeteryOrWhileADropIsResolved) {
  auto node = touchable(record(1, 1, 1), {600, 300});
  struct Case {
    const char* what;
    int gameType;
    int scene;
    bool touchEnabled;
  };
  // Each case breaks one condition and meets the other two.
  for (const Case& c : {Case{"between levels", EnumGameRunType::Game_RUNING, 1, true},
                        Case{"cemetery", EnumGameRunType::Game_THROUGHBLOCK, 1000, true},
                        Case{"drop resolved", EnumGameRunType::Game_THROUGHBLOCK, 1, false}}) {
    SCOPED_TRACE(c.what);
    master().gameType = c.gameType;
    master().m_isTouchEnable = c.touchEnabled;
    app().store().setInt("curScene", c.scene);
    // One tap goes to the touchable and one to an empty spot: the first must not collect, the
    // second must not play the miss.
    app().tap({400, 300});
    app().tap({100, 600});
    EXPECT_TRUE(listed(node));
    EXPECT_EQ(misses(), 0);
  }
}

TEST_F(FieldTapTest, OnlyATouchableOfTheStoredLevelAnswersAndTheEarlierOneIsTaken) {
  auto other = touchable(record(1, 2, 1), {600, 300});
  auto first = touchable(record(1, 1, 1), {610, 300});
  auto second = touchable(record(1, 1, 2), {620, 300});
  // x 410 is 610 on the shifted screen, a point all three nodes cover. The first listed belongs to
  // level 1-2 and is passed over, the next is taken and the last stays.
  app().tap({410, 300});
  EXPECT_TRUE(listed(other)) << "a touchable of another level is never collected";
  EXPECT_FALSE(listed(first));
  EXPECT_TRUE(listed(second));
  // Only the other level's touchable under the point: a miss (after the flight).
  app().advance(2);
  // x 370 is 570 on the screen, 30 from the other level's node but 50 from the one still listed at
  // 620.
  app().tap({370, 300});
  EXPECT_TRUE(listed(other));
  EXPECT_EQ(misses(), 1);
}

TEST_F(FieldTapTest, ATriggerTouchableIsNotCollectedByATapAndTheMissPlays) {
  TouchInfo trigger = record(1, 1, 1);
  trigger.isAction = true;
  auto node = touchable(trigger, {600, 300});
  app().tap({400, 300});
  EXPECT_TRUE(listed(node));
  EXPECT_EQ(misses(), 1);
}

TEST_F(FieldTapTest, WithABlockInHandATapClaimsOnlyOnTheBlockAndCollectsNothing) {
  auto node = touchable(record(1, 1, 1), {600, 300});
  auto block = makeBlock(BlockTypeEnum::Block_Square);
  placeAt(*block, 8, 5);
  field().touchNode = block;
  // onTouchBegan is called directly because its result tells whether the field claims the touch:
  // on the block it does, beside it not, and the scenery under that second point is left alone.
  EXPECT_TRUE(field().onTouchBegan(block->getPosition()));
  EXPECT_FALSE(field().onTouchBegan({400, 300}));
  EXPECT_TRUE(listed(node));
  EXPECT_EQ(misses(), 0);
}

TEST_F(FieldTapTest, OnceEveryBlockIsFoundEachTapShowsTheNoticeAgainAndGoesOnAsUsual) {
  // The play scene's own HUD, made as its first start begins.
  ASSERT_TRUE(app().runUntil([] { return registry().oplayer != nullptr; }, 1));
  const engine::Ptr<GameOptionLayer> hud = registry().oplayer;
  hud->_maxblocknum = 12;
  // The digits 1 and 1 count eleven found of twelve; changing the second one to 2 further down
  // makes it twelve.
  hud->blockshiwei = 1;
  hud->blockgewei = 1;
  auto node = touchable(record(1, 1, 1), {600, 300});
  PlayerBlockLayer& f = field();
  app().tap({100, 600});
  EXPECT_FALSE(f.BlockNumTishi) << "one block still to find";

  hud->blockgewei = 2;
  // While a drop is resolved the notice still shows, and nothing is collected.
  master().m_isTouchEnable = false;
  app().tap({400, 300});
  const engine::Ptr<engine::Node> first = f.BlockNumTishi;
  ASSERT_TRUE(first);
  EXPECT_EQ(first->getParent(), &f);
  EXPECT_EQ(first->getLocalZOrder(), 1000);
  const engine::Size size = engine::Director::get().getVisibleSize();
  EXPECT_EQ(first->getPosition(), (engine::Vec2{size.width / 3, size.height / 2}));
  EXPECT_TRUE(listed(node));

  // The next tap replaces the notice still fading and is dispatched as usual.
  master().m_isTouchEnable = true;
  app().advance(1);
  app().tap({400, 300});
  ASSERT_TRUE(f.BlockNumTishi);
  // The variable first still holds the old notice, so its address cannot be reused and comparing
  // the pointers is meaningful.
  EXPECT_NE(f.BlockNumTishi, first);
  EXPECT_FALSE(first->getParent());
  EXPECT_FALSE(listed(node)) << "the touchable is still collected";
  // The 1.8 s run from the second tap: the notice is there 1.7 s after it and gone at 1.9 s.
  app().advance(1.7);
  EXPECT_TRUE(f.BlockNumTishi) << "it fades for 1.8 s";
  app().advance(0.2);
  EXPECT_FALSE(f.BlockNumTishi);

  // Neither in the cemetery nor outside play.
  app().store().setInt("curScene", 1000);
  app().tap({100, 600});
  EXPECT_FALSE(f.BlockNumTishi);
  app().store().setInt("curScene", 1);
  master().gameType = EnumGameRunType::Game_RUNING;
  app().tap({100, 600});
  EXPECT_FALSE(f.BlockNumTishi);
}

TEST_F(FieldTapTest, ALevelWithNothingToFindInItsSceneryAnnouncesNothing) {
  ASSERT_TRUE(app().runUntil([] { return registry().oplayer != nullptr; }, 1));
  const engine::Ptr<GameOptionLayer> hud = registry().oplayer;
  // Level 500-3 lists no touchables: its row counts none found of none.
  app().store().setInt("curScene", 500);
  app().store().setInt("curLevel", 3);
  // The HUD reads the stored level, so its row is made again after the store has changed. With
  // none found of none the two counts are equal, yet that must not pass for a level whose blocks
  // are all found.
  hud->initUI();
  ASSERT_EQ(hud->_maxblocknum, 0);
  app().tap({400, 300});
  app().tap({100, 600});
  EXPECT_FALSE(field().BlockNumTishi);
}

TEST_F(FieldTapTest, SceneryEntriesWhoseScreenHasGoneAreDroppedAtTheNextTap) {
  auto goneScreen = engine::Node::create();
  scene().addChild(goneScreen, -1);
  auto gone = engine::Sprite::create("crate_wod.png");
  goneScreen->addChild(gone);
  auto live = engine::Sprite::create("crate_wod.png");
  live->setPosition({1200, 700});
  screen_->addChild(live);
  GameScene& s = gameScene();
  const std::vector<List<engine::Ptr<engine::Node>>*> lists = {&s.LightControl, &s.TouchLight,  &s.MagicTable,
                                                               &s.ChirsTable,   &s.LiheTable,   &s.JiguanPicture};
  for (auto* list : lists) {
    list->pushlast(gone);
    list->pushlast(nullptr);
    list->pushlast(live);
  }
  // The removed screen still holds its sprite, so gone keeps a parent; what marks it is that its
  // screen is no longer in the scene.
  goneScreen->removeFromParent();
  app().tap({100, 600});
  for (auto* list : lists) {
    ASSERT_EQ(list->getSize(), 1);
    EXPECT_EQ(list->getFirst(), live);
  }
}

TEST_F(FieldTapTest, TheCollectCarriesTheTouchablesFieldsAndACloudOpensItsTip) {
  // The stored level must match the record's, 1-2, or the touchable would not answer.
  app().store().setInt("curLevel", 2);
  TouchInfo cloud = record(1, 2, 4);
  ASSERT_EQ(cloud.Touchcaizhi, "cloud");
  cloud.isFlip = true;
  cloud.CluesIndex = 2;
  auto node = touchable(cloud, {600, 300});
  node->setScale(3);
  // Inside the scaled rectangle only.
  const float reach = node->getContentSize().width;
  // At scale 3 the rectangle reaches one and a half widths from the centre, unscaled only half a
  // width; the tap lands one full width away.
  app().tap({400 + reach, 300});
  EXPECT_FALSE(listed(node)) << "the hit rectangle is scaled";
  // The default passed is true, so a false result can come only from a stored value.
  EXPECT_FALSE(app().store().getBool("isFirstCloud", true)) << "the first cloud opens its tip";
  const auto flights = app().findAll([](const engine::Node& n) { return dynamic_cast<const BlockActionSprite*>(&n); });
  ASSERT_EQ(flights.size(), 1u);
  EXPECT_TRUE(static_cast<const BlockActionSprite*>(flights.front())->_sprite->isFlippedY());
  // The found block is in the bag by 1.3 s after the tap, carrying the flip and clue number set
  // above and the record's own BlockData.
  app().advance(1.3);
  const List<std::shared_ptr<GameDataTable>>& bag = registry().blockbaglayer->_BlockData;
  ASSERT_EQ(bag.getSize(), 1);
  const GameDataTable& found = *bag.getFirst();
  EXPECT_EQ(found.blockPicName, "smallTriangle_cloud.png");
  EXPECT_EQ(found.isFlip, std::optional<bool>(true));
  EXPECT_EQ(found.CluesIndex, 2);
  EXPECT_EQ(found.blockIndex, cloud.BlockData);
}

TEST_F(FieldTapTest, ATouchableWhoseScreenHasGoneAnswersNoTap) {
  auto goneScreen = engine::Node::create();
  scene().addChild(goneScreen, -1);
  goneScreen->setPosition({-200, 0});
  auto gone = engine::Sprite::create("crate_wod.png");
  gone->setPosition({600, 300});
  gone->setExtra(std::make_shared<TouchInfo>(record(1, 1, 1)));
  goneScreen->addChild(gone);
  gameScene().TouchSpriteTable.pushlast(gone);
  // Same place, listed later: if the gone node were not skipped, the listing order would have it
  // taken before this one.
  auto live = touchable(record(1, 1, 2), {600, 300});
  goneScreen->removeFromParent();
  app().tap({400, 300});
  EXPECT_TRUE(listed(gone));
  EXPECT_FALSE(listed(live));
}

}  // namespace
