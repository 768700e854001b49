// The clue pop-up: what it shows, where its close button lies, and the field's clue
// objects that open it.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <engine/audio/Audio.h>
#include <engine/director/Director.h>
#include <engine/input/Menu.h>
#include <engine/scene/Sprite.h>
#include <engine/store/KeyValueStore.h>

#include "GameUtils/GameEnum.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/GameMaster.h"
#include "GameUtils/MusicManager.h"
#include "Layers/BlockBagLayer.h"
#include "Layers/CluesLayer.h"
#include "Layers/PlayerBlockLayer.h"
#include "scenes/GameScene.h"
#include "support/BootedGame.h"

namespace {

// gtest builds a new fixture for each test, so each test boots its own game and starts from its
// own level.
class Clues : public ::testing::Test {
 protected:
  // A failed ASSERT in SetUp keeps the test body from running, so the tests can rely on a booted
  // game.
  void SetUp() override { ASSERT_TRUE(game.boot()); }

  // Entering a level is not enough: the helper goes on running the app until the game master
  // exists and has reached Game_THROUGHBLOCK. The pointer is tested first because the condition is
  // already polled while the master may still be missing.
  void startLevel(int scene, int level) {
    ASSERT_TRUE(game.enterPlay(scene, level));
    GameRegistry& reg = registry();
    ASSERT_TRUE(game.app->runUntil(
        [&] { return reg.gameMaster && reg.gameMaster->gameType == EnumGameRunType::Game_THROUGHBLOCK; }, 20));
  }
  GameScene& scene() { return *registry().gameScene; }
  // Press and release get a frame each, so the game sees them as two events. The tests read the
  // result right after the call.
  void tap(engine::Vec2 at) {
    game.app->touchDown(at);
    game.app->step(1);
    game.app->touchUp(at);
    game.app->step(1);
  }
  // Converts the middle of the node's own box to world space, so it works under any parent, where
  // getPosition would only be relative to that parent.
  static engine::Vec2 centre(const engine::Node& node) {
    const engine::Size s = node.getContentSize();
    return node.convertToWorldSpace({s.width / 2, s.height / 2});
  }
  // The names of the pop-up's pictures in the order they are drawn.
  static std::vector<std::string> drawn(const CluesLayer& popup) {
    std::vector<std::string> names;
    // Walks the pop-up in draw order and keeps the sprites. Those whose direct parent is a menu
    // item are the close button's pictures and are left out, so the expected lists hold only
    // backgrounds and clues.
    for (engine::Node* n : engine::Node::collectInDrawOrder(const_cast<CluesLayer&>(popup), true))
      if (auto* sprite = dynamic_cast<engine::Sprite*>(n); sprite && !dynamic_cast<engine::MenuItem*>(n->getParent()))
        names.push_back(sprite->pictureName());
    return names;
  }
  // Relies on the first entry of CluesTable being the bookshelf, which holds for level 1-3, the
  // level these tests start.
  engine::Ptr<engine::Node> shelf() { return scene().CluesTable[scene().CluesTable.first()]; }

  BootedGame game;
};

}  // namespace

TEST_F(Clues, ThePopUpShowsTheCompletedCluesInTheirOrderAboveTheBaseAndTheCloseButton) {
  startLevel(1, 3);
  // Starts from an empty list, so the three pushes below are all there is. Clue 2 is pushed twice
  // to show that duplicates are kept and the order is not sorted.
  scene().curCluesSpriteTableIndex = List<int>();
  scene().curCluesSpriteTableIndex.pushlast(2);
  scene().curCluesSpriteTableIndex.pushlast(1);
  scene().curCluesSpriteTableIndex.pushlast(2);
  engine::Ptr<CluesLayer> popup = CluesLayer::create("shujia_bg.png");
  EXPECT_EQ(drawn(*popup), (std::vector<std::string>{"shujia_bg.png", "CluesBg_3.png", "Clues_3_2.png",
                                                     "Clues_3_1.png", "Clues_3_2.png"}));
  // The book's close button, in its top-right corner, relative to the screen centre.
  const engine::Size bg = popup->spritebg->getContentSize();
  const engine::Size button = popup->_closeButton->getContentSize();
  // Taking off half the button as well leaves its edges, not its centre, 46 and 37 inside the
  // picture. With a picture of 800 by 600 and a button of 60 by 60 the position would be (324,
  // 233).
  EXPECT_EQ(popup->_closeButton->getPosition(),
            (engine::Vec2{bg.width / 2 - 46 - button.width / 2, bg.height / 2 - 37 - button.height / 2}));
  EXPECT_EQ(popup->_closeButton->getScaleX(), 1);
  EXPECT_EQ(popup->_closeButton->getNormalImage()->pictureName(), "shu_normal.png");

  engine::Ptr<CluesLayer> letter = CluesLayer::create("letter_bg.png");
  const engine::Size lbg = letter->spritebg->getContentSize();
  const engine::Size lbutton = letter->_closeButton->getContentSize();
  // The half size taken off is the unscaled one, although this button is drawn at 1.5: a button 60
  // wide counts with 30 here, not 45.
  EXPECT_EQ(letter->_closeButton->getPosition(),
            (engine::Vec2{lbg.width / 2 - 52 - lbutton.width / 2, lbg.height / 2 - 15 - lbutton.height / 2}));
  EXPECT_EQ(letter->_closeButton->getScaleX(), 1.5f);
  EXPECT_EQ(letter->_closeButton->getNormalImage()->pictureName(), "you_normal.png");
}

TEST_F(Clues, TheSpecialPopUpShowsTheLevelsOwnPictureWhateverWasFound) {
  startLevel(1, 3);
  // The running level stays 1-3 while the store says 500-1. The expected Clues500_1.png therefore
  // shows that the picture's name is built from the stored values.
  engine::KeyValueStore::get().setInt("curScene", 500);
  engine::KeyValueStore::get().setInt("curLevel", 1);
  // A found clue that must not appear in the special pop-up, which draws no clue base either.
  scene().curCluesSpriteTableIndex.pushlast(1);
  engine::Ptr<CluesLayer> popup = CluesLayer::createSpecial("letter_bg.png");
  EXPECT_EQ(drawn(*popup), (std::vector<std::string>{"letter_bg.png", "Clues500_1.png"}));
}

TEST_F(Clues, TheBookshelfOpensThePopUpOverEverythingWhichTakesEveryTouchButItsClose) {
  startLevel(1, 3);
  // Counted before the tap, so that effects played earlier do not matter and exactly one new one
  // is required.
  const size_t sounds = engine::Audio::get().log().count(engine::AudioCall::PlayEffect, EnumMusicType::book_set_sound);
  tap(shelf()->getPosition());
  // Holding the pointer keeps the pop-up alive after it closes, so its parent can still be
  // examined at the end.
  engine::Ptr<CluesLayer> popup = registry().clueslayer;
  ASSERT_TRUE(popup);
  EXPECT_EQ(popup->getParent(), &scene());
  // This value does not fit in 32 bits, so the z order needs a wider type all the way through.
  EXPECT_EQ(popup->getLocalZOrder(), 999999999999);
  EXPECT_EQ(popup->spritebg->pictureName(), "shujia_bg.png");
  EXPECT_EQ(engine::Audio::get().log().count(engine::AudioCall::PlayEffect, EnumMusicType::book_set_sound), sounds + 1);

  // A tap on a touchable, the bag button or the shelf again does nothing.
  const engine::Node* touchable = scene().TouchSpriteTable[scene().TouchSpriteTable.first()].get();
  tap(centre(*touchable));
  tap(centre(*scene().buttonbag));
  // Gives a delayed reaction time to show before the checks below find the same pop-up, no block
  // data and a closed bag.
  game.app->advance(2);
  EXPECT_EQ(registry().clueslayer, popup);
  EXPECT_TRUE(registry().blockbaglayer->_BlockData.empty());
  EXPECT_FALSE(registry().blockbaglayer->_isOpen);

  tap(centre(*popup->_closeButton));
  EXPECT_FALSE(registry().clueslayer);
  EXPECT_FALSE(popup->getParent());
}

TEST_F(Clues, AShelfReactsAgainOnlyOnceItsPageHasTurnedAndAMailboxOnceItsAnimationEnds) {
  startLevel(1, 3);
  tap(shelf()->getPosition());
  ASSERT_TRUE(registry().clueslayer);
  tap(centre(*registry().clueslayer->_closeButton));
  // The pop-up is already gone here, so what holds the shelf back is its own page animation and
  // not an open pop-up.
  tap(shelf()->getPosition());
  EXPECT_FALSE(registry().clueslayer) << "the page still turns";
  game.app->advance(2);
  tap(shelf()->getPosition());
  ASSERT_TRUE(registry().clueslayer);
  tap(centre(*registry().clueslayer->_closeButton));

  // A mailbox beside the shelf opens the letter.
  auto mailbox = engine::Sprite::create("youxiang1_1.png");
  mailbox->setName("youxiang1");
  // The mailbox joins the shelf's parent, so the offset of 300 is measured in the same space as
  // the shelf's position.
  mailbox->setPosition(shelf()->getPosition() + engine::Vec2{300, 0});
  shelf()->getParent()->addChild(mailbox);
  scene().CluesTable.pushlast(mailbox);
  tap(mailbox->getPosition());
  ASSERT_TRUE(registry().clueslayer);
  EXPECT_EQ(registry().clueslayer->spritebg->pictureName(), "letter_bg.png");
  tap(centre(*registry().clueslayer->_closeButton));
  tap(mailbox->getPosition());
  EXPECT_FALSE(registry().clueslayer) << "its animation still runs";
  game.app->advance(1);
  // The first picture is back once the animation has ended, and the next tap is answered again.
  EXPECT_EQ(mailbox->pictureName(), "youxiang1_1.png");
  tap(mailbox->getPosition());
  EXPECT_TRUE(registry().clueslayer);
}

TEST_F(Clues, SpecialTipObjectsOpenTheSpecialPopUp) {
  startLevel(1, 3);
  auto shelfOfTheDead = engine::Sprite::create("Spe_shujia_1.png");
  shelfOfTheDead->setName("MinShujia");
  shelfOfTheDead->setPosition(shelf()->getPosition() + engine::Vec2{300, 0});
  shelf()->getParent()->addChild(shelfOfTheDead);
  // The object goes into SpecialTishi instead of CluesTable, and its pop-up shows the picture of
  // the level being played: scene 1, level 3 gives Clues1_3.png.
  scene().SpecialTishi.pushlast(shelfOfTheDead);
  tap(shelfOfTheDead->getPosition());
  ASSERT_TRUE(registry().clueslayer);
  EXPECT_EQ(registry().clueslayer->_labelsprite->pictureName(), "Clues1_3.png");
  EXPECT_EQ(registry().clueslayer->spritebg->pictureName(), "shujia_bg.png");
}
