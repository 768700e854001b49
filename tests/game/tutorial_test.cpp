// The tutorial of levels 1-1 and 1-2 in the booted game: its veil and hole, what a touch
// in and out of the hole does at each kind of step, and how it ends.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include <engine/director/Director.h>
#include <engine/sched/Scheduler.h>

#include "GameBlock/LBlockNode.h"
#include "GameUtils/DirectorUtils.h"
#include "GameUtils/GameEnum.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/GameMaster.h"
#include "Layers/BlockBagLayer.h"
#include "Layers/CluesLayer.h"
#include "Layers/GameMainTouch.h"
#include "Layers/GuideMissionLayer.h"
#include "Layers/PlayerBlockLayer.h"
#include "scenes/GameScene.h"
#include "support/BootedGame.h"

namespace {

using namespace GuideStepKind;

// googletest builds a new fixture for each test, so every test boots its own game. The helpers
// reach the tutorial through the weak pointer guidelayer, which empties when the tutorial ends.
class Tutorial : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(game.boot()); }

  // Returns only once the game master exists and has reached Game_THROUGHBLOCK, and the tutorial
  // layer is there. The other helpers rely on that layer.
  void startLevel(int scene, int level) {
    ASSERT_TRUE(game.enterPlay(scene, level));
    GameRegistry& reg = registry();
    ASSERT_TRUE(game.app->runUntil(
        [&] { return reg.gameMaster && reg.gameMaster->gameType == EnumGameRunType::Game_THROUGHBLOCK; }, 20));
    ASSERT_TRUE(guidelayer.lock());
  }
  // Call this only while the tutorial runs, as the weak pointer is dereferenced unchecked.
  GuideMissionLayer& tutorial() { return *guidelayer.lock(); }
  // Gives an empty string once the tutorial has ended, so it can be asked at any time.
  std::string kind() { return guidelayer.lock() ? tutorial()._curMission->type : ""; }
  engine::Vec2 hole() { return tutorial()._mubiaoMask->getPosition(); }
  engine::Ptr<LBlockNode> hand() { return registry().playerBlock->touchNode; }

  // A frame runs between press and release and another after it. Tests that need several touches
  // within one frame call touchDown and touchUp themselves.
  void tap(engine::Vec2 at) {
    game.app->touchDown(at);
    game.app->step(1);
    game.app->touchUp(at);
    game.app->step(1);
  }
  void drag(engine::Vec2 from, engine::Vec2 to) {
    game.app->touchDown(from);
    game.app->step(1);
    game.app->touchMove(to);
    game.app->touchUp(to);
    game.app->step(1);
  }
  // Plays the steps before `step` by touches in their holes, waiting where a player
  // waits (a find's flight, the bag's slide, a drop's fall).
  void playTo(int step) {
    // Each step must be able to finish from the present state, since a touch that is always
    // refused would keep this loop going. The kind is read before the touch because the touch may
    // already move the tutorial on.
    while (guidelayer.lock() && tutorial()._idx < step) {
      const std::string k = kind();
      if (k == TuodongBlock) {
        // Forty pixels is the shortest drag the step accepts.
        drag(hole(), hole() + engine::Vec2{-40, 0});
      } else {
        tap(hole());
      }
      if (k == FindSprite) game.app->advance(2);
      if (k == OpenBag) game.app->advance(0.5);
      if (k == QueRenBlock) game.app->advance(2);
    }
    // One touch can carry the index over a number, as a find does from 5 to 7, so asking for a
    // skipped step fails here.
    ASSERT_EQ(tutorial()._idx, step);
  }

  BootedGame game;
};

// Reads the veil's opacity at a point cut down to whole pixels; 0 is fully see-through.
uint8_t veilAlpha(GuideMissionLayer& t, engine::Vec2 at) {
  return t.veil->pixelAt(static_cast<int>(at.x), static_cast<int>(at.y)).a;
}

}  // namespace

TEST_F(Tutorial, LevelOneOneStartsVeiledButForTheClueObjectAndTheCornerWithTheFirstTip) {
  startLevel(1, 1);
  GuideMissionLayer& t = tutorial();
  EXPECT_EQ(t._idx, 2);
  EXPECT_EQ(kind(), OpenClues);
  EXPECT_EQ(t.getLocalZOrder(), 999998);
  const engine::Ptr<engine::Node>& shelf = registry().gameScene->CluesTable[registry().gameScene->CluesTable.first()];
  // The hole sits a third of the object's height above its position.
  const engine::Vec2 expected = shelf->getPosition() + engine::Vec2{0, shelf->getContentSize().height / 3};
  EXPECT_EQ(hole(), expected);
  // Half dark everywhere, see-through in the hole and over the HUD's corner.
  EXPECT_EQ(veilAlpha(t, {600, 400}), 128);
  EXPECT_EQ(veilAlpha(t, hole()), 0);
  EXPECT_EQ(veilAlpha(t, {10, 740}), 0);
  EXPECT_TRUE(t._tishilayer->isVisible());
  EXPECT_EQ(t._tishilabel->pictureName(), "GuideTishi1_1.png");
  EXPECT_EQ(t._TishiSprite->getPosition(), hole());
  // The pointer hangs on the game scene and not on the tutorial layer, so its removal at the end
  // is checked separately.
  EXPECT_EQ(t._TishiSprite->getParent(), registry().gameScene.get());
  EXPECT_FALSE(t._tujianlayer->isVisible());
}

TEST_F(Tutorial, TheClueStepsOpenThePopUpUnderTheVeilAndCloseItAMomentAfterTheTouch) {
  startLevel(1, 1);
  tap(hole());
  ASSERT_TRUE(registry().clueslayer);
  EXPECT_EQ(registry().clueslayer->getLocalZOrder(), 100000);
  EXPECT_EQ(kind(), CloseClues);
  EXPECT_FALSE(tutorial()._tishilayer->isVisible());
  const engine::Size screen = engine::Director::get().getVisibleSize();
  const engine::Vec2 button = registry().clueslayer->_closeButton->getPosition();
  // The button's position counts from the middle of the screen and the hole's from the corner, so
  // half the screen is added on both axes.
  EXPECT_EQ(hole(), (engine::Vec2{button.x + screen.width / 2, button.y + screen.height / 2}));
  ASSERT_TRUE(tutorial()._wenziMask);
  EXPECT_EQ(tutorial()._wenziMask->pictureName(), "Clues_1_1.png");

  // The close: the pop-up goes 0.01 s after the touch, and a second touch meanwhile
  // finds it gone and moves nothing on.
  const engine::Vec2 close = hole();
  // No frame runs between these calls, so the second touch falls inside the delay before the
  // pop-up closes.
  game.app->touchDown(close);
  game.app->touchUp(close);
  game.app->touchDown(close);
  game.app->touchUp(close);
  EXPECT_TRUE(registry().clueslayer);
  game.app->step(2);
  EXPECT_FALSE(registry().clueslayer);
  EXPECT_EQ(tutorial()._idx, 5);
  EXPECT_EQ(kind(), FindSprite);
  EXPECT_FALSE(tutorial()._wenziMask);
}

TEST_F(Tutorial, ASecondTouchDuringAFindsWaitCollectsNothingAndMovesNothingOn) {
  startLevel(1, 1);
  playTo(5);
  const engine::Vec2 at = hole();
  game.app->touchDown(at);
  game.app->touchUp(at);
  game.app->step(1);
  // The found block's flight takes every touch while it flies; without it the second
  // touch reaches the tutorial, whose touchable is collected already.
  engine::Ptr<engine::Node> lock = registry().gameScene->getChildByName("foundBlockTouchLock");
  ASSERT_TRUE(lock);
  lock->removeFromParent();
  game.app->touchDown(at);
  game.app->touchUp(at);
  game.app->advance(3.2);
  // One find leads from 5 to 7. Counting the second touch as well would show as a higher index or
  // a second entry in the bag.
  EXPECT_EQ(tutorial()._idx, 7);
  EXPECT_EQ(registry().blockbaglayer->_BlockData.getSize(), 1);
}

TEST_F(Tutorial, TakingAnEntryIsNeededToMoveOnAndTheDragNeedsFortyPixels) {
  startLevel(1, 1);
  playTo(9);
  // A block already in hand: the bag takes nothing at the hole and the step waits.
  BlockBagLayer& bag = *registry().blockbaglayer;
  // Makes sure the tap really lands on the bag, so that the waiting step is due to the full hand
  // and not to a miss.
  ASSERT_TRUE(bag.isTouchRect(hole()));
  tap(hole());
  EXPECT_EQ(tutorial()._idx, 9);
  EXPECT_TRUE(tutorial()._tujianlayer->isVisible());
  // Taking the node off its parent does not empty touchNode, which still holds it. It must be
  // cleared by hand, or the next step would find the hand full again.
  registry().blockbaglayer->returnTheBlock();
  registry().playerBlock->touchNode->removeFromParent();
  registry().playerBlock->touchNode = nullptr;
  EXPECT_FALSE(hand());
  playTo(10);
  ASSERT_TRUE(hand());

  const engine::Vec2 start = hand()->getPosition();
  // One pixel short of the limit: neither the step nor the block may move.
  drag(hole(), hole() + engine::Vec2{0, 39});
  EXPECT_EQ(tutorial()._idx, 10);
  EXPECT_EQ(hand()->getPosition(), start);
  // Any direction: a drag upwards moves the block two cells to the left.
  drag(hole(), hole() + engine::Vec2{0, 40});
  EXPECT_EQ(tutorial()._idx, 11);
  EXPECT_EQ(hand()->rc, (std::vector<GridRC>{{5, 6}}));
}

TEST_F(Tutorial, BlockMoveLeadsTheBlockOntoItsCellWithOneCheckPendingAtATime) {
  startLevel(1, 1);
  playTo(10);
  game.app->touchDown(hole());
  game.app->step(1);
  // Released at a new point without a move event, so the distance between press and release alone
  // decides the drag.
  game.app->touchUp(hole() + engine::Vec2{-40, 0});
  EXPECT_EQ(tutorial()._idx, 11);
  EXPECT_EQ(hole(), DirectorUtils::getGameGridPoint(6, 2)) << "for one frame the hole is on the target";
  game.app->step(1);
  EXPECT_EQ(hole(), (hand()->getPosition() + engine::Vec2{160, 0})) << "then two cells from the block";

  // Two touches before the next frame move the block twice and start two checks; only
  // the newer one waits.
  const engine::Vec2 at = hole();
  game.app->touchDown(at);
  game.app->touchUp(at);
  // The id is kept before the second touch, which puts the newer check's id in its place.
  const engine::TimerId first = tutorial().missionScheduleID;
  game.app->touchDown(at);
  game.app->touchUp(at);
  engine::Scheduler& scheduler = engine::Director::get().scheduler();
  EXPECT_FALSE(scheduler.isScheduled(first));
  EXPECT_TRUE(scheduler.isScheduled(tutorial().missionScheduleID));
  game.app->step(1);
  EXPECT_EQ(tutorial().missionScheduleID, 0u);
  // Two moves to the right take the block from column 5 to 7, past the target column 6, which is
  // why the hole now lies 160 pixels to its left.
  EXPECT_EQ(hand()->rc, (std::vector<GridRC>{{7, 6}}));
  EXPECT_EQ(hole(), (hand()->getPosition() + engine::Vec2{-160, 0})) << "the hole leads back to the left";

  // A touch with the same distance across and down moves the block down.
  tap(hand()->getPosition() + engine::Vec2{-90, -90});
  EXPECT_EQ(hand()->rc, (std::vector<GridRC>{{7, 5}}));
  tap(hole());
  EXPECT_EQ(hand()->rc, (std::vector<GridRC>{{6, 5}}));
  // The block is at column 6, row 5. Two taps bring it to row 3 with the step unchanged, and the
  // third puts it on the target at row 2 and ends the step.
  tap(hole());
  tap(hole());
  EXPECT_EQ(kind(), BlockMove);
  tap(hole());
  EXPECT_EQ(hand()->rc, (std::vector<GridRC>{{6, 2}}));
  EXPECT_EQ(kind(), QueRenBlock);
}

TEST_F(Tutorial, AStepOfTheBlockToTheRightStopsAtColumnFourteen) {
  startLevel(1, 1);
  playTo(11);
  hand()->setBlockPosition(DirectorUtils::getGameGridPoint(14, 6), true);
  const engine::Vec2 at = hand()->getPosition();
  // Calls the move directly, so the touch point need not be the hole.
  tutorial().BlockMove(at + engine::Vec2{200, 0});
  EXPECT_EQ(hand()->rc, (std::vector<GridRC>{{14, 6}}));
  // From column 13 one move still reaches 14, which shows that the limit is the last column and
  // not the one before.
  hand()->setBlockPosition(DirectorUtils::getGameGridPoint(13, 6), true);
  tutorial().BlockMove(hand()->getPosition() + engine::Vec2{200, 0});
  EXPECT_EQ(hand()->rc, (std::vector<GridRC>{{14, 6}}));
}

TEST_F(Tutorial, TheConfirmWaitsWhileTheBlockMayNotDropAndItsDropIsTheTutorialsOwn) {
  startLevel(1, 1);
  playTo(12);
  GameMainTouch& steering = *registry().gameMMMMTouch;
  steering._isTouchConfirm = false;
  tap(hole());
  EXPECT_EQ(tutorial()._idx, 12);
  EXPECT_TRUE(hand());
  // Works the flag out anew; with the block on its target cell it comes back true and the confirm
  // is accepted.
  steering.refreshTheLayer();
  ASSERT_TRUE(steering._isTouchConfirm);
  const size_t snapshots = registry().RoadAllGridTable.size();
  tap(hole());
  EXPECT_FALSE(hand());
  EXPECT_EQ(tutorial()._idx, 14);
  EXPECT_EQ(registry().RoadAllGridTable.size(), snapshots) << "no undo snapshot";
  EXPECT_TRUE(registry().RoadBlockTable.empty());
  EXPECT_TRUE(registry().blockbaglayer->_lastControlTable.empty());
}

TEST_F(Tutorial, LevelOneOneEndsWithTheRoadAndAReplayRunsItAgainFromTheStart) {
  startLevel(1, 1);
  playTo(33);
  // Taken before the last touch, because the tutorial cannot be asked for it afterwards. The
  // pointer may then be destroyed or merely off the scene, and the check accepts both.
  engine::WeakPtr<engine::Node> pointer = tutorial()._TishiSprite;
  tap(hole());
  EXPECT_FALSE(guidelayer.lock());
  EXPECT_FALSE(pointer.lock() && pointer.lock()->getParent());
  game.app->advance(1);
  EXPECT_TRUE(registry().gameMaster->AllGameRoadPass);

  startLevel(1, 1);
  EXPECT_EQ(tutorial()._idx, 2);
  int tutorials = 0;
  // Counts the layers on the scene, since guidelayer shows one tutorial only and would hide one
  // left over from the first run.
  for (const auto& child : registry().gameScene->getChildren())
    if (dynamic_cast<GuideMissionLayer*>(child.get())) ++tutorials;
  EXPECT_EQ(tutorials, 1);
}

TEST_F(Tutorial, LevelOneTwoShowsNoTipsAndEndsOneAndAHalfSecondsAfterItsFourthFind) {
  startLevel(1, 2);
  playTo(10);
  EXPECT_FALSE(tutorial()._tishilayer->isVisible());
  EXPECT_FALSE(tutorial()._tujianlayer->isVisible());
  tap(hole());
  // The two waits bracket the end: 1.45 s after the tap the tutorial must still be there, and 0.1
  // s later it must be gone.
  game.app->advance(1.45);
  EXPECT_TRUE(guidelayer.lock());
  game.app->advance(0.1);
  EXPECT_FALSE(guidelayer.lock());
  EXPECT_EQ(registry().blockbaglayer->_BlockData.getSize(), 4);
}
