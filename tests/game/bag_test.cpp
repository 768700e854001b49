// The bag through its real objects on a headless play scene: finds flying in and
// counting towards their clues, the strip's layout and touches, the take into the hand,
// the used count across cancel, confirm, undo and reset, and the level's end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <engine/audio/Audio.h>
#include <engine/director/Director.h>
#include <engine/input/TouchDispatcher.h>
#include <engine/store/KeyValueStore.h>

#include "GameBlock/LBlockNode.h"
#include "GameBlock/LCrabBlock.h"
#include "GameData/LevelCatalogue.h"
#include "GameData/TouchCatalogue.h"
#include "GameUtils/DirectorUtils.h"
#include "GameUtils/GameEnum.h"
#include "GameUtils/GameGlobals.h"
#include "GameUtils/GameMaster.h"
#include "GameUtils/GamePulleyUtils.h"
#include "Layers/BalloonBlockLayer.h"
#include "Layers/BlockActionSprite.h"
#include "Layers/BlockBagLayer.h"
#include "Layers/CloudTeaching.h"
#include "Layers/GameGuideLooperLayer.h"
#include "Layers/GameMainTouch.h"
#include "Layers/PlayerBlockLayer.h"
#include "scenes/GameScene.h"
#include "support/GameFixture.h"

namespace {

using namespace BlockTypeEnum;
using namespace BlockMassTypeEnum;

// Two strings of sixteen equal cells, a terrain with no special cells for tests that never look at
// the field. Tests that compare the field before and after a drop load a real level with
// setLevelTerrain or buildLevel instead.
const std::vector<std::string> kGround = {"1a 1a 1a 1a 1a 1a 1a 1a 1a 1a 1a 1a 1a 1a 1a 1a",
                                          "1a 1a 1a 1a 1a 1a 1a 1a 1a 1a 1a 1a 1a 1a 1a 1a"};

// The accessors below look their objects up in the registry on each call and dereference them
// unchecked. That matters for the field, which a reset replaces: a pointer saved earlier is the
// old field, which some tests use on purpose to see whether a rebuild took place.
class BagTest : public GameFixture {
 protected:
  // A test that never calls setLevel therefore runs in level 1-2, whose four blocks are numbered 1
  // to 4. Expectations such as {1, 3, 4} after finding block 2 rest on this default.
  BagTest() {
    setTerrain(kGround);
    installSteering();
    setLevel(1, 2);
  }

  // Makes a level current without building its field. The number goes into both the store and the
  // registry so that the two agree, and the list of blocks still to find starts full again.
  // Nothing here touches the bag's entries, so a test that changes level with a filled bag calls
  // resetAllData itself if it needs an empty one.
  void setLevel(int scene, int level) {
    app().store().setInt("curScene", scene);
    app().store().setInt("curLevel", level);
    registry().gameMainControlScene = scene;
    registry().gameMainControlLevel = level;
    gameScene().refreshTheCluesTableNumIndex();
    // The level start's list of blocks still to find: 1 to the level's block count.
    gameScene().CluesNumTable = List<CluesNumInfo>();
    const int count = getTouchBlockCount(touchLevelKey(scene, level));
    for (int n = 1; n <= count; ++n) gameScene().CluesNumTable.pushlast(CluesNumInfo{n});
  }

  BlockBagLayer& bag() { return *registry().blockbaglayer; }
  GameMainTouch& steer() { return *registry().gameMMMMTouch; }

  // Copies the engine list into a vector so that a whole list can be compared in one expectation.
  // first() and last() are both inclusive, and for an empty list the loop must not run at all,
  // which the tests expecting an empty result depend on.
  std::vector<int> foundClues() {
    std::vector<int> out;
    const auto& l = gameScene().curCluesSpriteTableIndex;
    for (int i = l.first(); i <= l.last(); ++i) out.push_back(l[i]);
    return out;
  }
  std::vector<int> stillToFind() {
    std::vector<int> out;
    const auto& l = gameScene().CluesNumTable;
    for (int i = l.first(); i <= l.last(); ++i) out.push_back(l[i].num);
    return out;
  }
  // Tells only whether a hint is there, not how many. A test that cares about duplicates has to
  // count the children with this tag itself.
  bool roadHintShown() { return gameScene().getChildByTag(LayerTagEnum::pgEffectTag) != nullptr; }

  // The 0.35 s outlasts the opening slide, which is still under way at 0.25 s. Tapping a picture
  // or button sooner would aim at a place the moving panel has not reached.
  void openAndWait() {
    bag().openTheBag();
    app().advance(0.35);
  }
  // The strip point of an entry's picture, as a finger on the open panel touches it.
  engine::Vec2 onScreen(int index) {
    // A picture's position ignores scrolling, so the strip's offset has to be added. With 80 wide
    // pictures, entry 4 lies at left() + 360; after a scroll of -100 the finger must go to left()
    // + 260.
    engine::Vec2 p = bag().BagTable.at(index)->getPosition();
    p.x += bag().stripOffset();
    return p;
  }
  // The left edge of the strip's background, from which the layout tests measure picture centres,
  // so they hold whatever the strip's place on the screen.
  float left() { return bag()._spritebg->getBoundingBox().getMinX(); }

  // Confirms through the real button, then starts the rules tick by hand and waits until touches
  // are enabled again; a take begun before that would meet a field still settling. A failing
  // ASSERT leaves only this helper, and the calling test runs on.
  void dropInHand() {
    ASSERT_TRUE(field().touchNode);
    app().tap(steer().confirmButton->getPosition());
    ASSERT_EQ(field().touchNode, nullptr);
    master().updateState();
    ASSERT_TRUE(app().runUntil([&] { return master().m_isTouchEnable; }, 10));
  }
  // Takes an entry, steers its block to a column and drops it there.
  void takeAndDrop(int index, int col) {
    // isTouchRect does the take itself, given the picture's unscrolled position, so the panel need
    // not be open. The block is kept in a local because the field's touchNode is cleared by the
    // drop.
    ASSERT_TRUE(bag().isTouchRect(bag().BagTable.at(index)->getPosition()));
    auto block = field().touchNode;
    // Steers by tapping 300 to the right of the block until its first cell is in the wanted
    // column. The limit of 16 taps ends the loop when something blocks the way, and the assertion
    // below then names the column.
    for (int taps = 0; taps < 16 && block->rc.front().r < col; ++taps)
      app().tap(block->getPosition() + engine::Vec2{300, 0});
    // The same towards the left. From the hand spot in column 7 to column 3 the first loop does
    // nothing and this one does the work; for a column further right it is the other way round.
    for (int taps = 0; taps < 16 && block->rc.front().r > col; ++taps)
      app().tap(block->getPosition() + engine::Vec2{-300, 0});
    ASSERT_EQ(block->rc.front().r, col) << "the block in hand does not go to column " << col;
    dropInHand();
  }
  // The field of a catalogue level built as the level start builds it (devices and start
  // blocks), settled by the rules tick.
  void buildLevel(int scene, int level) {
    // The level must be current before its field is built, since the rules and the bag ask for the
    // current level. The wait at the end lets the start blocks come to rest, so a test begins with
    // a settled field.
    setLevel(scene, level);
    const LevelRecord* record = returnLevelTable(touchLevelKey(scene, level));
    ASSERT_TRUE(record);
    // The fixture's field has to leave the scene before the new one is built, or two fields would
    // stand in it. The block list is emptied as well, so that blocks of the old field do not count
    // as the new level's.
    registry().playerBlock->removeFromParent();
    registry().RoadBlockTable = List<engine::Ptr<LBlockNode>>();
    PlayerBlockLayer::buildLevelField(*record, &this->scene());
    field().triggerOtherBlock();
    master().updateState();
    ASSERT_TRUE(app().runUntil([&] { return master().m_isTouchEnable; }, 20));
  }
  // Searches the current field anew on each call, so after a rebuild it gives the new layer. The
  // result is null when the field has no child with this tag or the child is of another type.
  engine::Ptr<BalloonBlockLayer> balloons() {
    return std::dynamic_pointer_cast<BalloonBlockLayer>(field().getChildByTag(LayerTagEnum::BalloonBlockTag));
  }
  // Every block the grid holds, counted over its cells.
  size_t gridBlocks() const {
    // A block lying on several cells is counted once for each of them, so the sum is not a number
    // of blocks. It is meant for comparing the same field before and after a drop, an undo or a
    // reset.
    size_t n = 0;
    for (const auto& [r, column] : registry().RoadGridTable)
      for (const auto& [c, cellRecord] : column) n += cellRecord.GridSprite.size();
    return n;
  }
};

// ---- finds --------------------------------------------------------------------------

TEST_F(BagTest, CollectingLevelOneThreeCountsCluesAndStartsTheRoadHintAtTheLastFind) {
  setLevel(1, 3);
  EXPECT_EQ(stillToFind(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
  // Row n - 1 is the list expected after find n. Rows three and four are equal because the fourth
  // block completes no clue, so six finds give five clues.
  const std::vector<std::vector<int>> clues = {{1}, {1, 2}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3, 4}, {1, 2, 3, 4, 5}};
  for (int n = 1; n <= 6; ++n) {
    SCOPED_TRACE(n);
    const TouchInfo* record = returnTouchRecord(1, 3, n);
    ASSERT_TRUE(record);
    // Checked before each flight, the sixth included, which shows that five finds out of six are
    // not enough to start the hint.
    EXPECT_FALSE(roadHintShown());
    field().flyFoundBlock(*record, {600, 400});
    // 1.8 s is just past the arrival at 1.75 s, so the record has joined, the touch lock is gone
    // and the next flight does not overlap this one.
    app().advance(1.8);
    EXPECT_EQ(bag()._BlockData.getSize(), n);
    EXPECT_EQ(foundClues(), clues[static_cast<size_t>(n - 1)]);
  }
  EXPECT_TRUE(roadHintShown());
  EXPECT_TRUE(stillToFind().empty());
  EXPECT_EQ(*bag()._BlockData[5]->material, "leav");
  EXPECT_EQ(bag()._BlockData[5]->BlockMassType, Block_Mogu_Mass);
}

TEST_F(BagTest, TheRoadHintComesOnlyInLevelsOneTwoAndOneThreeAndOnlyOnce) {
  // Counts the hints instead of asking roadHintShown, which could not tell one hint from two
  // stacked on each other.
  auto hints = [&] {
    int n = 0;
    for (const auto& child : gameScene().getChildren())
      if (child->getTag() == LayerTagEnum::pgEffectTag) ++n;
    return n;
  };
  setLevel(1, 1);
  for (int n = 1; n <= 3; ++n) bag().addBagList(foundRecord(Block_Square, "wod", Block_Board_Mass, false, n));
  EXPECT_EQ(hints(), 0) << "level 1-1 has every block found but no road hint";
  setLevel(1, 2);
  // setLevel leaves the three entries of level 1-1 in the bag, so they are cleared before the
  // finds of 1-2 are counted.
  bag().resetAllData();
  // Level 1-2 has four blocks, so the fourth arrival empties the list and brings the hint. The
  // fifth arrives with the list already empty and must not bring a second one.
  for (int n = 1; n <= 5; ++n) bag().addBagList(foundRecord(Block_Square, "wod", Block_Board_Mass, false, n));
  EXPECT_EQ(hints(), 1);
}

TEST_F(BagTest, LevelOneTwoFindsItsFirstClueOnlyWithBothOfItsBlocksInEitherOrder) {
  // The loop value is the block given first and 3 - first is its partner: 1 is followed by 2, and
  // 2 by 1. Block 3 then completes the second clue alone, so three blocks give two clues.
  for (int first : {1, 2}) {
    SCOPED_TRACE(first);
    setLevel(1, 2);
    // The second pass needs this, because the first one left three entries and two found clues
    // behind.
    bag().resetAllData();
    bag().addBagList(foundRecord(Block_Small_Triangle, "wod", Block_Board_Mass, false, first));
    EXPECT_TRUE(foundClues().empty());
    bag().addBagList(foundRecord(Block_Small_Triangle, "wod", Block_Board_Mass, false, 3 - first));
    EXPECT_EQ(foundClues(), (std::vector<int>{1}));
    bag().addBagList(foundRecord(Block_Small_Triangle, "wod", Block_Board_Mass, false, 3));
    EXPECT_EQ(foundClues(), (std::vector<int>{1, 2}));
  }
}

TEST_F(BagTest, TheRecordJoinsAtOnePointTwoSecondsAndTouchesAreHeldUntilTheArrival) {
  const TouchInfo* record = returnTouchRecord(1, 2, 3);
  ASSERT_TRUE(record);
  field().flyFoundBlock(*record, {600, 400});
  // 71 frames of 1/60 s end before 1.19 s, the 72nd at 1.2 s.
  app().step(71);
  EXPECT_EQ(bag()._BlockData.getSize(), 0);
  app().step(1);
  EXPECT_EQ(bag()._BlockData.getSize(), 1);
  // The entry carries the block number of the catalogue record that was flown, here 3, not its
  // place in the bag, which is 0.
  EXPECT_EQ(bag()._BlockData[0]->blockIndex, 3);
  EXPECT_TRUE(app().store().getBool("iswod", false));

  // At 1.5 s the lock swallows a touch on the open strip; from 1.75 s the strip takes it.
  bag()._isOpen = true;
  // The panel is marked open and laid out directly, because openTheBag would add its slide to the
  // times measured here. The clock stands at 1.2 s; the two advances of 0.3 s lead to 1.5 s,
  // inside the lock, and to 1.8 s, after it.
  bag().refreshTheNewBag();
  app().advance(0.3);
  app().tap(onScreen(0));
  EXPECT_EQ(field().touchNode, nullptr) << "a tap during the flight reaches nothing";
  app().advance(0.3);
  EXPECT_EQ(gameScene().getChildByName("foundBlockTouchLock"), nullptr);
  app().tap(onScreen(0));
  EXPECT_NE(field().touchNode, nullptr);
}

TEST_F(BagTest, AFlightZoomsTheViewButNotInTheBellLevelAndFliesAnUnflippedPictureWhenAsked) {
  // The record itself is flipped, while the flights below pass false for the picture. The two can
  // then be told apart: the flying picture must be upright and the bag entry must still be
  // flipped.
  auto record = foundRecord(Block_Parallelogram, "wod", Block_Board_Mass, true, 1);
  // Both values are set away from their reset state first; otherwise the expectations after the
  // flight would hold even if a find left them alone.
  gameScene().FindTime = 3;
  gameScene()._FindSpriteVisible = true;
  field().flyFoundBlock(*record, {600, 400}, false);
  EXPECT_EQ(gameScene().FindTime, 0) << "a find starts the idle hint's wait again";
  EXPECT_FALSE(gameScene()._FindSpriteVisible);
  ASSERT_TRUE(gameScene().xishou);
  EXPECT_TRUE(gameScene().xishou->isVisible());
  app().advance(0.75);
  EXPECT_GT(gameScene().AllLayerControl->getScale(), 1.5f);
  // Starts as false so that the test also fails when no flying picture is found among the
  // children.
  bool unflipped = false;
  for (const auto& child : gameScene().AllLayerControl->getChildren())
    if (auto flight = std::dynamic_pointer_cast<BlockActionSprite>(child)) {
      unflipped = !flight->_sprite->isFlippedY();
      EXPECT_EQ(flight->_otherpic, "parallelogram_faguang.png");
    }
  EXPECT_TRUE(unflipped);
  app().advance(1.0);
  EXPECT_TRUE(bag()._BlockData[0]->isFlip.value_or(false)) << "the entry keeps its own flip";
  // Together with the 1.75 s before, this reaches 3.6 s, and the next step 3.7 s. The sprite must
  // disappear between the two, so a change to the flight or closing times shows up here.
  app().advance(1.85);
  EXPECT_TRUE(gameScene().xishou->isVisible()) << "until the bag button has closed";
  app().advance(0.1);
  EXPECT_FALSE(gameScene().xishou->isVisible());

  // The same record flies again under level 500-2. At 0.75 s, where the scale was above 1.5
  // before, the view must now stand at exactly 1.
  setLevel(500, 2);
  field().flyFoundBlock(*record, {600, 400}, false);
  app().advance(0.75);
  EXPECT_FLOAT_EQ(gameScene().AllLayerControl->getScale(), 1.0f);
  app().advance(1.0);
  EXPECT_TRUE(foundClues().empty()) << "scene 500 counts no clue";
}

TEST_F(BagTest, EveryArrivalIn6_1GivesTheBalloonsTheirChanceToFall) {
  // The real field is needed because the balloon layer is a child of it; the fixture's plain
  // terrain would leave balloons() null.
  buildLevel(6, 1);
  const engine::Ptr<BalloonBlockLayer> layer = balloons();
  ASSERT_TRUE(layer);
  field().flyFoundBlock(*foundRecord(Block_Square, "stone", Block_Stone_Mass, false, 1), {600, 400}, false);
  // The picture arrives after 105 frames of 1/60 s (1.75 s); the record joined at 1.2 s.
  app().step(104);
  EXPECT_EQ(bag()._BlockData.getSize(), 1);
  EXPECT_FALSE(layer->isBoom) << "the balloons wait for the picture, not the record";
  app().step(1);
  EXPECT_TRUE(layer->isBoom);
}

TEST_F(BagTest, AMaterialFlagIsStoredOnceAndAnUnknownNumberLeavesTheListAlone) {
  // Number 9 is not among the level's 1 to 4. The material flag is still set, but no number leaves
  // the list, so an unknown find cannot bring the level's end closer.
  bag().addBagList(foundRecord(Block_Square, "stone", Block_Stone_Mass, false, 9));
  EXPECT_TRUE(app().store().getBool("isstone", false));
  EXPECT_EQ(stillToFind(), (std::vector<int>{1, 2, 3, 4}));
  app().store().setBool("isstone", false);
  app().store().setBool("isstone", true);
  bag().addBagList(foundRecord(Block_Square, "stone", Block_Stone_Mass, false, 2));
  EXPECT_EQ(stillToFind(), (std::vector<int>{1, 3, 4}));
}

// ---- the strip ------------------------------------------------------------------------

TEST_F(BagTest, PicturesLieEdgeToEdgeAndCloseUpWhenOneIsTaken) {
  bag().addBagList(foundRecord(Block_Square, "wod"));          // 80 wide
  bag().addBagList(foundRecord(Block_Big_Triangle, "wod"));     // 160 wide
  bag().addBagList(foundRecord(Block_Small_Triangle, "wod"));   // 80 wide
  ASSERT_FLOAT_EQ(bag().BagTable.at(1)->getContentSize().width, 160);
  // A picture's centre is the widths before it plus half its own: 0 + 40, then 80 + 80 = 160, then
  // 80 + 160 + 40 = 280. The total length is 80 + 160 + 80 = 320.
  EXPECT_FLOAT_EQ(bag().BagTable.at(0)->getPosition().x, left() + 40);
  EXPECT_FLOAT_EQ(bag().BagTable.at(1)->getPosition().x, left() + 160);
  EXPECT_FLOAT_EQ(bag().BagTable.at(2)->getPosition().x, left() + 280);
  EXPECT_FLOAT_EQ(bag()._zongchang, 320);
  openAndWait();
  app().tap(onScreen(1));
  ASSERT_NE(field().touchNode, nullptr);
  EXPECT_EQ(bag()._indexBlock, 1);
  app().tap(steer().closeButton->getPosition());
  app().advance(0.35);
  EXPECT_FLOAT_EQ(bag().BagTable.at(1)->getPosition().x, left() + 160) << "back in its arrival place";
  ASSERT_TRUE(bag().isTouchRect(bag().BagTable.at(1)->getPosition()));
  openAndWait();
  EXPECT_FALSE(bag().BagTable.at(1)->isVisible());
  // With the 160 wide triangle in the hand only the first square lies before this entry, so its
  // centre moves from 280 to 80 + 40 = 120.
  EXPECT_FLOAT_EQ(bag().BagTable.at(2)->getPosition().x, left() + 120);
}

TEST_F(BagTest, ADragScrollsAWideStripAndTakesNothingWhileANarrowStripStillTakes) {
  const float width = bag()._spritebg->getContentSize().width;
  // The division is rounded down, so this many 80 wide pictures never exceed the strip and there
  // is nothing to scroll yet. They may fill it exactly, which the branch below covers as the edge
  // case.
  const int fit = static_cast<int>(width / 80);
  for (int i = 0; i < fit; ++i) bag().addBagList(foundRecord(Block_Square, "wod"));
  openAndWait();
  ASSERT_FLOAT_EQ(bag()._zongchang, 80.f * static_cast<float>(fit));
  if (bag()._zongchang == width) {
    // Exactly as wide as the strip: a moved touch does not scroll and still takes.
    app().drag(onScreen(0) + engine::Vec2{20, 0}, onScreen(0), 4);
    EXPECT_FLOAT_EQ(bag().stripOffset(), 0);
    EXPECT_NE(field().touchNode, nullptr);
    app().tap(steer().closeButton->getPosition());
    app().advance(0.35);
  }
  // One more picture would already overflow the strip, so three more leave between 160 and 240 to
  // scroll. The drag of 100 below therefore stays clear of the end, while those of 2000 and 3000
  // run far past it.
  for (int i = 0; i < 3; ++i) bag().addBagList(foundRecord(Block_Square, "wod"));
  EXPECT_FLOAT_EQ(bag().stripOffset(), 0);
  // Taken while the offset is 0 and kept, because onScreen(0) would move along with the strip and
  // the later drags are to start from the same point.
  const engine::Vec2 start = onScreen(0);
  app().drag(start, start + engine::Vec2{-100, 0}, 5);
  EXPECT_FLOAT_EQ(bag().stripOffset(), -100);
  EXPECT_EQ(field().touchNode, nullptr) << "a drag takes no block";
  app().tap(onScreen(4));
  EXPECT_EQ(bag()._indexBlock, 4) << "the scrolled strip takes the entry shown under the finger";
  app().tap(steer().closeButton->getPosition());
  app().advance(0.35);
  app().drag(start, start + engine::Vec2{-2000, 0}, 5);
  // The furthest offset is the one that brings the end of the last picture to the strip's right
  // edge: the total length less the strip's width, as a negative number.
  EXPECT_FLOAT_EQ(bag().stripOffset(), -(bag()._zongchang - width)) << "never past the end";
  app().drag(start, start + engine::Vec2{3000, 0}, 5);
  EXPECT_FLOAT_EQ(bag().stripOffset(), 0);
  // A new arrival puts the strip back to its start.
  app().drag(start, start + engine::Vec2{-100, 0}, 5);
  bag().addBagList(foundRecord(Block_Square, "wod"));
  EXPECT_FLOAT_EQ(bag().stripOffset(), 0);
}

TEST_F(BagTest, AClosedStripLetsTouchesThroughAndAnOpenOneTakesThoseOnIt) {
  bag().addBagList(foundRecord(Block_Square, "wod"));
  const engine::Vec2 on = bag().BagTable.at(0)->getPosition();
  app().touchDown(on);
  // The dispatcher counts a touch as active once some layer has claimed it, so zero means that the
  // strip let it pass to whatever lies below.
  EXPECT_EQ(engine::Director::get().touches().activeTouchCount(), 0u) << "closed: not claimed";
  app().touchUp(on);
  EXPECT_EQ(field().touchNode, nullptr);
  openAndWait();
  app().touchDown({on.x, bag()._spritebg->getBoundingBox().getMaxY() + 50});
  EXPECT_EQ(engine::Director::get().touches().activeTouchCount(), 0u) << "above the strip: not claimed";
  app().touchUp({on.x, bag()._spritebg->getBoundingBox().getMaxY() + 50});
  app().tap(on);
  EXPECT_NE(field().touchNode, nullptr);
}

TEST_F(BagTest, OpeningWhileClosingRestartsAFullSlideAndATakeClosesThePanelAtOnce) {
  openAndWait();
  EXPECT_TRUE(bag().menu->isVisible());
  bag().closeTheBag();
  // Interrupts the closing slide part way. The new opening must begin from the full height below
  // and not from where the panel happens to be, hence the check at -height and the slide still
  // running 0.25 s later.
  app().advance(0.15);
  bag().openTheBag();
  const float height = bag()._spritebg->getContentSize().height;
  EXPECT_FLOAT_EQ(bag().alllayer->getPosition().y, -height);
  app().advance(0.25);
  EXPECT_LT(bag().alllayer->getPosition().y, 0);
  app().advance(0.1);
  EXPECT_FLOAT_EQ(bag().alllayer->getPosition().y, 0);

  bag().addBagList(foundRecord(Block_Square, "wod"));
  bag().closeTheBag();
  bag().openTheBag();
  app().advance(0.1);
  ASSERT_TRUE(bag().isTouchRect(bag().BagTable.at(0)->getPosition()));
  // 0.1 + 0.4 s is longer than a whole opening, so a callback left over from the interrupted slide
  // would have shown the menu by now.
  app().advance(0.4);
  EXPECT_FALSE(bag()._isOpen);
  EXPECT_FALSE(bag().alllayer->isVisible());
  EXPECT_FALSE(bag().menu->isVisible()) << "the interrupted opening never shows its menu";
}

TEST_F(BagTest, TheBagTipShowsOnlyInItsLevelsAndTheLevelTipNeverInTheSpecialScenes) {
  struct Case {
    int scene, level;
    bool bagTip, levelTip;
  };
  // The cases share one bag, so entries given in one are still there in the next. The expectations
  // look only at the tips, which do not depend on how many entries there are.
  for (const Case& k : {Case{1, 1, false, true}, Case{1, 2, true, true}, Case{1, 4, true, true},
                        Case{2, 2, true, true}, Case{2, 3, false, true}, Case{2, 5, true, true},
                        Case{500, 1, false, false}}) {
    SCOPED_TRACE(std::to_string(k.scene) + "-" + std::to_string(k.level));
    setLevel(k.scene, k.level);
    openAndWait();
    EXPECT_EQ(bag().tipsprite->isVisible(), k.bagTip);
    // The level tip sprite can be null, so a missing sprite counts as not shown instead of being
    // dereferenced.
    EXPECT_EQ(bag()._tishiSprite && bag()._tishiSprite->isVisible(), k.levelTip);
    bag().closeTheBag();
    app().advance(0.35);
    if (bag()._isOpen) continue;  // level 1-1 keeps its panel open
    // An arrival while the panel is closed shows neither tip.
    bag().addBagList(foundRecord(Block_Square, "wod"));
    EXPECT_FALSE(bag().tipsprite->isVisible());
    EXPECT_FALSE(bag()._tishiSprite && bag()._tishiSprite->isVisible());
  }
}

TEST_F(BagTest, LevelOneOneKeepsThePanelOpen) {
  setLevel(1, 1);
  openAndWait();
  bag().closeTheBag();
  app().advance(0.4);
  EXPECT_TRUE(bag()._isOpen);
  EXPECT_TRUE(bag().alllayer->isVisible());
  EXPECT_FLOAT_EQ(bag().alllayer->getPosition().y, 0);
  // A close during the opening slide still stops it where it is.
  bag().openTheBag();
  // Opening again sends the panel below the edge, and 0.1 s is too short for the slide to finish.
  // The close then stops it there: the later 0.4 s would have been enough to arrive, yet the
  // height does not change.
  app().advance(0.1);
  bag().closeTheBag();
  const float stopped = bag().alllayer->getPosition().y;
  app().advance(0.4);
  EXPECT_LT(stopped, 0);
  EXPECT_FLOAT_EQ(bag().alllayer->getPosition().y, stopped);
}

// ---- taking ---------------------------------------------------------------------------

TEST_F(BagTest, TheTakeMakesTheEntrysBlockAtTheHandSpot) {
  bag().addBagList(foundRecord(Block_Square, "crab", Block_Stone_Mass));
  bag().addBagList(foundRecord(Block_Parallelogram, "wod", Block_Board_Mass, true));
  EXPECT_FALSE(bag().BagTable.at(0)->isFlippedY());
  EXPECT_TRUE(bag().BagTable.at(1)->isFlippedY()) << "the strip shows a flipped entry flipped";
  ASSERT_TRUE(bag().isTouchRect(bag().BagTable.at(0)->getPosition()));
  auto crab = field().touchNode;
  EXPECT_TRUE(std::dynamic_pointer_cast<LCrabBlock>(crab));
  // {7, 6} is the cell where a block of one cell enters the hand. Steering in takeAndDrop and the
  // blocked take onto an occupied cell both start from it.
  EXPECT_EQ(crab->rc, (std::vector<GridRC>{{7, 6}}));
  EXPECT_TRUE(bag().mohuLayer()->isVisible());
  EXPECT_EQ(bag().mohuLayer()->getParent(), gameScene().AllLayerControl.get());
  EXPECT_EQ(bag().mohuLayer()->getLocalZOrder(), 0);
  EXPECT_TRUE(steer()._tishiLayer->isVisible());
  // A second take while a block is in hand changes nothing.
  EXPECT_FALSE(bag().isTouchRect(bag().BagTable.at(1)->getPosition()));
  // The refused take must leave the first one whole: entry 1 stays in the bag, the mask stays up
  // and the remembered index is still 0. Otherwise cancel would give back the wrong entry.
  EXPECT_TRUE(bag().isInBag(1));
  EXPECT_TRUE(bag().mohuLayer()->isVisible());
  EXPECT_EQ(bag()._indexBlock, 0);
  // A taken picture is never hit again, even where it still lies.
  app().tap(steer().closeButton->getPosition());
  ASSERT_TRUE(bag().isTouchRect(bag().BagTable.at(1)->getPosition()));
  EXPECT_TRUE(field().touchNode->isFlippedY());
  EXPECT_EQ(field().touchNode->blockPicName, "parallelogram_wod.png");
}

TEST_F(BagTest, AnEntryOfNoKnownShapeIsNotTaken) {
  // Starts from a valid square and changes nothing but the shape, so the refusal can have no other
  // cause. It has to come before any side effect, which is why the mask layer and the remembered
  // index must both still be absent.
  auto odd = foundRecord(Block_Square, "wod");
  odd->BlockType = 9;
  bag().addBagList(odd);
  EXPECT_FALSE(bag().isTouchRect(bag().BagTable.at(0)->getPosition()));
  EXPECT_TRUE(bag().isInBag(0));
  EXPECT_EQ(bag().mohuLayer(), nullptr);
  EXPECT_FALSE(bag()._indexBlock.has_value());
}

TEST_F(BagTest, ABlockTakenOntoATakenCellMayNotBeDropped) {
  auto other = makeBlock(Block_Square);
  // The block is landed on the very cell where a taken one appears. The take still succeeds, but
  // the collision flag and the confirm flag are both false until the block is steered elsewhere.
  ASSERT_TRUE(landAt(other, 7, 6));
  bag().addBagList(foundRecord(Block_Square, "wod"));
  ASSERT_TRUE(bag().isTouchRect(bag().BagTable.at(0)->getPosition()));
  EXPECT_EQ(field().touchNode->rc, (std::vector<GridRC>{{7, 6}}));
  EXPECT_FALSE(master().isCurBlockNoCollision);
  EXPECT_FALSE(steer()._isTouchConfirm);
}

// ---- giving back ----------------------------------------------------------------------

TEST_F(BagTest, TakeCancelConfirmAndUndoKeepTheUsedCount) {
  ASSERT_TRUE(setLevelTerrain("1_2"));
  bag().addBagList(foundRecord(Block_Square, "stone"));
  bag().addBagList(foundRecord(Block_Square, "stone"));
  ASSERT_TRUE(bag().isTouchRect(bag().BagTable.at(0)->getPosition()));
  // An entry is used from the moment it is taken, not from the drop. A cancel lowers the count
  // again and puts nothing on the undo stack, which grows only with a confirmed drop.
  EXPECT_EQ(bag().getUseBlockNum(), 1) << "in hand counts";
  app().tap(steer().closeButton->getPosition());
  EXPECT_EQ(bag().getUseBlockNum(), 0);
  EXPECT_TRUE(bag()._lastControlTable.empty());

  takeAndDrop(0, 3);
  takeAndDrop(1, 4);
  EXPECT_EQ(bag().getUseBlockNum(), 2);
  EXPECT_EQ(bag()._lastControlTable.getSize(), 2);
  EXPECT_EQ(registry().RoadAllGridTable.size(), 2u);
  // The panel opens again after a drop, so its slide has to end before the undo button is where
  // its position says.
  app().advance(0.35);
  app().tap(bag().button_return->getPosition());
  EXPECT_EQ(bag()._lastControlTable.getSize(), 1);
  EXPECT_TRUE(bag().isInBag(1)) << "the second drop comes back first";
  EXPECT_FALSE(bag().isInBag(0));
  EXPECT_EQ(registry().RoadAllGridTable.size(), 1u);
  EXPECT_EQ(registry().RoadBlockTable.getSize(), 1);
  app().tap(bag().button_return->getPosition());
  EXPECT_EQ(bag().getUseBlockNum(), 0);
  EXPECT_FLOAT_EQ(bag().BagTable.at(0)->getPosition().x, left() + 40);
  EXPECT_TRUE(registry().RoadBlockTable.empty());
  // An undo with an empty stack changes nothing.
  app().tap(bag().button_return->getPosition());
  EXPECT_EQ(bag().getUseBlockNum(), 0);
  EXPECT_EQ(bag()._BlockData.getSize(), 2);
}

TEST_F(BagTest, ResetAfterThreeDropsGivesEveryEntryBackAndLeavesNothingToUndo) {
  ASSERT_TRUE(setLevelTerrain("1_2"));
  // Taken after the terrain is loaded and before the first drop, so it holds the level's own
  // blocks and serves as the target for the reset.
  const size_t levelBlocks = gridBlocks();
  for (int i = 0; i < 3; ++i) bag().addBagList(foundRecord(Block_Square, "stone"));
  // A reset with nothing dropped changes nothing.
  openAndWait();
  // A real reset builds a new field, so the same pointer afterwards shows that this one did
  // nothing.
  auto fieldBefore = registry().playerBlock;
  app().tap(bag().button_reset->getPosition());
  EXPECT_EQ(registry().playerBlock, fieldBefore);
  EXPECT_EQ(bag()._BlockData.getSize(), 3);

  for (int i = 0; i < 3; ++i) takeAndDrop(i, 3 + i);
  ASSERT_EQ(registry().RoadBlockTable.getSize(), 3);
  app().advance(0.35);
  app().tap(bag().button_reset->getPosition());
  EXPECT_EQ(bag().getUseBlockNum(), 0);
  EXPECT_TRUE(bag()._lastControlTable.empty());
  EXPECT_TRUE(registry().RoadAllGridTable.empty());
  EXPECT_TRUE(registry().RoadBlockTable.empty());
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(bag().isInBag(i));
  EXPECT_EQ(gridBlocks(), levelBlocks) << "the field is the level's again";
  // The reset has put a new field in place. If the undo stack had survived, the next tap would act
  // on drops that are no longer there, so both the field and the count must stay as they are.
  auto fieldAfter = registry().playerBlock;
  app().tap(bag().button_return->getPosition());
  EXPECT_EQ(registry().playerBlock, fieldAfter);
  EXPECT_EQ(bag().getUseBlockNum(), 0);
}

TEST_F(BagTest, AResetIn6_1RebuildsTheBalloonsSetsThemOffAndClosesTheBag) {
  buildLevel(6, 1);
  bag().addBagList(foundRecord(Block_Square, "stone", Block_Stone_Mass, false, 1));
  // Holding the old layer keeps it alive, so the rebuilt one cannot get the same address and the
  // comparison of the two is sound.
  const engine::Ptr<BalloonBlockLayer> old = balloons();
  ASSERT_TRUE(old);
  EXPECT_FALSE(old->isBoom) << "the entry was given without a flight";
  takeAndDrop(0, 3);
  app().advance(0.35);
  app().tap(bag().button_return->getPosition());
  EXPECT_FALSE(bag()._isOpen) << "an undo in 6-1 closes the panel";
  EXPECT_TRUE(bag().isInBag(0));
  takeAndDrop(0, 3);
  app().advance(0.35);
  // Makes sure the second drop has opened the panel again. Without this, the later check that the
  // reset closes it could hold for a panel that was never open.
  ASSERT_TRUE(bag()._isOpen);
  app().tap(bag().button_reset->getPosition());
  const engine::Ptr<BalloonBlockLayer> rebuilt = balloons();
  ASSERT_TRUE(rebuilt);
  EXPECT_NE(rebuilt, old);
  EXPECT_TRUE(rebuilt->isBoom);
  EXPECT_FALSE(bag()._isOpen);
  EXPECT_TRUE(bag().isInBag(0));
}

TEST_F(BagTest, ATutorialDropIsNotUndoneButAResetGivesItBack) {
  ASSERT_TRUE(setLevelTerrain("1_2"));
  const size_t levelBlocks = gridBlocks();
  bag().addBagList(foundRecord(Block_Square, "stone"));
  ASSERT_TRUE(bag().isTouchRect(bag().BagTable.at(0)->getPosition()));
  // The tutorial's own confirm: the drop and the mask only, on no undo stack.
  steer().closeTheTishi();
  bag().MohuLayerManager();
  master().updateState();
  ASSERT_TRUE(app().runUntil([&] { return master().m_isTouchEnable; }, 10));
  // Shows that the block really landed. Otherwise the checks after the undo and the reset would
  // compare a field that had never changed.
  ASSERT_GT(gridBlocks(), levelBlocks);
  openAndWait();
  app().tap(bag().button_return->getPosition());
  EXPECT_EQ(bag().getUseBlockNum(), 1);
  EXPECT_GT(gridBlocks(), levelBlocks);
  app().tap(bag().button_reset->getPosition());
  EXPECT_EQ(bag().getUseBlockNum(), 0);
  EXPECT_EQ(gridBlocks(), levelBlocks) << "the entry is back in the bag and its block off the field";
}

TEST_F(BagTest, OnceTheRoadIsThroughTheOpenPanelsButtonsChangeNothing) {
  // Level 1-1 keeps its panel open when the road is found.
  setLevel(1, 1);
  ASSERT_TRUE(setLevelTerrain("1_1"));
  bag().addBagList(foundRecord(Block_Square, "stone"));
  takeAndDrop(0, 3);
  app().advance(0.35);
  // Set by hand, since the one dropped block does not complete a road. It comes after the drop so
  // that there is something an undo or a reset could wrongly take back.
  master().AllGameRoadPass = true;
  const auto fieldThen = registry().playerBlock;
  app().tap(bag().button_return->getPosition());
  app().tap(bag().button_reset->getPosition());
  EXPECT_EQ(registry().playerBlock, fieldThen);
  EXPECT_EQ(registry().RoadAllGridTable.size(), 1u);
  EXPECT_EQ(bag().getUseBlockNum(), 1);
}

TEST_F(BagTest, TheChristmasSceneKeepsTheUndroppedEntriesOtherScenesEmptyTheBag) {
  setLevel(500, 1);
  for (int i = 1; i <= 5; ++i) bag().addBagList(foundRecord(Block_Square, "stone", Block_Stone_Mass, false, i));
  ASSERT_TRUE(setLevelTerrain("1_2"));
  // Drops the entries at places 0, 2 and 4 into columns 3, 5 and 7. Places 1 and 3 remain, and as
  // blockIndex counts from 1 here, they are the numbers 2 and 4 expected below.
  for (int i : {0, 2, 4}) takeAndDrop(i, 3 + i);
  bag().reCreateTheBlockData();
  ASSERT_EQ(bag()._BlockData.getSize(), 2);
  EXPECT_EQ(bag()._BlockData[0]->blockIndex, 2);
  EXPECT_EQ(bag()._BlockData[1]->blockIndex, 4);
  EXPECT_TRUE(bag()._lastControlTable.empty());
  EXPECT_EQ(bag().getUseBlockNum(), 0);
  EXPECT_EQ(bag().mohuLayer(), nullptr);
  // The next level's first arrival gives them pictures again, in their order.
  bag().addBagList(foundRecord(Block_Square, "stone", Block_Stone_Mass, false, 1));
  EXPECT_EQ(bag().BagTable.size(), 3u);
  EXPECT_FLOAT_EQ(bag().BagTable.at(0)->getPosition().x, left() + 40);

  setLevel(1, 2);
  ASSERT_TRUE(bag().isTouchRect(bag().BagTable.at(0)->getPosition()));
  app().tap(steer().closeButton->getPosition());
  // The remembered index outlives a cancel, so it is still set here, and its absence at the end is
  // the work of resetAllData.
  ASSERT_TRUE(bag()._indexBlock.has_value());
  bag().resetAllData();
  EXPECT_EQ(bag().mohuLayer(), nullptr);
  EXPECT_TRUE(bag()._BlockData.empty());
  EXPECT_TRUE(bag().BagTable.empty());
  EXPECT_FALSE(bag()._indexBlock.has_value());
}

TEST_F(BagTest, AChristmasPassWithABlockInHandCarriesItsEntryOver) {
  setLevel(500, 1);
  ASSERT_TRUE(setLevelTerrain("1_2"));
  for (int i = 1; i <= 3; ++i) bag().addBagList(foundRecord(Block_Square, "stone", Block_Stone_Mass, false, i));
  takeAndDrop(0, 3);
  // Entry 1 is in the hand when the level passes. It counts as used but never landed, so the
  // carry-over must go by what was dropped, not by the used count: numbers 2 and 3 stay and only
  // the dropped 1 goes.
  ASSERT_TRUE(bag().isTouchRect(bag().BagTable.at(1)->getPosition()));
  bag().reCreateTheBlockData();
  ASSERT_EQ(bag()._BlockData.getSize(), 2);
  EXPECT_EQ(bag()._BlockData[0]->blockIndex, 2) << "the entry in hand never reached the field";
  EXPECT_EQ(bag()._BlockData[1]->blockIndex, 3);
}

// ---- first-time tips ------------------------------------------------------------------

TEST_F(BagTest, TheFirstCloudTipOpensOnceAndClosesOnlyAfterItsAnimations) {
  const TouchInfo* cloud = returnTouchRecord(1, 2, 4);
  ASSERT_TRUE(cloud);
  // Sound is switched off first, so the one tishi.mp3 expected below shows that the tip's sound
  // does not follow this setting.
  app().store().setBool("musicState", false);
  field().flyFoundBlock(*cloud, {600, 400});
  // The default passed is true, so a false result means the flag has been written and not merely
  // that the key is missing.
  EXPECT_FALSE(app().store().getBool("isFirstCloud", true));
  EXPECT_EQ(app().audio().count(engine::AudioCall::PlayEffect, "tishi.mp3"), 1u) << "whatever the sound switch says";
  engine::Ptr<CloudTeaching> tip;
  for (const auto& child : gameScene().getChildren())
    if (auto t = std::dynamic_pointer_cast<CloudTeaching>(child)) tip = t;
  // The pointer also keeps the tip alive once it has left the scene, which lets the test ask for
  // its parent after the closing tap.
  ASSERT_TRUE(tip);
  EXPECT_EQ(tip->getLocalZOrder(), 1001);
  app().advance(1.8);
  app().tap({100, 100});
  EXPECT_NE(tip->getParent(), nullptr) << "a tap before the cloud animation ends does nothing";
  ASSERT_TRUE(app().runUntil([&] { return tip->canClose; }, 10));
  app().tap({100, 100});
  EXPECT_EQ(tip->getParent(), nullptr);
  // A later cloud shows nothing.
  field().flyFoundBlock(*cloud, {600, 400});
  for (const auto& child : gameScene().getChildren())
    EXPECT_FALSE(std::dynamic_pointer_cast<CloudTeaching>(child));
}

}  // namespace

// ---- the play script's bag verbs, through the bag's own touches ------------------------

#include "GameScript/ScriptParser.h"
#include "GameScript/ScriptVerbs.h"

namespace {

// Runs script verbs against the objects BagTest has built. Each verb acts on the same bag, hand
// and field, so a test can mix verbs with direct looks at the bag.
class BagScriptTest : public BagTest {
 protected:
  BagScriptTest() : session(app()) {
    // The fixture has already set up the scene, so the session is marked as booted instead of
    // booting again. The terrain check is an EXPECT because a constructor cannot use a fatal
    // ASSERT.
    session.booted = true;
    EXPECT_TRUE(setLevelTerrain("1_2"));
    // Taking needs the level to be in play and the bag button to be there, since the verb opens
    // the bag through that button.
    master().gameType = EnumGameRunType::Game_THROUGHBLOCK;
    gameScene().buttonbag->setVisible(true);
  }
  VerbOutcome run(const std::string& line) {
    // A player's verb stands after the boot in a script.
    ScriptParseResult parsed = parseScript("boot\n" + line + "\n");
    EXPECT_TRUE(parsed.ok()) << parsed.error;
    // A failed EXPECT does not stop the function, so this return is what prevents reading a second
    // command that was never parsed. Of the two commands, the boot at index 0 is parsed but not
    // run.
    if (!parsed.ok() || parsed.commands.size() < 2) return VerbOutcome::wrong(parsed.error);
    const ScriptCommand& c = parsed.commands[1];
    return findScriptVerb(c.verb)(session, c);
  }
  ScriptSession session;
};

TEST_F(BagScriptTest, GiveTakeSteerConfirmUndoAndResetShowInTheState) {
  ASSERT_EQ(run("give square stone").exitCode, 0);
  ASSERT_EQ(run("give bigTriangle wod 5").exitCode, 0);
  // The state is a snapshot, so it is fetched again after each verb whose effect is checked.
  nlohmann::ordered_json state = session.state();
  ASSERT_EQ(state["bag"]["entries"].size(), 2u);
  EXPECT_EQ(state["bag"]["entries"][1]["shape"], "bigTriangle");
  EXPECT_EQ(state["bag"]["entries"][1]["material"], "wod");
  EXPECT_EQ(bag()._BlockData[1]->BlockMassType, 5);

  VerbOutcome took = run("bag take 0");
  ASSERT_EQ(took.exitCode, 0) << took.why;
  state = session.state();
  EXPECT_EQ(state["bag"]["entries"][0]["place"], "hand");
  EXPECT_EQ(state["bag"]["used"], 1);
  EXPECT_FALSE(state["bag"]["open"].get<bool>());
  EXPECT_EQ(run("bag take 1").why, "bag take: a block is in hand already");
  ASSERT_EQ(run("steer 3 6").exitCode, 0);
  EXPECT_EQ(field().touchNode->rc, (std::vector<GridRC>{{3, 6}}));
  VerbOutcome confirmed = run("confirm");
  ASSERT_EQ(confirmed.exitCode, 0) << confirmed.why;
  // The confirm verb, like the button, does not settle the field. The tick and the wait must come
  // before the next take.
  master().updateState();
  ASSERT_TRUE(app().runUntil([&] { return master().m_isTouchEnable; }, 10));
  state = session.state();
  EXPECT_EQ(state["bag"]["entries"][0]["place"], "field");
  EXPECT_TRUE(state["bag"]["open"].get<bool>());
  // The two refusals are kept apart: entry 0 exists but lies on the field, while 7 is past the end
  // of a bag of two. The messages are compared word for word, so a change of wording breaks this
  // test.
  EXPECT_EQ(run("bag take 0").why, "bag take: entry 0 is not in the bag (it was used)");
  EXPECT_EQ(run("bag take 7").why, "bag take: the bag has no entry 7 (it holds 2)");

  ASSERT_EQ(run("undo").exitCode, 0);
  EXPECT_EQ(session.state()["bag"]["used"], 0);
  EXPECT_TRUE(registry().RoadBlockTable.empty());
  ASSERT_EQ(run("bag take 1").exitCode, 0);
  ASSERT_EQ(run("cancel").exitCode, 0);
  EXPECT_EQ(session.state()["bag"]["entries"][1]["place"], "bag");
  ASSERT_EQ(run("reset").exitCode, 0);
  EXPECT_EQ(session.state()["bag"]["used"], 0);
}

TEST_F(BagScriptTest, TakeScrollsAWideStripToTheEntry) {
  for (int i = 0; i < 14; ++i) ASSERT_EQ(run("give square stone").exitCode, 0);
  // Fourteen squares of 80 make 1120, and the strip must be narrower than that for there to be
  // anything to scroll. Entry 13 is the last one, centred at 13 * 80 + 40 = 1080.
  ASSERT_GT(bag()._zongchang, bag()._spritebg->getContentSize().width);
  VerbOutcome took = run("bag take 13");
  ASSERT_EQ(took.exitCode, 0) << took.why;
  EXPECT_EQ(bag()._indexBlock, 13);
}

TEST_F(BagScriptTest, TheBagCannotBeOpenedOutsidePlay) {
  ASSERT_EQ(run("give square stone").exitCode, 0);
  // Changed after the give, which works in either state here, so the refusal comes from the game
  // state and not from an empty bag.
  master().gameType = EnumGameRunType::Game_RUNING;
  EXPECT_EQ(run("bag take 0").why, "bag take: the bag button did not open the bag (the level is not in play)");
}

}  // namespace
